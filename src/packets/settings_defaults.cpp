#include "packets/settings_defaults.h"

#include "platform/dos/dos.h"

namespace wm {

namespace {

constexpr const char* kDefaultTails[] = {"QWK", "REP", "WORK", "BACKUPS", "DATABASE"};

}  // namespace

void SetSettingsDefaults(Settings& s) {
  s.CurrentHeader = {};
  s.ControlInfo = {};
  std::memset(s.HeaderBlock, 0, sizeof s.HeaderBlock);
  s.BackgroundColor = 0;
  s.MessageColor = 15;
  s.QuoteColor = 3;
  s.TagColor = 4;
  s.LeftMargin = 8;
  s.RightMargin = 70;
  s.AsciiMask.set("*.txt");
  s.DatabaseFile.set("MESSAGES.DAT");
  s.SetKind(DatabaseKind::Inbox);
  s.CurrentTagline.set("Wrenmail: Bicycle not included");
  s.TaglineKeep = s.TaglineSequence = s.TaglineBestMatch = s.TaglinePerConference = 0;
  s.TaglineRandom = 1;
  s.SpellWhileTyping = 0;
  s.SpellWhenSending = 1;
  s.NoTaglineGrab = s.NoTaglineAsk = 0;
  s.CurrentNumber.set(1);
}

void SetDefaultPaths(PathTableRecord& p, std::string_view home) {
  for (int k = 1; k <= 5; ++k) p.Entry(k).set(dos::FileSystem::Join(home, kDefaultTails[k - 1]));
  p.Archiver.set("PKZIP");
  p.Unarchiver.set("PKUNZIP");
  p.Terminal.set("TELIX");
  p.Editor.set("NOTEPAD useredit.txt");
  p.LogFile.set(dos::FileSystem::Join(home, "WR.LOG"));
}

bool HomeDirFits(std::string_view home) {
  if (home.size() > PathText::capacity()) return false;
  for (const char* tail : kDefaultTails)
    if (dos::FileSystem::Join(home, tail).size() > PathText::capacity()) return false;
  return dos::FileSystem::Join(home, "WR.LOG").size() <= PathText::capacity();
}

}  // namespace wm
