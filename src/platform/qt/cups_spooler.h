#pragma once
// The print spooler: files handed to CUPS through libcups, on the server the environment
// names (CUPS_SERVER) or the system's own.

#include <string>
#include <vector>

#include "platform/ui/host.h"

namespace wm::qt {

// Queues the file on the printer named (the default destination when none is named). A job
// CUPS refuses, or a missing printer, gives the reason and no job.
ui::PrintResult PrintWithCups(const ui::PrintJob& job);

// The names of the destinations CUPS offers, the default one first.
std::vector<std::string> CupsPrinters();

}  // namespace wm::qt
