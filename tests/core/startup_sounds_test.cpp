// Wrenmail's own sounds at start-up: each sound the home directory lacks is copied there from
// the program's data directory; one the user put there is kept.
#include <gtest/gtest.h>

#include "setup/sound_table.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

class SoundsAtStart : public WindowTest {
 protected:
  SoundsAtStart() {
    window = std::make_unique<MainWindow>(host, home.Path(), ProgramPaths{"", data.Path()});
    host.ConfirmLoads();
    for (std::string_view name : kSoundFiles)
      WriteFile(data / std::string(name), "RIFF of " + std::string(name));
  }
  TempDir data;
};

TEST_F(SoundsAtStart, EveryMissingSoundIsCopiedAndTheUsersOwnKept) {
  WriteFile(Home("BURBS.WAV"), "my own burp");
  StartUp();
  for (std::string_view name : kSoundFiles) {
    if (name == "burbs.wav") continue;
    EXPECT_EQ(ReadFile(Home(std::string(name))), "RIFF of " + std::string(name)) << name;
  }
  EXPECT_EQ(ReadFile(Home("BURBS.WAV")), "my own burp");
  EXPECT_FALSE(FileExists(Home("burbs.wav"))) << "names are matched without regard to case";
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SoundsAtStart, SoundsMissingFromTheProgramAreSilenceNotAnError) {
  std::remove((data / "kaboom.wav").c_str());
  StartUp();
  EXPECT_FALSE(FileExists(Home("kaboom.wav")));
  EXPECT_TRUE(FileExists(Home("you_rang.wav")));
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace wm::testing
