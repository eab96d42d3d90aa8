#pragma once
// Folders and the loaded database: the walk of a message file into the lists, the message
// read from it, the views and the position in them, the combo boxes' choices, the folder
// manager, Trash, the pack, the router and the twit filter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/subsystem.h"
#include "store/folders.h"
#include "store/loaded_database.h"
#include "store/outbox.h"
#include "store/router.h"
#include "store/twits.h"

namespace wm {

class ParuseDialog;
struct PackChoice;
struct RouteChoice;

class Store : public Subsystem {
 public:
  Store(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  // ---- the walk and the message shown ----
  void WalkDatabase(ParuseDialog& progress);
  void ShowCurrentMessage();
  // The long fields (HEADERS.DAT, QWKE lines) stand for the header's where they are given.
  void AddToLists(std::uint32_t headerOffset, const LongFields& longFields = {});
  void ResetLists();
  void LoadDatabase();
  void BuildViewLists();
  void SyncSelections();
  void ConferenceNumberOf(std::string_view conferenceName);

  // ---- read marks (wrread.dat) and votes ----
  // Messages|Next Unread: the next unread message of the INBOX after the one shown, in file
  // order and across conferences (from the first again at the end).
  void NextUnread();
  void MarkUnread();          // Messages|Mark Unread: the message shown
  void MarkConferenceRead();  // Messages|Mark Conference Read: the shown message's conference
  // Whether the message shown is read; none where the database keeps no marks.
  std::optional<bool> ShownIsRead() const;
  // The up and down votes the packet carries on the message shown.
  MessageVotes ShownVotes() const;
  // Writes wrread.dat when a mark changed since it was read or last written (at exit, and
  // before another database is loaded); a failure is told, the marks hold for the run.
  void SaveReadMarks();
  // Messages|Vote: a ballot on the poll shown; Up-vote and Down-vote: a vote on the message
  // shown. Each goes into the OUTBOX as a record of one block and its VOTING.DAT section.
  void VoteOnPoll();
  void UpVote();
  void DownVote();
  // The poll shown, with its tallies; none when the message shown is no poll.
  const VotingRecord* ShownPoll() const;

  // ---- the combo boxes ----
  void FillDatabaseList();
  void SelectCurrentDatabase();
  void SummaryChosen();
  void ConferenceChosen();
  void DatabaseChosen();
  void DropSummaryList();
  void DropConferenceList();
  void DropDatabaseList();

  // ---- where the loaded database is, and the current view ----
  // The directory of the loaded database.
  std::string DatabaseDirectory() const;
  // The name of its file there: the OUTBOX goes by its own name once a packet is read.
  std::string DatabaseFileName() const;
  long ViewCount() const;
  ui::ListControl& ViewList();
  const LoadedDatabase& State() const { return state_; }
  // Makes that place of that view the current one (nothing is shown).
  void GoTo(ViewMode view, long number);
  // The next walk fills nameList and subjectList again, as the first of a run does.
  void CollectNamesAgain() { state_.buildNameAndSubjectLists = true; }
  // The entry of the database list last chosen.
  void RememberDatabasePosition(int position) { state_.databaseListPosition = position; }
  // The position wr.cfg kept, for the first message shown.
  void RestorePosition(long number) { state_.currentNumber = number; }
  // Puts summaryList and offsetList into thread order, or back into file order; the current
  // message stays current unless `samePosition` keeps the current number as it is (a reload
  // in the thread view, where it already counts in thread order).
  void ArrangeThreads(bool threads, bool samePosition = false);
  // The title of the main window: with the count of messages the twit filter hides.
  std::string TitleText() const;

  // ---- folders and Trash ----
  // Rewrites the loaded database without the message whose header lies at that offset.
  RemoveResult RemoveMessage(std::uint64_t headerOffset);
  void DeleteMessage();  // Trash: the message shown, after the question
  // Appends the message shown to a folder file of the home directory (the user told of a
  // failure); true when it was written.
  bool SaveShownMessage(const std::string& fileName, std::string_view displayName);
  // The folder of that display name, made when there is none (and listed); false (the user
  // told why) when its file would be another folder's, the INBOX's or the OUTBOX's.
  bool MakeFolderFor(std::string_view displayName);

  // ---- the database dialogs ----
  void DatabaseManager();
  // The pack and router dialogs: what the user chose, or none after Cancel.
  std::optional<PackChoice> PackDatabase();
  std::optional<RouteChoice> RouteMail();
  void PackCommand();   // the pack dialog, then the pack it chose
  void RouteCommand();  // the router dialog, then the rule it made
  void SetupTwits();
  // Repairs or sorts the database of that name ("INBOX", "OUTBOX" or a folder's display
  // name); the loaded database is read again when it was the one packed.
  PackResult PackNamedDatabase(std::string_view databaseName, const PackOptions& options);

  // ---- the router and the twit filter (wr.rte, wr.twt) ----
  void LoadRulesAndTwits();  // at set-up
  const std::vector<RouteRule>& RouteRules() const { return routes_; }
  void SetRouteRules(std::vector<RouteRule> rules);  // kept in wr.rte
  const TwitFilter& Twits() const { return twits_; }
  // A packet was unpacked: its messages are still to be routed, once, when it can be read;
  // and its walk begins a new load of the read marks.
  void PacketUnpacked(bool readable) {
    routePending_ = readable;
    marksLoadPending_ = true;
  }
  bool RoutePending() const { return routePending_; }
  // Appends the messages of the conferences the rules route to their folders; once for each
  // packet unpacked.
  void RouteInbox();
  // The filter switched on or off (kept in wr.twt); the loaded database is read again.
  void SetTwitFilter(bool on);
  // A changed filter (entries added or erased) kept in wr.twt; the lists are built again.
  void ApplyTwitFilter(TwitFilter filter);
  // The router dialog's From line: the board and the conference of the message shown.
  std::string RouteSourceText() const;

 private:
  // The OUTBOX of the board read, with the records kept beside it.
  OutboxFile Replies() const;
  // Makes the loaded database's directory current and gives the full name of its file, or
  // an empty name when there is no such file.
  std::string ExistingDatabaseFile();
  friend class DatabaseDialog;
  friend class PackDialog;
  friend class RouterDialog;
  friend class TwitsDialog;
  friend class ParuseDialog;
  void SaveTwitFilter();
  void SaveRouterRules();
  // The walk's part in the marks: wrread.dat read once a run, a new load begun for a packet.
  void BeginMarks();
  // The marks changed: the lists show them again.
  void MarksShown();
  // A vote on the message shown, or a ballot on the poll shown (its answers chosen in the
  // Vote dialog), into the OUTBOX; the user told why when the board would not take it.
  void CastVote(VotingKind kind);

  LoadedDatabase state_;
  TwitFilter twits_;
  std::vector<RouteRule> routes_;
  bool routePending_ = false;
  ReadMarks readMarks_;  // wrread.dat: the marks of this and earlier packets
  bool readMarksLoaded_ = false;
  bool marksLoadPending_ = true;   // the first walk of the INBOX in a run, or of a new packet
  bool readMarksChanged_ = false;  // since wrread.dat was read or written
};

}  // namespace wm
