// Start-up: the set-up sequence, the work directories, the scan for packets, INBOX, reply
// packet and OUTBOX, the questions that follow, and the unpacking of a packet.
#include <cstring>

#include "shell/main_window.h"
#include "store/folders.h"

namespace wm {

// Builds the state in layers: defaults first, then wr.cfg, then wr.pth, and only then the start-up
// dialogue. A second instance leaves before the timer or any setting is touched.
void MainWindow::SetUp() {
  if (alreadyRunning) {
    host.MessageBox("Wrenmail is already running!", kCaption, ui::Buttons::Ok);
    closed_ = true;
    host.DestroyMainWindow();
    return;
  }
  Guarded([&] {
    host.StartTimer(ids::kTimerClock, 10000);
    clockTicks = 0;
    std::string startDir = fs.CurrentDir();
    if (!HomeDirFits(startDir)) {
      // Stored cut, the paths would send every file step to the wrong place.
      host.MessageBox("Wrenmail cannot run from the directory\r\n" + startDir +
                          "\r\nIts name is too long for the settings (at most " +
                          std::to_string(PathText::capacity() - 9) +
                          " characters).\r\nPlease start Wrenmail from a shorter directory.",
                      kCaption, ui::Buttons::Ok, ui::Icon::Stop);
      closed_ = true;
      host.DestroyMainWindow();
      return;
    }
    // Stored before the two steps that read it back: SetDefaultPaths builds the paths from it, and
    // LoadSettings takes it as the start directory.
    settings.HomeDir.set(startDir);
    rememberedClientSize = {0, 0};
    SetDefaultPaths();

    auto& s = settings;
    // These values must be in place before LoadSettings, which returns without filling the record
    // when wr.cfg is absent or has the wrong size.
    s.CurrentHeader = {};
    s.ControlInfo = {};
    std::memset(s.HeaderBlock, 0, sizeof s.HeaderBlock);
    s.BackgroundColor = 0;
    s.MessageColor = 15;
    s.QuoteColor = 3;
    s.TagColor = 4;
    s.LeftMargin = 8;
    s.RightMargin = 70;
    s.AsciiMask.set("*.txt");
    s.DatabaseFile.set("MESSAGES.DAT");
    s.SetKind(DatabaseKind::Inbox);
    s.CurrentTagline.set("Wrenmail: Bicycle not included");
    s.TaglineKeep = s.TaglineSequence = s.TaglineBestMatch = s.TaglinePerConference = 0;
    s.TaglineRandom = 1;
    s.SpellWhileTyping = 0;
    s.SpellWhenSending = 1;
    s.NoTaglineGrab = s.NoTaglineAsk = 0;
    currentNumber = 1;
    s.CurrentNumber.set(1);
    blankBuffer.assign(CurrentMessage::kBufferSize, ' ');
    colorScheme = ColorScheme::Standard();
    LastConference = 0;
    messageCount = personalCount = toAllCount = 0;
    viewMode = ViewMode::Personal;
    databaseListPosition = 0;
    buildNameAndSubjectLists = true;
    colorTextView = true;
    hasAtCodes = false;
    editBusy = wrapping = false;
    lineTerminator = "\xE3";
    randomState = host.RandomSeed();

    LoadSettings();
    // Placed after LoadSettings so that a window position saved in wr.cfg is the one used.
    host.MoveMainWindow({settings.WindowX.get(), settings.WindowY.get(), settings.WindowWidth.get(),
                         settings.WindowHeight.get()});
    host.RepaintMainWindow();
    host.SetTitle("Wrenmail v1.10");
    // The wr.cfg image also covers the path table, so wr.pth is read second and its bytes win. A
    // short or absent wr.pth leaves the remaining paths as they were.
    LoadPathTable();
    RunStartUp();
  });
}

// The presence flags set by ScanDirectories steer each branch, so the scan is repeated after steps
// that may add or remove files. The directories are made first so that the scan has somewhere to
// look.
void MainWindow::RunStartUp() {
  host.ShowMainWindow();
  MakeWorkDirectories();
  ScanDirectories();
  if (!inboxPresent && !packetPresent) {
    editBusy = true;
    edit.AppendText("No .QWK mail packet was loaded.\r\n");
    editBusy = false;
    viewMode = ViewMode::AllMessages;
    RefreshMessageArea();
  }
  if (inboxPresent && packetPresent &&
      AskYesNo("Both the INBOX and the QWK dir\r\ncontain files.\r\nMove INBOX messages to backup "
               "dir?")) {
    MoveToBackups(settings.PathTable.WorkDir.str(), "messages.dat");
    MoveToBackups(settings.PathTable.WorkDir.str(), "control.dat");
    // With control.dat moved away this scan clears inboxPresent, which is what lets the next block
    // offer the packets.
    ScanDirectories();
  }
  if (!inboxPresent && packetPresent) {
    // Cleared first, so a name left from earlier cannot be unpacked when the packet manager ends
    // without a choice.
    chosenPacket.clear();
    RunPacketManager();
    if (!chosenPacket.empty()) {
      UnpackPacket(chosenPacket);
      ResetLists();
      settings.SetKind(DatabaseKind::Inbox);
      settings.DatabaseFile.set("MESSAGES.DAT");
      // Finds the control.dat just unpacked. If it is not there yet, inboxPresent stays false and
      // the tutorial folder is opened below instead.
      ScanDirectories();
    }
  }
  // Tested again rather than joined to the block above, because unpacking may have produced an
  // INBOX. This choice replaces the database kind and file that wr.cfg supplied.
  if (!inboxPresent) {
    settings.SetKind(DatabaseKind::Folder);
    settings.DatabaseFile.set(FolderFileName("Tutorial on Wrenmail"));
    LoadDatabase();
    if (messageCount > 0) ShowCurrentMessage();
  }
  host.RepaintMainWindow();
  FillDatabaseList();
  ShowWelcome();
  if (inboxPresent) LoadPacket();
  LoadDictionary();
  if (inboxPresent) ShowPacketInfo();
  if (inboxPresent && messageCount > 0) ShowCurrentMessage();
  PickTagline();
  ShowAbout();
  if (replyPacketPresent &&
      AskYesNo("The REP dir contains a reply packet.\r\nMove it to the backup dir?"))
    MoveToBackups(settings.PathTable.RepDir.str(), RepName);
  if (outboxPresent && AskYesNo("The OUTBOX contains messages.\r\nMove them to the backup dir?"))
    MoveToBackups(settings.PathTable.WorkDir.str(), OutboxName);
}

void MainWindow::MakeWorkDirectories() {
  auto& p = settings.PathTable;
  for (const PathText* dir : {&p.QwkDir, &p.RepDir, &p.WorkDir, &p.BackupsDir}) {
    std::string path = dir->str();
    // An empty path is skipped, and one failed directory does not stop the others from being
    // tried.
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

void MainWindow::ScanDirectories() {
  auto& p = settings.PathTable;
  // Each hit overwrites the same search record, so after a full scan it describes the last mask
  // that matched: with a packet and an OUTBOX but no reply packet, the OUTBOX file.
  auto search = [&](const PathText& dir, const char* mask) {
    auto found = fs.FindFirst(dos::FileSystem::Join(dir.view(), mask));
    if (found) StoreSearchRecord(*found);
    return found.has_value();
  };
  // Only the WORK directory's CONTROL.DAT is an INBOX: one that happens to lie in the
  // current directory is not the one the packet reader opens.
  inboxPresent = fs.FileExists(dos::FileSystem::Join(p.WorkDir.view(), "control.dat"));
  // Only the middle letter of the extension is fixed, so .qw1 counts as a packet as well as .qwk.
  packetPresent = search(p.QwkDir, "*.?w?");
  replyPacketPresent = search(p.RepDir, "*.re?");
  outboxPresent = search(p.WorkDir, "*.msg");
}

void MainWindow::StoreSearchRecord(const dos::DirEntry& entry) {
  // 21 bytes kept by the system, attribute, time and date (32-bit), size, name.
  std::uint8_t* r = settings.SearchRec;
  // The first 21 bytes are left untouched.
  r[21] = entry.attribute;
  // The date takes the high half, so the loop below puts the time at bytes 22 and 23 and the date
  // at 24 and 25, low byte first. Time 0x48A0 and date 0x3223 are stored as A0 48 23 32.
  std::uint32_t stamp = static_cast<std::uint32_t>(entry.dosDate) << 16 | entry.dosTime;
  for (int i = 0; i < 4; ++i) r[22 + i] = static_cast<std::uint8_t>(stamp >> (8 * i));
  for (int i = 0; i < 4; ++i) r[26 + i] = static_cast<std::uint8_t>(entry.size >> (8 * i));
  // Clearing 13 bytes and copying at most 12 keeps the last byte of the 43-byte record zero, so
  // the name is always terminated. A longer name is cut.
  std::memset(r + 30, 0, 13);
  std::memcpy(r + 30, entry.name.data(), std::min<std::size_t>(entry.name.size(), 12));
}

void MainWindow::UnpackPacket(const std::string& packet) {
  ui::ProgramLaunch launch;
  launch.commandText = settings.PathTable.Unarchiver.str();
  launch.extraArguments = {packet, settings.PathTable.WorkDir.str()};
  launch.workingDirectory = fs.CurrentDir();
  launch.minimised = true;
  // The program is not waited for; the message box below holds the sequence until the user
  // confirms, and the caller scans the directories only after that.
  host.StartProgram(launch);
  host.MessageBox("When PKUnzip finishes click on OK", kCaption, ui::Buttons::Ok);
}

// Makes `directory` the current one and does not change back. An empty name or a missing file ends
// the move quietly.
void MainWindow::MoveToBackups(const std::string& directory, const std::string& name) {
  if (name.empty()) return;
  fs.ChangeDir(directory);
  if (!fs.FileExists(name)) return;
  std::string from = fs.Resolve(name);
  // Only the part after the last slash is kept, so /M/WORK/MESSAGES.DAT becomes MESSAGES.DAT in
  // the backup directory. Without a slash, rfind gives npos, npos + 1 wraps to 0 and the whole
  // name is used.
  std::string to =
      dos::FileSystem::Join(settings.PathTable.BackupsDir.view(), from.substr(from.rfind('/') + 1));
  // An older backup of the same name is replaced.
  if (fs.Rename(from, to)) return;
  // Another file system: copy, then remove the original.
  auto bytes = fs.ReadAll(from);
  // Nothing has been written or deleted at this point, so an unreadable original stays where it
  // is.
  if (!bytes) return;
  fs.WriteReplacing(to, *bytes);
  // Deleting comes last, so the original remains until the write of the copy has returned.
  fs.Delete(from);
}

}  // namespace wm
