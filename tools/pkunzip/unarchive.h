#pragma once

#include <ostream>
#include <string>

namespace wm::unarchive {

enum class ExtractStatus {
  kOk,                 // every file written; folders, links and unsafe names skipped
  kEntriesFailed,      // some entries were damaged and left out, the others are written
  kArchiveUnreadable,  // cannot be opened, is no archive, or is damaged beyond one entry
  kNoDirectory,        // the target directory does not exist
};

struct ExtractResult {
  ExtractStatus status = ExtractStatus::kOk;
  int filesWritten = 0;
  int entriesSkipped = 0;
  int entriesFailed = 0;
  bool usedZipFastPath = false;
};

struct ExtractOptions {
  // Stored and deflated ZIP entries are inflated whole with libdeflate when the build has it;
  // switched off, every archive goes through libarchive (to compare the two).
  bool zipFastPath = true;
};

// Unpacks every plain file of an archive into `dir`, each under the last component of its
// name, replacing a file of the same name (without regard to case) only once the new one is
// complete. Never writes outside `dir`. Diagnostics go to `err`, one line each.
ExtractResult ExtractFlat(const std::string& archivePath, const std::string& dir, std::ostream& err,
                          const ExtractOptions& options = {});

// Whether this build has the libdeflate path for ZIP entries.
bool HaveZipFastPath();

}  // namespace wm::unarchive
