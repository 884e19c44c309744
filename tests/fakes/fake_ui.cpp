// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fakes/fake_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "document/text.h"

namespace memtrel::fakes {

using platform::Notification;

namespace {

using platform::ControlKind;

// Gives the names used in failure messages about a control of the wrong kind. A value outside the
// switch gets "control".
const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
      return "label";
    case ControlKind::kButton:
      return "button";
    case ControlKind::kDefaultButton:
      return "default button";
    case ControlKind::kCheckBox:
      return "check box";
    case ControlKind::kRadioButton:
      return "radio button";
    case ControlKind::kEdit:
      return "edit";
    case ControlKind::kUpperCaseEdit:
      return "upper-case edit";
    case ControlKind::kDropList:
      return "drop-down list";
    case ControlKind::kCombo:
      return "combo box";
    case ControlKind::kListBox:
      return "list box";
    case ControlKind::kGroupBox:
      return "group box";
    case ControlKind::kOwnerDrawn:
      return "owner-drawn control";
  }
  return "control";
}

// The kinds a click may go to: push buttons, plus every kind that IsCheckKind accepts.
bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::kButton || kind == ControlKind::kDefaultButton ||
         platform::IsCheckKind(kind);
}

// Capitals of the ASCII and Latin-1 letters, as an upper-case edit shows
// what is typed; every other character stays as it is.
std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto byte = static_cast<unsigned char>(out[i]);
    if (byte >= 'a' && byte <= 'z') {
      out[i] = static_cast<char>(byte - 'a' + 'A');
    } else if (byte == 0xC3 && i + 1 < out.size()) {
      // U+00E0..U+00FE except U+00F7 (division sign): 0xC3 0xA0..0xBE.
      auto next = static_cast<unsigned char>(out[i + 1]);
      // Subtracting 0x20 from the second byte maps lower case to upper case. For example, 0xA9
      // (U+00E9) becomes 0x89 (U+00C9).
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
        out[i + 1] = static_cast<char>(next - 0x20);
      }
      // The second byte is skipped whether or not it changed, so it is never taken for the start
      // of a character.
      ++i;
    }
  }
  return out;
}

}  // namespace

// table_ is looked up by template name and may be null. With no table, Kind and IsKind return
// nothing and no control is checked.
FakeDialog::FakeDialog(FakeUi& ui, std::string template_name,
                       platform::Window* owner,
                       platform::DialogProcedure& procedure)
    : ui_(ui),
      template_name_(std::move(template_name)),
      table_(ui.TableFor(template_name_)),
      owner_(owner),
      procedure_(procedure) {
  // The controls start with their template texts, as the loaded form does.
  if (table_ == nullptr) return;
  for (const platform::ControlSpec& control : table_->controls) {
    // Drop-down lists start without stored text, because what they show comes from the selected
    // item.
    if (control.kind != ControlKind::kDropList) {
      controls_[control.id].text = std::string(control.text);
    }
  }
}

// Every control operation passes through here. A control the template lacks is reported as a test
// failure and gives nullopt. A control of an unsuitable kind is also reported, but its kind is
// still returned and the operation goes on.
std::optional<ControlKind> FakeDialog::Kind(int id, Use use,
                                            const char* operation) const {
  if (table_ == nullptr) return std::nullopt;
  const platform::ControlSpec* control = platform::FindControl(*table_, id);
  if (control == nullptr) {
    ADD_FAILURE() << template_name_ << ": " << operation << " on control " << id
                  << ", which the dialog does not have";
    return std::nullopt;
  }
  const ControlKind kind = control->kind;
  bool fits = true;
  switch (use) {
    case Use::kAny:
      break;
    case Use::kText:
      // Text works on every kind except list boxes and owner-drawn controls.
      fits = kind != ControlKind::kListBox && kind != ControlKind::kOwnerDrawn;
      break;
    case Use::kLimit:
      fits = platform::IsEditKind(kind);
      break;
    case Use::kCheck:
      fits = platform::IsCheckKind(kind);
      break;
    case Use::kList:
      fits = platform::IsListKind(kind);
      break;
    case Use::kListBox:
      fits = kind == ControlKind::kListBox;
      break;
    case Use::kTabStops:
      fits = kind == ControlKind::kListBox || kind == ControlKind::kLabel;
      break;
    case Use::kClick:
      fits = IsButtonKind(kind);
      break;
  }
  if (!fits) {
    ADD_FAILURE() << template_name_ << ": " << operation << " on control " << id
                  << " (" << KindName(kind) << ")";
  }
  return kind;
}

// Unlike Kind, this never reports a failure, so it can test a kind quietly.
bool FakeDialog::IsKind(int id, ControlKind kind) const {
  if (table_ == nullptr) return false;
  const platform::ControlSpec* control = platform::FindControl(*table_, id);
  return control != nullptr && control->kind == kind;
}

// With a limit set, the text is cut to that many UTF-8 characters, not bytes. A limit of 0 or less
// keeps the text whole.
void FakeDialog::StoreText(Control& c, std::string_view text) {
  c.text = std::string(
      c.limit > 0 ? FirstUtf8Characters(text, static_cast<std::size_t>(c.limit))
                  : text);
}

// Unchecks the other radio buttons with the same template group. The button itself is left for the
// caller to set.
void FakeDialog::ClearRadioGroup(int id) {
  if (!IsKind(id, ControlKind::kRadioButton)) return;
  const std::string_view group = platform::FindControl(*table_, id)->group;
  for (const platform::ControlSpec& other : table_->controls) {
    if (other.id != id && other.kind == ControlKind::kRadioButton &&
        other.group == group) {
      controls_[other.id].checked = false;
    }
  }
}

std::string FakeDialog::GetText(int id) const {
  Kind(id, Use::kText, "GetText");
  const Control& c = controls_[id];
  if (IsKind(id, ControlKind::kDropList)) {
    // A drop-down list shows its selected item, or nothing.
    return c.selection >= 0 ? c.items[c.selection] : std::string();
  }
  return c.text;
}

void FakeDialog::SetText(int id, std::string_view text) {
  Kind(id, Use::kText, "SetText");
  Control& c = controls_[id];
  if (IsKind(id, ControlKind::kDropList)) {
    // Setting a drop-down list's text selects the item of that text (without
    // regard to case), or none.
    c.selection = -1;
    // Both sides go through UpperCase, so only ASCII and Latin-1 letters match without regard to
    // case; the first matching item wins.
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      if (UpperCase(c.items[i]) == UpperCase(text)) {
        c.selection = static_cast<int>(i);
        break;
      }
    }
    return;
  }
  StoreText(c, text);
}

void FakeDialog::SetTextLimit(int id, int limit) {
  Kind(id, Use::kLimit, "SetTextLimit");
  Control& c = controls_[id];
  // The new limit is stored before the existing text is cut again, so a limit of 3 on "abcdef"
  // leaves "abc".
  c.limit = limit;
  // A text longer than the new limit is cut, as the edit controls do.
  StoreText(c, std::string(c.text));
}

void FakeDialog::SetWindows1252Only(int id) {
  Kind(id, Use::kLimit, "SetWindows1252Only");
  // Only Type honours this flag; SetText stores any characters.
  controls_[id].windows1252_only = true;
}

void FakeDialog::SetToolTip(int id, std::string_view text) {
  Kind(id, Use::kAny, "SetToolTip");
  controls_[id].tool_tip = std::string(text);
}

bool FakeDialog::IsChecked(int id) const {
  Kind(id, Use::kCheck, "IsChecked");
  return controls_[id].checked;
}

void FakeDialog::SetChecked(int id, bool checked) {
  Kind(id, Use::kCheck, "SetChecked");
  // Checking a button clears the rest of its radio group first; unchecking touches no other
  // button.
  if (checked) ClearRadioGroup(id);
  controls_[id].checked = checked;
}

void FakeDialog::Enable(int id, bool enabled) {
  Kind(id, Use::kAny, "Enable");
  controls_[id].enabled = enabled;
  // A disabled control gives up the focus to the dialog, not to another
  // control.
  if (!enabled && focus_ == id) focus_ = 0;
}

bool FakeDialog::IsEnabled(int id) const {
  Kind(id, Use::kAny, "IsEnabled");
  return controls_[id].enabled;
}

void FakeDialog::SetFocus(int id) {
  Kind(id, Use::kAny, "SetFocus");
  focus_ = id;
}

void FakeDialog::ListClear(int id) {
  Kind(id, Use::kList, "ListClear");
  Control& c = controls_[id];
  c.items.clear();
  c.spoken.clear();
  c.selection = -1;
  // Range, anchor and top row are reset along with the items, so nothing refers to rows that no
  // longer exist.
  c.range = {};
  c.anchor = -1;
  c.top = 0;
  // Emptying a combo box empties its edit part too.
  if (IsKind(id, ControlKind::kCombo)) c.text.clear();
}

int FakeDialog::ListAdd(int id, std::string_view text) {
  return ListInsert(id, -1, text);
}

int FakeDialog::ListInsert(int id, int index, std::string_view text) {
  Kind(id, Use::kList, "ListInsert");
  Control& c = controls_[id];
  // A negative or too large index appends, which is how ListAdd's -1 works.
  if (index < 0 || index > static_cast<int>(c.items.size())) {
    index = static_cast<int>(c.items.size());
  }
  c.items.insert(c.items.begin() + index, std::string(text));
  // spoken is first made as long as the old item list, so after the insert it is exactly as long
  // as items.
  c.spoken.resize(c.items.size() - 1);
  c.spoken.insert(c.spoken.begin() + index, std::string());
  // Inserting never selects; the selected item keeps its selection. A range
  // the new row falls into or before keeps its keys' row alone, so that a
  // procedure must select a range again after changing its rows.
  if (c.selection >= index) ++c.selection;
  // For example, with selection 2 and range {1,3}, inserting at 2 makes the selection 3 and the
  // range {3,3}. A row inserted after the range's end leaves the range alone.
  if (c.range.last >= index) c.range = {c.selection, c.selection};
  c.anchor = c.selection;
  return index;
}

void FakeDialog::ListDelete(int id, int index) {
  Kind(id, Use::kList, "ListDelete");
  Control& c = controls_[id];
  // An index outside the list is ignored and changes nothing.
  if (index < 0 || index >= static_cast<int>(c.items.size())) return;
  c.items.erase(c.items.begin() + index);
  if (index < static_cast<int>(c.spoken.size())) {
    c.spoken.erase(c.spoken.begin() + index);
  }
  // Deleting the selected item leaves no selection.
  if (c.selection == index) {
    c.selection = -1;
  } else if (c.selection > index) {
    --c.selection;
  }
  // As with inserting, a range reaching the deleted row shrinks to the selection. With selection 3
  // and range {0,3}, deleting row 1 leaves selection 2 and range {2,2}.
  if (c.range.last >= index) c.range = {c.selection, c.selection};
  c.anchor = c.selection;
  const int count = static_cast<int>(c.items.size());
  // The top row is pulled back into the list: with two items left and top 2, it becomes 1. An
  // empty list gives 0.
  if (c.top >= count) c.top = std::max(0, count - 1);
}

int FakeDialog::ListCount(int id) const {
  Kind(id, Use::kList, "ListCount");
  return static_cast<int>(controls_[id].items.size());
}

std::string FakeDialog::ListItemText(int id, int index) const {
  Kind(id, Use::kList, "ListItemText");
  const Control& c = controls_[id];
  if (index < 0 || index >= static_cast<int>(c.items.size())) return {};
  return c.items[index];
}

void FakeDialog::ListSetItemSpokenText(int id, int index,
                                       std::string_view text) {
  Kind(id, Use::kListBox, "ListSetItemSpokenText");
  Control& c = controls_[id];
  if (index < 0 || index >= static_cast<int>(c.items.size())) return;
  // spoken grows to the item count so that any valid row can take a spoken text.
  c.spoken.resize(c.items.size());
  c.spoken[index] = std::string(text);
}

std::string FakeDialog::ListItemSpokenText(int id, int index) const {
  Kind(id, Use::kListBox, "ListItemSpokenText");
  const Control& c = controls_[id];
  // spoken can be shorter than items, and rows with no stored spoken text give an empty string.
  if (index < 0 || index >= static_cast<int>(c.spoken.size())) return {};
  return c.spoken[index];
}

int FakeDialog::ListSelection(int id) const {
  Kind(id, Use::kList, "ListSelection");
  return controls_[id].selection;
}

void FakeDialog::ListSelect(int id, int index) {
  Kind(id, Use::kList, "ListSelect");
  Control& c = controls_[id];
  // An index outside the list clears the selection, range and anchor, so ListSelect(id, -1)
  // selects nothing.
  if (index < 0 || index >= static_cast<int>(c.items.size())) {
    c.selection = -1;
    c.range = {};
    c.anchor = -1;
    // A combo box without a selection shows an empty edit part.
    if (IsKind(id, ControlKind::kCombo)) c.text.clear();
    return;
  }
  c.selection = index;
  c.range = {index, index};
  c.anchor = index;
  // A combo box shows the selected item in its edit part.
  c.text = c.items[index];
}

platform::ListRange FakeDialog::ListSelectedRange(int id) const {
  Kind(id, Use::kListBox, "ListSelectedRange");
  const Control& c = controls_[id];
  // With no selection the range reads as empty, whatever range is stored.
  if (c.selection < 0) return {};
  return c.range;
}

void FakeDialog::ListSelectRange(int id, int first, int last) {
  Kind(id, Use::kListBox, "ListSelectRange");
  Control& c = controls_[id];
  // An invalid or reversed range selects nothing rather than being clamped. A valid range puts the
  // selection and anchor on its first row.
  if (first < 0 || last < first || last >= static_cast<int>(c.items.size())) {
    ListSelect(id, -1);
    return;
  }
  c.selection = first;
  c.anchor = first;
  c.range = {first, last};
}

int FakeDialog::ListTopIndex(int id) const {
  Kind(id, Use::kListBox, "ListTopIndex");
  return controls_[id].top;
}

void FakeDialog::ListSetTopIndex(int id, int index) {
  Kind(id, Use::kListBox, "ListSetTopIndex");
  Control& c = controls_[id];
  // A row the list does not have leaves the list where it is.
  if (index >= 0 && index < static_cast<int>(c.items.size())) c.top = index;
}

void FakeDialog::SetRedraw(int id, bool on) {
  Kind(id, Use::kList, "SetRedraw");
  Control& c = controls_[id];
  // Only a switch from off back to on counts a repaint, so an off/on pair around a batch of list
  // changes adds exactly one.
  if (on && !c.redraw) ++c.repaints;
  c.redraw = on;
}

void FakeDialog::SetTabStops(int id, const std::vector<int>& dialog_units) {
  Kind(id, Use::kTabStops, "SetTabStops");
  controls_[id].tab_stops = dialog_units;
}

void FakeDialog::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
}

void FakeDialog::End(int result) {
  // The first End wins; later calls keep the first result.
  if (ended_) return;
  ended_ = true;
  result_ = result;
}

bool FakeDialog::StartTimer(int timer_id, int milliseconds) {
  // A timer only records its period and fires only when a test calls Tick. Starting the same id
  // again replaces the period.
  timers_[timer_id] = milliseconds;
  return true;
}

void FakeDialog::StopTimer(int timer_id) { timers_.erase(timer_id); }

void FakeDialog::SetProgressValue(int id, int percent) {
  Kind(id, Use::kAny, "SetProgressValue");
  controls_[id].progress = percent;
}

void FakeDialog::Repaint(int id) {
  Kind(id, Use::kAny, "Repaint");
  ++controls_[id].repaints;
}

platform::Size FakeDialog::ControlSize(int id) const {
  Kind(id, Use::kAny, "ControlSize");
  return controls_[id].size;
}

void FakeDialog::PostSerialNotification(int bits) {
  // Posted notifications wait until DeliverSerial, as a posted message waits for the message loop.
  pending_serial_.push_back(bits);
}

int FakeDialog::TimerPeriod(int timer_id) const {
  auto it = timers_.find(timer_id);
  // A period of 0 means the timer is not running.
  return it == timers_.end() ? 0 : it->second;
}

// Init is separate from construction, so OnInit sees a dialog whose controls already hold their
// template texts.
void FakeDialog::Init() { procedure_.OnInit(*this); }

bool FakeDialog::PressKey(platform::CommandKey key) {
  auto it = command_keys_.find(key);
  // A key with no registered command, or a key pressed on an ended dialog, is not handled.
  if (ended_ || it == command_keys_.end()) return false;
  // An edit with the focus copies and pastes its own text.
  const auto focused = focus_ == 0 || table_ == nullptr
                           ? nullptr
                           : platform::FindControl(*table_, focus_);
  // An edit with the focus keeps the key for its own copy and paste, so the procedure never hears
  // it.
  if (focused != nullptr && platform::IsEditKind(focused->kind)) return false;
  procedure_.OnCommand(*this, it->second, platform::Notification::kClicked);
  return true;
}

bool FakeDialog::Click(int id) {
  if (ended_) return false;
  // Enter and Escape send OK and Cancel whether or not the form has them.
  const bool keyboard_command =
      id == platform::kIdOk || id == platform::kIdCancel;
  // OK and Cancel that the template lacks skip the kind check, so no failure is reported and kind
  // stays empty.
  const auto kind = keyboard_command && table_ != nullptr &&
                            platform::FindControl(*table_, id) == nullptr
                        ? std::nullopt
                        : Kind(id, Use::kClick, "Click");
  auto it = auto_check_.find(id);
  // The control is toggled before the procedure sees the click if it is registered in auto_check_
  // or is a check kind.
  const bool auto_check = (it != auto_check_.end() && it->second) ||
                          (kind && platform::IsCheckKind(*kind));
  if (auto_check) {
    if (kind == ControlKind::kRadioButton) {
      // A radio button is checked by its click, never cleared.
      ClearRadioGroup(id);
      controls_[id].checked = true;
    } else {
      // Check boxes flip, so a box clicked twice is back where it started.
      controls_[id].checked = !controls_[id].checked;
    }
  }
  return procedure_.OnCommand(*this, id, Notification::kClicked);
}

void FakeDialog::Type(int id, std::string_view text) {
  if (ended_) return;
  // Typing is meant for edit kinds; on other kinds Kind reports a failure but the text is still
  // stored.
  const auto kind = Kind(id, Use::kLimit, "Type");
  std::string typed(text);
  if (controls_[id].windows1252_only) {
    typed.clear();
    for (std::size_t i = 0; i < text.size();) {
      char32_t code = 0;
      // A character Windows-1252 lacks is dropped with a beep. A byte that does not decode (length
      // 0) is skipped on its own, beeping once per byte.
      const std::size_t length = DecodeUtf8Character(text, i, code);
      if (length != 0 && IsWindows1252Character(code)) {
        typed.append(text.substr(i, length));
      } else {
        ui_.Beep();
      }
      i += length == 0 ? 1 : length;
    }
  }
  // Filtering comes before upper-casing and the limit cut. The procedure hears kChanged only after
  // the text is stored.
  StoreText(controls_[id],
            kind == ControlKind::kUpperCaseEdit ? UpperCase(typed) : typed);
  procedure_.OnCommand(*this, id, Notification::kChanged);
}

void FakeDialog::LoseFocus(int id) {
  if (ended_) return;
  Kind(id, Use::kAny, "LoseFocus");
  procedure_.OnCommand(*this, id, Notification::kLostFocus);
}

void FakeDialog::Select(int id, int index) {
  if (ended_) return;
  // This goes through ListSelect, so an index outside the list clears the selection and the
  // procedure still gets kSelectionChanged.
  ListSelect(id, index);
  procedure_.OnCommand(*this, id, Notification::kSelectionChanged);
}

void FakeDialog::ExtendSelection(int id, int to) {
  if (ended_) return;
  Kind(id, Use::kListBox, "ExtendSelection");
  Control& c = controls_[id];
  const int count = static_cast<int>(c.items.size());
  if (count == 0) return;
  // to is clamped, so extending to 99 in a 10-row list ends at row 9.
  to = std::clamp(to, 0, count - 1);
  // The anchor stays put across extends. With anchor 2, extending to 5 gives {2,5}, and then
  // extending to 0 gives {0,2} with selection 0. With no anchor, the extension starts at to
  // itself.
  const int from = c.anchor >= 0 ? c.anchor : to;
  c.selection = to;
  c.anchor = from;
  c.range = {std::min(from, to), std::max(from, to)};
  procedure_.OnCommand(*this, id, Notification::kSelectionChanged);
}

void FakeDialog::SelectAll(int id) {
  if (ended_) return;
  Kind(id, Use::kListBox, "SelectAll");
  Control& c = controls_[id];
  const int count = static_cast<int>(c.items.size());
  if (count == 0) return;
  // The anchor is left as it was. A list with no selection gets row 0 as its selection.
  if (c.selection < 0) c.selection = 0;
  c.range = {0, count - 1};
  procedure_.OnCommand(*this, id, Notification::kSelectionChanged);
}

void FakeDialog::DoubleClick(int id, int index) {
  if (ended_) return;
  // The row is selected before kDoubleClicked is sent, so the procedure can read it through
  // ListSelection.
  ListSelect(id, index);
  procedure_.OnCommand(*this, id, Notification::kDoubleClicked);
}

void FakeDialog::Tick(int timer_id) {
  // A tick for a timer that was never started or has been stopped is ignored, as is any tick after
  // End.
  if (ended_ || !TimerRunning(timer_id)) return;
  procedure_.OnTimer(*this, timer_id);
}

void FakeDialog::Close() {
  if (ended_) return;
  // Close only asks the procedure; the dialog ends only if OnClose calls End.
  procedure_.OnClose(*this);
}

int FakeDialog::DeliverSerial() {
  int delivered = 0;
  // Delivery stops as soon as a handler ends the dialog, leaving later notifications queued.
  while (!pending_serial_.empty() && !ended_) {
    int bits = pending_serial_.front();
    pending_serial_.pop_front();
    procedure_.OnSerial(*this, bits);
    ++delivered;
  }
  return delivered;
}

void FakeMainWindow::InsertMenuItems(
    std::string_view menu_title, int before_command,
    const std::vector<platform::MenuItem>& items) {
  for (platform::Menu& menu : menus) {
    if (menu.title != menu_title) continue;
    // Items go before the first item with before_command that has text, so entries without text
    // are passed over. With no match, find_if gives end and the items are appended.
    auto at = std::find_if(menu.items.begin(), menu.items.end(),
                           [&](const platform::MenuItem& item) {
                             return item.command == before_command &&
                                    !item.text.empty();
                           });
    menu.items.insert(at, items.begin(), items.end());
    // Only the first menu with this title is changed. An unknown title changes no menu.
    return;
  }
}

void FakeMainWindow::DeliverPostedCloses(
    platform::MainWindowProcedure& procedure) {
  // Each posted close calls OnClose once, stopping early once the window is destroyed.
  while (posted_closes_ > 0 && !destroyed_) {
    --posted_closes_;
    procedure.OnClose();
  }
}

platform::Answer FakeUi::ShowMessage(platform::Window* owner,
                                     std::string_view text,
                                     std::string_view caption,
                                     platform::Icon icon,
                                     platform::Buttons buttons) {
  messages.push_back(
      {owner, std::string(text), std::string(caption), icon, buttons});
  // Scripted answers are used in order. When they run out, each box gets its default: OK for OK
  // boxes, No for yes/no boxes and Cancel for retry.
  if (!answers.empty()) {
    platform::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  switch (buttons) {
    case platform::Buttons::kOk:
    case platform::Buttons::kOkCancel:
      return platform::Answer::kOk;
    case platform::Buttons::kYesNo:
    case platform::Buttons::kYesNoCancel:
      return platform::Answer::kNo;
    case platform::Buttons::kRetryCancel:
      return platform::Answer::kCancel;
  }
  return platform::Answer::kCancel;
}

int FakeUi::RunModalDialog(std::string_view template_name,
                           platform::Window* owner,
                           platform::DialogProcedure& procedure) {
  modal_dialogs.emplace_back(template_name);
  FakeDialog dialog(*this, std::string(template_name), owner, procedure);
  // The dialog lives in this call's frame, and modal_stack_ holds its pointer only while it runs,
  // so nested modal dialogs stack up.
  modal_stack_.push_back(&dialog);
  dialog.Init();
  // One script is used per modal dialog still open after OnInit. A dialog that ends in OnInit
  // leaves the script for the next dialog.
  if (!dialog.ended() && !scripts.empty()) {
    DialogScript script = std::move(scripts.front());
    scripts.pop_front();
    script(dialog);
  }
  // A dialog the script left open ends as Cancel.
  if (!dialog.ended()) dialog.End(platform::kDialogCancel);
  modal_stack_.pop_back();
  return dialog.result();
}

platform::Dialog* FakeUi::CreatePanel(std::string_view template_name,
                                      platform::MainWindow* main_window,
                                      platform::DialogProcedure& procedure) {
  // There is at most one panel, and it needs a main window; a second request gives null.
  if (main_window == nullptr || panel_ != nullptr) return nullptr;
  modeless.push_back(std::make_unique<FakeDialog>(
      *this, std::string(template_name), main_window, procedure));
  panel_ = modeless.back().get();
  panel_->Init();
  return panel_;
}

platform::Dialog* FakeUi::CreateModelessDialog(
    std::string_view template_name, platform::Window* parent,
    platform::DialogProcedure& procedure) {
  modeless.push_back(std::make_unique<FakeDialog>(
      *this, std::string(template_name), parent, procedure));
  FakeDialog* dialog = modeless.back().get();
  dialog->Init();
  return dialog;
}

void FakeUi::DestroyModelessDialog(platform::Dialog* dialog) {
  // Destroying the panel frees its slot so that CreatePanel works again. Erasing the unique_ptr
  // destroys the dialog, so pointers to it go stale.
  if (dialog == panel_) panel_ = nullptr;
  modeless.erase(std::remove_if(modeless.begin(), modeless.end(),
                                [&](const std::unique_ptr<FakeDialog>& d) {
                                  return d.get() == dialog;
                                }),
                 modeless.end());
}

platform::MainWindow* FakeUi::CreateMainWindow(
    std::string_view title, const std::vector<platform::Menu>& menus,
    platform::MainWindowProcedure& procedure) {
  // A new main window replaces any earlier one, and its procedure replaces the earlier procedure.
  main_window = std::make_unique<FakeMainWindow>();
  main_window->SetTitle(title);
  main_window->menus = menus;
  main_procedure = &procedure;
  return main_window.get();
}

std::optional<platform::FileChoice> FakeUi::OpenFileDialog(
    platform::Window* /*owner*/, const platform::FileDialogOptions& options) {
  file_dialogs.push_back({false, options});
  // Both file dialogs draw from the one file_choices queue. An empty queue acts as a cancelled
  // dialog.
  if (file_choices.empty()) return std::nullopt;
  auto choice = std::move(file_choices.front());
  file_choices.pop_front();
  return choice;
}

std::optional<platform::FileChoice> FakeUi::SaveFileDialog(
    platform::Window* /*owner*/, const platform::FileDialogOptions& options) {
  file_dialogs.push_back({true, options});
  if (file_choices.empty()) return std::nullopt;
  auto choice = std::move(file_choices.front());
  file_choices.pop_front();
  return choice;
}

void FakeUi::Show(std::string_view help_file, platform::HelpCommand command,
                  int context) {
  help_calls.push_back({std::string(help_file), command, context});
}

bool FakeUi::RunModalDelay(platform::Window* /*owner*/, int milliseconds) {
  delays.push_back(milliseconds);
  // Each wait asked for is recorded, and delay_fails makes every wait report failure.
  return !delay_fails;
}

namespace {

// Hands a job kept by the fake to the code under test, which owns and drops
// only this wrapper.
class KeptPrintJob : public platform::PrintJob {
 public:
  // Only a reference is held, so the job stays in print_jobs after the program drops this wrapper,
  // and tests can still read what was printed.
  explicit KeptPrintJob(FakePrintJob& job) : job_(job) {}
  bool SetAbortCheck(std::function<bool()> keep_going) override {
    return job_.SetAbortCheck(std::move(keep_going));
  }
  bool StartDocument(std::string_view name) override {
    return job_.StartDocument(name);
  }
  bool EndDocument() override { return job_.EndDocument(); }
  bool StartPage() override { return job_.StartPage(); }
  bool EndPage() override { return job_.EndPage(); }
  void DrawText(int x, int y, std::string_view text) override {
    job_.DrawText(x, y, text);
  }
  int PixelsPerInchX() const override { return job_.PixelsPerInchX(); }
  int PixelsPerInchY() const override { return job_.PixelsPerInchY(); }
  int PrintableHeight() const override { return job_.PrintableHeight(); }
  int LineHeight() const override { return job_.LineHeight(); }
  void Abandon() override { job_.Abandon(); }

 private:
  FakePrintJob& job_;
};

std::unique_ptr<FakePrintJob> NextJob(
    std::deque<std::unique_ptr<FakePrintJob>>& prepared) {
  // Prepared jobs are used first, in order. After them, each job is a fresh one with the default
  // metrics.
  if (prepared.empty()) return std::make_unique<FakePrintJob>();
  std::unique_ptr<FakePrintJob> job = std::move(prepared.front());
  prepared.pop_front();
  return job;
}

}  // namespace

std::optional<platform::PrintChoice> FakeUi::PrintDialog(
    platform::Window* owner, int copies) {
  print_dialogs.push_back({owner, copies});
  // No queued choice means the print dialog was cancelled.
  if (print_choices.empty()) return std::nullopt;
  std::optional<platform::PrintChoice> choice =
      std::move(print_choices.front());
  print_choices.pop_front();
  return choice;
}

std::unique_ptr<platform::PrintJob> FakeUi::OpenPrintJob(
    const platform::PrintChoice& choice) {
  opened_jobs.push_back(choice);
  // The choice is recorded even when opening the job fails.
  if (open_print_job_fails) return nullptr;
  print_jobs.push_back(NextJob(prepared_jobs));
  return std::make_unique<KeptPrintJob>(*print_jobs.back());
}

void FakeUi::PrintPreview(
    platform::Window* owner, std::string_view title,
    const std::function<void(platform::PrintJob&)>& render) {
  previews.push_back({owner, std::string(title)});
  preview_jobs.push_back(NextJob(prepared_jobs));
  // The preview renders straight into the kept job, with no wrapper, before this returns.
  render(*preview_jobs.back());
}

platform::OutputWindow* FakeUi::CreateOutputWindow(std::string_view caption,
                                                   platform::Window* owner) {
  if (output_window_fails) return nullptr;
  output_windows.push_back(
      std::make_unique<FakeOutputWindow>(std::string(caption), owner));
  return output_windows.back().get();
}

void FakeUi::DestroyOutputWindow(platform::OutputWindow* window) {
  const auto before = output_windows.size();
  output_windows.erase(
      std::remove_if(output_windows.begin(), output_windows.end(),
                     [&](const std::unique_ptr<FakeOutputWindow>& w) {
                       return w.get() == window;
                     }),
      output_windows.end());
  // Only windows actually found and removed are counted, so destroying an unknown pointer adds
  // nothing.
  output_windows_destroyed += static_cast<int>(before - output_windows.size());
}

}  // namespace memtrel::fakes
