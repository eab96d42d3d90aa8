#pragma once
// A main window with a home and a WORK directory, the user JOHN DOE, every progress dialog
// confirmed, and helpers that write a message file and load it as a database.

#include <string>
#include <utility>
#include <vector>

#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {

class StoreTest : public WindowTest {
 protected:
  StoreTest() {
    MakeDirs(Work());
    W().Shared().settings.homeDir.set(Home());
    W().Shared().settings.pathTable.workDir.set(Work());
    W().Shared().settings.controlInfo.userName.set("JOHN DOE");
    host.ConfirmLoads();
  }

  std::string Work(std::string_view name = {}) const {
    return name.empty() ? Home("WORK") : Home("WORK") + "/" + std::string(name);
  }

  // The conference tables as CONTROL.DAT fills them: numbers, and "name - number".
  void Conferences(const std::vector<std::pair<std::string, std::string>>& numberAndName) {
    for (const auto& [number, name] : numberAndName) {
      W().Shared().lists.conferenceNumbers.Append(number);
      W().Shared().lists.conferenceNames.Append(name + " - " + number);
    }
  }

  void Load(DatabaseKind kind, const std::string& file) {
    W().Parts().store.ResetLists();
    W().Shared().settings.SetKind(kind);
    W().Shared().settings.databaseFile.set(file);
    W().Parts().store.LoadDatabase();
  }
  void LoadInbox(const std::string& bytes) {
    WriteFile(Work("MESSAGES.DAT"), bytes);
    Load(DatabaseKind::Inbox, "MESSAGES.DAT");
  }
  void LoadFolder(const std::string& bytes, const std::string& file = "TEST.DB") {
    WriteFile(Home(file), bytes);
    Load(DatabaseKind::Folder, file);
  }

  // Shows message n (1-based) of all messages.
  void Show(long n) {
    W().Parts().store.GoTo(ViewMode::AllMessages, W().Parts().store.State().currentNumber);
    W().Parts().store.RestorePosition(n);
    W().Parts().store.ShowCurrentMessage();
  }

  static std::vector<std::string> Entries(const ui::ListControl& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.TextCopy(i));
    return out;
  }

  static constexpr const char* kHeaderError =
      "Message header size error in database.\r\nExecute database pack on this database.";
};

// Messages with only a subject to tell them apart.
inline std::vector<TestMessage> Subjects(std::initializer_list<const char*> subjects) {
  std::vector<TestMessage> out;
  for (const char* s : subjects) {
    TestMessage m;
    m.subject = s;
    out.push_back(m);
  }
  return out;
}

}  // namespace wm::testing
