// A second start with a packet file hands it to the instance running, through the local
// socket beside the single-instance lock; the running one opens it as if chosen in the packet
// manager, once no dialog of its own is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <filesystem>
#include <thread>

#include "qt_window_fixture.h"
#include "support/archives.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

class HandOff : public QtWindowTest {
 protected:
  HandOff() {
    // The real unarchiver, where the running program looks for its commands.
    std::filesystem::create_symlink(WRENMAIL_LAUNCHER_DIR "/pkunzip", commands / "pkunzip");
  }
  QString LockPath() const { return QString::fromStdString(runtime / "wrenmail.lock"); }
  // Runs the program's loop until `done`, at most twenty seconds.
  static bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20'000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  TempDir elsewhere;
};

TEST_F(HandOff, TheRunningProgramOpensThePacketASecondStartNamed) {
  ExpectDialog("PARUSE", PressOk());  // the tutorial's load at start-up
  StartUp();
  TestControl control;
  control.bbsName = "Vision/3";
  control.packetId = "1,VISION3";
  WriteZip(elsewhere / "VISION3.QWK", {{"CONTROL.DAT", ControlDat(control)},
                                       {"MESSAGES.DAT", MessageFile(std::vector<TestMessage>(2))}});
  ExpectBox("When PKUnzip finishes click on OK");
  ExpectDialog("PARUSE", PressOk());  // the packet's load
  ExpectDialog("INFO", PressOk());

  qt::QtHost second(commands.Path(), LockPath());
  ASSERT_TRUE(second.AnotherInstanceRunning());
  std::atomic<bool> ended{false};
  bool taken = false;
  // The second start waits for the answer on a thread of its own, as another process would,
  // while this one's loop runs.
  std::thread start([&] {
    taken = second.HandToRunningInstance(elsewhere / "VISION3.QWK");
    ended = true;
  });
  bool opened = RunUntil([&] { return ended && window->Parts().store.State().messageCount == 2; });
  start.join();
  EXPECT_TRUE(taken);
  EXPECT_TRUE(opened);
  EXPECT_EQ(ReadFile(home / "QWK/VISION3.QWK"), ReadFile(elsewhere / "VISION3.QWK"));
  EXPECT_EQ(window->Shared().settings.controlInfo.bbsName.str(), "Vision/3");
}

TEST_F(HandOff, NothingTakesTheFileWhereNoneRuns) {
  qt::QtHost alone(commands.Path(), QString::fromStdString(elsewhere / "wrenmail.lock"));
  EXPECT_FALSE(alone.HandToRunningInstance(elsewhere / "VISION3.QWK"));
}

TEST_F(HandOff, ASocketLeftByAProgramThatDiedIsTakenOver) {
  const QString lock = QString::fromStdString(elsewhere / "wrenmail.lock");
  WriteFile(elsewhere / "wrenmail.socket", "");  // where the running one listens, nobody behind
  qt::QtHost running(commands.Path(), lock);
  EXPECT_FALSE(running.AnotherInstanceRunning());
  qt::QtHost second(commands.Path(), lock);
  ASSERT_TRUE(second.AnotherInstanceRunning());
  std::atomic<bool> ended{false};
  bool taken = false;
  std::thread start([&] {
    taken = second.HandToRunningInstance("/nowhere/VERT.QWK");
    ended = true;
  });
  RunUntil([&] { return ended.load(); });
  start.join();
  EXPECT_TRUE(taken) << "the running one listens again where the stale socket was";
}

}  // namespace
}  // namespace wm::testing
