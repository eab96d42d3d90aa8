#pragma once
// A keyring in memory for the flows of the Boards dialog: passwords by URL and user, or,
// switched off, the answers of a desktop where no keyring runs.

#include <map>
#include <string>
#include <utility>

#include "platform/keyring/keyring.h"

namespace wm::testing {

class FakeKeyring : public keyring::Keyring {
 public:
  bool running = true;
  // What it keeps: (url, user) to the label and the password.
  std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> items;
  int lookups = 0;

  keyring::Answer Lookup(std::string_view url, std::string_view user) override {
    ++lookups;
    if (!running) return Absent();
    auto it = items.find({std::string(url), std::string(user)});
    if (it == items.end()) return {keyring::Status::NotFound, "", ""};
    return {keyring::Status::Ok, it->second.second, ""};
  }
  keyring::Answer Store(std::string_view label, std::string_view url, std::string_view user,
                        std::string_view password) override {
    if (!running) return Absent();
    items[{std::string(url), std::string(user)}] = {std::string(label), std::string(password)};
    return {keyring::Status::Ok, "", ""};
  }
  keyring::Answer Forget(std::string_view url, std::string_view user) override {
    if (!running) return Absent();
    return {items.erase({std::string(url), std::string(user)}) ? keyring::Status::Ok
                                                               : keyring::Status::NotFound,
            "", ""};
  }
  // The password kept for this login, or "" when none.
  std::string Kept(const std::string& url, const std::string& user) const {
    auto it = items.find({url, user});
    return it == items.end() ? "" : it->second.second;
  }

 private:
  static keyring::Answer Absent() {
    return {keyring::Status::Unavailable, "", "No keyring runs here: asked at each connection."};
  }
};

}  // namespace wm::testing
