// SPDX-License-Identifier: GPL-3.0-or-later
// What a dialog template holds: each control a dialog procedure addresses, by
// id, with its kind and its text. Each dialog declares this table once, beside
// its procedure; the template test checks the form against it and the strict
// fake dialog refuses any id the table does not have.
#ifndef MEMTREL_PLATFORM_CONTROLS_H_
#define MEMTREL_PLATFORM_CONTROLS_H_

#include <span>
#include <string_view>

namespace memtrel::platform {

enum class ControlKind {
  kLabel,          // static text
  kButton,         // push button
  kDefaultButton,  // the push button Enter presses
  kCheckBox,
  kRadioButton,
  kEdit,           // one-line edit
  kUpperCaseEdit,  // one-line edit that turns typed letters into capitals
  kDropList,       // drop-down list, no typing
  kCombo,          // drop-down combo box, typing allowed
  kListBox,        // list box, optionally with tab stops drawn as columns
  kGroupBox,
  kOwnerDrawn,  // a control the procedure paints (the progress bar)
};

struct ControlSpec {
  int id;
  ControlKind kind;
  std::string_view text;   // the template's initial text ("" for none)
  std::string_view group;  // object name of the enclosing group box, or ""
};

struct DialogSpec {
  std::string_view template_name;
  std::span<const ControlSpec> controls;
};

// The control of the table with that id, or nullptr.
constexpr const ControlSpec* FindControl(const DialogSpec& dialog, int id) {
  for (const ControlSpec& control : dialog.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// Kinds that hold an edit text the user types into.
constexpr bool IsEditKind(ControlKind kind) {
  return kind == ControlKind::kEdit || kind == ControlKind::kUpperCaseEdit ||
         kind == ControlKind::kCombo;
}

// Kinds that hold a list of items.
constexpr bool IsListKind(ControlKind kind) {
  return kind == ControlKind::kListBox || kind == ControlKind::kDropList ||
         kind == ControlKind::kCombo;
}

// Kinds that carry a check mark.
constexpr bool IsCheckKind(ControlKind kind) {
  return kind == ControlKind::kCheckBox || kind == ControlKind::kRadioButton;
}

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_CONTROLS_H_
