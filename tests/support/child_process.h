#pragma once
// Runs part of a test in a child process prepared as the case needs: a small disk of its
// own, or a user without rights.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace wm::testing {

// Runs `body` in a child process, after `setup` has prepared the child (it returns an
// empty text, or why it could not). Returns the body's text, or nullopt with `why` set.
std::optional<std::string> InChild(const std::function<std::string()>& setup,
                                   const std::function<std::string()>& body, std::string& why);

// Setup for InChild: a mount namespace of the child's own with a tmpfs on `mountPoint`.
std::function<std::string()> SmallDisk(const std::filesystem::path& mountPoint,
                                       const std::string& options);

// Setup for InChild: a user without the right to write into folders it does not own (as
// root, the child becomes nobody).
std::string Unprivileged();

}  // namespace wm::testing
