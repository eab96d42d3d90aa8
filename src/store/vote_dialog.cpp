// The ballot on a poll.
#include "store/vote_dialog.h"

#include <string>
#include <utility>

#include "app/context.h"
#include "platform/ui/cp437.h"
#include "resources/dialogs.h"

namespace wm {

// Offers a poll's answers as check boxes and turns the ticked ones into the ballot's bit mask.
// SetUp fills the boxes from the poll; Ok packs them into ballot_ and ends the dialog once
// VoteProblem finds nothing, after which the caller reads Ballot(). The poll is held by reference
// and must outlive the dialog.
VoteDialog::VoteDialog(ui::Host& host, const VotingRecord& poll, OutgoingVote ballot)
    : ui::Dialog(resources::VoteDialog()), host_(host), poll_(poll), ballot_(std::move(ballot)) {}

void VoteDialog::SetUp() {
  // The dialog shows DOS text; a poll written in UTF-8 is shown in it as near as it goes.
  const ui::TextEncoding written = poll_.utf8 ? ui::TextEncoding::Utf8 : ui::TextEncoding::Cp437;
  Text(vote_dialog::kQuestion).SetText(ui::AsCp437(poll_.subject, written));
  for (std::size_t i = 0; i < kMaxPollAnswers; ++i) {
    ui::ButtonControl& box = Button(vote_dialog::kFirstAnswer + static_cast<int>(i));
    const bool answer = i < poll_.answers.size();
    box.Show(answer);
    box.SetChecked(false);
    if (answer) box.SetText(std::to_string(i + 1) + ". " + ui::AsCp437(poll_.answers[i], written));
  }
  Text(vote_dialog::kAllowed)
      .SetText(poll_.maxAnswers > 1 ? "Choose up to " + std::to_string(poll_.maxAnswers) + "."
                                    : std::string("Choose one."));
}

void VoteDialog::Ok() {
  // Starting from zero drops boxes unticked since a refused OK. Box i sets bit i: the first and
  // third ticked give 1 | 4 = 5.
  ballot_.votes = 0;
  for (std::size_t i = 0; i < poll_.answers.size() && i < kMaxPollAnswers; ++i)
    if (Button(vote_dialog::kFirstAnswer + static_cast<int>(i)).Checked())
      ballot_.votes = static_cast<std::uint16_t>(ballot_.votes | (1u << i));
  if (std::optional<std::string> problem = VoteProblem(ballot_, &poll_, false)) {
    host_.MessageBox(*problem, kCaption, ui::Buttons::Ok);
    return;
  }
  End(ui::kDialogOk);
}

}  // namespace wm
