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
  // 37 is odd, so any 256 values of i in a row give every byte value once; zeros, tabs and line
  // ends are all among them.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
  for (const std::string& bytes : {std::string(), binary, std::string(5'000'000, 'x')}) {
    for (const std::string& name : names) WriteFile(Home(name), bytes);
    // Cleared each round, so that nothing kept from the round before can pass for the result of
    // this load.
    W().choices = {};
    W().LoadDialogChoices();
    EXPECT_EQ(W().choices.twits, TwitFilter{}) << bytes.size();
    EXPECT_TRUE(W().choices.routes.empty()) << bytes.size();
    EXPECT_EQ(W().choices.internet, InternetFields{}) << bytes.size();
    EXPECT_EQ(W().choices.sounds, DefaultSoundSwitches()) << bytes.size();
  }
  for (const std::string& name : names) std::remove(Home(name).c_str());
  W().LoadDialogChoices();
  EXPECT_EQ(W().choices.sounds, DefaultSoundSwitches());
}

TEST_F(Choices, AFileOverTheLimitLosesItsCutLastLineOnly) {
  std::string rules;
  int lines = 0;
  // Goes at least 100 bytes past the limit, which is more than one line, so whole lines are lost
  // besides the one that is cut.
  while (rules.size() < kRecordFileLimit + 100) {
    // The running number in the folder name identifies the line; the conference number starts
    // again after 999.
    rules += "MYBBS\t" + std::to_string(lines % 1000) + "\tFolder number " + std::to_string(lines) +
             "\r\n";
    ++lines;
  }
  WriteFile(Home("wr.rte"), rules);
  W().LoadDialogChoices();
  // Asserted, because back() on an empty list is undefined.
  ASSERT_FALSE(W().choices.routes.empty());
  EXPECT_LT(W().choices.routes.size(), static_cast<std::size_t>(lines));
  const RouteRule& last = W().choices.routes.back();
  // Rules are numbered from 0, so with 5 loaded the last must be number 4. A gap before it, or a
  // cut line kept with a shortened number, would break the match.
  EXPECT_EQ(last.folder, "Folder number " + std::to_string(W().choices.routes.size() - 1));
}

TEST_F(Choices, SavedChoicesLoadBack) {
  AddTwit(W().choices.twits, TwitField::Subject, "spam");
  W().choices.routes = {{"MYBBS", "*", "All"}};
  W().choices.internet[1] = {true, "Re: news"};
  W().choices.sounds.allOn = false;
  W().SaveTwitFilter();
  W().SaveRouterRules();
  W().SaveInternetFields();
  W().SaveSoundSwitches();
  DialogChoices saved = W().choices;
  // Emptied after the copy is taken, so what is compared can only have come from the four files.
  W().choices = {};
  W().LoadDialogChoices();
  EXPECT_EQ(W().choices.twits, saved.twits);
  EXPECT_EQ(W().choices.routes, saved.routes);
  EXPECT_EQ(W().choices.internet, saved.internet);
  EXPECT_EQ(W().choices.sounds, saved.sounds);
}

}  // namespace
}  // namespace wm::testing
