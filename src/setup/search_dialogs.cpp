// The Search Query and Search Results dialogs.
#include "setup/search_dialogs.h"

#include "app/subsystems.h"
#include "packets/qwk.h"
#include "resources/dialogs.h"

namespace wm {

namespace {

// The lists are only suggestions: kEditable lets the user type a text that none of them holds, so
// SetUp and Ok work with the edit text and not with a selection.
constexpr std::uint32_t kField =
    ui::style::kPixels | ui::style::kSorted | ui::style::kVScroll | ui::style::kEditable;

ui::ControlTemplate Field(int id, int top) {
  return {id, ui::ControlKind::ComboBox, "", {64, top, 238, 250}, kField};
}

}  // namespace

// ---- SEARCH ----

SearchDialog::SearchDialog(Search& owner)
    : ui::Dialog(resources::SearchDialog()),
      owner_(owner),
      from_(AddList(Field(search_dialog::kFrom, 34))),
      to_(AddList(Field(search_dialog::kTo, 78))),
      subject_(AddList(Field(search_dialog::kSubject, 126))),
      body_(AddList(Field(search_dialog::kBody, 174))) {}

// The switches and the body text come back from the kept query, but From, To and Subject are
// filled from the current message's header. The texts that Ok stored in Settings for an earlier
// search are therefore not shown again.
void SearchDialog::SetUp() {
  namespace sd = search_dialog;
  const SearchQuery& q = owner_.state_.query;
  Button(sd::kUseFrom).SetChecked(q.useFrom);
  Button(sd::kUseTo).SetChecked(q.useTo);
  Button(sd::kUseSubject).SetChecked(q.useSubject);
  Button(sd::kUseBody).SetChecked(q.useBody);
  Button(sd::kSearchAll).SetChecked(q.searchAll);
  Button(sd::kAnd).SetChecked(q.matchAll);
  // Or is the opposite of the one matchAll flag, and Ok reads back only the And button.
  Button(sd::kOr).SetChecked(!q.matchAll);
  const MessageLists& lists = owner_.lists;
  // Both fields offer the same names, as one list serves senders and addressees.
  for (ui::ListControl* names : {&to_, &from_}) {
    names->BeginUpdate();
    for (int i = 0; i < lists.nameList.Count(); ++i) names->Append(lists.nameList.Text(i));
    names->EndUpdate();
  }
  subject_.BeginUpdate();
  for (int i = 0; i < lists.subjectList.Count(); ++i) subject_.Append(lists.subjectList.Text(i));
  subject_.EndUpdate();
  const CurrentHeaderRecord& h = owner_.settings.currentHeader;
  // Trailing blanks would count as part of the text in the substring test and could make it miss,
  // so they are trimmed.
  to_.SetEditText(TrimRight(h.to.view()));
  from_.SetEditText(TrimRight(h.from.view()));
  subject_.SetEditText(TrimRight(h.subject.view()));
  body_.SetEditText(owner_.state_.bodyText);
}

void SearchDialog::Command(int id) {
  if (id == search_dialog::kHelp) {
    owner_.files.ShowHelp({"SEARCH QUERY lets you search the present",
                           "database for any combination of message fields.",
                           "You will be shown a list of search results,",
                           "which you can view one or all. The list is recallable",
                           "at any time without searching again."});
    return;
  }
  ui::Dialog::Command(id);
}

// Everything is stored before End, because AskSearchQuery evaluates the query from Settings and
// the state as soon as the dialog returns OK. Leaving any other way skips this and keeps the
// previous query.
void SearchDialog::Ok() {
  namespace sd = search_dialog;
  Settings& s = owner_.settings;
  // A text of 30 characters is cut to its first 24; a shorter one is stored whole.
  s.entryTo.set(std::string_view(to_.EditText()).substr(0, kSearchTextLength));
  s.entryFrom.set(std::string_view(from_.EditText()).substr(0, kSearchTextLength));
  s.entrySubject.set(std::string_view(subject_.EditText()).substr(0, kSearchTextLength));
  SearchQuery& q = owner_.state_.query;
  // A switch may be on while its text is empty. Such a test never holds, so with And the search
  // finds nothing.
  q.useFrom = Button(sd::kUseFrom).Checked();
  q.useTo = Button(sd::kUseTo).Checked();
  q.useSubject = Button(sd::kUseSubject).Checked();
  q.useBody = Button(sd::kUseBody).Checked();
  q.searchAll = Button(sd::kSearchAll).Checked();
  q.matchAll = Button(sd::kAnd).Checked();
  owner_.state_.bodyText = body_.EditText().substr(0, kBodyTextLength);
  End(ui::kDialogOk);
}

// ---- RESULTS ----

ResultsDialog::ResultsDialog(Search& owner, const std::vector<SearchResult>& results)
    : ui::Dialog(resources::ResultsDialog()),
      owner_(owner),
      results_(results),
      lines_(AddList({results_dialog::kLines,
                      ui::ControlKind::ListBox,
                      "",
                      {32, 24, 334, 164},
                      ui::style::kPixels | ui::style::kVScroll})) {}

void ResultsDialog::SetUp() {
  lines_.BeginUpdate();
  // The list is created without kSorted, so an entry's position equals its index in results_.
  // ShowSearchResults relies on this when it indexes its vector with Chosen(); sorting the list
  // would open the wrong message.
  for (const SearchResult& r : results_) lines_.Append(r.line);
  // With no results nothing is selected.
  if (lines_.Count() > 0) lines_.Select(0);
  lines_.EndUpdate();
  chosen_ = lines_.Selection();
}

void ResultsDialog::Command(int id) {
  if (id == results_dialog::kHelp) {
    owner_.files.ShowHelp({"", "This dialog shows the results of the last database query.",
                           "If it is blank, you need to use the query button first.",
                           "To go to a message, click on it and select OK.", ""});
    return;
  }
  ui::Dialog::Command(id);
}

void ResultsDialog::ListSelected(int id) {
  if (id == results_dialog::kLines) chosen_ = lines_.Selection();
}

// Reads the selection once more, so the choice is current even if no ListSelected call came before
// OK. The caller still checks the range, which covers an empty list.
void ResultsDialog::Ok() {
  chosen_ = lines_.Selection();
  End(ui::kDialogOk);
}

}  // namespace wm
