// The OUTBOX opened as a database, whatever the length of the board's identifier.
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

class OutboxDatabase : public StoreTest {
 protected:
  void FillDatabaseListAndChoose(std::string_view entry) {
    W().FillDatabaseList();
    W().lists.databaseList.Select(W().lists.databaseList.FindPrefix(entry));
    W().ComboSelected(W().lists.databaseList.Id());
  }
};

TEST_F(OutboxDatabase, LongBoardIdentifierStillOpensItsOutbox) {
  // 19 characters of identifier: "...ID.MSG" does not fit Settings.databaseFile.
  W().packet.outboxName = "ABCDEFGHIJKLMNOPQRS.MSG";
  TestMessage reply;
  reply.subject = "My reply";
  WriteFile(Work(W().packet.outboxName), MessageFile({reply}, "ABCDEFGHIJKLMNOPQRS"));
  FillDatabaseListAndChoose("OUTBOX");
  EXPECT_EQ(W().settings.Kind(), DatabaseKind::Outbox);
  EXPECT_EQ(W().database.messageCount, 1);
  EXPECT_EQ(W().settings.currentHeader.subject.view().substr(0, 8), "My reply");
}

}  // namespace
}  // namespace wm::testing
