// The Secret Service through libsecret's password calls.
#include "platform/keyring/secret_service_keyring.h"

#include <libsecret/secret.h>

#include <string>

namespace wm::keyring {

namespace {

const SecretSchema* BoardSchema() {
  // libsecret is given this address at each call, so the schema is built once and lives on. The
  // zeroed rest of `attributes` ends the list after "user".
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = kBoardSchemaName;
    // With no flags the schema's name counts in a search too, so another program's items with the
    // same attributes do not match.
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"url", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// Takes over `error` and frees it. Null is allowed, as Store also comes here when nothing was kept
// and no error was set. The status stays at Answer's default, Unavailable.
Answer Unavailable(GError* error) {
  Answer answer;
  answer.message =
      "The desktop's keyring cannot be reached, so the password is not kept: Wrenmail asks "
      "for it at each connection.";
  if (error) {
    answer.message += std::string("\r\n(") + error->message + ")";
    g_error_free(error);
  }
  return answer;
}

class SecretServiceKeyring : public Keyring {
 public:
  SecretServiceKeyring() {
    // The session bus is shared by the whole program; losing it (a keyring that went away,
    // a desktop session ended) must not end the program as GIO's default would.
    GError* error = nullptr;
    // This reference keeps the shared connection, and the setting made on it, alive as long as the
    // object. Without a bus the object is still built: the calls below do not use `bus_` and
    // report their own errors.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus_) {
      g_dbus_connection_set_exit_on_close(bus_, FALSE);
    } else {
      g_error_free(error);
    }
  }
  ~SecretServiceKeyring() override {
    if (bus_) g_object_unref(bus_);
  }
  SecretServiceKeyring(const SecretServiceKeyring&) = delete;
  SecretServiceKeyring& operator=(const SecretServiceKeyring&) = delete;

  Answer Lookup(std::string_view url, std::string_view user) override {
    // A string_view need not end in a NUL, and libsecret takes C strings, so the arguments are
    // copied first.
    const std::string u(url), n(user);
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(BoardSchema(), nullptr, &error, "url", u.c_str(),
                                                  "user", n.c_str(), nullptr);
    // Tested first, as a null password alone means only that nothing matched.
    if (error) return Unavailable(error);
    Answer answer;
    answer.status = password ? Status::Ok : Status::NotFound;
    if (password) {
      answer.password = password;
      secret_password_free(password);
    }
    return answer;
  }

  Answer Store(std::string_view label, std::string_view url, std::string_view user,
               std::string_view password) override {
    const std::string l(label), u(url), n(user), p(password);
    GError* error = nullptr;
    const gboolean kept =
        secret_password_store_sync(BoardSchema(), SECRET_COLLECTION_DEFAULT, l.c_str(), p.c_str(),
                                   nullptr, &error, "url", u.c_str(), "user", n.c_str(), nullptr);
    if (error || !kept) return Unavailable(error);
    return {Status::Ok, "", ""};
  }

  Answer Forget(std::string_view url, std::string_view user) override {
    const std::string u(url), n(user);
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(BoardSchema(), nullptr, &error, "url",
                                                        u.c_str(), "user", n.c_str(), nullptr);
    // FALSE without an error means that no item matched, which is NotFound and no failure.
    if (error) return Unavailable(error);
    return {removed ? Status::Ok : Status::NotFound, "", ""};
  }

 private:
  GDBusConnection* bus_ = nullptr;
};

}  // namespace

std::unique_ptr<Keyring> MakeSecretServiceKeyring() {
  return std::make_unique<SecretServiceKeyring>();
}

}  // namespace wm::keyring
