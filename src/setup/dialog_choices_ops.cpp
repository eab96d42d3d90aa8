// The files of the dialogs' lasting choices: wr.twt, wr.rte, wr.int and wr.snd.
#include "shell/main_window.h"
#include "store/text_records.h"

namespace wm {

void MainWindow::LoadDialogChoices() {
  const std::string home = settings.homeDir.str();
  // A file that is missing keeps the defaults; one that holds nothing of use gives them.
  if (auto bytes = ReadHomeFile(fs, home, kTwitFile)) choices.twits = ParseTwitFilter(*bytes);
  if (auto bytes = ReadHomeFile(fs, home, kRouterFile)) choices.routes = ParseRouterRules(*bytes);
  if (auto bytes = ReadHomeFile(fs, home, kInternetFile))
    choices.internet = ParseInternetFields(*bytes);
  if (auto bytes = ReadHomeFile(fs, home, kSoundFile)) choices.sounds = ParseSoundSwitches(*bytes);
}

void MainWindow::SaveTwitFilter() {
  WriteHomeFile(fs, settings.homeDir.str(), kTwitFile, TwitFilterText(choices.twits));
}

void MainWindow::SaveRouterRules() {
  WriteHomeFile(fs, settings.homeDir.str(), kRouterFile, RouterRulesText(choices.routes));
}

void MainWindow::SaveInternetFields() {
  WriteHomeFile(fs, settings.homeDir.str(), kInternetFile, InternetFieldsText(choices.internet));
}

void MainWindow::SaveSoundSwitches() {
  WriteHomeFile(fs, settings.homeDir.str(), kSoundFile, SoundSwitchesText(choices.sounds));
}

}  // namespace wm
