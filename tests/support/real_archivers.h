#pragma once
// The scripted host running the program's own archive commands for real: PKUNZIP and PKZIP,
// as the paths set them, are the built pkunzip and pkzip, run in the launch's directory
// when the program waits for them.

#include <string>

#include "platform/headless/scripted_host.h"

namespace wm::testing {

void UseRealArchivers(headless::ScriptedHost& host, const std::string& pkunzip,
                      const std::string& pkzip);

// The archive commands the test program was built with (WRENMAIL_PKUNZIP, WRENMAIL_PKZIP),
// or why there are none, for the test to skip saying so.
inline std::string UseBuiltArchivers(headless::ScriptedHost& host) {
#if defined(WRENMAIL_PKUNZIP) && defined(WRENMAIL_PKZIP)
  UseRealArchivers(host, WRENMAIL_PKUNZIP, WRENMAIL_PKZIP);
  return "";
#else
  (void)host;
  return "the archive commands are not built";
#endif
}

}  // namespace wm::testing
