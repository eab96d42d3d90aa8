// The Internet fields: wr.int read back and its odd forms, and the "Name: value" lines at
// the top of a reply written to the OUTBOX.
#include "compose/internet_dialog.h"
#include "compose/internet_fields.h"
#include "compose/send_dialog.h"
#include "packets/qwk.h"
#include "store/message_scanner.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

// The text must keep fields whose box is off as well as those whose box is on, or the dialog would
// lose what was typed there. The 34 characters compared are the 25 of the first line with its
// break and the 9 of "Subject:" and its tab: a field never set has a line too.
TEST(InternetFile, ReadsBackAsWrittenAndCopesWithOddFiles) {
  InternetFields f;
  f[0] = {true, "jane@example.org"};
  f[2] = {false, "comp.mail.offline"};
  f[7] = {true, "world"};
  const std::string text = InternetFieldsText(f);
  EXPECT_EQ(text.substr(0, 34), "TO:\tOn\tjane@example.org\r\nSubject:\t");
  EXPECT_EQ(ParseInternetFields(text), f);
  struct Case {
    const char* name;
    std::string bytes;
    // What each input must give, where {} is every box off and every value empty. A name not known
    // is passed over, "on" counts in small letters and without a value, and a value of 300
    // characters is cut to 200.
    InternetFields expected;
  } cases[] = {
      {"empty", "", {}},
      {"binary", std::string("\0\x01\x02\xFF", 4), {}},
      {"unknown-name", "Cc:\tOn\tx\r\n", {}},
      {"no-value", "Keywords:\ton\r\n",
       [] {
         InternetFields k;
         k[6].used = true;
         return k;
       }()},
      {"over-long", "TO:\tOn\t" + std::string(300, 'a'),
       [] {
         InternetFields k;
         k[0] = {true, std::string(200, 'a')};
         return k;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInternetFields(c.bytes), c.expected) << c.name;
}

TEST(InternetLines, OnlyTheFieldsWhoseBoxIsOnThenOneEmptyLine) {
  InternetFields f;
  // With no box on there is not even the empty line, so such a message starts with its own text.
  EXPECT_TRUE(InternetHeaderLines(f).empty());
  // The blanks at the end are dropped from the line written. Field 5 shows the other edge: its box
  // is on with no value, and it still gets its line, "Summary: ".
  f[0] = {true, "jane@example.org  "};
  f[1] = {false, "not used"};
  f[4] = {true, "poster"};
  f[5] = {true, ""};
  EXPECT_EQ(
      InternetHeaderLines(f),
      (std::vector<std::string>{"To: jane@example.org", "Followup-To: poster", "Summary: ", ""}));
}

class InternetReply : public StoreTest {
 protected:
  // The board's name must be in place before a reply is sent: SendText reads the outbox back as
  // MYBBS.MSG.
  InternetReply() {
    W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
    W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
    W().Shared().settings.currentTagline.set("Wrenmail: tested");
    Conferences({{"0", "Main"}});
  }
  // Sends the text as a reply through the Send button and its dialog, then scans the outbox and
  // returns the message text found there. Each message scanned overwrites the one before, so after
  // several sends the last one is returned.
  std::string SendText(const std::string& typed) {
    W().Shared().edit.SetText(typed);
    host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
      d.List(send_dialog::kTo).SetEditText("INTERNET GATE");
      d.Command(ui::kDialogOk);
    });
    W().ButtonClicked(ids::kSendButton);
    std::string outbox = ReadFile(Work("MYBBS.MSG"));
    std::string text;
    MemorySource source(outbox);
    ScanCallbacks callbacks;
    callbacks.readText = true;
    callbacks.message = [&](const ScannedMessage& m) { text = std::string(m.text); };
    ScanMessages(source, false, callbacks);
    return text;
  }
};

TEST_F(InternetReply, TheFieldsStandAtTheTopOfTheTextWrittenToTheOutbox) {
  {
    InternetFields fields;
    fields[0] = {true, "jane@example.org"};
    fields[2] = {true, "comp.mail.offline"};
    fields[3] = {false, "<123@x>"};
    UseInternet(W(), fields);
  }
  std::string text = SendText("Hello net.");
  // 0xE3 ends a line in QWK text. The two in a row are the end of the last field and the empty
  // line that parts the fields from the text typed.
  const std::string top =
      "To: jane@example.org\xE3Newsgroups: comp.mail.offline\xE3\xE3Hello net.\xE3";
  // Compared at its beginning only, since more can follow the typed text, such as the tagline.
  EXPECT_EQ(text.substr(0, top.size()), top);
  EXPECT_EQ(text.find("<123@x>"), std::string::npos);
}

TEST_F(InternetReply, WithNoBoxOnTheTextIsAsTyped) {
  {
    InternetFields fields;
    fields[0] = {false, "jane@example.org"};
    UseInternet(W(), fields);
  }
  std::string text = SendText("Hello board.");
  // The 12 characters typed and their line end: neither a field nor an empty line stands before
  // them.
  EXPECT_EQ(text.substr(0, 13), "Hello board.\xE3");
}

TEST_F(InternetReply, TheDialogRemembersItsFieldsInWrIntAndTheReplyCarriesThem) {
  host.ExpectDialog("INTERNET", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(internet_dialog::Field(0)).Text(), "");
    d.Button(internet_dialog::CheckBox(0)).SetChecked(true);
    d.Text(internet_dialog::Field(0)).SetText("jane@example.org");
    d.Text(internet_dialog::Field(6)).SetText("offline mail");  // its box stays off
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kInternet);
  EXPECT_EQ(ReadFile(Home("wr.int")).substr(0, 25), "TO:\tOn\tjane@example.org\r\n");
  // Opened again: as left; Cancel changes nothing.
  host.ExpectDialog("INTERNET", [](ui::Dialog& d) {
    EXPECT_TRUE(d.Button(internet_dialog::CheckBox(0)).Checked());
    EXPECT_EQ(d.Text(internet_dialog::Field(0)).Text(), "jane@example.org");
    EXPECT_FALSE(d.Button(internet_dialog::CheckBox(6)).Checked());
    EXPECT_EQ(d.Text(internet_dialog::Field(6)).Text(), "offline mail");
    d.Text(internet_dialog::Field(0)).SetText("changed@example.org");
    d.Command(ui::kDialogCancel);
  });
  W().Command(menu::kInternet);
  // The next start reads them back.
  ReadChoiceFiles(W());
  EXPECT_EQ(W().Parts().compose.Internet()[0].value, "jane@example.org");
  std::string text = SendText("Hi.");
  // 20 characters of the field line, two line ends, "Hi." and its own line end make 26. The value
  // kept for field 6 stays out, because its box is off.
  EXPECT_EQ(text.substr(0, 26), "To: jane@example.org\xE3\xE3Hi.\xE3");
}

}  // namespace
}  // namespace wm::testing
