/*
 * Lists the CUPS destinations and submits a file as a print job to one of them. Both functions
 * hold a destination list for the length of the call; printing merges the destination's saved
 * options with the job's copy count and returns either a job id or a reason.
 */
#include "platform/qt/cups_spooler.h"

#include <cups/cups.h>

#include <memory>

namespace wm::qt {

namespace {

// The destinations list, freed with its owner.
struct Destinations {
  Destinations() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list); }
  ~Destinations() { cupsFreeDests(count, list); }
  // A copy would free the same list twice.
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
  cups_dest_t* list = nullptr;
  int count = 0;
};

}  // namespace

ui::PrintResult PrintWithCups(const ui::PrintJob& job) {
  ui::PrintResult result;
  Destinations dests;
  const char* wanted = job.destination.empty() ? nullptr : job.destination.c_str();
  // A null name asks CUPS for the default destination. The result points into dests.list, so dests
  // has to live until the job is queued.
  cups_dest_t* dest = cupsGetDest(wanted, nullptr, dests.count, dests.list);
  if (!dest) {
    result.reason = wanted ? "there is no printer named " + job.destination
                           : std::string("no default printer is set up");
    // Most often the print server itself is not there.
    if (dests.count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
      if (const char* why = cupsLastErrorString(); why && *why)
        result.reason += std::string(" (the print server says: ") + why + ")";
    return result;
  }
  cups_option_t* options = nullptr;
  int optionCount = 0;
  for (int i = 0; i < dest->num_options; ++i)
    optionCount =
        cupsAddOption(dest->options[i].name, dest->options[i].value, optionCount, &options);
  std::string copies = std::to_string(job.copies < 1 ? 1 : job.copies);
  // Added last because cupsAddOption replaces an option of the same name: a saved copies=2 gives
  // way to the job's 3, and a job asking for 0 prints 1.
  optionCount = cupsAddOption("copies", copies.c_str(), optionCount, &options);
  int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, job.path.c_str(), job.title.c_str(),
                          optionCount, options);
  cupsFreeOptions(optionCount, options);
  if (id <= 0) {
    const char* why = cupsLastErrorString();
    result.reason = why && *why ? why : "the print server refused the job";
    return result;
  }
  result.accepted = true;
  result.jobId = id;
  return result;
}

std::vector<std::string> CupsPrinters() {
  Destinations dests;
  std::vector<std::string> names;
  for (int i = 0; i < dests.count; ++i) {
    const cups_dest_t& d = dests.list[i];
    if (d.instance) continue;  // instances are options of a printer, not printers
    // With B as the default, the order A, B, C comes out as B, A, C.
    if (d.is_default)
      names.insert(names.begin(), d.name);
    else
      names.emplace_back(d.name);
  }
  return names;
}

}  // namespace wm::qt
