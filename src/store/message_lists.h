#pragma once
// The lists of a loaded database. The three shown ones are the main window's combo boxes;
// the others are storage only.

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
};

}  // namespace wm
