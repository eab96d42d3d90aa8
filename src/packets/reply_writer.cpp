// The message writer: header, text blocks, block 0, and the append that leaves a file whole.
#include "packets/reply_writer.h"

#include <algorithm>
#include <cstdio>

namespace wm {

namespace {

// A text as a header field takes it: up to its first zero byte, then cut and blank-filled
// to the width (MessageHeader::Write fills and cuts; the zero byte is ours to stop at).
std::string FieldText(std::string_view text, std::size_t width) {
  text = text.substr(0, std::min(text.find('\0'), width));
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// Two digits of a clock value; out-of-range values keep the field's width.
std::string TwoDigits(int value) {
  char out[3];
  std::snprintf(out, sizeof out, "%02d", ((value % 100) + 100) % 100);
  return out;
}

}  // namespace

std::size_t MessageTextLength(std::span<const std::string> lines) {
  std::size_t length = 0;
  for (const std::string& line : lines) length += line.size() + 1;
  return length;
}

MessageFields FieldsOfHeader(const CurrentHeaderRecord& h, std::uint16_t conference) {
  MessageFields fields;
  fields.status = h.status.str();
  fields.conference = conference;
  fields.to = h.to.str();
  fields.from = h.from.str();
  fields.subject = h.subject.str();
  fields.password = h.password.str();
  fields.reference = h.reference.str();
  fields.active = h.active.str();
  fields.logicalNumber = h.logicalNumber.str();
  return fields;
}

MessageHeader MakeMessageHeader(const MessageFields& fields, const ui::DateTime& when,
                                std::size_t textLength) {
  MessageHeader h;
  h.status = FieldText(fields.status, header::Status.width);
  h.number = FieldText(std::to_string(fields.conference), header::Number.width);
  h.date = TwoDigits(when.month) + "-" + TwoDigits(when.day) + "-" + TwoDigits(when.year);
  h.time = TwoDigits(when.hour) + ":" + TwoDigits(when.minute);
  h.to = FieldText(fields.to, header::To.width);
  h.from = FieldText(fields.from, header::From.width);
  h.subject = FieldText(fields.subject, header::Subject.width);
  h.password = FieldText(fields.password, header::Password.width);
  h.reference = FieldText(fields.reference, header::Reference.width);
  h.blocks = FieldText(std::to_string(BlockCountForText(textLength)), header::Blocks.width);
  h.active = FieldText(fields.active, header::Active.width);
  h.conference = fields.conference;
  h.logicalNumber = FieldText(fields.logicalNumber, header::LogicalNumber.width);
  h.netTag = " ";
  return h;
}

std::string WriteMessageHeader(const MessageFields& fields, const ui::DateTime& when,
                               std::size_t textLength) {
  return MakeMessageHeader(fields, when, textLength).Write();
}

std::string WriteMessageText(std::span<const std::string> lines, char lineEnd) {
  std::string text;
  text.reserve(MessageTextLength(lines) + kBlockSize);
  for (const std::string& line : lines) {
    text += line;
    text += lineEnd;
  }
  if (std::size_t rest = text.size() % kBlockSize) text.append(kBlockSize - rest, ' ');
  return text;
}

std::string BlockZero(std::string_view title) {
  return FieldText(title, kBlockSize);
}

void CreateOutbox(const dos::FileSystem& fs, std::string_view outboxPath, std::string_view bbsid) {
  fs.WriteReplacing(outboxPath, BlockZero(bbsid));
}

namespace {

// Appends a whole message (its header and text blocks) as AppendMessage does.
void AppendBlocks(const dos::FileSystem& fs, std::string_view path, std::string_view title,
                  std::string_view message, AppendOutcome& out) {
  try {
    if (!fs.FileExists(path)) {
      fs.WriteReplacing(path, BlockZero(title));
      out.created = true;
    }
    dos::File file = fs.OpenForAppend(path);
    const std::uint64_t before = file.Size();
    // An empty file gets its block 0 first. One cut short inside a block gets blanks to the
    // next block boundary (block 0 at least), so the message starts where a walk looks for
    // a header.
    const std::uint64_t boundary =
        std::max<std::uint64_t>(kBlockSize, (before + kBlockSize - 1) / kBlockSize * kBlockSize);
    std::string bytes;
    if (before == 0) {
      bytes = BlockZero(title);
    } else {
      out.validSize = before == boundary;
      bytes.assign(static_cast<std::size_t>(boundary - before), ' ');
    }
    bytes += message;
    try {
      file.Write(bytes);
      file.Sync();
      if (file.Size() % kBlockSize != 0) out.validSize = false;
      file.Close();
    } catch (const dos::IoError&) {
      // Whatever part of the message reached the file goes again. The file may have been
      // closed by the failing step: then it is opened anew to be cut.
      try {
        if (file.IsOpen()) {
          file.Truncate(before);
          file.Close();
        } else {
          dos::File again = fs.OpenForAppend(path);
          again.Truncate(before);
          again.Close();
        }
      } catch (const dos::IoError&) {  // the first error is the one to report
      }
      throw;
    }
    out.headerOffset = boundary;
    out.status = AppendOutcome::Status::Written;
  } catch (const dos::IoError& error) {
    out.status = AppendOutcome::Status::Failed;
    out.error = error;
    // A file made for this message alone goes with it.
    if (out.created) fs.Delete(path);
    out.created = false;
  }
}

}  // namespace

AppendOutcome AppendMessage(const dos::FileSystem& fs, std::string_view path,
                            std::string_view title, const MessageFields& fields,
                            const ui::DateTime& when, std::span<const std::string> lines,
                            char lineEnd) {
  AppendOutcome out;
  if (path.empty()) {
    out.status = AppendOutcome::Status::NoFileName;
    return out;
  }
  out.header = MakeMessageHeader(fields, when, MessageTextLength(lines));
  AppendBlocks(fs, path, title, out.header.Write() + WriteMessageText(lines, lineEnd), out);
  return out;
}

AppendOutcome AppendMessageCopy(const dos::FileSystem& fs, std::string_view path,
                                std::string_view title, std::string_view message) {
  AppendOutcome out;
  if (path.empty() || message.size() < kBlockSize) {
    out.status = AppendOutcome::Status::NoFileName;
    return out;
  }
  out.header = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(message.data()));
  AppendBlocks(fs, path, title, message, out);
  return out;
}

}  // namespace wm
