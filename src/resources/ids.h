#pragma once
// The ids by which the menu, the command table and the controls address each other.

namespace wm {

// The main window's child controls, its timer, and the buttons of its button bar.
namespace ids {
constexpr int kEditBox = 601;
constexpr int kTimerClock = 497;

constexpr int kNextButton = 501, kPreviousButton = 502, kQuoteButton = 503, kClearButton = 504,
              kSendButton = 505, kDatabaseButton = 512, kDeleteButton = 506, kStealButton = 509,
              kSearchButton = 513, kResultsButton = 510, kSpellButton = 508, kPhoneButton = 507,
              kExitButton = 511;
constexpr int kPersonalButton = 580, kAllButton = 581, kOtherButton = 582;

// The shown combo boxes and the hidden lists of a loaded database.
constexpr int kDatabaseList = 539, kDbConferenceList = 532, kSummaryList = 534;
constexpr int kConferenceNames = 530, kConferenceNumbers = 531, kDbConferenceOffsets = 533,
              kOffsetList = 535, kNameList = 536, kSubjectList = 537, kPersonalList = 538,
              kToAllList = 540, kDictionary = 570;
}  // namespace ids

// The items of the menu "MENU_1".
namespace menu {
// File
constexpr int kOpenQwk = 101, kSaveRep = 106, kImportAscii = 102, kExportAscii = 103,
              kPrintBuffer = 104, kExit = 105;
// File: the boards packets are fetched from and reply packets sent to
constexpr int kBoards = 107, kFetch = 108, kSendReplies = 109;
// Edit
constexpr int kUndo = 203, kCut = 204, kCopy = 205, kPaste = 206, kSelectAll = 207;
// View
constexpr int kWelcome = 252, kBulletins = 253, kNews = 257, kNewFiles = 254, kGoodbye = 255,
              kPacketInfo = 250, kCharacterPicker = 251, kPhoneList = 256, kColorText = 258,
              kEditBoxView = 259;
// View: the switches (kludge lines shown or hidden, the thread view, HEADERS.DAT in replies)
constexpr int kKludgeLines = 260, kThreadView = 261, kReplyHeaders = 262;
// View: long lines wrapped, heart and pipe codes obeyed
constexpr int kWrapLines = 263, kHeartCodes = 264, kPipeCodes = 265;
// Messages
constexpr int kPersonal = 401, kAll = 402, kOther = 403, kSearchQuery = 201, kResults = 202,
              kForward = 408, kInternet = 407, kFirstMessage = 404, kLastMessage = 405,
              kMessageListBox = 406;
// Messages: read marks, polls and votes
constexpr int kNextUnread = 409, kMarkUnread = 410, kMarkConferenceRead = 411, kVote = 412,
              kUpVote = 413, kDownVote = 414;
// Conferences
constexpr int kRoute = 505, kSelectConferences = 501, kFirstConference = 502, kLastConference = 503,
              kConferenceListBox = 504;
// Database
constexpr int kDatabaseManager = 601, kPack = 605, kFirstDatabase = 602, kLastDatabase = 603,
              kDatabaseListBox = 604;
// Setup
constexpr int kPaths = 701, kSystem = 702, kSounds = 703, kTaglines = 704, kTwits = 705,
              kSpelling = 706, kColors = 707;
// Setup: replies to a UTF-8 message written in UTF-8 (kept in wrview.cfg)
constexpr int kUtf8Replies = 708;
// Run
constexpr int kCalendar = 801, kFileManager = 802, kProgramManager = 803, kNotepad = 804,
              kCalculator = 805, kTaskManager = 806, kControlPanel = 807, kUserTelecom = 810,
              kUserEditor = 811, kItem3 = 812;
// Help (Manual: the manual in the help window, at the section of what is shown)
constexpr int kHelpIndex = 901, kWriteHelp = 903, kAbout = 902, kManual = 904;
}  // namespace menu

}  // namespace wm
