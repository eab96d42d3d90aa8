// wr.cfg and wr.pth: raw images of the settings record, read at set-up, written at exit.
#include <cerrno>
#include <cstring>
#include <optional>

#include "app/subsystems.h"
#include "packets/settings_defaults.h"

namespace wm {

void Packets::SetDefaultPaths() {
  wm::SetDefaultPaths(settings.pathTable, settings.homeDir.view());
}

// The file is looked for in the current directory, then in the home directory.
static std::optional<std::string> FindSettingsFile(const dos::FileSystem& fs, std::string_view home,
                                                   const char* name) {
  if (fs.FileExists(name)) return std::string(name);
  std::string inHome = dos::FileSystem::Join(home, name);
  if (fs.FileExists(inHome)) return inHome;
  return std::nullopt;
}

void Packets::LoadSettings() {
  std::string startDir = settings.homeDir.str();
  fs.ChangeDir(startDir);
  auto name = FindSettingsFile(fs, startDir, "wr.cfg");
  if (!name) return;
  dos::File f = fs.Open(*name);
  std::uint64_t blocks = f.Size() / 128;
  if (blocks == kSettingsFileSize / 128) {
    if (f.Read(settings.Bytes(), kSettingsFileSize) != kSettingsFileSize)
      throw dos::IoError(EIO, f.Path());
    f.Close();
    store.RestorePosition(settings.currentNumber.get());
    std::memcpy(currentMessage.text.data(), settings.messageText, sizeof settings.messageText);
    // A home directory stored by another installation that no longer exists: stay in the
    // directory we were started in, where this wr.cfg was found.
    if (!fs.ChangeDir(settings.homeDir.view())) settings.homeDir.set(startDir);
    return;
  }
  host.ShowMainWindow();
  host.MessageBox(
      "This new version of Wrenmail requires a new WR.CFG file.\r\nI must delete the old one, "
      "it is no longer of use.\r\nYour Setup|Paths information is seperate and will not be "
      "changed.",
      kCaption, ui::Buttons::Ok);
  std::string path = f.Path();
  f.Close();
  fs.Delete(path);
}

void Packets::LoadPathTable() {
  fs.ChangeDir(settings.homeDir.view());
  auto name = FindSettingsFile(fs, settings.homeDir.view(), "wr.pth");
  if (!name) return;
  dos::File f = fs.Open(*name);
  // A short file fills the start of the area; the rest keeps what it held.
  char buffer[kPathFileSize];
  std::size_t got = f.Read(buffer, kPathFileSize);
  f.Close();
  std::memcpy(settings.Bytes() + kPathFileOffset, buffer, got);
}

void Packets::SaveSettings() {
  fs.ChangeDir(settings.homeDir.view());
  // Positions beyond the 16-bit field are saved as its largest value, which a view that
  // long still holds, so the next start loads a valid position.
  long n = store.State().currentNumber < 1
               ? 1
               : (store.State().currentNumber > 32767 ? 32767 : store.State().currentNumber);
  settings.currentNumber.set(static_cast<int>(n));
  std::memcpy(settings.messageText, currentMessage.text.data(), sizeof settings.messageText);
  fs.WriteReplacing("wr.cfg", std::string_view(reinterpret_cast<const char*>(settings.Bytes()),
                                               kSettingsFileSize));
}

void Packets::SavePathTable() {
  fs.ChangeDir(settings.homeDir.view());
  fs.WriteReplacing(
      "wr.pth", std::string_view(reinterpret_cast<const char*>(settings.Bytes()) + kPathFileOffset,
                                 kPathFileSize));
}

}  // namespace wm
