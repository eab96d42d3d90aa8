// Reading message files: the walk of a whole database and the reading of one message.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "packets/qwk.h"
#include "shell/main_window.h"
#include "store/paruse_dialog.h"

namespace wm {

namespace {

const char* const kHeaderSizeError =
    "Message header size error in database.\r\nExecute database pack on this database.";

// Some boards leave a block or two of padding after the last message of a packet.
constexpr std::uint64_t kInboxTail = 256;
// Header offsets are kept as 32-bit numbers; a header beyond that ends the walk.
constexpr std::uint64_t kLastOffset = 0xFFFFFFFFu;

// Reads a message file front to back through one large buffer: a walk then costs a few big
// reads rather than two small ones per message.
class SequentialReader {
 public:
  explicit SequentialReader(dos::File& file) : file_(file), buffer_(kChunk) {}

  // Copies the next n bytes to out; returns how many there were (fewer only at the end).
  std::size_t Read(char* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      if (next_ == end_) {
        if (n - done >= kChunk) return done + file_.Read(out + done, n - done);
        end_ = file_.Read(buffer_.data(), kChunk);
        next_ = 0;
        if (end_ == 0) break;
      }
      std::size_t take = std::min(n - done, end_ - next_);
      std::memcpy(out + done, buffer_.data() + next_, take);
      next_ += take;
      done += take;
    }
    return done;
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 16;
  dos::File& file_;
  std::vector<char> buffer_;
  std::size_t next_ = 0, end_ = 0;
};

void CopyField(HeaderText& to, const std::uint8_t* block, header::Field f) {
  const char* start = reinterpret_cast<const char*>(block) + f.offset;
  const void* zero = std::memchr(start, 0, f.width);
  to.set(
      {start, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : f.width});
}

// Makes the loaded database's directory current and gives the full name of its file, or
// an empty name when there is no such file.
// The OUTBOX goes by its own name: a long board identifier makes it longer than the
// 15 characters Settings.DatabaseFile holds.
std::string ExistingDatabaseFile(MainWindow& w) {
  std::string dir = w.DatabaseDirectory();
  w.fs.ChangeDir(dir);
  std::string_view name = w.settings.Kind() == DatabaseKind::Outbox && !w.OutboxName.empty()
                              ? std::string_view(w.OutboxName)
                              : w.settings.DatabaseFile.view();
  std::string path = dos::FileSystem::Join(dir, name);
  return !name.empty() && w.fs.FileExists(path) ? path : std::string();
}

std::uint64_t TextBytes(int blockCount) {
  return blockCount > 1 ? static_cast<std::uint64_t>(blockCount - 1) * kBlockSize : 0;
}

}  // namespace

std::string_view TrimRightView(std::string_view text) {
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string TrimRight(std::string_view text) {
  return std::string(TrimRightView(text));
}

bool ParseDecimal(std::string_view text, long& value) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  long v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = negative ? -v : v;
  return true;
}

void MainWindow::SplitListFields() {
  auto& h = settings.CurrentHeader;
  const std::uint8_t* b = settings.HeaderBlock;
  CopyField(h.To, b, header::To);
  CopyField(h.From, b, header::From);
  CopyField(h.Subject, b, header::Subject);
  CopyField(h.Blocks, b, header::Blocks);
}

void MainWindow::SplitHeader() {
  auto& h = settings.CurrentHeader;
  const std::uint8_t* b = settings.HeaderBlock;
  CopyField(h.Status, b, header::Status);
  CopyField(h.Number, b, header::Number);
  CopyField(h.Date, b, header::Date);
  CopyField(h.Time, b, header::Time);
  CopyField(h.Password, b, header::Password);
  CopyField(h.Reference, b, header::Reference);
  CopyField(h.Active, b, header::Active);
  CopyField(h.Conference, b, header::Conference);
  CopyField(h.LogicalNumber, b, header::LogicalNumber);
  CopyField(h.NetTag, b, header::NetTag);
  SplitListFields();
}

// Tried on the first 6 characters, then 5, and so on: the first that reads as a number
// counts, so "2     ", " 2    " and "2ab   " all give 2. No number at all gives 0.
int MainWindow::ParseBlockCount() const {
  std::string_view field = settings.CurrentHeader.Blocks.view().substr(0, header::Blocks.width);
  for (std::size_t n = field.size(); n > 0; --n) {
    long value = 0;
    if (ParseDecimal(field.substr(0, n), value)) return static_cast<int>(value);
  }
  return 0;
}

int MainWindow::ConferenceOf() const {
  const std::uint8_t* b = settings.HeaderBlock + header::Conference.offset;
  return b[1] * 256 + b[0];
}

void MainWindow::ConferenceNameOf() {
  settings.ListLine.set(
      std::string_view(ConferenceName(lists, currentMessage.currentConferenceNumber))
          .substr(0, 25));
}

void MainWindow::WalkDatabase(ParuseDialog& progress) {
  messageCount = 0;
  lists.ForgetSeen();
  std::string path = ExistingDatabaseFile(*this);
  if (!path.empty()) {
    dos::File file = fs.Open(path);
    const std::uint64_t size = file.Size();
    if (size > kBlockSize) {
      const bool inbox = settings.Kind() == DatabaseKind::Inbox;
      char* headerBlock = reinterpret_cast<char*>(settings.HeaderBlock);
      SequentialReader in(file);
      previousConference = -1;
      std::uint64_t position = in.Read(headerBlock, kBlockSize);  // block 0 names the file
      bool reported = false, reportPending = false;
      auto report = [&] {
        PlayWave("ohgodamn.wav");
        host.MessageBox(kHeaderSizeError, kCaption, ui::Buttons::Ok);
      };
      // Every whole message is read; a last block shorter than 128 bytes is left unread.
      while (position + kBlockSize <= size && position <= kLastOffset) {
        const std::uint64_t headerOffset = position;
        if (in.Read(headerBlock, kBlockSize) < kBlockSize) break;  // the file shrank
        position += kBlockSize;
        SplitListFields();
        currentMessage.blockCount = ParseBlockCount();
        if (MessageFitsFile(currentMessage.blockCount, size - position)) {
          if (reportPending) report();
          reported = reportPending = false;
          currentMessage.currentConferenceNumber = ConferenceOf();
          std::uint64_t textBytes = TextBytes(currentMessage.blockCount);
          if (currentMessage.text.size() < textBytes) currentMessage.text.resize(textBytes, ' ');
          if (in.Read(currentMessage.text.data(), textBytes) < textBytes) break;
          position += textBytes;
          AddToLists(static_cast<std::uint32_t>(headerOffset));
          ++messageCount;
        } else if (!reported) {
          reported = true;
          // Padding at the end of a packet is no damage: it is reported only when a good
          // header still follows it.
          if (inbox && size - headerOffset <= kInboxTail)
            reportPending = true;
          else
            report();
        }
        if (messageCount % 10 == 0) progress.Progress(position, size, messageCount);
      }
      progress.Progress(position, size, messageCount);
    }
    file.Close();
  }
  std::string count = std::to_string(messageCount);
  progress.Text(105).SetText(count);
  settings.ControlInfo.Messages.set(count);
  buildNameAndSubjectLists = false;
  lists.ForgetSeen();
}

void MainWindow::ShowCurrentMessage() {
  edit.Show(false);
  edit.Clear();
  std::string path = ExistingDatabaseFile(*this);
  if (path.empty()) return;
  dos::File file = fs.Open(path);
  ui::ListControl& view = ViewList();
  long offset = -1;
  if (currentNumber < 1 || currentNumber > view.Count() ||
      !ParseDecimal(view.Text(static_cast<int>(currentNumber - 1)), offset) || offset < 0) {
    host.MessageBox("Error showing message with seek.", kCaption, ui::Buttons::Ok);
    file.Close();
    return;
  }
  const std::uint64_t size = file.Size();
  const auto start = static_cast<std::uint64_t>(offset);
  file.Seek(start);
  // A file changed since the walk may end early: what is missing reads as zero bytes.
  std::size_t got = file.Read(settings.HeaderBlock, kBlockSize);
  std::memset(settings.HeaderBlock + got, 0, kBlockSize - got);
  SplitHeader();
  currentMessage.blockCount = ParseBlockCount();
  currentMessage.currentConferenceNumber = ConferenceOf();
  ConferenceNameOf();
  // Long messages are shown whole, but never more than the file holds.
  std::uint64_t left = size > start + kBlockSize ? size - start - kBlockSize : 0;
  auto textBytes = static_cast<std::size_t>(std::min(TextBytes(currentMessage.blockCount), left));
  currentMessage.text.assign(std::max(CurrentMessage::kBufferSize, textBytes), ' ');
  file.Read(currentMessage.text.data(), textBytes);
  file.Close();

  PrepareText();
  host.RepaintMainWindow();
  RefreshMessageArea();
  SyncSelections();
  AfterShowCues();
}

}  // namespace wm
