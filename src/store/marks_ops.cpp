// The read marks of the INBOX's messages (wrread.dat) as the lists, the header panel and the
// moves through the packet show them, and the polls and votes the packet carries.
#include <string>

#include "app/subsystems.h"
#include "packets/qwk.h"

namespace wm {

namespace {

constexpr const char* kNoMarks =
    "Read marks are kept for the messages of the INBOX, the packet from the board.";

// The header offset of entry i of offsetList, or none.
std::optional<std::uint32_t> OffsetAt(const ui::ListControl& offsets, int i) {
  long offset = 0;
  if (i < 0 || i >= offsets.Count() || !ParseDecimal(offsets.Text(i), offset) || offset < 0 ||
      offset > 0xFFFFFFFFL)
    return std::nullopt;
  return static_cast<std::uint32_t>(offset);
}

}  // namespace

// wrread.dat is read once a run, before the first walk of the INBOX needs it; that walk, and
// the first walk of each packet opened, renews the marks of the messages it meets.
void Store::BeginMarks() {
  if (!readMarksLoaded_) {
    readMarks_.Load(fs, settings.homeDir.str());
    readMarksLoaded_ = true;
  }
  if (marksLoadPending_) {
    readMarks_.BeginLoad();
    marksLoadPending_ = false;
    readMarksChanged_ = true;
  }
}

// The summary lines of unread messages get a bullet before them, the conferences their
// count of unread messages after them; the lists' own texts stay as the walk made them.
void Store::MarksShown() {
  if (state_.marks.Size() == 0) {
    lists.summaryList.entryPrefix = nullptr;
    lists.dbConferenceList.entrySuffix = nullptr;
    return;
  }
  lists.summaryList.entryPrefix = [this](int i) {
    const std::optional<std::uint32_t> offset = OffsetAt(lists.offsetList, i);
    return std::string(offset && !state_.marks.IsRead(*offset) ? "\x07 " : "  ");
  };
  lists.dbConferenceList.entrySuffix = [this](int i) {
    const std::optional<std::uint32_t> offset = OffsetAt(lists.dbConferenceOffsets, i);
    const std::optional<std::uint16_t> conference =
        offset ? state_.marks.ConferenceOf(*offset) : std::nullopt;
    const long unread = conference ? state_.marks.Unread(*conference) : 0;
    return unread > 0 ? " (" + std::to_string(unread) + ")" : std::string();
  };
  lists.summaryList.EntriesChanged(0, lists.summaryList.Count());
  lists.dbConferenceList.EntriesChanged(0, lists.dbConferenceList.Count());
}

std::optional<bool> Store::ShownIsRead() const {
  if (state_.marks.Size() == 0 || state_.shownOffset < 0) return std::nullopt;
  return state_.marks.IsRead(static_cast<std::uint32_t>(state_.shownOffset));
}

MessageVotes Store::ShownVotes() const {
  if (state_.shownOffset < 0) return {};
  return state_.votes.VotesOn(currentMessage.longFields.id);
}

const VotingRecord* Store::ShownPoll() const {
  if (state_.shownOffset < 0) return nullptr;
  return state_.votes.PollAt(static_cast<std::uint32_t>(state_.shownOffset));
}

void Store::NextUnread() {
  if (state_.marks.Size() == 0) {
    host.MessageBox(kNoMarks, kCaption, ui::Buttons::Ok);
    return;
  }
  std::optional<std::uint32_t> after;
  if (state_.shownOffset >= 0) after = static_cast<std::uint32_t>(state_.shownOffset);
  const std::optional<LoadedMarks::Found> found = state_.marks.NextUnread(after);
  if (!found) {
    PlayWave("bigcukoo.wav");
    host.MessageBox("Every message of the INBOX is read.", kCaption, ui::Buttons::Ok);
    return;
  }
  // Past the last unread message the search goes on from the first: the sound of the end.
  if (found->wrapped) PlayWave("bigcukoo.wav");
  const int at = FindExact(lists.offsetList, std::to_string(found->offset));
  if (at < 0) return;
  state_.viewMode = ViewMode::AllMessages;
  state_.currentNumber = at + 1;
  ShowCurrentMessage();
}

void Store::MarkUnread() {
  if (state_.marks.Size() == 0 || state_.shownOffset < 0) {
    host.MessageBox(kNoMarks, kCaption, ui::Buttons::Ok);
    return;
  }
  if (!state_.marks.MarkUnread(readMarks_, static_cast<std::uint32_t>(state_.shownOffset))) return;
  readMarksChanged_ = true;
  MarksShown();
  host.RepaintMainWindow();
}

void Store::MarkConferenceRead() {
  const std::optional<std::uint16_t> conference =
      state_.shownOffset < 0
          ? std::nullopt
          : state_.marks.ConferenceOf(static_cast<std::uint32_t>(state_.shownOffset));
  if (!conference) {
    host.MessageBox(kNoMarks, kCaption, ui::Buttons::Ok);
    return;
  }
  if (state_.marks.MarkConferenceRead(readMarks_, *conference) == 0) return;
  readMarksChanged_ = true;
  MarksShown();
  host.RepaintMainWindow();
}

// Through a temporary file and a rename: a failed write leaves the old file as it was, and
// the marks hold for this run all the same.
void Store::SaveReadMarks() {
  if (!readMarksChanged_) return;
  try {
    readMarks_.Save(fs, settings.homeDir.str());
    readMarksChanged_ = false;
  } catch (const dos::IoError& e) {
    ReportFileProblem(dos::FileSystem::Join(settings.homeDir.view(), ReadMarks::kFileName),
                      "written", e);
  }
}

}  // namespace wm
