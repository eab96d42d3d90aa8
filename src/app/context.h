#pragma once
// What every subsystem may read and use: the host (message boxes, dialogs, sounds, the
// clipboard), the desktop's keyring (the boards' passwords), the file system, the program's own
// paths, the one settings record, the message last read, the message lists and the edit box. Made
// once by the main window and handed to each subsystem by reference.

#include <string>
#include <string_view>

#include "packets/settings.h"
#include "platform/dos/dos.h"
#include "platform/keyring/keyring.h"
#include "platform/ui/controls.h"
#include "platform/ui/host.h"
#include "resources/ids.h"
#include "store/current_message.h"
#include "store/message_lists.h"

namespace wm {

// Where the program finds its own commands (the archive commands) and data files.
struct ProgramPaths {
  std::string commandDir;
  std::string dataDir;
  // The spell checker's Hunspell dictionary: its two files are this with ".aff" and ".dic"
  // added. Empty: the word list wr.spl alone judges.
  std::string spellDictionary = {};
};

// The caption of the program's message boxes, and the main window's title.
inline constexpr const char* kCaption = "Wrenmail";
inline constexpr const char* kTitle = "Wrenmail v1.10";

class AppContext {
 public:
  AppContext(ui::Host& h, keyring::Keyring& k, std::string startDir, ProgramPaths paths);
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  ui::Host& host;
  keyring::Keyring& keyring;
  dos::FileSystem fs;
  ProgramPaths programPaths;
  Settings settings;
  CurrentMessage currentMessage;
  MessageLists lists;
  ui::EditControl edit{ids::kEditBox};

  // A question with Yes and No under the program's caption; true for Yes. YesNoDefaultNo
  // for a question whose Yes moves the user's unsent mail.
  bool AskYesNo(std::string_view question, ui::Buttons buttons = ui::Buttons::YesNo);
  // A failed file step of a command that leaves the program running: the file's name and
  // the reason, in a message box.
  // ("The file /home/me/notes.txt could not be written: No space left on device").
  void ReportFileProblem(std::string_view file, std::string_view step, const dos::IoError& error);
  // Reports a failed file step and ends the program.
  void ReportIoErrorAndEnd(const dos::IoError& error);
  // Ends the program: the main window goes, and no operation runs after it.
  void End();
  bool Ended() const { return ended_; }
  // Runs an operation; a failed file step in it is reported and ends the program.
  template <typename F>
  void Guarded(F&& f);

  // Whether the program itself is filling the edit box, so word wrap leaves its changes
  // alone. Set only through EditBusy.
  bool EditBusyNow() const { return editBusy_; }

 private:
  friend class EditBusy;
  bool editBusy_ = false;
  bool ended_ = false;
};

// Marks the edit box as filled by the program for as long as it lives, however the scope
// is left.
class EditBusy {
 public:
  explicit EditBusy(AppContext& context) : context_(context), before_(context.editBusy_) {
    context_.editBusy_ = true;
  }
  ~EditBusy() { context_.editBusy_ = before_; }
  EditBusy(const EditBusy&) = delete;
  EditBusy& operator=(const EditBusy&) = delete;

 private:
  AppContext& context_;
  bool before_;
};

template <typename F>
void AppContext::Guarded(F&& f) {
  if (ended_) return;
  try {
    f();
  } catch (const dos::IoError& e) {
    ReportIoErrorAndEnd(e);
  }
}

}  // namespace wm
