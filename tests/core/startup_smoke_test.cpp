/*
 * Starts the program in an empty home: it must make its four work directories but no DATABASE, say
 * that no packet was loaded, and show its title.
 */
#include "support/test_home.h"

namespace wm::testing {
namespace {

class StartUpSmoke : public WindowTest {};

TEST_F(StartUpSmoke, EmptyHomeMakesWorkDirectoriesAndSaysNoPacket) {
  host.ConfirmLoads();
  StartUp();
  for (const char* dir : {"QWK", "REP", "WORK", "BACKUPS"}) EXPECT_TRUE(FileExists(Home(dir)));
  EXPECT_FALSE(FileExists(Home("DATABASE")));
  EXPECT_EQ(W().Shared().edit.Text(), "No .QWK mail packet was loaded.\r\n");
  ASSERT_FALSE(host.titles.empty());
  EXPECT_EQ(host.titles.back(), "Wrenmail v1.10");
}

}  // namespace
}  // namespace wm::testing
