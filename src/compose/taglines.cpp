// The tagline file and the pick of the next reply's tagline.
#include "compose/taglines.h"

#include <algorithm>
#include <array>

#include "platform/ui/controls.h"

namespace wm {

namespace {

constexpr std::array<std::string_view, 19> kDefaultTaglines = {
    "Got the rest? Try the best: Wrenmail for Windows!",
    "Wrenmail IS the e-mail reader of choice!",
    "Wrenmail puts it right on the doormat!",
    "Wrenmail: The e-mail adventure has just begun!",
    "Wrenmail: This changes everything.",
    "Wrenmail: (DataBase) (Multimedia) (Spellcheck) (Wow)",
    "Wrenmail: The new kid in town.",
    "Wrenmail: Support BBS 555-0199 for WRMAIL10.ZIP",
    "Wrenmail: Bicycle not included.",
    "Wrenmail: Even Beavis and Butthead can use it.",
    "Wrenmail: He rides a bike. He's lean and mean",
    "Wrenmail: Shows ANSI, RIP & PCBoard graphics!",
    "Wrenmail: Luxuriantly hand-crafted from Windows.",
    "Wrenmail: So is this neat or what?!",
    "Wrenmail: Take a test drive. Fell it handle the mail.",
    "Wrenmail: There's no one way to do it. Keep it loose.",
    "Wrenmail: This kid's got the right stuff!",
    "Wrenmail: When I return, I shall be a Wrenman.",
    "Wrenmail: Zero setup! Just unzip and run!",
};

// The file in the home directory, which is made current as every step on wr.tag does; the
// path is joined as well, so a home that cannot be entered never means another wr.tag.
std::string TaglinePath(dos::FileSystem& fs, std::string_view home) {
  fs.ChangeDir(home);
  return dos::FileSystem::Join(home, kTaglineFile);
}

// A text as one line of the file: up to its first line end (LF, or CR LF), at most 255
// characters. A line that came from the file has no LF and stays as it is.
std::string_view AsLine(std::string_view text) {
  std::size_t end = text.find('\n');
  if (end != std::string_view::npos) {
    text = text.substr(0, end);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  return text.substr(0, kMaxTaglineLength);
}

}  // namespace

std::span<const std::string_view> DefaultTaglines() {
  return kDefaultTaglines;
}

std::vector<std::string> ParseTaglines(std::string_view fileBytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < fileBytes.size()) {
    std::size_t end = fileBytes.find('\n', start);
    std::size_t next = end == std::string_view::npos ? fileBytes.size() : end + 1;
    std::string_view line = fileBytes.substr(start, std::min(end, fileBytes.size()) - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kMaxTaglineLength));
    start = next;
  }
  return lines;
}

std::string TaglineFileText(std::span<const std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out.append(AsLine(line)).append("\r\n");
  return out;
}

void SortTaglines(std::vector<std::string>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return ui::CompareNoCase(a, b) < 0;
  });
}

TaglineMode TaglineModeOf(const SettingsRecord& settings) {
  if (settings.taglineSequence) return TaglineMode::Sequence;
  if (settings.taglineRandom) return TaglineMode::Random;
  if (settings.taglineBestMatch) return TaglineMode::BestMatch;
  return TaglineMode::Keep;
}

std::uint32_t PseudoRandom::Below(std::uint32_t n) {
  // A linear congruential step; the high bits of state x n give the value, which keeps
  // every value equally likely to within 1 in 2^32 / n.
  state_ = state_ * 134775813u + 1u;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * n) >> 32);
}

std::optional<std::string> PickTagline(TaglineMode mode, std::span<const std::string> lines,
                                       std::string_view current, PseudoRandom& random) {
  if (!TaglineModeReadsFile(mode)) return std::nullopt;
  if (lines.empty()) return std::string();  // an empty file: one empty line
  if (mode == TaglineMode::Random)
    return lines[random.Below(static_cast<std::uint32_t>(lines.size()))];
  auto found = std::find(lines.begin(), lines.end(), current);
  if (found == lines.end() || found + 1 == lines.end()) return lines.front();
  return *(found + 1);
}

std::optional<std::vector<std::string>> LoadTaglines(dos::FileSystem& fs, std::string_view home) {
  std::optional<std::string> bytes = fs.ReadAll(TaglinePath(fs, home));
  if (!bytes) return std::nullopt;
  return ParseTaglines(*bytes);
}

void SaveTaglines(dos::FileSystem& fs, std::string_view home, std::span<const std::string> lines) {
  fs.WriteReplacing(TaglinePath(fs, home), TaglineFileText(lines));
}

namespace {

std::vector<std::string> DefaultTaglineLines() {
  return {kDefaultTaglines.begin(), kDefaultTaglines.end()};
}

}  // namespace

std::vector<std::string> CreateDefaultTaglines(dos::FileSystem& fs, std::string_view home) {
  std::vector<std::string> lines = DefaultTaglineLines();
  SaveTaglines(fs, home, lines);
  return lines;
}

void AppendTagline(dos::FileSystem& fs, std::string_view home, std::string_view text) {
  std::string path = TaglinePath(fs, home);
  // A tagline stolen before the first pick made wr.tag must not stand in for the defaults.
  std::optional<std::string> old = fs.ReadAll(path);
  std::string bytes = old ? std::move(*old) : TaglineFileText(DefaultTaglineLines());
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  bytes.append(AsLine(text)).append("\r\n");
  fs.WriteReplacing(path, bytes);
}

std::string TaglineOneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF: one blank
    out += (c == '\r' || c == '\n' || c == '\0') ? ' ' : c;
  }
  return out;
}

namespace {

constexpr char kMarkerByte = '\xFE';

// The first marker at or after `from`: the first 0xFE, else the first "*", else the first
// ":".
std::size_t FindMarker(std::string_view line, std::size_t from) {
  for (char marker : {kMarkerByte, '*', ':'}) {
    std::size_t at = line.find(marker, from);
    if (at != std::string_view::npos) return at;
  }
  return std::string_view::npos;
}

// The line the grab takes its tagline from: the second line from the end (line 0 never
// looked at) that holds a marker, cut to 255 characters; none when there are fewer.
std::optional<std::string_view> SecondMarkedLine(std::span<const std::string> lines) {
  int marked = 0;
  for (std::size_t i = lines.size(); i-- > 1;) {
    std::string_view line = std::string_view(lines[i]).substr(0, kMaxTaglineLength);
    if (FindMarker(line, 0) == std::string_view::npos) continue;
    if (++marked == 2) return line;
  }
  return std::nullopt;
}

// The text from the second character after the line's second marker; empty when there is
// no second marker or nothing after the character that follows it.
std::string_view AfterSecondMarker(std::string_view line) {
  std::size_t second = FindMarker(line, FindMarker(line, 0) + 1);
  if (second == std::string_view::npos || second + 2 >= line.size()) return {};
  return line.substr(second + 2);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A colon between digits: a time of day ("03:27:52") or a network address ("1:234/5").
bool InsideNumbers(std::string_view line, std::size_t at) {
  return line[at] == ':' && at > 0 && at + 1 < line.size() && IsDigit(line[at - 1]) &&
         IsDigit(line[at + 1]);
}

// The programs boards run, as their lines name them between the markers
// (" \xFE Synchronet \xFE Burgerville BBS - burgerville.synchro.net").
constexpr std::string_view kBoardPrograms[] = {
    "Synchronet",   "PCBoard",  "Wildcat",     "Mystic",   "WWIV",      "Maximus",
    "Renegade",     "Telegard", "Searchlight", "MajorBBS", "Major BBS", "Worldgroup",
    "RemoteAccess", "ProBoard", "Spitfire",    "TriBBS",   "ViSiON",    "Iniquity",
    "Oblivion/2",   "EleBBS",   "ENiGMA",      "Talisman", "Citadel",   "GT Power"};

bool NamesABoardProgram(std::string_view field) {
  field = field.substr(std::min(field.find_first_not_of(' '), field.size()));
  return std::ranges::any_of(kBoardPrograms, [&](std::string_view program) {
    if (field.size() < program.size() ||
        ui::CompareNoCase(field.substr(0, program.size()), program) != 0)
      return false;
    // The name whole: "Mystic BBS", "Wildcat!" and "Synchronet 3.19" name one, "Mysticism" not.
    return field.size() == program.size() ||
           !((field[program.size()] >= 'a' && field[program.size()] <= 'z') ||
             (field[program.size()] >= 'A' && field[program.size()] <= 'Z'));
  });
}

}  // namespace

std::string GrabbedTagline(std::span<const std::string> lines) {
  std::optional<std::string_view> line = SecondMarkedLine(lines);
  return line ? std::string(AfterSecondMarker(*line)) : std::string();
}

bool LooksLikeTaglineLine(std::string_view line) {
  line = line.substr(0, kMaxTaglineLength);
  const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
  std::string_view text = line.substr(start);
  if (text == "---" || text.starts_with("--- ") || text.starts_with("* Origin:")) return false;
  const std::size_t first = FindMarker(line, 0);
  if (first == std::string_view::npos) return false;
  const auto before = std::count_if(line.begin() + static_cast<std::ptrdiff_t>(start),
                                    line.begin() + static_cast<std::ptrdiff_t>(first),
                                    [](char c) { return c != ' '; });
  // A colon two letters in is a body line's ("By: Bob", "PS: call me"): none stands first.
  if (before > (line[first] == ':' ? 0 : kTaglineMarkerWithin)) return false;
  const std::size_t second = FindMarker(line, first + 1);
  if (second == std::string_view::npos) return false;
  if (InsideNumbers(line, first) || InsideNumbers(line, second)) return false;
  return !NamesABoardProgram(line.substr(first + 1, second - first - 1));
}

std::string OfferedTagline(std::span<const std::string> lines) {
  std::optional<std::string_view> line = SecondMarkedLine(lines);
  if (!line || !LooksLikeTaglineLine(*line)) return {};
  return std::string(AfterSecondMarker(*line));
}

std::string TaglineOfferKey(std::string_view tagline) {
  std::string key;
  for (char c : tagline) {
    if (c == ' ' || c == '\t') {
      if (!key.empty() && key.back() != ' ') key += ' ';
      continue;
    }
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

std::vector<std::string> ImportedTaglines(std::string_view fileBytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < fileBytes.size()) {
    std::size_t end = fileBytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = fileBytes.size();
    std::string line = TaglineOneLine(fileBytes.substr(start, end - start));
    if (line.size() > kMaxTaglineLength) line.resize(kMaxTaglineLength);
    if (!line.empty()) out.push_back(std::move(line));
    start = end + 1;
    if (end < fileBytes.size() && fileBytes[end] == '\r' && start < fileBytes.size() &&
        fileBytes[start] == '\n')
      ++start;
  }
  return out;
}

int TaglineToErase(const ui::ListControl& list, std::string_view text) {
  int first = list.FindPrefix(text);
  if (first < 0) return -1;
  // Entries that begin with the text stand together in a sorted list, an equal one first
  // among them; imported ones at the end are looked at too.
  for (int i = 0; i < list.Count(); ++i)
    if (ui::CompareNoCase(list.Text(i), text) == 0) return i;
  return first;
}

}  // namespace wm
