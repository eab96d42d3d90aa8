/*
 * Stands in for a keyring in a program that has none: look-up, store and removal all give back the
 * same Unavailable answer, and nothing is kept.
 */
#include "platform/keyring/keyring.h"

namespace wm::keyring {

namespace {

class Absent : public Keyring {
 public:
  Answer Lookup(std::string_view, std::string_view) override { return Said(); }
  Answer Store(std::string_view, std::string_view, std::string_view, std::string_view) override {
    return Said();
  }
  Answer Forget(std::string_view, std::string_view) override { return Said(); }

 private:
  static Answer Said() {
    return {Status::Unavailable, "",
            "No keyring is at hand, so the password is not kept: Wrenmail asks for it at each "
            "connection."};
  }
};

}  // namespace

Keyring& NoKeyring() {
  // Every caller shares this one object, which holds no state.
  static Absent none;
  return none;
}

}  // namespace wm::keyring
