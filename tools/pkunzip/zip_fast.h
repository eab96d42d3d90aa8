#pragma once

#include <sys/types.h>

#include "extraction.h"

namespace wm::unarchive {

// Unpacks a ZIP whose every file entry is stored or deflated, unencrypted, with its sizes in
// the central directory, inflating each entry in pieces with ISA-L. Returns false, having
// written and reported nothing, for any other archive (or anything odd about this one),
// which libarchive then reads.
bool ExtractZipFast(int fd, off_t fileSize, Extraction& run);

}  // namespace wm::unarchive
