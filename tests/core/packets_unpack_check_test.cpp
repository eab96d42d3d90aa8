// What the user is told of a packet the unarchiver refused for what it holds: the packet and
// the entry are named, and the fault is put on the packet, not on WORK.
#include <gtest/gtest.h>

#include <string>

#include "packets/unpack_check.h"

namespace wm {
namespace {

TEST(UnpackOutcome, APacketsFaultNamesThePacketAndTheEntry) {
  const WorkFiles whole{true, true, false};
  const struct {
    const char* why;
    ui::ProgramEnd end;
    bool readable;
    std::string message;
  } cases[] = {
      {"ambiguous",
       {true, kAmbiguousEntries, "ambiguous entries: CONTROL.DAT and control.dat"},
       false,
       "The packet MYBBS.QWK holds two files that would take one name in the WORK directory "
       "(CONTROL.DAT and control.dat); which of them the board meant cannot be told, so it was "
       "not unpacked.\r\nThe packet stays in the QWK directory."},
      {"name-too-long",
       {true, kEntryNameTooLong,
        "name too long: NNNN...NNNN.TXT (304 bytes; names here take at most 255)"},
       false,
       "The packet MYBBS.QWK holds a file whose name is too long to be kept on the disk:\r\n"
       "NNNN...NNNN.TXT (304 bytes; names here take at most 255)\r\n"
       "The packet is at fault, not the WORK directory; it was not unpacked.\r\n"
       "The packet stays in the QWK directory."},
      {"directory-cut-off",
       {true, 1, "damaged archive: no central directory (cut short?)"},
       false,
       "The packet MYBBS.QWK could not be unpacked:\r\n"
       "damaged archive: no central directory (cut short?)\r\n"
       "The packet stays in the QWK directory."},
      {"reply-named",
       {true, kUnpackedWithoutReplyNames, "not unpacked: OTHER.MSG is named like a reply file"},
       true,
       "Some files of the packet MYBBS.QWK were not unpacked: they are named like reply files, "
       "and would replace your replies in the OUTBOX or pass for replies:\r\n"
       "not unpacked: OTHER.MSG is named like a reply file"},
      // Another unarchiver's statuses mean other things: its own line is shown.
      {"another-unarchivers-9",
       {true, kAmbiguousEntries, "error: invalid zip file"},
       false,
       "The packet MYBBS.QWK could not be unpacked:\r\nerror: invalid zip file\r\n"
       "The packet stays in the QWK directory."},
      {"another-unarchivers-1-silent",
       {true, 1, ""},
       false,
       "The packet MYBBS.QWK could not be unpacked:\r\nit ended with status 1\r\n"
       "The packet stays in the QWK directory."},
  };
  for (const auto& c : cases) {
    const UnpackOutcome o = JudgeUnpack(c.end, whole, "MYBBS.QWK");
    EXPECT_EQ(o.readable, c.readable) << c.why;
    EXPECT_EQ(o.message, c.message) << c.why;
  }
  // Unnamed, the packet is "the packet".
  EXPECT_EQ(JudgeUnpack(cases[0].end, whole).message.substr(0, 27), "The packet holds two files ");
}

}  // namespace
}  // namespace wm
