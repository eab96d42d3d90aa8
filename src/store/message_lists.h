#pragma once
// The lists of a loaded database. The three shown ones are the main window's combo boxes;
// the others are storage only.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/ui/controls.h"

namespace wm {

enum class ViewMode : std::uint8_t { AllMessages = 0, Personal = 1, ToAll = 2 };

struct MessageLists {
  ui::ListControl databaseList{539};
  ui::ListControl dbConferenceList{532};
  ui::ListControl summaryList{534};
  ui::ListControl conferenceNames{530};
  ui::ListControl conferenceNumbers{531};
  ui::ListControl dbConferenceOffsets{533};
  ui::ListControl offsetList{535};
  ui::ListControl nameList{536};
  ui::ListControl subjectList{537};
  ui::ListControl personalList{538};
  ui::ListControl toAllList{540};
  ui::ListControl dictionary{570};

  // The names and subjects already taken into nameList and subjectList during the walk
  // now running: a repeat needs no lookup, as those lists only grow while a walk runs.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
  TextSet namesSeen, subjectsSeen;
  void ForgetSeen() {
    namesSeen = {};
    subjectsSeen = {};
  }
};

// The name a conference number is filed under: its conferenceNames entry, or the number's
// decimal text when CONTROL.DAT does not list that number.
std::string ConferenceName(const MessageLists& lists, int number);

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
