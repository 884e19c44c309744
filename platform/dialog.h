// SPDX-License-Identifier: GPL-3.0-or-later
// One open dialog as its procedure sees it, addressed by the template's
// control ids, and the procedure that gives the dialog its behaviour.
#ifndef MEMTREL_PLATFORM_DIALOG_H_
#define MEMTREL_PLATFORM_DIALOG_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/message_box.h"
#include "platform/serial_driver.h"

namespace memtrel::platform {

// Standard control ids of the dialog templates.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 998;

// Dialog end values.
inline constexpr int kDialogOk = 0;
inline constexpr int kDialogCancel = -1;

// What happened to a control.
enum class Notification {
  kClicked,  // button, check box, radio button (also Enter on a default button)
  kChanged,  // edit or combo text changed by the user
  kLostFocus,        // edit or combo lost the keyboard focus
  kDoubleClicked,    // list box item double-clicked
  kSelectionChanged  // list or combo selection changed by the user
};

// Keys a dialog can take as commands of its own.
enum class CommandKey {
  kCopy,   // the system's copy key (Ctrl+C)
  kPaste,  // the system's paste key (Ctrl+V)
  kCut,    // the system's cut key (Ctrl+X)
};

// Rows first..last of a list box; -1 for none.
struct ListRange {
  int first = -1;
  int last = -1;
  bool operator==(const ListRange&) const = default;
};

// Serial notification bits delivered to OnSerial.
inline constexpr int kSerialReceive = 0x0001;
inline constexpr int kSerialTransmit = 0x0002;
inline constexpr int kSerialEvent = 0x0004;

class Dialog : public Window, public SerialListener {
 public:
  // Texts of edits, statics, buttons, combo boxes (the edit part), in
  // UTF-8. A drop-down list's text is its selected item; setting it selects
  // the item of that text (without regard to case), or none. An edit whose
  // template marks it upper-case turns typed letters into capitals; the
  // program's own texts are shown as they are set.
  virtual std::string GetText(int id) const = 0;
  virtual void SetText(int id, std::string_view text) = 0;
  // Limits an edit's (or a combo box's edit part's) typed and set text to
  // limit characters, not bytes; a longer text is cut. 0 lifts the limit.
  virtual void SetTextLimit(int id, int limit) = 0;
  // Makes an edit refuse a typed or pasted character that Windows-1252
  // cannot hold, with a beep as at its length limit: its text goes into a
  // radio data file, whose texts are Windows-1252.
  virtual void SetWindows1252Only(int id) = 0;
  // The text shown when the mouse rests on the control (a shortened name's
  // whole path); empty for none.
  virtual void SetToolTip(int /*id*/, std::string_view /*text*/) {}
  // Check boxes and radio buttons.
  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual void Enable(int id, bool enabled) = 0;
  virtual bool IsEnabled(int id) const = 0;
  // Gives the control the focus; an edit has its whole text selected.
  virtual void SetFocus(int id) = 0;

  // List boxes and combo boxes. Indexes from 0; -1 means none. Adding and
  // inserting return the new item's index and never select; an index of -1
  // (or past the end) appends. Deleting the selected item leaves no
  // selection. The program's changes are never reported as the user's.
  virtual void ListClear(int id) = 0;
  virtual int ListAdd(int id, std::string_view text) = 0;
  virtual int ListInsert(int id, int index, std::string_view text) = 0;
  virtual void ListDelete(int id, int index) = 0;
  virtual int ListCount(int id) const = 0;
  virtual std::string ListItemText(int id, int index) const = 0;
  virtual int ListSelection(int id) const = 0;
  virtual void ListSelect(int id, int index) = 0;
  // The words a screen reader says for item index of a list box in place of
  // its shown text, whose tab-separated columns read badly aloud; "" leaves
  // the shown text. The words go with the item when it is deleted.
  virtual void ListSetItemSpokenText(int /*id*/, int /*index*/,
                                     std::string_view /*text*/) {}
  virtual std::string ListItemSpokenText(int /*id*/, int /*index*/) const {
    return {};
  }
  // A list box whose template lets it select a range of rows: the user
  // extends the selection from where it started with Shift+click,
  // Shift+arrows and Shift+Page Up/Down, and Ctrl+A selects every row;
  // ListSelection is then the row the keys move from. The selected rows, or
  // {-1, -1} for none; a list box of one selected row gives that row twice.
  virtual ListRange ListSelectedRange(int id) const {
    const int row = ListSelection(id);
    return {row, row};
  }
  // Selects rows first..last (first <= last), the keys' row on first; rows
  // the list does not have select none.
  virtual void ListSelectRange(int id, int first, int /*last*/) {
    ListSelect(id, first);
  }
  // The first visible row of a list box; setting a row it does not have
  // leaves the list where it is.
  virtual int ListTopIndex(int id) const = 0;
  virtual void ListSetTopIndex(int id, int index) = 0;
  // Off: the list is not repainted until it is turned on again.
  virtual void SetRedraw(int id, bool on) = 0;
  // Tab stops of a list box or a label in dialog units (a quarter of the
  // dialog font's average letter width), measured from the control's left
  // edge; each tab starts the next column at the next stop. One stop repeats
  // at its interval; past several stops the last interval repeats; without
  // stops a list box has one every 32 units. A heading label with the same
  // stops at the list's left edge lines up with the list's columns.
  virtual void SetTabStops(int id, const std::vector<int>& dialog_units) = 0;

  virtual std::string GetCaption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // Ends a modal dialog with the value (returned by Dialogs::RunModalDialog).
  virtual void End(int result) = 0;
  // Centres the dialog over its owner's client area (or the screen when it
  // has none); a left or top edge below 0 becomes 0.
  virtual void CenterOverOwner() = 0;

  // Timers by id; ticks arrive at DialogProcedure::OnTimer.
  virtual bool StartTimer(int timer_id, int milliseconds) = 0;
  virtual void StopTimer(int timer_id) = 0;

  // Tells a screen reader that the owner-drawn control is a progress bar
  // showing percent (0..100), and of each change of it.
  virtual void SetProgressValue(int /*id*/, int /*percent*/) {}
  // Asks for an owner-drawn control to be painted again (OnPaint follows).
  virtual void Repaint(int id) = 0;
  // The size of a control's client area in pixels.
  virtual Size ControlSize(int id) const = 0;

  // From now on the key sends command id (as kClicked) to the procedure
  // while the dialog is the active window; an edit with the focus keeps the
  // keys it uses itself.
  virtual void AddCommandKey(CommandKey /*key*/, int /*id*/) {}

  // Delivers serial notification bits to the procedure on the dialog's own
  // thread of control, after the caller has returned.
  virtual void PostSerialNotification(int bits) = 0;
};

// What a DlgProc... becomes. Every handler has a default that does nothing.
class DialogProcedure {
 public:
  virtual ~DialogProcedure() = default;
  virtual void OnInit(Dialog& /*dialog*/) {}
  // A command from a control. Returns true when handled.
  virtual bool OnCommand(Dialog& /*dialog*/, int /*id*/,
                         Notification /*what*/) {
    return false;
  }
  virtual void OnTimer(Dialog& /*dialog*/, int /*timer_id*/) {}
  // Close from the window's system menu or Escape. The default ends the
  // dialog with kDialogCancel.
  virtual void OnClose(Dialog& dialog) { dialog.End(kDialogCancel); }
  // Paint request of an owner-drawn control. Returns true when painted.
  virtual bool OnPaint(Dialog& /*dialog*/, int /*id*/, Canvas& /*canvas*/) {
    return false;
  }
  virtual void OnSerial(Dialog& /*dialog*/, int /*bits*/) {}
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_DIALOG_H_
