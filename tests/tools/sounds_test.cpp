// Wrenmail's own sounds as the build made them: one for every file of the sound table, each a
// short, quiet 16-bit mono PCM .wav of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "setup/sound_table.h"
#include "sound_synth.h"

namespace wm::sounds {
namespace {

// An unopenable file comes back as an empty string, which the test's size check then reports.
// Binary mode keeps every byte, so size() can be compared with the sizes in the header.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian: the loop starts at the highest byte, so 2C 01 00 00 gives 300. The unsigned char
// cast stops bytes from 0x80 up being sign-extended. The caller must make sure that four bytes
// exist at the offset.
std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint16_t U16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    static_cast<unsigned char>(s[at + 1]) << 8);
}

TEST(BuiltSounds, EveryFileOfTheTableIsAShortQuietSoundOfItsOwn) {
  std::set<std::string> contents;
  for (std::string_view name : kSoundFiles) {
    std::string path = std::string(WRENMAIL_SOUNDS_DIR) + "/" + std::string(name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    std::string wav = Read(path);
    // Fatal, because the reads below use fixed offsets into the 44-byte header.
    ASSERT_GE(wav.size(), 44u) << name;
    EXPECT_EQ(wav.substr(0, 4), "RIFF") << name;
    // The RIFF size leaves out its own tag and size field, 8 bytes in all.
    EXPECT_EQ(U32(wav, 4), wav.size() - 8) << name;
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ") << name;
    EXPECT_EQ(U16(wav, 20), 1) << name << ": PCM";
    EXPECT_EQ(U16(wav, 22), 1) << name << ": mono";
    EXPECT_EQ(U32(wav, 24), static_cast<std::uint32_t>(kSampleRate)) << name;
    EXPECT_EQ(U16(wav, 34), 16) << name;
    // Finding the tag at 36 also shows that no other chunk stands between the format and the
    // samples.
    EXPECT_EQ(wav.substr(36, 4), "data") << name;
    std::uint32_t bytes = U32(wav, 40);
    ASSERT_EQ(bytes, wav.size() - 44) << name;
    double seconds = bytes / 2.0 / kSampleRate;
    EXPECT_GT(seconds, 0.1) << name;
    EXPECT_LT(seconds, 0.5) << name << ": a fraction of a second";
    int peak = 0;
    double energy = 0;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
      // The cast restores the sign: FF FF is read as 65535 and becomes -1.
      int v = static_cast<std::int16_t>(U16(wav, at));
      peak = std::max(peak, std::abs(v));
      energy += static_cast<double>(v) * v;
    }
    EXPECT_LE(peak, kPeak) << name << ": quiet";
    EXPECT_GT(peak, kPeak / 10) << name << ": but heard";
    EXPECT_GT(energy, 0) << name;
    // Only the samples go in. The set merges equal entries, so two files that sound the same leave
    // it smaller than the table.
    contents.insert(wav.substr(44));
  }
  EXPECT_EQ(contents.size(), kSoundFiles.size()) << "each event its own sound";
}

TEST(SoundSynth, KnowsEveryFileOfTheTableAndNoOther) {
  for (std::string_view name : kSoundFiles) EXPECT_FALSE(NotesFor(name).empty()) << name;
  EXPECT_TRUE(NotesFor("other.wav").empty());
  EXPECT_EQ(Render(NotesFor("you_rang.wav")), Render(NotesFor("you_rang.wav")))
      << "the same sound at every build";
}

}  // namespace
}  // namespace wm::sounds
