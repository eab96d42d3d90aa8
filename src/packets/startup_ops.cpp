// Start-up: the set-up sequence, the work directories, the scan for packets, INBOX, reply
// packet and OUTBOX, the questions that follow, and the unpacking of a packet.
#include <cstring>
#include <optional>

#include "app/subsystems.h"
#include "compose/spelling.h"
#include "packets/settings_defaults.h"
#include "packets/unpack_check.h"
#include "packets/work_commit.h"
#include "setup/sound_table.h"
#include "store/folders.h"

namespace wm {

namespace {

constexpr const char* kTutorialTitle = "Tutorial on Wrenmail";

// The tutorial folder and the word list (wr.spl) come with the program, in its data
// directory; the home directory gets a copy of its own when it has none, so a first start
// has something to read and a dictionary to check with. A copy the user has changed is
// never replaced. Without them the program still runs: a copy that cannot be made (a
// read-only home) leaves the file missing, and the start-up then finds no messages in the
// folder, or says that it found no word list.
void CopyIfMissing(dos::FileSystem& fs, const std::string& dataDir, const std::string& home,
                   const std::string& name) {
  if (dataDir.empty()) return;
  std::string target = dos::FileSystem::Join(home, name);
  if (fs.FileExists(target)) return;
  try {
    std::optional<std::string> bytes = fs.ReadAll(dos::FileSystem::Join(dataDir, name));
    if (bytes) fs.WriteReplacing(target, *bytes);
  } catch (const dos::IoError&) {
  }
}

// Wrenmail's own sounds come with the program too: each one the home directory lacks is
// copied there, so the user may replace any of them with a sound of his own.
void CopySoundsIfMissing(dos::FileSystem& fs, const std::string& dataDir, const std::string& home) {
  for (std::string_view name : kSoundFiles) CopyIfMissing(fs, dataDir, home, std::string(name));
}

}  // namespace

void Packets::SetUp(const std::string& packetFile) {
  Guarded([&] {
    taglines.SeedRandom(host.RandomSeed());
    host.StartTimer(ids::kTimerClock, 10000);
    std::string startDir = fs.CurrentDir();
    if (!HomeDirFits(startDir)) {
      // Stored cut, the paths would send every file step to the wrong place.
      host.MessageBox("Wrenmail cannot run from the directory\r\n" + startDir +
                          "\r\nIts name is too long for the settings (at most " +
                          std::to_string(PathText::capacity() - 9) +
                          " characters).\r\nPlease start Wrenmail from a shorter directory.",
                      kCaption, ui::Buttons::Ok, ui::Icon::Stop);
      ctx.End();
      return;
    }
    settings.homeDir.set(startDir);
    SetDefaultPaths();
    SetSettingsDefaults(settings);

    LoadSettings();
    display.LoadViewSwitches();  // the View menu's switches (wrview.cfg)
    host.MoveMainWindow({settings.windowX.get(), settings.windowY.get(), settings.windowWidth.get(),
                         settings.windowHeight.get()});
    host.RepaintMainWindow();
    host.SetTitle(kTitle);
    LoadPathTable();
    // The choices of the dialogs that outlive them.
    store.LoadRulesAndTwits();
    compose.LoadInternetFields();
    sounds.LoadSwitches();
    CopyIfMissing(fs, programPaths.dataDir, settings.homeDir.str(), FolderFileName(kTutorialTitle));
    CopyIfMissing(fs, programPaths.dataDir, settings.homeDir.str(), std::string(kDictionaryFile));
    CopySoundsIfMissing(fs, programPaths.dataDir, settings.homeDir.str());
    RunStartUp(packetFile);
  });
}

void Packets::RunStartUp(const std::string& packetFile) {
  host.ShowMainWindow();
  MakeWorkDirectories();
  // An unpack or a rewrite of the INBOX or the OUTBOX that a crash cut off is finished or
  // undone before anything reads WORK.
  RecoverWorkAtStart();
  FinishInterruptedRewrite(fs, settings.pathTable.workDir.str());
  // A packet named at start is in the QWK directory before the scan, as a download is.
  std::optional<ChosenPacket> named;
  if (!packetFile.empty()) named = PlacePacketFile(packetFile);
  ScanDirectories();
  if (!state_.inboxPresent && !state_.packetPresent) {
    {
      EditBusy busy(ctx);
      edit.AppendText("No .QWK mail packet was loaded.\r\n");
    }
    store.GoTo(ViewMode::AllMessages, store.State().currentNumber);
    display.RefreshMessageArea();
  }
  if (state_.inboxPresent && state_.packetPresent &&
      AskYesNo("Both the INBOX and the QWK dir\r\ncontain files.\r\nMove INBOX messages to backup "
               "dir?")) {
    // The INBOX replaces the last INBOX backup whole, so one board's CONTROL.DAT never
    // lies there beside another board's MESSAGES.DAT; every file of the packet goes with it
    // (its HEADERS.DAT, DOOR.ID, screens and indexes), the OUTBOXes stay.
    for (const char* name : {"messages.dat", "control.dat"}) {
      std::string old = dos::FileSystem::Join(settings.pathTable.backupsDir.view(), name);
      if (fs.FileExists(old)) fs.Delete(old);
    }
    for (const std::string& name : PacketFilesIn(WorkEntries()))
      MoveToBackups(settings.pathTable.workDir.str(), name);
    ScanDirectories();
  }
  // The packet named takes the packet manager's place, whatever else waits in QWK.
  if (named || (!state_.inboxPresent && state_.packetPresent)) {
    if (std::optional<ChosenPacket> chosen = named ? named : RunPacketManager()) {
      // Whether it unpacked or not, the scan below tells whether an INBOX stands in WORK.
      UnpackPacket(*chosen, settings.pathTable.workDir.str());
      store.ResetLists();
      settings.SetKind(DatabaseKind::Inbox);
      settings.databaseFile.set("MESSAGES.DAT");
      ScanDirectories();
    }
  }
  if (!state_.inboxPresent) {
    settings.SetKind(DatabaseKind::Folder);
    settings.databaseFile.set(FolderFileName(kTutorialTitle));
    store.LoadDatabase();
    if (store.State().messageCount > 0) store.ShowCurrentMessage();
  }
  host.RepaintMainWindow();
  store.FillDatabaseList();
  files.ShowWelcome();
  if (state_.inboxPresent) LoadPacket();
  compose.LoadDictionary();
  if (state_.inboxPresent) ShowPacketInfo();
  if (state_.inboxPresent && store.State().messageCount > 0) store.ShowCurrentMessage();
  taglines.PickTagline();
  files.ShowAbout();
  // Yes moves unsent mail out of sight: No is the default, and what moved is named.
  if (state_.replyPacketPresent &&
      AskYesNo("The REP dir contains a reply packet.\r\nMove it to the backup dir?",
               ui::Buttons::YesNoDefaultNo))
    if (auto moved = MoveToBackups(settings.pathTable.repDir.str(), state_.repName))
      host.MessageBox(
          "The reply packet " + state_.repName + " is now in the backup dir:\r\n" + *moved,
          kCaption, ui::Buttons::Ok);
  if (state_.outboxPresent &&
      AskYesNo("The OUTBOX contains messages.\r\nMove them to the backup dir?",
               ui::Buttons::YesNoDefaultNo))
    if (auto moved = MoveToBackups(settings.pathTable.workDir.str(), state_.outboxName))
      host.MessageBox("The OUTBOX " + state_.outboxName + " is now in the backup dir:\r\n" + *moved,
                      kCaption, ui::Buttons::Ok);
}

void Packets::MakeWorkDirectories() {
  auto& p = settings.pathTable;
  for (const PathText* dir : {&p.qwkDir, &p.repDir, &p.workDir, &p.backupsDir}) {
    std::string path = dir->str();
    if (path.empty() || fs.Exists(path)) continue;
    int error = fs.MakeDir(path);
    if (error != 0) {
      // Going on lets the user mend the path in Setup Paths.
      host.MessageBox("The directory\r\n" + path + "\r\ncould not be created: " +
                          std::strerror(error) + ".\r\nCheck the paths in Setup|Paths.",
                      kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    }
  }
}

void Packets::ScanDirectories() {
  auto& p = settings.pathTable;
  auto holds = [&](const PathText& dir, const char* mask) {
    auto found = fs.FindFirst(dos::FileSystem::Join(dir.view(), mask));
    if (found) StoreSearchRecord(*found);
    return found.has_value();
  };
  // Only the WORK directory's CONTROL.DAT is an INBOX: one that happens to lie in the
  // current directory is not the one the packet reader opens.
  state_.inboxPresent = fs.FileExists(dos::FileSystem::Join(p.workDir.view(), "control.dat"));
  state_.packetPresent = holds(p.qwkDir, "*.?w?");
  state_.replyPacketPresent = holds(p.repDir, "*.re?");
  state_.outboxPresent = holds(p.workDir, "*.msg");
}

void Packets::StoreSearchRecord(const dos::DirEntry& entry) {
  // 21 bytes kept by the system, attribute, time and date (32-bit), size, name.
  std::uint8_t* r = settings.searchRec;
  r[21] = entry.attribute;
  std::uint32_t stamp = static_cast<std::uint32_t>(entry.dosDate) << 16 | entry.dosTime;
  for (int i = 0; i < 4; ++i) r[22 + i] = static_cast<std::uint8_t>(stamp >> (8 * i));
  for (int i = 0; i < 4; ++i) r[26 + i] = static_cast<std::uint8_t>(entry.size >> (8 * i));
  std::memset(r + 30, 0, 13);
  // At most 12 characters of the name; the 13th byte stays its terminator.
  std::copy_n(entry.name.data(), std::min<std::size_t>(entry.name.size(), 12), r + 30);
}

bool Packets::UnpackPacket(const ChosenPacket& chosen, const std::string& workDir) {
  ui::ProgramLaunch launch;
  launch.commandText = settings.pathTable.unarchiver.str();
  launch.extraArguments = {chosen.name, workDir};
  launch.workingDirectory = chosen.directory;
  launch.minimised = true;
  int program = host.StartWaitedProgram(launch);
  if (program != 0) host.MessageBox("When PKUnzip finishes click on OK", kCaption, ui::Buttons::Ok);
  // An OK given before the unarchiver has ended waits for it: a packet read while it is
  // still being written would be read in part.
  ui::ProgramEnd end = host.WaitForProgram(program);
  // An unarchiver stopped after its commit left the new packet whole once the rest is done;
  // one stopped before it left the earlier packet as it was.
  const WorkRecoveryResult recovered = RecoverWork(workDir);
  if (recovered.what == WorkRecovery::kFinished) end = {true, 0, {}};
  WorkFiles work;
  std::string control = dos::FileSystem::Join(workDir, "control.dat");
  work.control = fs.FileExists(control);
  work.messages = fs.FileExists(dos::FileSystem::Join(workDir, "messages.dat"));
  if (work.control) {
    dos::File file = fs.Open(control);
    char first[1] = {0};
    std::size_t got = file.Read(first, 1);
    file.Close();
    work.controlEmpty = got == 0 || first[0] == '\r' || first[0] == '\n' || first[0] == '\x1A';
  }
  UnpackOutcome outcome = JudgeUnpack(end, work, chosen.name);
  if (!outcome.message.empty())
    host.MessageBox(outcome.message, kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
  if (outcome.readable) MoveLeftoversToBackups(workDir);
  store.PacketUnpacked(outcome.readable);  // the router copies each packet's messages once
  return outcome.readable;
}

void Packets::RecoverWorkAtStart() {
  const std::string workDir = settings.pathTable.workDir.str();
  const WorkRecoveryResult r = RecoverWork(workDir);
  if (r.what == WorkRecovery::kFailed)
    host.MessageBox("The WORK directory " + workDir +
                        " holds an unpack that was cut off, and it could not be put right: " +
                        std::strerror(r.error) + ".\r\nIts files are left as they are.",
                    kCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
}

std::vector<WorkEntry> Packets::WorkEntries() const {
  std::vector<WorkEntry> entries;
  const std::string workDir = settings.pathTable.workDir.str();
  if (workDir.empty() || !fs.Exists(workDir)) return entries;
  for (const dos::DirEntry& e : fs.Search(dos::FileSystem::Join(workDir, "*.*"), true))
    if (e.name != "." && e.name != "..") entries.push_back({e.name, (e.attribute & 0x10) != 0});
  return entries;
}

// WORK holds one packet: what an unpack by an earlier version left beside the packet just
// unpacked (the files the unarchiver did not record as its own) goes to BACKUPS. Moved, not
// deleted, and never where WORK is also a directory of the user's own files.
void Packets::MoveLeftoversToBackups(const std::string& workDir) {
  const auto& p = settings.pathTable;
  for (std::string_view other :
       {settings.homeDir.view(), p.qwkDir.view(), p.repDir.view(), p.backupsDir.view()})
    if (dos::EqualNoCase(TrimRightView(other), TrimRightView(workDir))) return;
  std::optional<std::vector<std::string>> unpacked = UnpackedNames(workDir);
  if (!unpacked) return;  // another unarchiver: what is the packet's is not known
  for (const std::string& name : PacketFilesIn(WorkEntries(), *unpacked))
    MoveToBackups(workDir, name);
}

std::optional<std::string> Packets::MoveToBackups(const std::string& directory,
                                                  const std::string& name) {
  if (name.empty()) return std::nullopt;
  fs.ChangeDir(directory);
  if (!fs.FileExists(name)) return std::nullopt;
  std::string from = fs.Resolve(name);
  std::string to =
      dos::FileSystem::Join(settings.pathTable.backupsDir.view(), from.substr(from.rfind('/') + 1));
  // An older backup of the same name is replaced.
  if (fs.Rename(from, to)) return to;
  // Another file system: copy, then remove the original.
  auto bytes = fs.ReadAll(from);
  if (!bytes) return std::nullopt;
  fs.WriteReplacing(to, *bytes);
  fs.Delete(from);
  return to;
}

}  // namespace wm
