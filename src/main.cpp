// The program's entry: the Qt application, the host, the keyring, the main window and its
// view; a packet file named on the command line is opened.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>

#include "compose/speller.h"
#include "platform/keyring/secret_service_keyring.h"
#include "platform/qt/command_line.h"
#include "platform/qt/main_view.h"
#include "platform/qt/qt_host.h"
#include "shell/main_window.h"

namespace {

std::string Canonical(const QString& path) {
  QString canonical = QFileInfo(path).canonicalFilePath();
  return QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(path) : canonical).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wrenmail"));
  // The main window ends the program itself, after its closing sequence.
  QApplication::setQuitOnLastWindowClosed(false);

  // Installed as bin/wrenmail beside lib/wrenmail (the archive commands) and share/wrenmail.
  QString exeDir = QCoreApplication::applicationDirPath();
  wm::ProgramPaths paths{Canonical(exeDir + QStringLiteral("/../" WRENMAIL_COMMAND_SUBDIR)),
                         Canonical(exeDir + QStringLiteral("/../" WRENMAIL_DATA_SUBDIR)),
                         std::string(wm::kSystemDictionary)};
  // The home directory is the one the program was started in.
  std::error_code error;
  std::string home = std::filesystem::current_path(error).string();
  std::string packetFile =
      wm::qt::PacketFileArgument(QCoreApplication::arguments(), QDir::currentPath());

  wm::qt::QtHost host(paths.commandDir);
  std::unique_ptr<wm::keyring::Keyring> keyring = wm::keyring::MakeSecretServiceKeyring();
  wm::MainWindow window(host, home, paths, keyring.get());
  wm::qt::MainView view(window, host);
  // The set-up runs before the program's loop, from here, but through the same guard.
  host.Guard().Run([&] { window.SetUp(packetFile); });
  if (host.Guard().Failed()) return wm::qt::QtHost::kFailureExitCode;
  if (window.Closed()) return 0;
  return QApplication::exec();
}
