// SPDX-License-Identifier: GPL-3.0-or-later
// Running dialogs: modal ones, the settings panel inside the main window,
// and modeless ones in windows of their own.
#ifndef MEMTREL_PLATFORM_DIALOGS_H_
#define MEMTREL_PLATFORM_DIALOGS_H_

#include <string_view>

#include "platform/dialog.h"
#include "platform/message_box.h"

namespace memtrel::platform {

class MainWindow;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Runs a modal dialog built from the named template; returns its end value,
  // or kDialogCancel when the dialog cannot be created.
  virtual int RunModalDialog(std::string_view template_name, Window* owner,
                             DialogProcedure& procedure) = 0;
  // Creates the settings panel: the one modeless dialog that fills the main
  // window's client area. nullptr when it cannot be created.
  virtual Dialog* CreatePanel(std::string_view template_name,
                              MainWindow* main_window,
                              DialogProcedure& procedure) = 0;
  // Creates a modeless dialog in a window of its own that stays above its
  // owner (may be null) and leaves the owner usable; it never replaces the
  // panel. It opens centred over the owner unless its procedure places it.
  // nullptr when it cannot be created.
  virtual Dialog* CreateModelessDialog(std::string_view template_name,
                                       Window* owner,
                                       DialogProcedure& procedure) = 0;
  // Destroys a dialog made by CreatePanel or CreateModelessDialog, and is
  // safe from inside the dialog's own handlers. From the moment it is called
  // no event reaches the dialog's procedure (nor those of the dialogs it
  // owns), so the procedure may go as soon as this returns.
  virtual void DestroyModelessDialog(Dialog* dialog) = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_DIALOGS_H_
