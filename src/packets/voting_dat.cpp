// VOTING.DAT: polls, ballots and votes by header offset, read from a packet and written into
// a reply packet.
#include "packets/voting_dat.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <utility>

#include "packets/headers_dat.h"
#include "packets/qwk.h"
#include "platform/ui/controls.h"

namespace wm {

namespace {

constexpr std::size_t kMaxValue = 512;

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         ui::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// A value as kept: continuation lines joined, up to a zero byte, at most kMaxValue bytes.
std::string ValueOf(const HeadersField& field) {
  std::string value = UnfoldValue(field);
  value.resize(std::min({value.size(), value.find('\0'), kMaxValue}));
  return value;
}

// A number as the board's reader takes it: "0x" begins hexadecimal, "0" octal, else
// decimal; it ends at the first byte that is no digit. Nothing (or a sign) gives 0.
unsigned long NumberValue(std::string_view text) {
  text = TrimBlanks(text);
  unsigned base = 10;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '0') {
    base = 8;
  }
  unsigned long value = 0;
  for (char c : text) {
    unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                 : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                 : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                        : 99;
    if (d >= base) break;
    value = value * base + d;
    if (value > 0xFFFFFFFFul) return 0xFFFFFFFFul;
  }
  return value;
}

// The index a numbered key gives: ("PollAnswer2", "PollAnswer") gives 2.
std::optional<std::size_t> KeyIndex(std::string_view key, std::string_view stem) {
  if (key.size() <= stem.size() || key.size() > stem.size() + 3 || !StartsNoCase(key, stem))
    return std::nullopt;
  std::size_t n = 0;
  for (char c : key.substr(stem.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// Numbered values (PollAnswer0, PollAnswer1 ...) as the board reads them: from 0 on, as long
// as none is missing; the first of a key that repeats counts.
std::vector<std::string> Numbered(std::span<const HeadersField> fields, std::string_view stem,
                                  std::size_t limit) {
  std::vector<std::optional<std::string>> byIndex;
  for (const HeadersField& f : fields) {
    std::optional<std::size_t> i = KeyIndex(f.key, stem);
    if (!i || *i >= limit) continue;
    if (byIndex.size() <= *i) byIndex.resize(*i + 1);
    if (!byIndex[*i]) byIndex[*i] = ValueOf(f);
  }
  std::vector<std::string> out;
  for (std::optional<std::string>& v : byIndex) {
    if (!v) break;
    out.push_back(std::move(*v));
  }
  return out;
}

// A text written into a section: a line break or other control byte would end its line and
// let the rest stand as a key of its own, so each becomes a blank.
void SectionText(std::string_view text, std::string& into) {
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  into.clear();
  for (char c : text) into += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  const std::string_view trimmed = TrimBlanks(into);
  if (trimmed.size() != into.size()) into = std::string(trimmed);
}

std::string SectionText(std::string_view text) {
  std::string out;
  SectionText(text, out);
  return out;
}

std::string TwoDigits(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", std::clamp(n, 0, 99));
  return b;
}

// "20240105093000": the board's form of a time, here without a zone (the board takes its own).
std::string BasicTime(const ui::DateTime& t) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", std::clamp(t.year, 0, 9999));
  return b + TwoDigits(t.month) + TwoDigits(t.day) + TwoDigits(t.hour) + TwoDigits(t.minute) +
         TwoDigits(t.second);
}

}  // namespace

void ForEachVotingRecord(std::string_view bytes,
                         const std::function<void(const VotingRecord& record)>& record) {
  using namespace std::string_view_literals;
  VotingRecord r;  // one for all, so its texts keep their room
  // The board reads a record's data from the section right after its offset's, whatever
  // that section is: an offset section, or any other, takes the place.
  std::optional<std::uint32_t> pending;
  ForEachNamedSection(bytes, [&](std::string_view name, std::span<const HeadersField> fields) {
    if (std::optional<std::uint32_t> offset = OffsetOfSectionName(name)) {
      pending = offset;
      return;
    }
    const std::optional<std::uint32_t> offset = std::exchange(pending, std::nullopt);
    const std::size_t colon = name.find(':');
    if (!offset || colon == std::string_view::npos) return;
    const std::string_view prefix = name.substr(0, colon);
    r.answers.clear();
    r.comments.clear();
    r.maxAnswers = 1;
    r.results = 0;
    r.votes = 0;
    r.conference = -1;
    if (IsKey(prefix, "poll"sv))
      r.kind = VotingKind::Poll;
    else if (IsKey(prefix, "vote"sv))
      r.kind = VotingKind::Ballot;
    else if (IsKey(prefix, "close"sv))
      r.kind = VotingKind::Closure;
    else
      return;
    r.offset = *offset;
    SectionText(name.substr(colon + 1), r.id);
    r.id.resize(std::min(r.id.size(), kMaxValue));
    // The first of each key counts; by the key's length first, as most keys are none of these.
    enum Key {
      kUtf8,
      kVotes,
      kSender,
      kUpVote,
      kSubject,
      kResults,
      kDownVote,
      kMaxVotes,
      kConference,
      kReplyTo,
      kKeys
    };
    const HeadersField* found[kKeys] = {};
    auto take = [&](Key k, const HeadersField& f) {
      if (found[k] == nullptr) found[k] = &f;
    };
    for (const HeadersField& f : fields) {
      const std::string_view key = f.key;
      switch (key.size()) {
        case 4:
          if (IsKey(key, "Utf8"sv)) take(kUtf8, f);
          break;
        case 5:
          if (IsKey(key, "Votes"sv)) take(kVotes, f);
          break;
        case 6:
          if (IsKey(key, "Sender"sv))
            take(kSender, f);
          else if (IsKey(key, "UpVote"sv))
            take(kUpVote, f);
          break;
        case 7:
          if (IsKey(key, "Subject"sv))
            take(kSubject, f);
          else if (IsKey(key, "Results"sv))
            take(kResults, f);
          break;
        case 8:
          if (IsKey(key, "DownVote"sv))
            take(kDownVote, f);
          else if (IsKey(key, "MaxVotes"sv))
            take(kMaxVotes, f);
          break;
        case 10:
          if (IsKey(key, "Conference"sv)) take(kConference, f);
          break;
        case 11:
          if (IsKey(key, "In-Reply-To"sv)) take(kReplyTo, f);
          break;
        default:
          break;
      }
    }
    auto text = [&](Key k, std::string& into) {
      if (found[k] == nullptr)
        into.clear();
      else if (found[k]->continued || found[k]->value.size() > kMaxValue ||
               found[k]->value.find('\0') != std::string_view::npos)
        into = ValueOf(*found[k]);
      else
        into.assign(found[k]->value);
    };
    auto yes = [&](Key k) { return found[k] && TrueValue(found[k]->value); };
    auto number = [&](Key k) { return found[k] ? NumberValue(found[k]->value) : 0ul; };
    if (r.kind == VotingKind::Poll) {
      r.answers = Numbered(fields, "PollAnswer"sv, kMaxPollAnswers);
      r.comments = Numbered(fields, "Comment"sv, 1000);
      r.maxAnswers = static_cast<int>(std::clamp<unsigned long>(
          number(kMaxVotes), 1, std::max<std::size_t>(r.answers.size(), 1)));
      r.results = static_cast<int>(std::min<unsigned long>(number(kResults), 3));
    } else if (r.kind == VotingKind::Ballot) {
      if (yes(kUpVote))
        r.kind = VotingKind::UpVote;
      else if (yes(kDownVote))
        r.kind = VotingKind::DownVote;
      else
        r.votes = static_cast<std::uint16_t>(number(kVotes) & 0xFFFF);
    }
    text(kReplyTo, r.replyTo);
    text(kSender, r.sender);
    text(kSubject, r.subject);
    r.utf8 = yes(kUtf8);
    long conference = 0;
    if (found[kConference] && ParseDecimal(found[kConference]->value, conference) &&
        conference >= 0 && conference <= 0xFFFF)
      r.conference = conference;
    record(r);
  });
}

std::vector<VotingRecord> ReadVotingDat(std::string_view bytes) {
  std::vector<VotingRecord> records;
  ForEachVotingRecord(bytes, [&](const VotingRecord& r) { records.push_back(r); });
  return records;
}

std::string_view BareId(std::string_view id) {
  id = TrimBlanks(id);
  if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
  return id;
}

std::optional<std::string> VoteProblem(const OutgoingVote& vote, const VotingRecord* poll,
                                       bool closed) {
  if (TrimBlanks(vote.sender).empty())
    return "The packet does not name you (CONTROL.DAT has no user name): the board would not "
           "take the vote.";
  if (BareId(vote.replyTo).empty())
    return vote.kind == VotingKind::Ballot
               ? "This poll has no id the board could find it by."
               : "This message has no id the board could find it by: it cannot be voted on.";
  if (vote.kind != VotingKind::Ballot) return std::nullopt;
  if (poll == nullptr) return "There is no such poll in the packet.";
  if (closed) return "This poll is closed.";
  int chosen = 0;
  for (std::size_t i = 0; i < kMaxPollAnswers; ++i) {
    if ((vote.votes >> i & 1u) == 0) continue;
    if (i >= poll->answers.size()) return "The poll has no answer " + std::to_string(i + 1) + ".";
    ++chosen;
  }
  if (chosen == 0) return "Choose an answer.";
  if (chosen > poll->maxAnswers)
    return "The poll allows " + std::to_string(poll->maxAnswers) +
           (poll->maxAnswers == 1 ? " answer." : " answers.");
  return std::nullopt;
}

MessageFields VoteRecordFields(const OutgoingVote& vote) {
  MessageFields f;
  f.status = std::string(1, kVoteStatus);
  f.conference = vote.conference;
  f.to = vote.to;
  f.from = vote.sender;
  f.subject = vote.subject;
  f.reference = vote.reference;
  f.active = "\xE1";
  return f;
}

std::string VoteRecordHeader(const OutgoingVote& vote) {
  return WriteMessageHeader(VoteRecordFields(vote), vote.when, 0);
}

std::string VoteId(const OutgoingVote& vote, std::string_view bbsid, std::uint32_t offset) {
  char middle[32];
  std::snprintf(middle, sizeof middle, ".%x.%u@", offset, static_cast<unsigned>(vote.conference));
  std::string board = SectionText(bbsid);
  // A "]" would end the section's name, and blanks have no place in an id.
  std::replace_if(
      board.begin(), board.end(), [](char c) { return c == ']' || c == ' ' || c == '>'; }, '_');
  return "<" + BasicTime(vote.when) + middle + (board.empty() ? "QWK" : board) + ">";
}

std::string VotingSection(std::uint32_t offset, const OutgoingVote& vote, std::string_view bbsid) {
  char name[16];
  std::snprintf(name, sizeof name, "[%x]\r\n", offset);
  std::string s = name;
  s += "[vote:" + VoteId(vote, bbsid, offset) + "]\r\n";
  auto line = [&](std::string_view key, std::string_view value) {
    s.append(key).append(" = ").append(value).append("\r\n");
  };
  switch (vote.kind) {
    case VotingKind::UpVote:
      line("UpVote", "true");
      break;
    case VotingKind::DownVote:
      line("DownVote", "true");
      break;
    default: {
      char votes[16];
      std::snprintf(votes, sizeof votes, "0x%x", static_cast<unsigned>(vote.votes));
      line("Votes", votes);
      break;
    }
  }
  line("In-Reply-To", SectionText(vote.replyTo));
  if (std::string subject = SectionText(vote.subject); !subject.empty()) line("Subject", subject);
  line("Sender", SectionText(vote.sender));
  line("WhenWritten", BasicTime(vote.when));
  line("Conference", std::to_string(vote.conference));
  return s + "\r\n";
}

std::string RenumberVotingDat(
    std::string_view bytes,
    const std::function<std::optional<std::uint32_t>(std::uint32_t offset)>& renumber) {
  return RenumberHeadersDat(bytes, renumber, /*pairs=*/true);
}

}  // namespace wm
