// The word list wr.spl as the build made it from the system's word list, and a first start
// that brings it into a fresh home: an ordinary reply is stopped only at its misspellings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/line_file.h"
#include "compose/spell_dialog.h"
#include "compose/spelling.h"
#include "support/test_home.h"
#include "word_list.h"

namespace wm::testing {
namespace {

// A missing file is recorded as a failure but the test goes on with an empty string, so a caller
// that needs the bytes has to check for that.
std::string BuiltWordFile() {
  std::string path = WRENMAIL_DICTIONARY;
  EXPECT_TRUE(FileExists(path)) << path;
  return FileExists(path) ? ReadFile(path) : std::string();
}

TEST(WordFile, KeepsWordsOfLettersAndApostrophesInCapitalsOnce) {
  // Words with a digit or an accented letter are dropped whole, not trimmed: R2D2 and both UTF-8
  // words are gone. "the" and "The" become one entry, "abbey" loses its carriage return, and the
  // result is sorted although the input is not.
  EXPECT_EQ(dictionary::MakeWordFile("the\nThe\ncaf\xc3\xa9\nR2D2\ndon't\npolish\nPolish\n\n"
                                     "Asunci\xc3\xb3n's\nabbey\r\nzoo"),
            "ABBEY\r\nDON'T\r\nPOLISH\r\nTHE\r\nZOO\r\n");
  EXPECT_EQ(dictionary::MakeWordFile(""), "");
}

TEST(WordFile, TheBuiltListIsAboutAHundredThousandWordsInTheDictionarysOrder) {
  std::string bytes = BuiltWordFile();
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
  std::vector<std::string> words = ParseLineFile(bytes);
  EXPECT_GT(words.size(), 90000u);
  EXPECT_LT(words.size(), 110000u);
  // ASSERT stops at the first bad word, where EXPECT could report thousands.
  for (std::size_t i = 0; i < words.size(); ++i) {
    ASSERT_FALSE(words[i].empty()) << i;
    for (char c : words[i]) {
      ASSERT_TRUE((c >= 'A' && c <= 'Z') || c == '\'') << words[i];
    }
    if (i > 0) {
      // Strictly less, so this rules out duplicates as well as a wrong order.
      ASSERT_LT(ui::CompareNoCase(words[i - 1], words[i]), 0) << words[i];
    }
  }
  ui::ListControl dictionary(0);
  FillDictionary(dictionary, bytes);
  // The list holds capitals only, so these also show that case and surrounding quotes don't matter
  // to the lookup.
  for (const char* known : {"the", "don't", "'quoted'", "bicycle", "weekend", "Mary"})
    EXPECT_TRUE(IsKnownWord(dictionary, known)) << known;
}

// A fresh home, started with the data directory as the build made it.
class FirstStart : public ::testing::Test {
 protected:
  // Only the tagline file is written beforehand; the word list is left out so that the start-up
  // has to fetch it.
  FirstStart() {
    std::string dataDir(WRENMAIL_DICTIONARY);
    // Cuts the file name off: "/b/data/wr.spl" becomes "/b/data".
    dataDir.resize(dataDir.rfind('/'));
    WriteFile(home / "wr.tag", std::string(kTestTagline) + "\r\n");
    host.ConfirmLoads();
    host.AlwaysDialog("ABOUT", headless::PressOk());  // every start shows the About box
    window = std::make_unique<MainWindow>(host, home.Path(), ProgramPaths{"", dataDir});
    window->Resized(712, 474, false);
    window->SetUp();
  }
  TempDir home;
  headless::ScriptedHost host;
  std::unique_ptr<MainWindow> window;
};

// The message and the three dialogs are scripted before the button is clicked, because the whole
// check runs inside that click. The dialog steps fill local vectors by reference, which are
// compared afterwards.
TEST_F(FirstStart, CopiesTheWordListAndStopsOnlyAtTheMisspellings) {
  EXPECT_EQ(ReadFile(home / "wr.spl"), BuiltWordFile());
  EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
  window->Shared().edit.SetText(
      "Hello Mary,\r\n"
      "I read your message about the bicycle trip to the coast. It sounds like a\r\n"
      "wonderfl weekend, and I would like to come along next time if the\r\n"
      "wheather is good. My brother has an old bike that I could borow for the\r\n"
      "ride. Let me know what you think!\r\n");
  window->Parts().display.ShowEditBox();
  host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::Yes);
  std::vector<std::string> stopped;
  std::vector<std::string> suggested;
  for (int i = 0; i < 3; ++i)
    host.ExpectDialog("SPELL", [&](ui::Dialog& d) {
      stopped.push_back(d.Text(spell_dialog::kWord).Text());
      ui::ListControl& list = d.List(spell_dialog::kSuggestions);
      // The word was added just above, so the size is 1 only at the first stop. There a suggestion
      // is taken; the other two stops are just closed with OK.
      if (stopped.size() == 1) {
        for (int k = 0; k < list.Count(); ++k) suggested.push_back(list.TextCopy(k));
        list.Select(list.FindPrefix("WONDERFUL"));
        EXPECT_GE(list.Selection(), 0);
        d.Command(spell_dialog::kUse);
      }
      d.Command(ui::kDialogOk);
    });
  window->ButtonClicked(ids::kSpellButton);
  // The stops come in text order and in capitals, and no correctly spelled word, such as "Mary" or
  // "bike", is among them.
  EXPECT_EQ(stopped, (std::vector<std::string>{"WONDERFL", "WHEATHER", "BOROW"}));
  EXPECT_EQ(suggested.size(), 9u);
  // The suggestion was picked as WONDERFUL, yet it goes into the text in lower case like the word
  // it replaces.
  EXPECT_NE(window->Shared().edit.Text().find("\r\nwonderful weekend, and"), std::string::npos);
  // This fixture has no TearDown that looks for leftover steps, so the test does it; a dialog that
  // never opened would show up here.
  EXPECT_TRUE(host.Unused().empty());
}

}  // namespace
}  // namespace wm::testing
