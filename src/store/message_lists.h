#pragma once
// The lists of a loaded database. The three shown ones are the main window's combo boxes;
// the others are storage only.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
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
  struct TextHash {
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  // The texts met, each once, in the order first met; a deque keeps them where they are.
  std::deque<std::string> texts_;
  std::unordered_set<std::string_view, TextHash> seen_;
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
