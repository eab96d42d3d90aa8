/*
 * Picks the packet's text files and shapes text on its way to the edit box, a file or the printer.
 * FindBoardScreen gathers the name from CONTROL.DAT and the listing of WORK, then leaves the
 * choice to BoardScreenFile, which works on those names alone. WithCrLf gives imported, exported
 * and printed text the same line ends. No state is kept between calls.
 */
#include "setup/text_files.h"

#include <algorithm>

#include "platform/dos/dos.h"

namespace wm {

std::optional<std::string> BoardScreenFile(const std::vector<std::string>& files,
                                           std::string_view named, const TextFileKind& kind) {
  // "C:\PCB\HELLO" names HELLO: only the last part can be a file of WORK.
  const std::size_t cut = named.find_last_of("\\/:");
  if (cut != std::string_view::npos) named.remove_prefix(cut + 1);
  // A path that ends in a separator, such as "C:\PCB\", leaves no name here, and the search goes
  // straight to the pattern.
  if (!named.empty()) {
    auto exact = std::find_if(files.begin(), files.end(),
                              [&](const std::string& f) { return dos::EqualNoCase(f, named); });
    if (exact != files.end()) return *exact;
    // The size test keeps f[named.size()] inside the string and asks for at least one character
    // after the dot. For "HELLO", "HELLO.A" passes, while "HELLO." is too short and "HELLO2.ANS"
    // has no dot at index 5. Among several extensions the first in the list wins.
    for (const std::string& f : files)
      if (f.size() > named.size() + 1 && f[named.size()] == '.' &&
          dos::EqualNoCase(std::string_view(f).substr(0, named.size()), named))
        return f;
  }
  for (const std::string& f : files)
    if (dos::MatchWildcard(kind.pattern, f)) return f;
  return std::nullopt;
}

std::optional<std::string> FindBoardScreen(const dos::FileSystem& fs, const std::string& workDir,
                                           const TextFileKind& kind) {
  if (workDir.empty()) return std::nullopt;  // never the current directory's files
  std::string named;
  const std::string control = dos::FileSystem::Join(workDir, "control.dat");
  // A kind without a named member goes by its pattern alone, so CONTROL.DAT is not opened for it.
  if (kind.named != nullptr && fs.FileExists(control)) {
    try {
      dos::File file = fs.Open(control);
      std::string bytes(
          static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kControlDatLimit)), '\0');
      // Read may deliver fewer bytes than asked for; the cut keeps the zero filling out of the
      // parser.
      bytes.resize(file.Read(bytes.data(), bytes.size()));
      named = ParseControlDat(bytes).*kind.named;
    } catch (const dos::IoError&) {
      // An unreadable CONTROL.DAT names nothing: the pattern still finds the screen.
    }
  }
  std::vector<std::string> files;
  for (const dos::DirEntry& e : fs.Search(dos::FileSystem::Join(workDir, "*.*")))
    files.push_back(e.name);
  return BoardScreenFile(files, named, kind);
}

std::string BulletinEntry(std::string_view fileName,
                          const std::vector<std::string>& conferenceNumbers,
                          const std::vector<std::string>& conferenceNames) {
  std::size_t dash = fileName.find('-');
  std::size_t dot = fileName.find('.');
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot < dash)
    return std::string(fileName);
  // For "BLT-12.3" the dash is at 3 and the dot at 6, so the number is the 2 characters from index
  // 4, "12", and the tag is "3".
  std::string_view number = fileName.substr(dash + 1, dot - dash - 1);
  std::string_view tag = fileName.substr(dot + 1);
  if (number.empty()) return std::string(fileName);
  // Numbers are compared as text, so "012" does not find conference "12". The shorter list bounds
  // the loop.
  for (std::size_t i = 0; i < conferenceNumbers.size() && i < conferenceNames.size(); ++i)
    if (conferenceNumbers[i] == number)
      return conferenceNames[i] + " - Bulletin " + std::string(tag);
  return std::string(fileName);
}

std::string ImportMaskFor(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "*";
  // The cut shortens long extensions: "page.html" gives "*.htm".
  return ("*" + std::string(name.substr(dot))).substr(0, 5);
}

std::string WithCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    // A last line without a line end is copied as it is and gets none here; PrintText adds its
    // own.
    if (end == std::string_view::npos) {
      out.append(bytes.substr(start));
      break;
    }
    out.append(bytes.substr(start, end - start));
    out += "\r\n";
    // CR LF is skipped as one line end; any other CR or LF counts alone. So "a\r\n\nb" keeps its
    // empty line and becomes "a\r\n\r\nb".
    bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    start = end + (crLf ? 2 : 1);
  }
  return out;
}

std::string PrintText(std::string_view boxText, const std::vector<std::string>& headerLines,
                      bool withBody) {
  std::string out;
  for (const std::string& line : headerLines) out += line + "\r\n";
  // A header asked for when there are no header lines still gives one empty line, so the result is
  // never empty.
  if (!withBody) return out.empty() ? std::string("\r\n") : out;
  if (!headerLines.empty()) out += "\r\n";
  // The last line ends too, and an empty box is one empty line on paper.
  std::string body = WithCrLf(boxText);
  if (!body.ends_with("\r\n")) body += "\r\n";
  out += body;
  return out;
}

}  // namespace wm
