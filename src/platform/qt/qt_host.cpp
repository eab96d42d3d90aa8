#include "platform/qt/qt_host.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <vector>

#include "platform/qt/cp437.h"
#include "platform/qt/cups_spooler.h"
#include "platform/qt/help_window.h"
#include "platform/qt/main_view.h"
#include "platform/qt/progress_window.h"

namespace wm::qt {

namespace {

// File names and command lines are the file system's bytes, not code page 437.
QString FromPath(std::string_view path) {
  // A string_view need not end in a null byte, so the length is passed along with the pointer.
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// The reverse of FromPath. File names and arguments go back to the system in its own encoding, not
// in code page 437.
std::string ToPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The variable that names the file a launcher writes what it looked for into.
constexpr std::string_view kLaunchReportVariable = "WRENMAIL_LAUNCH_REPORT=";

bool IsProgram(const QFileInfo& f) {
  return f.isFile() && f.isExecutable();
}

// The executable in dir whose name equals name without regard to case.
QString FindIn(const QString& dir, const QString& name) {
  // QDir takes an empty path as the current directory, so without this test an unset command
  // directory would search wherever the program happens to stand.
  if (dir.isEmpty()) return {};
  QFileInfo exact(QDir(dir), name);
  if (IsProgram(exact)) return exact.absoluteFilePath();
  // The folder is listed only when the exact spelling is not there, so an exact match wins over
  // one that differs in case.
  for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Executable))
    if (f.fileName().compare(name, Qt::CaseInsensitive) == 0 && IsProgram(f))
      return f.absoluteFilePath();
  return {};
}

// The name without its DOS extension, or empty when it has none: "LHA.EXE" gives "LHA", "lha"
// gives empty. The size test makes a bare ".exe" give empty as well, not a program without a name.
QString WithoutDosExtension(const QString& name) {
  for (const char16_t* ext : {u".exe", u".com", u".bat"}) {
    QString e = QString::fromUtf16(ext);
    if (name.size() > e.size() && name.endsWith(e, Qt::CaseInsensitive))
      return name.left(name.size() - e.size());
  }
  return {};
}

// A message box that a plain letter answers, as desktop message boxes do: Y Yes, N No, O OK
// and C Cancel, with or without Shift, whatever the buttons' texts and whichever of them
// has the focus. Alt and the buttons' own mnemonics work as before.
class LetterMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // The box takes the first key pressed once it shows: it is made the active window and its
  // default button takes the focus, so a Return typed right away (after the packet manager's
  // OK, say) answers it instead of reaching the window below.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    activateWindow();
    raise();
    QAbstractButton* first = defaultButton();
    if (!first && !buttons().isEmpty()) first = buttons().first();
    if (first) first->setFocus(Qt::ActiveWindowFocusReason);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // Answered at once: a key typed right after the answer is the user's next word, not
      // one for a box still waiting for its button's animation.
      if (QAbstractButton* answer = button(ButtonOfKey(event->key()))) {
        answer->click();
        return;
      }
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  static StandardButton ButtonOfKey(int key) {
    switch (key) {
      case Qt::Key_Y:
        return Yes;
      case Qt::Key_N:
        return No;
      case Qt::Key_O:
        return Ok;
      case Qt::Key_C:
        return Cancel;
      default:
        return NoButton;
    }
  }
};

// Keys typed in the moment between a box's answer and the program's return from it: Qt
// delivers them before the program has acted on the answer, to the widget that had the focus
// before the box (the button that asked), where they are lost. They are held and handed on
// once the program is done: to the dialog it went on to, or to the window with the keyboard
// (the main window, whose focus is the edit box after Clear), even before the window system
// has made it active again.
class HeldKeys : public QObject {
 public:
  ~HeldKeys() override { qApp->removeEventFilter(this); }
  void Hold() { qApp->installEventFilter(this); }
  void HandOn(const QPointer<QWidget>& mainWindow) {
    qApp->removeEventFilter(this);
    if (keys_.empty()) return;
    QTimer::singleShot(0, qApp, [keys = std::move(keys_), mainWindow] {
      QWindow* to = nullptr;
      if (QWidget* modal = QApplication::activeModalWidget())
        to = modal->windowHandle();
      else if (QGuiApplication::focusWindow())
        to = QGuiApplication::focusWindow();
      else if (mainWindow)
        to = mainWindow->windowHandle();
      if (!to) return;
      for (const auto& key : keys) QCoreApplication::sendEvent(to, key.get());
    });
    keys_.clear();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // Taken where it first arrives (its window), so it reaches no widget now.
    auto* key = static_cast<QKeyEvent*>(event);
    keys_.push_back(std::make_shared<QKeyEvent>(
        type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
        key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count()));
    return true;
  }

 private:
  std::vector<std::shared_ptr<QKeyEvent>> keys_;
};

}  // namespace

QString FindProgram(const QString& name, const QString& commandDir, const QString& workingDir) {
  if (name.isEmpty()) return {};
  // A name with a slash skips the search, the case-free match and the removal of a DOS extension.
  // QFileInfo ignores workingDir when the name is an absolute path.
  if (name.contains(u'/')) {
    QFileInfo f(QDir(workingDir), name);
    return IsProgram(f) ? f.absoluteFilePath() : QString();
  }
  QStringList dirs{commandDir};
  dirs += qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
  // The full name is tried in all directories before the bare one: "UNZIP.EXE" is looked for in
  // commandDir and along PATH, and only then "UNZIP", which FindIn also matches to a file called
  // "unzip".
  QStringList names{name};
  if (QString bare = WithoutDosExtension(name); !bare.isEmpty()) names += bare;
  for (const QString& n : names)
    for (const QString& dir : dirs)
      if (QString found = FindIn(dir, n); !found.isEmpty()) return found;
  return {};
}

QString CaseFreePatterns(const QString& mask) {
  QStringList patterns;
  for (const QString& part :
       mask.split(QRegularExpression(QStringLiteral("[;, ]+")), Qt::SkipEmptyParts)) {
    // This must be tested on the whole part: as a file-dialog pattern "*.*" would demand a dot and
    // hide a name such as "README".
    if (part == QStringLiteral("*.*")) {
      patterns += QStringLiteral("*");
      continue;
    }
    QString pattern;
    for (QChar c : part) {
      // Only a letter with two cases becomes a pair; digits, dots and wildcards pass through.
      // "*.ZIP;*.a1" splits into two parts and gives "*.[zZ][iI][pP] *.[aA]1".
      if (c.isLetter() && c.toLower() != c.toUpper())
        pattern += u'[' + c.toLower() + c.toUpper() + u']';
      else
        pattern += c;
    }
    patterns += pattern;
  }
  // Qt separates the patterns inside a name filter's brackets by spaces, whichever separator the
  // mask used.
  return patterns.join(u' ');
}

// ---- QtHost ----

QtHost::QtHost(std::string_view commandDir, QString lockPath)
    : commandDir_(FromPath(commandDir)),
      lockPath_(std::move(lockPath)),
      guard_(
          [this](const std::string& text) {
            // The report goes straight to ShowMessageBox, because MessageBox answers without
            // showing anything once the guard has failed.
            ShowMessageBox(text, kCaption, ui::Buttons::Ok, ui::Icon::Stop);
          },
          [this] { EndAfterFailure(); }) {}

// CloseWave is named with its class because virtual calls do not reach derived classes during
// destruction. Programs still in waited_ fare differently from those in started_: destroying a
// QProcess kills its program if that is still running.
QtHost::~QtHost() {
  QtHost::CloseWave();
  ReapStartedPrograms();  // those still running go on after the program
}

QString QtHost::DefaultLockPath() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + QStringLiteral("/wrenmail.lock");
}

QString QtHost::HandOverPath() const {
  QString path = lockPath_;
  if (path.endsWith(QStringLiteral(".lock"))) path.chop(5);
  return path + QStringLiteral(".socket");
}

// The open modal window comes first, so that a box raised from within a dialog stands above that
// dialog. A hidden main window is no parent; null makes the new dialog a top-level window.
QWidget* QtHost::DialogParent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return view_ && view_->isVisible() ? view_ : nullptr;
}

ui::Answer QtHost::MessageBox(std::string_view text, std::string_view caption, ui::Buttons buttons,
                              ui::Icon icon) {
  if (guard_.Failed())  // the answer that commits to nothing
    return ui::SafeAnswer(buttons);
  return ShowMessageBox(text, caption, buttons, icon);
}

ui::Answer QtHost::ShowMessageBox(std::string_view text, std::string_view caption,
                                  ui::Buttons buttons, ui::Icon icon) {
  if (answerMessageBox) return answerMessageBox(text, caption, buttons);
  LetterMessageBox box(DialogParent());
  box.setWindowTitle(FromCp437(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(FromCp437(text));
  switch (icon) {
    case ui::Icon::None:
      break;
    case ui::Icon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case ui::Icon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case ui::Icon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case ui::Icon::Stop:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  switch (buttons) {
    case ui::Buttons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case ui::Buttons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case ui::Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case ui::Buttons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  HeldKeys held;
  QObject::connect(&box, &QDialog::finished, &box, [&held] { held.Hold(); });
  const int answer = box.exec();
  held.HandOn(view_);
  switch (answer) {
    case QMessageBox::Yes:
      return ui::Answer::Yes;
    case QMessageBox::No:
      return ui::Answer::No;
    case QMessageBox::Cancel:
      return ui::Answer::Cancel;
    case QMessageBox::Ok:
      return ui::Answer::Ok;
    default:  // closed without a button
      return ui::SafeAnswer(buttons);
  }
}

// The guard goes along to the dialog window, as the dialog's own code runs while it is open. After
// a failure the caller sees a plain Cancel.
int QtHost::RunDialog(ui::Dialog& dialog) {
  if (guard_.Failed()) return ui::kDialogCancel;
  return RunDialogWindow(dialog, DialogParent(), guard_, onDialogShown);
}

std::optional<std::string> QtHost::FileOpenDialog(std::string_view title,
                                                  std::string_view directory,
                                                  std::string_view mask) {
  return FileDialog(false, title, directory, mask);
}

std::optional<std::string> QtHost::FileSaveDialog(std::string_view title,
                                                  std::string_view directory,
                                                  std::string_view mask) {
  return FileDialog(true, title, directory, mask);
}

std::optional<std::string> QtHost::FileDialog(bool save, std::string_view title,
                                              std::string_view directory, std::string_view mask) {
  if (guard_.Failed()) return std::nullopt;
  // The one hook answers for both opening and saving, and is not told which was asked.
  if (answerFileOpen) return answerFileOpen(title, directory, mask);
  QString masks = FromCp437(mask);
  QFileDialog dialog(DialogParent(), FromCp437(title), FromPath(directory));
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The user may always pick any file, whatever the pattern the dialog starts with.
  QStringList filters{masks + QStringLiteral(" (") + CaseFreePatterns(masks) + u')'};
  // These two masks already show all files, so a second filter would only repeat the first.
  if (masks != QStringLiteral("*") && masks != QStringLiteral("*.*"))
    filters += QStringLiteral("All files (*)");
  dialog.setNameFilters(filters);
  // Folders whatever the pattern, and hidden files too.
  dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot |
                   QDir::Hidden | QDir::System);
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToPath(dialog.selectedFiles().front());
}

std::optional<std::string> QtHost::InputDialog(std::string_view caption, std::string_view prompt,
                                               std::string_view initial, std::size_t maxLength) {
  if (guard_.Failed()) return std::nullopt;
  if (answerInput) return answerInput(caption, prompt);
  QInputDialog dialog(DialogParent());
  dialog.setWindowTitle(FromCp437(caption));
  dialog.setLabelText(FromCp437(prompt));
  dialog.setTextValue(FromCp437(initial));
  // Code page 437 has one character a byte, so the field's limit is the text's.
  if (auto* field = dialog.findChild<QLineEdit*>())
    field->setMaxLength(static_cast<int>(std::min<std::size_t>(maxLength, 32767)));
  // Cancel gives no value, while an accepted empty field gives an empty string, so a caller can
  // tell the two apart.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToCp437(dialog.textValue());
}

std::optional<std::string> QtHost::PasswordInput(std::string_view caption,
                                                 std::string_view prompt) {
  if (guard_.Failed()) return std::nullopt;
  if (answerPassword) return answerPassword(caption, prompt);
  QInputDialog dialog(DialogParent());
  dialog.setWindowTitle(FromCp437(caption));
  dialog.setLabelText(FromCp437(prompt));
  dialog.setTextEchoMode(QLineEdit::Password);
  if (auto* field = dialog.findChild<QLineEdit*>()) {
    // Nothing typed may leave through the clipboard or the desktop's input history.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

bool QtHost::RunInBackground(std::string_view caption, std::string_view text,
                             const std::function<void(ui::BackgroundWork&)>& step) {
  if (guard_.Failed()) return false;
  ProgressWindow window(DialogParent(), FromCp437(caption), FromCp437(text));
  if (onProgressShown) QTimer::singleShot(0, &window, [this, &window] { onProgressShown(window); });
  QApplication::setOverrideCursor(Qt::BusyCursor);
  try {
    window.Run(step);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  return true;
}

// ---- the main window ----

void QtHost::SetTitle(std::string_view title) {
  if (view_) view_->setWindowTitle(FromCp437(title));
}

void QtHost::ShowMainWindow() {
  if (!view_ || guard_.Failed()) return;
  view_->show();
  view_->activateWindow();
}

void QtHost::MoveMainWindow(ui::Rect outer) {
  if (view_) view_->MoveOuter(outer);
}

ui::Rect QtHost::MainWindowRect() {
  return view_ ? view_->OuterRect() : ui::Rect{};
}

// update() only schedules a paint, so several requests in a row are merged into one when the event
// loop runs again.
void QtHost::RepaintMainWindow() {
  if (view_) view_->Client()->update();
}

void QtHost::StopTimersAndSound() {
  // A timer may be what led here: stopped now, deleted once its notice has returned.
  for (auto& [id, timer] : timers_) {
    timer->stop();
    timer.release()->deleteLater();
  }
  // The map holds only null pointers by now, so clearing it deletes no timer. A later StartTimer
  // with the same id makes a new one.
  timers_.clear();
  CloseWave();
}

void QtHost::DestroyMainWindow() {
  if (guard_.Failed()) return;  // already gone, with the failure's exit code
  StopTimersAndSound();
  if (view_) view_->Destroy(0);
}

// The guard calls this after a failure, so it must not test Failed() as DestroyMainWindow does, or
// nothing would end. Without a view there is no window to carry the exit code, and the event loops
// are ended directly.
void QtHost::EndAfterFailure() {
  StopTimersAndSound();
  if (view_)
    view_->Destroy(kFailureExitCode);
  else
    EndEventLoops(kFailureExitCode);
}

void QtHost::StartTimer(int id, int milliseconds) {
  if (guard_.Failed()) return;
  // A new id gets an empty slot here. A known one keeps its timer and its connection, so the
  // notice is connected once however often the timer is started.
  auto& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
      guard_.Run([&] {
        if (view_) view_->Window().Timer(id);
      });
    });
  }
  // Starting a running timer begins its wait again with the new interval. It then repeats until
  // StopTimersAndSound.
  timer->start(milliseconds);
}

void QtHost::DropDown(int controlId) {
  if (view_ && !guard_.Failed()) view_->DropDown(controlId);
}

void QtHost::FocusEditBox() {
  if (view_ && !guard_.Failed()) view_->EditBox()->setFocus(Qt::OtherFocusReason);
}

// ---- the system ----

QString QtHost::ProgramOf(const ui::ProgramLaunch& launch, QStringList& words,
                          QString& whyNot) const {
  // Splits at spaces and honours double quotes, but expands nothing, as no shell is involved: lha
  // e "my file" gives the three words lha, e and my file.
  words = QProcess::splitCommand(FromPath(launch.commandText));
  if (words.isEmpty()) {
    whyNot = QStringLiteral("no command is set");
    return {};
  }
  QString name = words.takeFirst();
  QString program = FindProgram(name, commandDir_, FromPath(launch.workingDirectory));
  if (program.isEmpty()) whyNot = QStringLiteral("the program %1 was not found").arg(name);
  // Added after the split, so each extra argument stays one word even when a file name has spaces
  // in it.
  for (const std::string& argument : launch.extraArguments) words += FromPath(argument);
  return program;
}

bool QtHost::StartProgram(const ui::ProgramLaunch& launch) {
  lastStartReport_.clear();
  if (guard_.Failed()) return false;
  ReapStartedPrograms();
  QStringList words;
  QString whyNot;
  QString program = ProgramOf(launch, words, whyNot);
  if (program.isEmpty()) {
    QStringList command = QProcess::splitCommand(FromPath(launch.commandText));
    if (!command.isEmpty()) lastStartReport_ = "tried: " + ToPath(command.front()) + "\n";
    return false;
  }
  // Started in a session of its own, on /dev/null, and not detached at once: a launcher
  // that finds no program for its job ends at once with a failure, and that is a program
  // that could not be started. Such a launcher writes what it looked for into the report
  // file named in its environment.
  std::vector<std::string> args{ToPath(program)};
  args.reserve(static_cast<std::size_t>(words.size()) + 1);
  for (const QString& w : words) args.push_back(ToPath(w));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  QTemporaryFile report(QDir::tempPath() + QStringLiteral("/wrenmail-launch-XXXXXX"));
  const bool reporting = report.open();
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e)
    if (!std::string_view(*e).starts_with(kLaunchReportVariable)) environment.emplace_back(*e);
  if (reporting)
    environment.push_back(std::string(kLaunchReportVariable) + ToPath(report.fileName()));
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string dir = launch.workingDirectory;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
      // What it said of the programs it looked for; a few lines, so a little is read.
      QFile said(report.fileName());
      if (reporting && said.open(QIODevice::ReadOnly))
        lastStartReport_ = said.read(4096).toStdString();
      return false;
    }
    if (waited.elapsed() >= startCheckMilliseconds) break;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    ::usleep(20'000);
  }
  // Still running: it runs on its own and is never ended here; its end is collected later.
  started_.push_back(pid);
  return true;
}

// waitpid gives 0 for a child still running, which stays in the list. Its pid (ended, now
// collected) and -1 (no such child) both drop it. Each pid is asked by number, because waiting for
// any child would also take the exit statuses QProcess needs.
void QtHost::ReapStartedPrograms() {
  std::erase_if(started_, [](pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

// Returns a number counted up from 1 for WaitForProgram, or 0 when nothing was started. The reason
// then stays in lastStartFailure_ until the next call.
int QtHost::StartWaitedProgram(const ui::ProgramLaunch& launch) {
  lastStartFailure_.clear();
  if (guard_.Failed()) return 0;
  QStringList words;
  QString program = ProgramOf(launch, words, lastStartFailure_);
  if (program.isEmpty()) return 0;
  auto process = std::make_unique<QProcess>();
  process->setWorkingDirectory(FromPath(launch.workingDirectory));
  process->setProcessChannelMode(QProcess::SeparateChannels);
  // Ordinary output is thrown away. Error output stays on a channel of its own, because
  // WaitForProgram reads its message from there.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start(program, words);
  if (!process->waitForStarted()) {
    lastStartFailure_ = program + QStringLiteral(": ") + process->errorString();
    return 0;
  }
  waited_[++lastProgram_] = std::move(process);
  return lastProgram_;
}

ui::ProgramEnd QtHost::WaitForProgram(int id) {
  auto it = waited_.find(id);
  // A failed start ends here, as 0 is never a key in waited_, and the reason kept by
  // StartWaitedProgram is handed over.
  if (it == waited_.end()) return {false, 0, ToCp437(lastStartFailure_)};
  // Taken out of the map before events are processed, so each number can be waited for once and a
  // nested call cannot touch this process.
  std::unique_ptr<QProcess> process = std::move(it->second);
  waited_.erase(it);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The windows keep painting while the program works; the user's input waits.
  // waitForFinished says false for a program that has already ended, so ask its state.
  while (process->state() != QProcess::NotRunning && !process->waitForFinished(30))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 30);
  QApplication::restoreOverrideCursor();
  QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
  // The last line of the error output serves as the message. For "a\nb" the newline is at 1, so
  // the text from 2 on, "b", is kept; with no newline lastIndexOf gives -1 and the whole text is
  // used.
  QString last = said.mid(said.lastIndexOf(u'\n') + 1).trimmed();
  // After a crash the exit code means nothing, so -1 is reported in its place.
  bool crashed = process->exitStatus() == QProcess::CrashExit;
  return {true, crashed ? -1 : process->exitCode(), ToCp437(last)};
}

bool QtHost::PlayWave(std::string_view path) {
  // One sound plays at a time, and the old one stops even if the new file turns out to be missing.
  CloseWave();
  if (guard_.Failed()) return false;
  QString file = FromPath(path);
  if (!QFileInfo(file).isFile()) return false;
  sound_ = new QSoundEffect;
  QSoundEffect* sound = sound_;
  // The sound is also the connection's context object, so the connection ends with it.
  QObject::connect(sound, &QSoundEffect::playingChanged, sound, [this, sound] {
    // The end-of-play notice, once the sound has stopped by itself.
    if (!sound->isPlaying() && sound == sound_ && view_)
      guard_.Run([&] { view_->Window().SoundDone(); });
  });
  sound->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  sound->play();
  // QSoundEffect loads in the background, so true says that the file exists and play was asked
  // for, not that it could be decoded.
  return true;
}

void QtHost::CloseWave() {
  if (!sound_) return;
  QSoundEffect* sound = sound_;
  // Cleared before stop(), because stopping raises playingChanged too. The notice compares its
  // sound with sound_ and so reports only a sound that ended by itself.
  sound_ = nullptr;
  sound->stop();
  sound->deleteLater();
}

ui::PrintResult QtHost::SpoolFile(const ui::PrintJob& job) {
  if (guard_.Failed()) return {false, 0, "the program has ended"};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ui::PrintResult result = PrintWithCups(job);
  QApplication::restoreOverrideCursor();
  return result;
}

std::vector<std::string> QtHost::Printers() {
  if (guard_.Failed()) return {};
  return CupsPrinters();
}

void QtHost::OpenHelpFile(std::string_view path, std::string_view section) {
  if (guard_.Failed()) return;
  QFile file(FromPath(path));
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessageBox(
        "The manual " + std::string(path) + " could not be opened: " + ToCp437(file.errorString()),
        "Wrenmail Help", ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  QString html = QString::fromUtf8(file.readAll());
  HelpWindow window(html, QFileInfo(file).absolutePath(), DialogParent());
  if (!section.empty()) window.ShowSection(FromCp437(section));
  if (onHelpWindowShown) {
    window.show();
    onHelpWindowShown(window);
    return;
  }
  window.exec();
}

void QtHost::SetClipboardText(std::string_view bytes, ui::TextEncoding encoding) {
  QGuiApplication::clipboard()->setText(encoding == ui::TextEncoding::Utf8 ? FromUtf8EditText(bytes)
                                                                           : FromCp437(bytes));
}

std::string QtHost::ClipboardText(ui::TextEncoding encoding) {
  const QString text = QGuiApplication::clipboard()->text();
  return encoding == ui::TextEncoding::Utf8 ? ToUtf8EditText(text) : ToCp437(text);
}

ui::DateTime QtHost::Now() {
  // Date and time come from a single reading, so they cannot fall on different sides of midnight.
  QDateTime now = QDateTime::currentDateTime();
  QDate d = now.date();
  QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

std::uint32_t QtHost::RandomSeed() {
  auto ms = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
  // Folds the upper half of the clock into the lower and puts the low 16 bits of the process id on
  // top, so two programs started in the same millisecond normally differ. With ms 0x19A12345678
  // the fold gives 0x123457E2, and process id 5 turns that into 0x123157E2.
  return static_cast<std::uint32_t>(ms ^ (ms >> 32)) ^
         static_cast<std::uint32_t>(QCoreApplication::applicationPid() << 16);
}

ui::Size QtHost::ScreenSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Stands in when no screen is connected, so callers do not get an empty size.
  if (!screen) return {640, 480};
  QSize size = screen->geometry().size();
  return {size.width(), size.height()};
}

bool QtHost::AnotherInstanceRunning() {
  // Taken at the first question and held for the host's life; a lock left by a program
  // that died is stale and taken over.
  if (!lock_) {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0);
    anotherInstance_ = !lock_->tryLock(0);
    if (!anotherInstance_) ListenForHandOvers();
  }
  return anotherInstance_;
}

// A second start writes the packet's path as one line; the running instance answers "ok"
// once it has taken it, so the second start knows it may end.
bool QtHost::HandToRunningInstance(std::string_view path) {
  QLocalSocket socket;
  socket.connectToServer(HandOverPath());
  if (!socket.waitForConnected(3000)) return false;
  socket.write(QByteArray(path.data(), static_cast<qsizetype>(path.size())) + '\n');
  if (!socket.waitForBytesWritten(3000)) return false;
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(5000)) answer += socket.readAll();
  return answer.startsWith("ok\n");
}

void QtHost::ListenForHandOvers() {
  handOverServer_ = std::make_unique<QLocalServer>();
  handOverServer_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, so a socket left there is one a program that died left behind.
  QLocalServer::removeServer(HandOverPath());
  if (!handOverServer_->listen(HandOverPath())) {
    handOverServer_.reset();  // a second start then says that one is running, as before
    return;
  }
  QObject::connect(handOverServer_.get(), &QLocalServer::newConnection, [this] { TakeHandOver(); });
  handOverTimer_ = std::make_unique<QTimer>();
  handOverTimer_->setInterval(200);
  QObject::connect(handOverTimer_.get(), &QTimer::timeout, [this] { OpenHandedOver(); });
}

void QtHost::TakeHandOver() {
  while (QLocalSocket* socket = handOverServer_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 65536) socket->abort();  // no path is that long
        return;
      }
      QByteArray line = socket->readLine(65536);
      line.chop(1);
      if (line.isEmpty() || guard_.Failed()) {
        socket->abort();
        return;
      }
      handedOver_.push_back(line.toStdString());
      socket->write("ok\n");
      socket->flush();
      socket->disconnectFromServer();
      handOverTimer_->start();
      // The window comes to the front, unless it has gone already (the program is ending).
      if (view_ && view_->isVisible()) {
        if (view_->isMinimized()) view_->showNormal();
        view_->raise();
        view_->activateWindow();
      }
    });
  }
}

void QtHost::OpenHandedOver() {
  // Opened only from the program's own loop: not in the middle of a command, nor while one
  // of its dialogs waits for the user.
  if (guard_.Failed() || guard_.Busy() || QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr)
    return;
  if (handedOver_.empty()) {
    handOverTimer_->stop();
    return;
  }
  std::string path = std::move(handedOver_.front());
  handedOver_.pop_front();
  if (view_) guard_.Run([&] { view_->Window().OpenPacketFile(path); });
}

}  // namespace wm::qt
