#pragma once
// The packet's text files, and the edit box's text to and from plain text files. Pure: the
// caller hands in names, lists and bytes, and shows or writes the result (FindBoardScreen
// alone reads WORK itself).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packets/control_dat.h"

namespace wm {

namespace dos {
class FileSystem;
}

// The board's screens the View menu shows, each found in WORK by the name CONTROL.DAT gives
// it or by its pattern.
struct TextFileKind {
  const char* pattern = nullptr;
  const char* missing = nullptr;  // the message when no file matches
  // The name CONTROL.DAT gives the screen; none for the new files.
  std::string ControlDat::*named = nullptr;
};
inline constexpr TextFileKind kWelcomeFile{"welcome.*", "No welcome file found!",
                                           &ControlDat::welcomeFile};
inline constexpr TextFileKind kNewsFile{"news.*", "No news file found!", &ControlDat::newsFile};
inline constexpr TextFileKind kNewFilesFile{"newfiles.*", "No newfiles file found!"};
inline constexpr TextFileKind kGoodbyeFile{"goodbye.*", "No goodbye file found!",
                                           &ControlDat::goodbyeFile};

// The board's screen among the names of WORK's files (`files`, in the order of a directory
// search): the file of the name CONTROL.DAT gives (`named`), with or without an extension and
// letter case aside ("HELLO" finds HELLO, HELLO.ANS or hello.asc; the name itself before the
// others), of its last part should the board have written a path; failing that, the first
// that matches the kind's pattern ("welcome.*"). Only a name of the list is ever given.
std::optional<std::string> BoardScreenFile(const std::vector<std::string>& files,
                                           std::string_view named, const TextFileKind& kind);

// The same in WORK: its CONTROL.DAT read for the name (within kControlDatLimit), its files
// listed. None when WORK has no such file, or is not set.
std::optional<std::string> FindBoardScreen(const dos::FileSystem& fs, const std::string& workDir,
                                           const TextFileKind& kind);
inline constexpr const char* kBulletinPattern = "blt-*.*";
inline constexpr const char* kNoBulletins = "No bulletin files found!";

// The bulletins list's entry for a bulletin file: the conference entry ("GENERAL - 12"),
// " - Bulletin " and the text after the first "." (BLT-12.3 gives "GENERAL - 12 - Bulletin
// 3"). The conference is the one whose number is exactly the text between the first "-"
// and the first "." (BLT-1.1 is conference 1's, even where conference 10 comes first). A
// name without "-" and "." in that order, or a number the packet does not list, shows the
// file name itself.
std::string BulletinEntry(std::string_view fileName,
                          const std::vector<std::string>& conferenceNumbers,
                          const std::vector<std::string>& conferenceNames);

// The import pattern after a file was imported: "*" and the name's extension with its ".",
// at most 5 characters in all ("NOTES.DOC" gives "*.DOC"); "*" for a name without one.
// Only the last path component counts.
std::string ImportMaskFor(std::string_view path);

// Text with every line end (CR LF, LF or a lone CR) made CR LF, the edit box's line break;
// nothing else changes, however long a line. Import puts a file's text into the box so,
// and Export writes the box so: a file with CR LF line ends goes into the box and back out
// byte for byte, and the box comes back from a file it was written to as it was.
std::string WithCrLf(std::string_view bytes);

// What Print Buffer puts into print.txt: the message's header lines first when asked, then
// the box's lines unless only the header is wanted; an empty box prints one empty line.
std::string PrintText(std::string_view boxText, const std::vector<std::string>& headerLines,
                      bool withBody = true);

}  // namespace wm
