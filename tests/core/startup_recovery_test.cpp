// A sort of the INBOX cut off by a crash between its renames is put right when the program
// next starts, before it reads WORK: every message shows its own long subject.
#include <gtest/gtest.h>

#include <filesystem>

#include "packets/qwk.h"
#include "store/folders.h"
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

namespace fsys = std::filesystem;

class StartUpRecovery : public WindowTest {
 protected:
  StartUpRecovery() {
    for (const char* d : {"QWK", "REP", "WORK", "BACKUPS"}) MakeDirs(Home(d));
    host.ConfirmLoads();
  }
};

TEST_F(StartUpRecovery, ASortCutOffBetweenItsRenamesIsFinishedOrUndoneBeforeTheLoad) {
  // Subjects in the reverse of the file's order, so the sort moves every message.
  std::vector<TestMessage> messages;
  std::vector<TestHeadersSection> sections;
  for (int k = 0; k < 6; ++k) {
    TestMessage m;
    m.to = "JOHN DOE";
    m.subject = std::string(1, static_cast<char>('F' - k)) + " subject";
    m.lines = {std::string(static_cast<std::size_t>(50 + 130 * (k % 3)), 'x')};
    messages.push_back(m);
    sections.push_back({k, {"Subject: " + m.subject + " whole, beyond its 25 characters"}, {}});
  }
  const std::string work = Home("WORK");
  WriteFile(Home("WORK/CONTROL.DAT"), ControlDat({}));
  WriteFile(Home("WORK/MESSAGES.DAT"), MessageFile(messages));
  WriteFile(Home("WORK/HEADERS.DAT"), HeadersDat(messages, sections));
  // WORK as a crash before each rename of the sort would leave it.
  dos::FileSystem fs(work);
  std::vector<std::string> crashes;
  fs.SetRenameFault([&](std::string_view, std::string_view) {
    const std::string copy = Home("crash" + std::to_string(crashes.size()));
    fsys::copy(work, copy, fsys::copy_options::recursive);
    crashes.push_back(copy);
    return 0;
  });
  PackOptions bySubject;
  bySubject.sortBy = SortField::Subject;
  ASSERT_EQ(PackDatabase(fs, work, "MESSAGES.DAT", true, bySubject), PackResult::Packed);
  fs.SetRenameFault(nullptr);
  ASSERT_GE(crashes.size(), 3u);
  for (const std::string& crash : crashes) {
    SCOPED_TRACE(crash);
    fsys::remove_all(work);
    fsys::copy(crash, work, fsys::copy_options::recursive);
    window = std::make_unique<MainWindow>(host, Home());
    host.ExpectMessage("No welcome file found!");
    host.ExpectDialog("INFO", headless::PressOk());
    StartUp();
    const LoadedDatabase& db = W().Parts().store.State();
    ASSERT_EQ(db.messageCount, 6);
    const std::string file = ReadFile(Home("WORK/MESSAGES.DAT"));
    const ui::ListControl& offsets = W().Shared().lists.offsetList;
    for (int i = 0; i < offsets.Count(); ++i) {
      const auto offset = static_cast<std::uint32_t>(std::stoul(offsets.TextCopy(i)));
      const std::string cut = TrimRight(file.substr(offset + 71, 25));
      EXPECT_EQ(std::string(db.longFields.Find(offset).subject),
                cut + " whole, beyond its 25 characters")
          << "the message at " << offset;
    }
    EXPECT_TRUE(host.Unused().empty());
  }
}

}  // namespace
}  // namespace wm::testing
