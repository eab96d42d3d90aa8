#pragma once
// The packet's text files, and the edit box's text to and from plain text files. Pure: the
// caller hands in names, lists and bytes, and shows or writes the result.

#include <string>
#include <string_view>
#include <vector>

namespace wm {

// The board's screens the View menu shows, each looked for by its pattern in WORK.
struct TextFileKind {
  const char* pattern;
  const char* missing;  // the message when no file matches
};
inline constexpr TextFileKind kWelcomeFile{"welcome.*", "No welcome file found!"};
inline constexpr TextFileKind kNewsFile{"news.*", "No news file found!"};
inline constexpr TextFileKind kNewFilesFile{"newfiles.*", "No newfiles file found!"};
inline constexpr TextFileKind kGoodbyeFile{"goodbye.*", "No goodbye file found!"};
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
