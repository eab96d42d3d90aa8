#pragma once
// The desktop's keyring, where a board's password is kept instead of in a file. Plain C++
// so the core and its tests use it without the desktop; the Secret Service stands behind
// the real one (secret_service_keyring.h). Where no keyring runs, every step says so
// (Status::Unavailable) and the caller asks for the password at each connection.

#include <string>
#include <string_view>

namespace wm::keyring {

enum class Status {
  Ok,           // looked up, kept or forgotten
  NotFound,     // nothing is kept for this board and user
  Unavailable,  // no keyring runs, or it refused (locked, the user said no)
};

struct Answer {
  Status status = Status::Unavailable;
  std::string password;  // with a look-up that found one
  std::string message;   // with Unavailable: why, in the words of a message box
};

// Passwords by the board's URL and the user name, as wr.brd keeps them.
class Keyring {
 public:
  virtual ~Keyring() = default;
  virtual Answer Lookup(std::string_view url, std::string_view user) = 0;
  // Keeps the password, replacing one kept before; `label` is what the desktop's keyring
  // manager lists ("Wrenmail: Vertrauen").
  virtual Answer Store(std::string_view label, std::string_view url, std::string_view user,
                       std::string_view password) = 0;
  // Ok when one was removed, NotFound when none was kept.
  virtual Answer Forget(std::string_view url, std::string_view user) = 0;
};

// The keyring of a program given none: every step says that none runs.
Keyring& NoKeyring();

}  // namespace wm::keyring
