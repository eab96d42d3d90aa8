/*
 * Fills the settings record and path table with starting values, and checks beforehand that a home
 * directory leaves room for the paths built from it.
 */
#include "packets/settings_defaults.h"

#include "platform/dos/dos.h"

namespace wm {

namespace {

constexpr const char* kDefaultTails[] = {"QWK", "REP", "WORK", "BACKUPS", "DATABASE"};

}  // namespace

void SetSettingsDefaults(Settings& s) {
  s.currentHeader = {};
  s.controlInfo = {};
  std::memset(s.headerBlock, 0, sizeof s.headerBlock);
  s.backgroundColor = 0;
  s.messageColor = 15;
  s.quoteColor = 3;
  s.tagColor = 4;
  s.leftMargin = 8;
  s.rightMargin = 70;
  s.asciiMask.set("*.txt");
  s.databaseFile.set("MESSAGES.DAT");
  s.SetKind(DatabaseKind::Inbox);
  s.currentTagline.set("Wrenmail: Bicycle not included");
  s.taglineKeep = s.taglineSequence = s.taglineBestMatch = s.taglinePerConference = 0;
  s.taglineRandom = 1;
  s.spellWhileTyping = 0;
  s.spellWhenSending = 1;
  s.noTaglineGrab = s.noTaglineAsk = 0;
  s.currentNumber.set(1);
}

void SetDefaultPaths(PathTableRecord& p, std::string_view home) {
  // Entry counts from 1 and the tails from 0, so the tails must keep the order of the table's
  // first five fields.
  for (int k = 1; k <= 5; ++k) p.Entry(k).set(dos::FileSystem::Join(home, kDefaultTails[k - 1]));
  p.archiver.set("PKZIP");
  p.unarchiver.set("PKUNZIP");
  p.terminal.set("TELIX");
  p.editor.set("NOTEPAD useredit.txt");
  p.logFile.set(dos::FileSystem::Join(home, "WR.LOG"));
}

// set() cuts a long text silently, so the lengths are tested here on the joined paths. DATABASE
// with its separator takes 9 of the 67 characters, leaving 58 for home.
bool HomeDirFits(std::string_view home) {
  if (home.size() > PathText::capacity()) return false;
  for (const char* tail : kDefaultTails)
    if (dos::FileSystem::Join(home, tail).size() > PathText::capacity()) return false;
  return dos::FileSystem::Join(home, "WR.LOG").size() <= PathText::capacity();
}

}  // namespace wm
