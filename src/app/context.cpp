/*
 * Puts the program's questions and file errors in message boxes and ends the program; both ways of
 * ending set the flag that Guarded tests before they destroy the main window.
 */
#include "app/context.h"

#include <cstring>
#include <string>

namespace wm {

AppContext::AppContext(ui::Host& h, keyring::Keyring& k, std::string startDir, ProgramPaths paths)
    : host(h), keyring(k), fs(std::move(startDir)), programPaths(std::move(paths)) {}

bool AppContext::AskYesNo(std::string_view question, ui::Buttons buttons) {
  // Any answer other than Yes counts as a refusal.
  return host.MessageBox(question, kCaption, buttons, ui::Icon::Question) == ui::Answer::Yes;
}

void AppContext::ReportFileProblem(std::string_view file, std::string_view step,
                                   const dos::IoError& error) {
  host.MessageBox("The file " + std::string(file) + " could not be " + std::string(step) + ":\r\n" +
                      std::strerror(error.code),
                  kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
}

void AppContext::ReportIoErrorAndEnd(const dos::IoError& error) {
  // Set before the box opens, so a Guarded call made while it is up returns without running its
  // operation.
  ended_ = true;
  host.MessageBox("File error " + std::to_string(error.code) + " (" + error.what() +
                      ").\r\nWrenmail must end now.",
                  kCaption, ui::Buttons::Ok, ui::Icon::Stop);
  host.DestroyMainWindow();
}

void AppContext::End() {
  // The flag bars only later Guarded calls; it does not interrupt one already running.
  ended_ = true;
  host.DestroyMainWindow();
}

}  // namespace wm
