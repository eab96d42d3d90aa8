// A message written in UTF-8 answered in the DOS character set: its text made code page 437
// when it is quoted into a reply and when a tagline is taken from it; a message in the DOS
// set quoted byte for byte as before.
#include <gtest/gtest.h>

#include "compose/taglines_dialog.h"
#include "packets/qwk.h"
#include "platform/ui/cp437.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

// A code point as UTF-8 bytes.
std::string Utf8(char32_t c) {
  std::string out;
  ui::AppendUtf8(out, c);
  return out;
}

TEST(Utf8ToCp437, Cases) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"ascii-line-ends-tabs-kludges", "a\r\nb\tc\x01PID: x\rd\ne\x7F",
       "a\r\nb\tc\x01PID: x\rd\ne\x7F"},
      {"accented-letters",
       "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e \xC3\x84\xC3\x96\xC3\x9C\xC3\xB1",
       "Caf\x82 cr\x8Ame br\x96l\x82"
       "e \x8E\x99\x9A\xA4"},
      {"single-frame", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\xE2\x94\x82\xE2\x94\x94\xE2\x94\x98",
       "\xDA\xC4\xBF\xB3\xC0\xD9"},
      {"double-frame-and-joints", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x95\xAC\xE2\x94\xBC",
       "\xC9\xCD\xBB\xCE\xC5"},
      {"shades-and-blocks", "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88\xE2\x96\xA0",
       "\xB0\xB1\xB2\xDB\xFE"},
      {"typographic-quotes", "\xE2\x80\x98one\xE2\x80\x99 \xE2\x80\x9Ctwo\xE2\x80\x9D \xE2\x80\x9E",
       "'one' \"two\" \""},
      {"dashes-and-minus",
       "a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c\xE2\x88\x92"
       "d",
       "a-b-c-d"},
      {"ellipsis", "wait\xE2\x80\xA6", "wait..."},
      {"no-break-and-wide-blanks",
       "1\xC2\xA0"
       "2\xE2\x80\x83"
       "3\xE2\x80\xAF"
       "4",
       "1 2 3 4"},
      {"look-alikes-beta-and-ohm", "\xCE\xB2\xE2\x84\xA6\xC3\x9F\xCE\xA9", "\xE1\xEA\xE1\xEA"},
      {"greek-and-signs", "\xCE\xB1\xCF\x83 \xC2\xB1\xC2\xB0\xC2\xBD\xC2\xA3",
       "\xE0\xE5 \xF1\xF8\xAB\x9C"},
      // 0xE3 ends a line in a packet.
      {"pi-is-no-line-end", "2\xCF\x80r", "2pir"},
      {"plain-letters-for-the-rest",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA \xC3\x98rsted \xC3\x83",
       "L\xA2"
       "dz Orsted A"},
      {"two-letter-stand-ins",
       "\xC5\x93uvre \xE2\x82\xAC"
       "5 \xE2\x84\xA2 \xC2\xA9",
       "oeuvre EUR5 TM (C)"},
      {"emoji-of-four-bytes", "ok \xF0\x9F\x98\x80!", "ok ?!"},
      {"emoji-style-selector-and-bom-show-nothing", "\xEF\xBB\xBFHi \xE2\x9D\xA4\xEF\xB8\x8F",
       "Hi ?"},
      {"cjk-is-a-question-mark", "\xE6\x97\xA5\xE6\x9C\xAC", "??"},
      // The code page draws these on control bytes; written as those bytes they would be an
      // escape, a line break or an end of file.
      {"arrows-not-escape-or-eof",
       "\xE2\x86\x90 \xE2\x86\x92 \xE2\x86\x91 \xE2\x86\x93 \xE2\x86\x94", "<- -> ^ v <->"},
      {"bullet-and-circle", "\xE2\x80\xA2 \xE2\x97\x8B", "\xF9 o"},
      {"note-and-faces-not-cr-or-kludge", "\xE2\x99\xAA\xE2\x98\xBA\xE2\x97\x99", "???"},
      {"stray-continuation-and-ff",
       "a\x80"
       "b\xFF"
       "c",
       "a?b?c"},
      {"overlong-slash", "\xC0\xAF", "??"},
      {"encoded-surrogate", "\xED\xA0\x80", "???"},
      {"past-the-last-code-point", "\xF4\x90\x80\x80", "????"},
      {"lead-byte-before-ascii",
       "\xC3"
       "A",
       "?A"},
      {"cut-two-byte-at-end", "caf\xC3", "caf?"},
      {"cut-three-byte-at-end", "x\xE2\x94", "x??"},
      {"cut-four-byte-at-end", "x\xF0\x9F\x98", "x???"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Utf8ToCp437(c.utf8), c.cp437) << c.name;
}

// Every glyph of the code page written as UTF-8 comes back as its byte, but for the control
// bytes (never made from a character), pi (0xE3 is a packet's line end) and the no-break
// space (a plain blank).
TEST(Utf8ToCp437, EveryGlyphOfTheCodePageIsItsByte) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const std::string got = ui::Utf8ToCp437(Utf8(ui::Cp437Glyph(byte)));
    if (b < 0x7F && (b == 0 || b >= 0x20)) {  // ASCII, NUL too
      EXPECT_EQ(got, std::string(1, static_cast<char>(b))) << b;
    } else if (b == 0xFF) {
      EXPECT_EQ(got, " ");
    } else if (b == 0xE3) {
      EXPECT_EQ(got, "pi");
    } else if (b < 0x20 || b == 0x7F) {
      for (char out : got)
        EXPECT_FALSE(static_cast<unsigned char>(out) < 0x20 || out == 0x7F) << b << " " << got;
    } else {
      EXPECT_EQ(got, std::string(1, static_cast<char>(b))) << b;
    }
    EXPECT_EQ(ui::Cp437Byte(ui::Cp437Glyph(byte)), byte) << b;
  }
  EXPECT_EQ(ui::Cp437Byte(0x1F600), std::nullopt);
  EXPECT_EQ(ui::Cp437Byte(0x0152), std::nullopt);
}

TEST(Utf8ToCp437, DosTextIsLeftAsItIs) {
  const std::string dos = "\xC9\xCD\xBB caf\x82 \xE2\x80\x94";
  EXPECT_EQ(ui::AsCp437(dos, ui::TextEncoding::Cp437), dos);
  EXPECT_EQ(ui::AsCp437("\xE2\x80\x94", ui::TextEncoding::Utf8), "-");
}

// ---- through the main window ----

// Edit box lines as a packet's text holds them: each CR LF a 0xE3.
std::string QwkLines(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\xE3");
  return text;
}

// Bytes that read as UTF-8 but are DOS text in a message not marked UTF-8.
const std::string kDosText = "\xC9\xCD\xBB caf\x82 \xE2\x80\x94 \xC3\xA9";
const std::string kMark = "\xE2\x96\xA0";  // the black square, 0xFE in the DOS set

class Utf8Reply : public StoreTest {
 protected:
  Utf8Reply() {
    W().Resized(1200, 474, false);
    W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
    W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
    W().Shared().settings.currentTagline.set("tested");
    W().Shared().settings.noTaglineGrab = 1;
    WriteFile(Home("wr.tag"), "Old one\r\n");
    Conferences({{"0", "Main"}});
  }

  // 1: UTF-8 (by HEADERS.DAT), from "Élise Dupont"; 2: DOS text, no section.
  void LoadPacket(const std::vector<std::string>& utf8Lines) {
    TestMessage utf8, dos;
    utf8.from = "\xC3\x89lise Dupont";
    utf8.subject = "Cr\xC3\xA8me";
    utf8.lines = utf8Lines;
    dos.from = "MARY SMITH";
    dos.lines = {kDosText};
    messages = {utf8, dos};
    WriteFile(Work("HEADERS.DAT"), HeadersDat(messages, {{0, {"Utf8 = true"}, {}}}));
    LoadInbox(MessageFile(messages));
  }

  void QuoteAll() {
    W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
    W().ButtonClicked(ids::kQuoteButton);
  }
  // The text of the first reply in the OUTBOX, its lines ended by 0xE3.
  std::string SendAndReadReply() {
    host.ExpectDialog("MESSAGE", [](ui::Dialog& d) { d.Command(ui::kDialogOk); });
    W().ButtonClicked(ids::kSendButton);
    const std::string outbox = ReadFile(Work("MYBBS.MSG"));
    EXPECT_GE(outbox.size(), 3u * kBlockSize);
    if (outbox.size() < 3u * kBlockSize) return {};
    return outbox.substr(2 * kBlockSize);
  }

  std::vector<TestMessage> messages;
};

TEST_F(Utf8Reply, QuotingAUtf8MessageWritesTheReplyInTheDosSet) {
  LoadPacket(
      {"Caf\xC3\xA9 \xE2\x80\x9C"
       "br\xC3\xBBl\xC3\xA9"
       "e\xE2\x80\x9D \xE2\x80\x94 yes\xE2\x80\xA6",
       "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xF0\x9F\x98\x80 \xCF\x80"});
  Show(1);
  ASSERT_EQ(W().Shared().edit.Encoding(), ui::TextEncoding::Utf8);
  QuoteAll();
  // "É" is 0x90 in the DOS set, so the initials are one character of it, not half of two bytes.
  const std::string quoted =
      "\x90"
      "D> Caf\x82 \"br\x96l\x82"
      "e\" - yes...\r\n"
      "\x90"
      "D> \xDA\xC4\xBF ? pi\r\n"
      "\x90"
      "D> \r\n\r\n";
  EXPECT_EQ(W().Shared().edit.Encoding(), ui::TextEncoding::Cp437);
  EXPECT_EQ(W().Shared().edit.Text(), quoted);
  // The reply is sent as it reads; its header still names the author as the board does.
  const std::string text = SendAndReadReply();
  EXPECT_TRUE(text.starts_with(QwkLines(quoted))) << ::testing::PrintToString(text.substr(0, 80));
  const std::string outbox = ReadFile(Work("MYBBS.MSG"));
  EXPECT_EQ(outbox.substr(kBlockSize + 21, 13), "\xC3\x89lise Dupont");
}

TEST_F(Utf8Reply, QuotingPartOfAUtf8MessageConvertsThatPart) {
  LoadPacket({"Caf\xC3\xA9 cr\xC3\xA8me"});
  Show(1);
  W().Shared().edit.SetSelection(3, 11);  // "\xC3\xA9 cr\xC3\xA8m", whole characters
  W().ButtonClicked(ids::kQuoteButton);
  EXPECT_EQ(W().Shared().edit.Text(),
            "\x90"
            "D> \x82 cr\x8Am\r\n\r\n");
}

TEST_F(Utf8Reply, QuotingADosMessageIsByteForByte) {
  LoadPacket({"unused"});
  Show(2);
  ASSERT_EQ(W().Shared().edit.Encoding(), ui::TextEncoding::Cp437);
  QuoteAll();
  EXPECT_EQ(W().Shared().edit.Text(), "MS> " + kDosText + "\r\nMS> \r\n\r\n");
  const std::string sent = QwkLines(W().Shared().edit.Text());
  const std::string text = SendAndReadReply();
  EXPECT_TRUE(text.starts_with(sent)) << ::testing::PrintToString(text);
}

TEST_F(Utf8Reply, TaglineStolenFromAUtf8MessageLandsInWrTagInTheDosSet) {
  LoadPacket(
      {"Cr\xC3\xA8me \xE2\x80\x9C"
       "br\xC3\xBBl\xC3\xA9"
       "e\xE2\x80\x9D\xE2\x80\xA6 \xF0\x9F\x8D\xAE"});
  Show(1);
  W().Shared().edit.SetSelection(0, static_cast<int>(W().Shared().edit.Text().find("\r\n")));
  host.ExpectDialog("STEALTAG", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(steal_dialog::kText).Text(),
              "Cr\x8Ame \"br\x96l\x82"
              "e\"... ?");
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kStealButton);
  EXPECT_EQ(W().Shared().settings.currentTagline.view(),
            "Cr\x8Ame \"br\x96l\x82"
            "e\"... ?");
  EXPECT_EQ(ReadFile(Home("wr.tag")),
            "Old one\r\nCr\x8Ame \"br\x96l\x82"
            "e\"... ?\r\n");
}

TEST_F(Utf8Reply, TaglineGrabbedFromAUtf8MessageFindsItsMarksAndLandsInTheDosSet) {
  W().Shared().settings.noTaglineGrab = 0;
  W().Shared().settings.noTaglineAsk = 1;
  // The marks are the black square written in UTF-8; as DOS text they are 0xFE.
  LoadPacket({"Hello.", "---",
              " " + kMark + " Wrenmail 1.0 " + kMark +
                  " Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                  "e",
              " " + kMark + " Test BBS " + kMark + " 555-1234"});
  Show(1);
  EXPECT_EQ(W().Shared().settings.currentTagline.view(),
            "Cr\x8Ame br\x96l\x82"
            "e");
  EXPECT_EQ(ReadFile(Home("wr.tag")),
            "Old one\r\nCr\x8Ame br\x96l\x82"
            "e\r\n");
  // The message itself is as the board sent it.
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), MessageFile(messages));
}

}  // namespace
}  // namespace wm::testing
