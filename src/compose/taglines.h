#pragma once
// The tagline file wr.tag in the home directory (one tagline a line, CR LF, at most 255
// characters) and the choice of the tagline for the next reply. The rules take the lines
// and the generator as parameters; the file steps make the home directory current and use
// the bare name, and every rewrite goes through a temporary file and a rename.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packets/settings.h"
#include "platform/dos/dos.h"
#include "platform/ui/controls.h"

namespace wm {

inline constexpr std::string_view kTaglineFile = "wr.tag";
inline constexpr std::string_view kTaglineFileMissing =
    "Tagline file 'wr.tag' not found.\r\nCreating default tagline file!";
constexpr std::size_t kMaxTaglineLength = 255;

// The nineteen lines of a new wr.tag, in file order.
std::span<const std::string_view> DefaultTaglines();

// The lines of wr.tag in file order. A line ends at LF (a CR before it is dropped, so files
// edited elsewhere read the same); what follows the last line end is a line when it is not
// empty; an empty line inside is an empty tagline. Each line keeps its first 255 characters.
// An empty file has no lines.
std::vector<std::string> ParseTaglines(std::string_view fileBytes);

// The file holding these lines: each cut at a line end it holds (LF or CR LF) and to 255
// characters, then CR LF. Lines as ParseTaglines gives them read back the same.
std::string TaglineFileText(std::span<const std::string> lines);

// The order of the Taglines dialog's list: letters compared without regard to case, equal
// lines in the order given.
void SortTaglines(std::vector<std::string>& lines);

enum class TaglineMode { Keep, Sequence, Random, BestMatch };

// The mode the settings' four flags give: the first that is on of Sequence, Random and
// BestMatch; Keep when none of them is.
TaglineMode TaglineModeOf(const SettingsRecord& settings);

// Whether a pick in this mode reads wr.tag (and makes the default file when it is missing).
constexpr bool TaglineModeReadsFile(TaglineMode mode) {
  return mode == TaglineMode::Sequence || mode == TaglineMode::Random;
}

// The program's pseudo-random generator: seeded once when the program starts, every draw
// moves it on. The same seed gives the same draws.
class PseudoRandom {
 public:
  explicit PseudoRandom(std::uint32_t seed) : state_(seed) {}
  // A value from 0 to n - 1, each equally likely; 0 when n is 0.
  std::uint32_t Below(std::uint32_t n);
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_;
};

// The tagline for the next reply, or nothing to leave the current one:
// - Random: one of all the lines, each equally likely (an empty file counts as one empty
//   line, so its tagline is empty);
// - Sequence: the line after the first line equal to the current tagline; the first line
//   when the current one is not among them or is the last;
// - Keep and BestMatch: nothing.
std::optional<std::string> PickTagline(TaglineMode mode, std::span<const std::string> lines,
                                       std::string_view current, PseudoRandom& random);

// The lines of wr.tag, in file order; nothing when the file is missing. Makes the home
// directory current. Throws dos::IoError when the file cannot be read.
std::optional<std::vector<std::string>> LoadTaglines(dos::FileSystem& fs, std::string_view home);

// Writes wr.tag anew with these lines in this order. Throws dos::IoError; the old file then
// stands as it was.
void SaveTaglines(dos::FileSystem& fs, std::string_view home, std::span<const std::string> lines);

// Writes the default wr.tag (replacing any file of that name) and returns its lines. The
// caller shows kTaglineFileMissing first.
std::vector<std::string> CreateDefaultTaglines(dos::FileSystem& fs, std::string_view home);

// Adds the text as a new last line of wr.tag; a missing file is made with the default
// taglines first, as the first pick would have made it. A last line that lacks its CR LF
// gets one first, so the two never run together.
void AppendTagline(dos::FileSystem& fs, std::string_view home, std::string_view text);

// ---- taking taglines from messages and files ----

// A text made one tagline line: each line break (CR LF, LF or CR) becomes one blank, and a
// zero byte a blank too, so a text marked over two lines stays one line of wr.tag.
std::string TaglineOneLine(std::string_view text);

// The tagline near the end of a message, as the edit box holds it (its lines without their
// breaks; the last line is the empty one after the final break). The lines from the last
// up to line 1 (never line 0) are looked at, until two hold a marker: the first 0xFE of a line,
// else its first "*", else its first ":". Of the second such line from the end, the text
// from the second character after its second marker (looked for after the first one, in the
// same order) is the tagline; none when there is no second marker or no such line, or when
// the rest is empty. So a board's marked line under the reader's tagline line is passed over:
//   " \xFE Wrenmail 1.0 \xFE Bikes are fun"  gives  "Bikes are fun".
// Each line counts with its first 255 characters only.
std::string GrabbedTagline(std::span<const std::string> lines);

// A 0xFE or "*" marker that stands after more than this many characters other than blanks
// is no tagline line's (" * OLX 1.53 * ..." has none before it).
constexpr long kTaglineMarkerWithin = 2;

// Whether the line the grab takes its tagline from looks like a tagline line: its first
// marker (as GrabbedTagline finds it) within its first three characters other than blanks,
// or first of all where it is a colon ("By: Bob ..." is a body line), a second marker after
// it, neither of them a colon between digits (a time of day such as
// "03:27:52", an address such as "1:234/5"), and it is no tear line ("---" alone or with a
// blank after it), no origin line (" * Origin:") and no board's program line (the text
// between the markers names the board's program: " \xFE Synchronet \xFE Burgerville").
bool LooksLikeTaglineLine(std::string_view line);

// The tagline a message shown offers: GrabbedTagline's, when the line it is taken from looks
// like a tagline line; empty otherwise, and then nothing is offered.
std::string OfferedTagline(std::span<const std::string> lines);

// The same tagline for an offer made once: letters a to z in small letters, each run of
// blanks and tabs one blank, none at either end.
std::string TaglineOfferKey(std::string_view tagline);

// The taglines of a text file to import: its lines (ended by CR LF, LF or CR), each made one
// line (TaglineOneLine) and cut to 255 characters; empty lines are left out.
std::vector<std::string> ImportedTaglines(std::string_view fileBytes);

// The entry Erase takes for a typed text: one equal to it (letter case aside), else the
// first that begins with it; -1 when none does.
int TaglineToErase(const ui::ListControl& list, std::string_view text);

}  // namespace wm
