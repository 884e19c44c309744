// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers the core and the desktop's forms use, named.

// Control kinds, as the core numbers them.
export const Kind = {
  label: 0, button: 1, defaultButton: 2, check: 3, radio: 4, edit: 5,
  upperEdit: 6, dropList: 7, combo: 8, listBox: 9, group: 10, ownerDrawn: 11,
};
// Notifications a control sends.
export const Note = { clicked: 0, changed: 1, lostFocus: 2, doubleClicked: 3, selection: 4 };
// Message box answers, buttons and icons.
export const Answer = { ok: 0, cancel: 1, yes: 2, no: 3, retry: 4 };
export const Buttons = { ok: 0, okCancel: 1, yesNo: 2, yesNoCancel: 3, retryCancel: 4 };
export const Icon = { error: 1, information: 4 };

// The control ids every form shares.
export const Control = { ok: 1, cancel: 2, help: 998 };
// A row form's rows: controls 201..210 (the first column) and 301..310.
export const isRowControl = (id) => id > 200 && id < 400;
export const rowOf = (id) => id % 100;

// The Memory Channels form's buttons (their ids in DlgListMemory).
// The page's buttons are #list-edit, #list-up and so on.
export const ListButton = {
  edit: 1, up: 103, down: 104, clear: 107, insert: 105, delete: 102, copy: 108, cut: 110,
  paste: 109, sort: 111,
};

// Kinds of the settings panel's entries, as the core's panel model has them.
export const Setting = { list: 0, switch: 1, offset: 2, comment: 3 };
