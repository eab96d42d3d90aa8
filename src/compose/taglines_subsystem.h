#pragma once
// Taglines: the tagline of the next reply picked from wr.tag, the taglines setup, and
// taglines taken from messages (Steal, and the grab after a message is shown).

#include <cstdint>
#include <set>
#include <string>

#include "app/subsystem.h"
#include "compose/taglines.h"

namespace wm {

class Taglines : public Subsystem {
 public:
  Taglines(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  void SeedRandom(std::uint32_t seed) { random_ = PseudoRandom(seed); }
  void PickTagline();
  void AutoGrabTagline();  // after a message is shown, unless switched off
  void SetupTaglines();
  int RunTaglinesDialog();  // also from the Send Message dialog
  void StealMarkedText();

 private:
  friend class TaglinesDialog;
  friend class StealTagDialog;
  PseudoRandom random_{0};
  // The taglines the grab offered in this run, by TaglineOfferKey.
  std::set<std::string, std::less<>> offered_;
};

}  // namespace wm
