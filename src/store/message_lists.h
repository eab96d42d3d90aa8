#pragma once
// The lists of a loaded database. The three shown ones are the main window's combo boxes;
// the others are storage only.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "resources/ids.h"

namespace wm {

// The entries of a sorted list that takes a text (its trailing blanks cut) only when no
// entry begins with it yet ("JOHN" after "JOHN DOE" is not taken, "JOHN DOE" after "JOHN"
// is). Collected during a walk and sorted once at its end: the same entries in the same
// order as inserting each in turn, in n log n whatever the variety of the texts.
class DistinctTexts {
 public:
  // Starts from what the list holds.
  void Start(const ui::ListControl& list);
  void Add(std::string_view field);
  // Replaces the list's entries with those collected, and forgets them.
  void Finish(ui::ListControl& list);

 private:
  std::string_view Text(std::uint32_t i) const {
    return std::string_view(arena_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  void Rehash(std::size_t slots);

  // The texts met, each once, in the order first met: text i is arena_ from starts_[i] to
  // starts_[i + 1]. One buffer, not a string each: most texts are met once.
  std::string arena_;
  std::vector<std::uint32_t> starts_{0};
  // Open addressing over the texts: text number + 1, 0 for a free slot.
  std::vector<std::uint32_t> slots_;
};

enum class ViewMode : std::uint8_t { AllMessages = 0, Personal = 1, ToAll = 2 };

struct MessageLists {
  ui::ListControl databaseList{ids::kDatabaseList};
  ui::ListControl dbConferenceList{ids::kDbConferenceList};
  ui::ListControl summaryList{ids::kSummaryList};
  ui::ListControl conferenceNames{ids::kConferenceNames};
  ui::ListControl conferenceNumbers{ids::kConferenceNumbers};
  ui::ListControl dbConferenceOffsets{ids::kDbConferenceOffsets};
  ui::ListControl offsetList{ids::kOffsetList};
  ui::ListControl nameList{ids::kNameList};
  ui::ListControl subjectList{ids::kSubjectList};
  ui::ListControl personalList{ids::kPersonalList};
  ui::ListControl toAllList{ids::kToAllList};
  ui::ListControl dictionary{ids::kDictionary};

  // Collect nameList and subjectList during the walk of the first database.
  DistinctTexts names, subjects;
};

// A summary line: "FROM > TO : SUBJECT", the names cut before their second space
// ("JOHN Q PUBLIC" gives "JOHN Q").
std::string SummaryLine(std::string_view from, std::string_view to, std::string_view subject);
// The same, into a string the caller keeps (emptied first), so a walk builds one line a
// message without a new string each time.
void SummaryLineInto(std::string& out, std::string_view from, std::string_view to,
                     std::string_view subject);

// A name as the summary line keeps it: cut before its second space.
std::string_view NamePart(std::string_view field);

// The addressee of a summary line: what stands between its first " > " and the " : " after
// it ("SYSOP  > ALL  : Hi" gives " ALL ").
std::string_view AddresseeOf(std::string_view line);

// The name stands in the addressee as whole words, without regard to case: "JOHN DOE" in
// " John Doe", "ALL" in " ALL " but not in " ALLEN". A blank name stands nowhere.
bool AddressedTo(std::string_view addressee, std::string_view name);

// Fills view with the offsetList entry of every summary line addressed to the name;
// returns how many.
long CollectView(const MessageLists& lists, ui::ListControl& view, std::string_view name);

// The first entry that is the text itself, not merely one that begins with it; -1 if none.
int FindExact(const ui::ListControl& list, std::string_view text);

// The name a conference number is filed under: its conferenceNames entry, or the number's
// decimal text when CONTROL.DAT does not list that number.
std::string ConferenceName(const MessageLists& lists, int number);
// The same as the header panel shows it: at most 25 characters.
std::string ConferenceNameOf(const MessageLists& lists, int number);
// Where the number of a conference list entry begins, " - " included ("Chat - 10" gives 4):
// the part kept whole when the entry must be cut to fit. The entry's length when it ends in
// no " - " and digits (a bare number is kept whole too: 0).
std::size_t ConferenceNumberAt(std::string_view entry);

// Holds lists in one update while a big fill runs, so each view gets a single reset instead
// of a row insert per message; ends the update even when the fill throws.
class BatchUpdate {
 public:
  BatchUpdate(std::initializer_list<ui::Control*> controls) : controls_(controls) {
    for (ui::Control* c : controls_) c->BeginUpdate();
  }
  ~BatchUpdate() {
    for (ui::Control* c : controls_) c->EndUpdate();
  }
  BatchUpdate(const BatchUpdate&) = delete;
  BatchUpdate& operator=(const BatchUpdate&) = delete;

 private:
  std::vector<ui::Control*> controls_;
};

}  // namespace wm
