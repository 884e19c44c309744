// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader needs of the program's windows beyond what Qt gives
// by itself: a name for every control a user can reach with Tab, taken from
// the words the form shows beside it, and a progress bar that a transfer
// dialog draws itself announced as one, with its value.
#ifndef MEMTREL_PLATFORM_QT_ACCESSIBILITY_H_
#define MEMTREL_PLATFORM_QT_ACCESSIBILITY_H_

#include <QString>

class QWidget;

namespace memtrel::qt {

// A label's words as a name: the mnemonic mark gone ("&&" stays one "&"),
// white space made single, a closing colon dropped ("&Frequency:" becomes
// "Frequency").
QString SpokenLabel(const QString& text);

// Gives each control under root that takes the keyboard focus and has no
// accessible name of its own (from the form, or a button's text) the name
// of its label: the label whose buddy it is, else the nearest label to its
// left on the same line, else the nearest label just above it, else the
// title of its group box. In a table of fields whose rows are labelled by
// numbers, the column's heading comes first: "Page Code 1", "Decode 1".
// A group box is named by its title's words. Controls named here are named
// again on a later call, so that a changed label is followed. Needs the
// widgets laid out (call it when root is shown).
void NameControls(QWidget* root);

// Makes control announce itself to a screen reader as a progress bar from 0
// to 100 with the value percent, and tells the screen reader of the change.
void SetProgressValue(QWidget* control, int percent);

// Tells a screen reader that a line was added to the end of a list (the
// diagnostics output) so that it reads the new line.
void AnnounceAddedRow(QWidget* list, const QString& text);

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_ACCESSIBILITY_H_
