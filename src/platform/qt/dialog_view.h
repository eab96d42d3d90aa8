#pragma once
// A modal dialog built from its template: one widget per control, each kept in step with
// its control model, the dialog's painting on a Canvas, and its handlers called for the
// user's buttons, choices and closing.

#include <QDialog>
#include <functional>

#include "platform/qt/core_guard.h"
#include "platform/ui/dialog.h"

namespace wm::qt {

using DialogHook = std::function<void(ui::Dialog& dialog, QDialog& window)>;

// Runs the dialog modally over parent: SetUp, show, Shown, then its own event loop until it
// ends. onShown, when set, runs once it shows (tests play the user there). What the user
// does reaches the dialog's handlers through guard; what SetUp and Shown throw goes back to
// the caller. Returns how the dialog ended; Cancel when the program ended first.
int RunDialogWindow(ui::Dialog& dialog, QWidget* parent, CoreGuard& guard,
                    const DialogHook& onShown);

}  // namespace wm::qt
