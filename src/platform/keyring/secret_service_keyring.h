#pragma once
// The keyring of the desktop session through the Secret Service (libsecret): GNOME Keyring,
// KeePassXC, KWallet's bridge. Each call waits for the service's answer, so a worker thread
// is the place for it where the keyring may show the user a prompt.

#include <memory>

#include "platform/keyring/keyring.h"

namespace wm::keyring {

// The items it keeps carry this schema, with the attributes "url" and "user".
inline constexpr const char* kBoardSchemaName = "org.wrenmail.Board";

std::unique_ptr<Keyring> MakeSecretServiceKeyring();

}  // namespace wm::keyring
