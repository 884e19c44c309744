// SPDX-License-Identifier: GPL-3.0-or-later
// Editing on the scratch copy: the channel list, the VFO and call channel
// editor and the paging and autodial dialogs all change a copy of the document
// and hand it back only when the user confirmed and something really changed.
#ifndef MEMTREL_STATE_EDIT_RUNNER_H_
#define MEMTREL_STATE_EDIT_RUNNER_H_

#include <string_view>

#include "document/channels.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

// Whether the operating record is brought in line with the edited channels
// before the copy goes back (the channel list and the channel editor do it;
// the paging dialogs touch no channel).
enum class AfterEdit { kKeepOperatingRecord, kRefreshOperatingRecord };

// Copies the document into the scratch document, runs the modal dialog
// template_name (owned by the main window) with procedure on it and, when the
// dialog ended with a value of 0 or more and the scratch document differs from
// the document in any of its bytes, copies it back and sets the changed flag.
// Returns the dialog's end value.
inline int RunScratchEdit(App& app, std::string_view template_name,
                          platform::DialogProcedure& procedure,
                          AfterEdit after = AfterEdit::kKeepOperatingRecord) {
  app.scratch = app.document;
  const int result =
      app.dialogs.RunModalDialog(template_name, app.main_window, procedure);
  if (result < 0 || app.scratch == app.document) return result;
  if (after == AfterEdit::kRefreshOperatingRecord) {
    RefreshOperatingRecord(app.scratch);
  }
  app.document = app.scratch;
  app.changed = true;
  return result;
}

}  // namespace memtrel

#endif  // MEMTREL_STATE_EDIT_RUNNER_H_
