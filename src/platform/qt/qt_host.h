#pragma once
// The real Host: Qt message boxes and dialogs, the main window through its view, timers,
// programs started without a shell, sounds, the clipboard, the clock and the running-
// instance lock.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/qt/core_guard.h"
#include "platform/qt/dialog_view.h"
#include "platform/ui/host.h"

class QLocalServer;
class QLockFile;
class QProcess;
class QSoundEffect;
class QTimer;
class QWidget;

namespace wm::qt {

class MainView;

class QtHost : public ui::Host {
 public:
  // commandDir: where the program's own commands (the archive commands) are installed, the
  // first place a program name is looked up; lockPath: the file whose lock marks the
  // running instance.
  explicit QtHost(std::string_view commandDir, QString lockPath = DefaultLockPath());
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  // The user's runtime directory + "/wrenmail.lock".
  static QString DefaultLockPath();
  // Where the running instance takes packet files from a second start: the lock's path
  // with ".socket" for ".lock".
  QString HandOverPath() const;

  void SetMainView(MainView* view) { view_ = view; }
  MainView* View() const { return view_; }

  // Every call from Qt into the core runs through this guard. After a failure the host
  // shows nothing more: questions get their safest answer, dialogs end with Cancel, nothing
  // is started or played.
  CoreGuard& Guard() { return guard_; }
  // The exit code of a program ended by a failure.
  static constexpr int kFailureExitCode = 1;

  // Test hooks. When set, message boxes (and the help window) are answered by
  // answerMessageBox, and the file-open and input dialogs by answerFileOpen and answerInput,
  // instead of waiting for the user; onDialogShown plays the user in every dialog once it
  // shows.
  std::function<ui::Answer(std::string_view text, std::string_view caption, ui::Buttons buttons)>
      answerMessageBox;
  std::function<std::optional<std::string>(std::string_view title, std::string_view directory,
                                           std::string_view mask)>
      answerFileOpen;
  std::function<std::optional<std::string>(std::string_view caption, std::string_view prompt)>
      answerInput;
  std::function<std::optional<std::string>(std::string_view caption, std::string_view prompt)>
      answerPassword;
  // When set, the progress dialog of a step run in the background is handed to it once it
  // shows (the step runs on meanwhile).
  std::function<void(QDialog& window)> onProgressShown;
  DialogHook onDialogShown;
  // When set, the help window is handed to it once it shows, instead of waiting for the
  // user; it is closed afterwards.
  std::function<void(QDialog& window)> onHelpWindowShown;
  // How long StartProgram waits for a program that may end at once saying it failed.
  int startCheckMilliseconds = 1500;

  ui::Answer MessageBox(std::string_view text, std::string_view caption, ui::Buttons buttons,
                        ui::Icon icon = ui::Icon::None) override;
  int RunDialog(ui::Dialog& dialog) override;
  std::optional<std::string> FileOpenDialog(std::string_view title, std::string_view directory,
                                            std::string_view mask) override;
  std::optional<std::string> FileSaveDialog(std::string_view title, std::string_view directory,
                                            std::string_view mask) override;
  std::optional<std::string> InputDialog(std::string_view caption, std::string_view prompt,
                                         std::string_view initial,
                                         std::size_t maxLength = 255) override;
  std::optional<std::string> PasswordInput(std::string_view caption,
                                           std::string_view prompt) override;
  bool RunInBackground(std::string_view caption, std::string_view text,
                       const std::function<void(ui::BackgroundWork&)>& step) override;

  void SetTitle(std::string_view title) override;
  void ShowMainWindow() override;
  void MoveMainWindow(ui::Rect outer) override;
  ui::Rect MainWindowRect() override;
  void RepaintMainWindow() override;
  void DestroyMainWindow() override;
  void StartTimer(int id, int milliseconds) override;
  void DropDown(int controlId) override;
  void FocusEditBox() override;

  bool StartProgram(const ui::ProgramLaunch& launch) override;
  std::string LastStartReport() override { return lastStartReport_; }
  int StartWaitedProgram(const ui::ProgramLaunch& launch) override;
  ui::ProgramEnd WaitForProgram(int id) override;
  bool PlayWave(std::string_view path) override;
  void CloseWave() override;
  ui::PrintResult SpoolFile(const ui::PrintJob& job) override;
  std::vector<std::string> Printers() override;
  void OpenHelpFile(std::string_view path, std::string_view section) override;
  void SetClipboardText(std::string_view bytes,
                        ui::TextEncoding encoding = ui::TextEncoding::Cp437) override;
  std::string ClipboardText(ui::TextEncoding encoding = ui::TextEncoding::Cp437) override;
  ui::DateTime Now() override;
  std::uint32_t RandomSeed() override;
  ui::Size ScreenSize() override;
  bool AnotherInstanceRunning() override;
  bool HandToRunningInstance(std::string_view path) override;

 private:
  // The running instance: listens for packet files a second start hands over, and opens
  // each once the window is idle (no dialog up, no command running).
  void ListenForHandOvers();
  void TakeHandOver();
  void OpenHandedOver();
  QWidget* DialogParent() const;
  ui::Answer ShowMessageBox(std::string_view text, std::string_view caption, ui::Buttons buttons,
                            ui::Icon icon);
  void StopTimersAndSound();
  // After a failure: the main window goes and every running event loop ends.
  void EndAfterFailure();
  // The program file a launch names, its arguments in words; an empty file (whyNot set)
  // when there is no such program.
  QString ProgramOf(const ui::ProgramLaunch& launch, QStringList& words, QString& whyNot) const;
  std::optional<std::string> FileDialog(bool save, std::string_view title,
                                        std::string_view directory, std::string_view mask);

  MainView* view_ = nullptr;
  QString commandDir_;
  QString lockPath_;
  std::unique_ptr<QLockFile> lock_;
  bool anotherInstance_ = false;
  std::unique_ptr<QLocalServer> handOverServer_;
  std::deque<std::string> handedOver_;
  std::unique_ptr<QTimer> handOverTimer_;
  std::map<int, std::unique_ptr<QTimer>> timers_;
  std::map<int, std::unique_ptr<QProcess>> waited_;
  // Programs StartProgram left running, whose ends are collected (never caused) here.
  std::vector<int> started_;
  void ReapStartedPrograms();
  int lastProgram_ = 0;
  QString lastStartFailure_;
  std::string lastStartReport_;
  QSoundEffect* sound_ = nullptr;  // deleted later: it may be closed from its own notice
  CoreGuard guard_;
};

// The file a program name stands for: a name with a "/" as it stands (relative to
// workingDir); a bare name first in commandDir, then in each PATH directory, matched
// without regard to case, and as a DOS name without its ".EXE", ".COM" or ".BAT". Empty when
// no executable file is found.
QString FindProgram(const QString& name, const QString& commandDir, const QString& workingDir);

// A DOS mask as file-dialog patterns that match without regard to case: "*.?W?" gives
// "*.?[wW]?"; "*.*" matches names without a dot too, so it gives "*".
QString CaseFreePatterns(const QString& mask);

}  // namespace wm::qt
