// The files of the dialogs' lasting choices read at set-up: missing, empty, binary or
// over-long, each gives what it can and never stops the program.
#include "store/text_records.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

using Choices = StoreTest;

TEST_F(Choices, OddFilesGiveTheDefaults) {
  const std::string names[] = {"wr.twt", "wr.rte", "wr.int", "wr.snd"};
  std::string binary;
  // 37 is odd, so the sequence 0, 37, 74 and so on passes through all 256 byte values, NUL, tab
  // and line ends among them, 16 times each.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
  for (const std::string& bytes : {std::string(), binary, std::string(5'000'000, 'x')}) {
    for (const std::string& name : names) WriteFile(Home(name), bytes);
    // The same window reads every round, so each read must give the defaults again by itself.
    ReadChoiceFiles(W());
    EXPECT_EQ(W().Parts().store.Twits(), TwitFilter{}) << bytes.size();
    EXPECT_TRUE(W().Parts().store.RouteRules().empty()) << bytes.size();
    EXPECT_EQ(W().Parts().compose.Internet(), InternetFields{}) << bytes.size();
    EXPECT_EQ(W().Parts().sounds.Switches(), DefaultSoundSwitches()) << bytes.size();
  }
  for (const std::string& name : names) std::remove(Home(name).c_str());
  ReadChoiceFiles(W());
  EXPECT_EQ(W().Parts().sounds.Switches(), DefaultSoundSwitches());
}

TEST_F(Choices, AFileOverTheLimitLosesItsCutLastLineOnly) {
  std::string rules;
  int lines = 0;
  // The extra 100 bytes make sure that the limit falls before the end of the text, whatever its
  // exact value.
  while (rules.size() < kRecordFileLimit + 100) {
    // The folder name carries the full line number, counted from 0, while the middle field starts
    // again after 999.
    rules += "MYBBS\t" + std::to_string(lines % 1000) + "\tFolder number " + std::to_string(lines) +
             "\r\n";
    ++lines;
  }
  WriteFile(Home("wr.rte"), rules);
  ReadChoiceFiles(W());
  // Asserted because back() on an empty vector is undefined.
  ASSERT_FALSE(W().Parts().store.RouteRules().empty());
  EXPECT_LT(W().Parts().store.RouteRules().size(), static_cast<std::size_t>(lines));
  const RouteRule& last = W().Parts().store.RouteRules().back();
  // With N rules kept, the last must be number N - 1. A cut line taken as a rule would show here
  // as a shortened number or name.
  EXPECT_EQ(last.folder,
            "Folder number " + std::to_string(W().Parts().store.RouteRules().size() - 1));
}

TEST_F(Choices, SavedChoicesLoadBack) {
  TwitFilter twits;
  AddTwit(twits, TwitField::Subject, "spam");
  const std::vector<RouteRule> routes = {{"MYBBS", "*", "All"}};
  InternetFields internet;
  internet[1] = {true, "Re: news"};
  SoundSwitches sounds = DefaultSoundSwitches();
  sounds.allOn = false;
  // These four setters write their files themselves; no separate save is called before the second
  // window reads them.
  W().Parts().store.ApplyTwitFilter(twits);
  W().Parts().store.SetRouteRules(routes);
  W().Parts().compose.SetInternet(internet);
  W().Parts().sounds.SetSwitches(sounds);
  // A second start in the same home directory reads them back.
  MainWindow again(host, Home());
  // Set by hand because SetUp is not called on this window, and ReadChoiceFiles needs to know the
  // directory.
  again.Shared().settings.homeDir.set(Home());
  ReadChoiceFiles(again);
  EXPECT_EQ(again.Parts().store.Twits(), twits);
  EXPECT_EQ(again.Parts().store.RouteRules(), routes);
  EXPECT_EQ(again.Parts().compose.Internet(), internet);
  EXPECT_EQ(again.Parts().sounds.Switches(), sounds);
}

}  // namespace
}  // namespace wm::testing
