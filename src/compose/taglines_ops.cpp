// The tagline of the next reply, the taglines setup, and taglines taken from messages.
#include <algorithm>

#include "app/subsystems.h"
#include "compose/taglines.h"
#include "compose/taglines_dialog.h"
#include "platform/ui/cp437.h"

namespace wm {

// A failed file step on wr.tag throws dos::IoError, which the caller's guard reports.
void Taglines::PickTagline() {
  TaglineMode mode = TaglineModeOf(settings);
  if (!TaglineModeReadsFile(mode)) return;
  std::optional<std::vector<std::string>> lines = LoadTaglines(fs, settings.homeDir.view());
  if (!lines) {
    host.MessageBox(kTaglineFileMissing, kCaption, ui::Buttons::Ok);
    lines = CreateDefaultTaglines(fs, settings.homeDir.view());
  }
  if (std::optional<std::string> picked =
          wm::PickTagline(mode, *lines, settings.currentTagline.view(), random_))
    settings.currentTagline.set(*picked);
}

void Taglines::SetupTaglines() {
  PlayWave("whizz.wav");
  RunTaglinesDialog();
}

int Taglines::RunTaglinesDialog() {
  TaglinesDialog dialog(*this);
  return host.RunDialog(dialog);
}

// wr.tag is DOS text: a tagline taken from a message written in UTF-8 is made DOS text
// first (so its marker "\xE2\x96\xA0" is the 0xFE the grab looks for, and the cut to 255
// splits no character).
void Taglines::StealMarkedText() {
  const std::string marked = ui::AsCp437(edit.SelectedText(), edit.Encoding());
  std::string stolen = TaglineOneLine(std::string_view(marked).substr(0, kMaxTaglineLength));
  if (stolen.empty()) {
    host.MessageBox("Nothing marked to steal!", kCaption, ui::Buttons::Ok);
    return;
  }
  StealTagDialog dialog(*this, stolen);
  if (host.RunDialog(dialog) != ui::kDialogOk) return;
  settings.currentTagline.set(dialog.Stolen());
  if (!dialog.Stolen().empty()) AppendTagline(fs, settings.homeDir.view(), dialog.Stolen());
}

namespace {

// Whether wr.tag already holds the line, letter case aside.
bool HasTagline(dos::FileSystem& fs, std::string_view home, std::string_view line) {
  std::optional<std::vector<std::string>> lines = LoadTaglines(fs, home);
  return lines && std::ranges::any_of(*lines, [&](const std::string& held) {
           return ui::CompareNoCase(held, line) == 0;
         });
}

}  // namespace

// Only a line that looks like a tagline line is offered (no time of day, tear, origin or
// board's program line), and each tagline once a run: the same one met again under every
// message of its author is passed over, whatever the user answered the first time.
void Taglines::AutoGrabTagline() {
  std::vector<std::string> lines;
  const int count = edit.LineCount();
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(ui::AsCp437(edit.Line(i), edit.Encoding()));
  std::string stolen = TaglineOneLine(OfferedTagline(lines));
  if (stolen.empty() || !offered_.insert(TaglineOfferKey(stolen)).second) return;
  const bool ask = settings.noTaglineAsk == 0;
  if (ask) {
    StealTagDialog dialog(*this, stolen);
    if (host.RunDialog(dialog) != ui::kDialogOk) return;
    stolen = dialog.Stolen();
  } else if (HasTagline(fs, settings.homeDir.view(), stolen)) {
    // Taken without asking, a tagline met in every message of one author is kept once.
    return;
  }
  if (stolen.empty()) {
    host.MessageBox("Nothing to steal!", kCaption, ui::Buttons::Ok, ui::Icon::Question);
    return;
  }
  settings.currentTagline.set(stolen);
  AppendTagline(fs, settings.homeDir.view(), stolen);
}

}  // namespace wm
