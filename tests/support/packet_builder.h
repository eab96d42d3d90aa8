#pragma once
// Builds the bytes of CONTROL.DAT and of message files from a few lines of description,
// independently of the program's own readers and writers.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wm::testing {

struct TestMessage {
  char status = ' ';
  std::string number = "1";
  std::string date = "06-05-94";
  std::string time = "09:07";
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject = "Hello";
  std::string password;
  std::string reference;
  int conference = 0;
  std::vector<std::string> lines = {"Hello there."};
  // The block-count field as written, when a test wants it wrong; else the right count.
  std::optional<std::string> blocksField;
};

// Header and text blocks of one message: lines ended by 0xE3, the last block padded
// with blanks.
std::string MessageBytes(const TestMessage& m);
// Block 0 (the text given, padded with blanks to 128) followed by the messages.
std::string MessageFile(const std::vector<TestMessage>& messages,
                        const std::string& block0 = "Produced by the test board");

// The header offset of every message of MessageFile(messages): 128 for the first.
std::vector<std::uint32_t> HeaderOffsets(const std::vector<TestMessage>& messages);

// A section of HEADERS.DAT for message `message` (its index in the file), or for a raw
// offset when `offset` is given; its lines as "Key: value" texts.
struct TestHeadersSection {
  int message = 0;
  std::vector<std::string> lines;
  std::optional<std::uint32_t> offset;
};
// HEADERS.DAT as boards write it: "[hex offset]" and the lines of each section, then an
// empty line.
std::string HeadersDat(const std::vector<TestMessage>& messages,
                       const std::vector<TestHeadersSection>& sections,
                       const std::string& lineEnd = "\r\n");

struct TestControl {
  std::string bbsName = "My Test BBS";
  std::string location = "Testville, TX";
  std::string phone = "555-1234";
  std::string sysop = "SYSOP";
  std::string packetId = "1,MYBBS";
  std::string creation = "06-05-1994,09:07:00";
  std::string userName = "JOHN DOE";
  std::string messages = "0";
  std::vector<std::pair<std::string, std::string>> conferences = {{"0", "Main"}};
  std::string lineEnd = "\r\n";
};

std::string ControlDat(const TestControl& c);

}  // namespace wm::testing
