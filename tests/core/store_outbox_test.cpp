// The OUTBOX opened as a database, whatever the length of the board's identifier.
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

class OutboxDatabase : public StoreTest {
 protected:
  void FillDatabaseListAndChoose(std::string_view entry) {
    W().Parts().store.FillDatabaseList();
    W().Shared().lists.databaseList.Select(W().Shared().lists.databaseList.FindPrefix(entry));
    W().ComboSelected(W().Shared().lists.databaseList.Id());
  }
};

TEST_F(OutboxDatabase, LongBoardIdentifierStillOpensItsOutbox) {
  // 19 characters of identifier: "...ID.MSG" does not fit Settings.databaseFile.
  W().Parts().packets.NameBoardFiles("ABCDEFGHIJKLMNOPQRS.MSG",
                                     W().Parts().packets.State().repName);
  TestMessage reply;
  reply.subject = "My reply";
  WriteFile(Work(W().Parts().packets.State().outboxName),
            MessageFile({reply}, "ABCDEFGHIJKLMNOPQRS"));
  FillDatabaseListAndChoose("OUTBOX");
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Outbox);
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.view().substr(0, 8), "My reply");
}

}  // namespace
}  // namespace wm::testing
