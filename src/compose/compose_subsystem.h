#pragma once
// Composing: Quote and Clear turn the edit box into a reply, word wrap keeps it within the
// margins, Send puts it into the OUTBOX; the writer's aids (the spell checker, the
// character picker, the phone list, the Internet Address dialog).

#include <optional>
#include <string>
#include <string_view>

#include "app/subsystem.h"
#include "compose/compose_state.h"
#include "compose/internet_dialog.h"
#include "compose/internet_fields.h"
#include "packets/qwke.h"
#include "platform/ui/canvas.h"

namespace wm {

class Compose : public Subsystem {
 public:
  Compose(AppContext& context, Subsystems& parts) : Subsystem(context, parts) {}

  // ---- the reply ----
  void QuoteMessage();
  void ClearEditBox();
  void SendReply();
  void WrapTypedLine();  // every notification of the edit box
  // A message read was put into the edit box: it holds no reply begun, nor one sent.
  void MessageShown() {
    state_.replyStarted = false;
    state_.sentMessage.clear();
    state_.sentEditText.clear();
  }
  const ComposeState& State() const { return state_; }
  // What the board of the packet answered reads beside a reply's header.
  BoardReads BoardReadsNow() const;
  // The reply just sent, header and text blocks as the OUTBOX holds them, while the edit box
  // still shows it unchanged; else nothing.
  std::optional<std::string_view> SentReplyShown() const;

  // ---- the spell checker ----
  void LoadDictionary();
  void CheckSpelling();
  void SetupSpelling();
  void SaveDictionary();  // wr.spl anew from the dictionary
  // The Setup SpellCheck dialog on the word a check stopped at, as the dictionary is asked
  // for it and as written (both empty from the menu).
  void RunSpellDialog(std::string unknownWord, std::string written = {});
  void PaintSpellMark(ui::Canvas& canvas);  // the unknown word in the colour view
  // What begins the lines Quote took into the reply begun ("BJ> "); empty when none did.
  std::string ReplyQuotePrefix() const;

  // ---- the small aids ----
  void CharacterPicker();
  void PhoneList();
  void CreateDefaultPhoneList();
  void SavePhoneList(const ui::ListControl& list);  // wr.phn anew from the list
  void InternetAddressDialog();
  // The Internet Address dialog: its eight fields and boxes when closed with OK.
  std::optional<InternetAddress> RunInternetDialog();
  // The Internet fields (wr.int): read at set-up, written when the dialog changes them.
  void LoadInternetFields();
  const InternetFields& Internet() const { return internet_; }
  void SetInternet(const InternetFields& fields);

 private:
  void MarkInColorView(const UnknownWord& word, bool utf8);
  // What a reply to the message in the edit box answers: its author and subject whole, its
  // id, its character set and whether it was private.
  void AnswerMessageShown();
  // A reply to a message in this set is written in UTF-8: the user asked for it, and the
  // board reads HEADERS.DAT, where the reply's section says so.
  bool RepliesInUtf8(ui::TextEncoding answered) const;

  friend class SendDialog;
  friend class SpellDialog;
  friend class PickerDialog;
  friend class PhoneDialog;
  friend class InternetDialog;
  ComposeState state_;
  InternetFields internet_;
};

}  // namespace wm
