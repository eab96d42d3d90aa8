// Opening a packet: the Open QWK command, CONTROL.DAT, LoadPacket and the Packet Info dialog.
#include <climits>

#include "packets/packet_dialogs.h"
#include "packets/qwk.h"
#include "shell/main_window.h"

namespace wm {

namespace {

// Lines of a DOS text file, read through a small buffer so that a huge file costs no more
// than the lines taken from it. Lines end in CR LF or LF; a Ctrl-Z ends the file.
class TextLines {
 public:
  explicit TextLines(dos::File& file) : file_(file) {}

  // The next line cut to at most max characters; the rest of it is skipped. Past the end
  // of the file every line is empty.
  std::string Next(std::size_t max) {
    std::string line;
    bool carriageReturn = false;
    int c;
    while ((c = Get()) >= 0 && c != '\n') {
      if (carriageReturn && line.size() < max) line += '\r';
      carriageReturn = c == '\r';
      if (!carriageReturn && line.size() < max) line += static_cast<char>(c);
    }
    return line;
  }

  bool AtEnd() { return Peek() < 0; }

 private:
  int Peek() {
    if (!atEnd_ && pos_ == end_) {
      pos_ = 0;
      end_ = file_.Read(buffer_, sizeof buffer_);
    }
    if (atEnd_ || pos_ == end_ || buffer_[pos_] == '\x1A') {
      atEnd_ = true;
      return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int Get() {
    int c = Peek();
    if (c >= 0) ++pos_;
    return c;
  }

  dos::File& file_;
  char buffer_[4096];
  std::size_t pos_ = 0, end_ = 0;
  bool atEnd_ = false;
};

// The integer at the start of a line, leading blanks skipped; the rest of the line is
// ignored ("  3 conferences" reads 3). nullopt when the line holds no number a 16-bit
// count can take.
std::optional<int> LeadingInteger(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = line[i] == '-';
  if (line[i] == '-' || line[i] == '+') ++i;
  long value = 0;
  std::size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (line[i] - '0');
    if (value > SHRT_MAX + 1L) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  if (negative) value = -value;
  if (value < SHRT_MIN || value > SHRT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

void MainWindow::OpenQwk() {
  RunPacketManager();
  if (chosenPacket.empty()) return;
  UnpackPacket(chosenPacket);
  ResetLists();
  settings.SetKind(DatabaseKind::Inbox);
  settings.DatabaseFile.set("MESSAGES.DAT");
  ShowWelcome();
  LoadPacket();
  ShowPacketInfo();
  if (messageCount > 0) ShowCurrentMessage();
}

void MainWindow::RunPacketManager() {
  PacketDialog dialog(*this);
  host.RunDialog(dialog);
}

void MainWindow::ReadControlFile() {
  // Only the WORK directory's file is read, so a CONTROL.DAT elsewhere in the current
  // directory cannot send the reader to a file that is not there.
  std::string path = dos::FileSystem::Join(settings.PathTable.WorkDir.view(), "control.dat");
  if (!fs.FileExists(path)) return;
  dos::File file = fs.Open(path);
  TextLines lines(file);

  auto& c = settings.ControlInfo;
  for (InfoText* t : {&c.BbsName, &c.Location, &c.DataNumber, &c.SysOpName, &c.PacketId,
                      &c.Creation, &c.UserName})
    t->set(lines.Next(InfoText::capacity()));
  lines.Next(0);
  lines.Next(0);
  c.Messages.set(lines.Next(InfoText::capacity()));
  // A line 11 without a number means no conferences; a file that ends before it reads 0.
  LastConference = lines.AtEnd() ? 0 : LeadingInteger(lines.Next(255)).value_or(-1);
  c.Conferences.set(std::to_string(LastConference));

  lists.conferenceNames.Clear();
  lists.conferenceNumbers.Clear();
  for (int k = 0; k <= LastConference; ++k) {
    std::string number = TrimRight(lines.Next(255));
    std::string name = TrimRight(lines.Next(255));
    lists.conferenceNumbers.Append(number);
    lists.conferenceNames.Append(name + " - " + number);
  }
  file.Close();
}

void MainWindow::LoadPacket() {
  ReadControlFile();
  if (settings.ControlInfo.BbsName.empty()) return;
  std::string bbsid = BBSID(settings.ControlInfo.PacketId.view());
  OutboxName = BoardFileName(bbsid, ".MSG");
  RepName = BoardFileName(bbsid, ".REP");
  LoadDatabase();
  announcedConference = currentMessage.currentConferenceNumber;
  SelectCurrentDatabase();
}

void MainWindow::ShowPacketInfo() {
  PlayWave("fatman.wav");
  InfoDialog dialog(*this);
  host.RunDialog(dialog);
}

}  // namespace wm
