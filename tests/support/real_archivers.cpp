/*
 * Answers the host's program launches by running real archive commands and handing back their exit
 * code and last line of output. A command text other than the two known names, compared without
 * case, gets a failed launch.
 */
#include "support/real_archivers.h"

#include "platform/dos/dos.h"
#include "support/processes.h"

namespace wm::testing {

void UseRealArchivers(headless::ScriptedHost& host, const std::string& pkunzip,
                      const std::string& pkzip) {
  host.onProgramEnd = [pkunzip, pkzip](const ui::ProgramLaunch& launch) {
    std::string program = dos::EqualNoCase(launch.commandText, "PKUNZIP") ? pkunzip
                          : dos::EqualNoCase(launch.commandText, "PKZIP") ? pkzip
                                                                          : "";
    if (program.empty()) return ui::ProgramEnd{false, 0, "no such command: " + launch.commandText};
    // The directory becomes $0 and the program with its arguments "$@", so the shell doesn't split
    // paths with spaces.
    std::vector<std::string> argv{"sh", "-c", "cd \"$0\" && exec \"$@\"", launch.workingDirectory,
                                  program};
    argv.insert(argv.end(), launch.extraArguments.begin(), launch.extraArguments.end());
    ProgramRun run = RunProgram(argv);
    std::string said = run.output;
    while (!said.empty() && said.back() == '\n') said.pop_back();
    return ui::ProgramEnd{true, run.exitCode, said.substr(said.rfind('\n') + 1)};
  };
}

}  // namespace wm::testing
