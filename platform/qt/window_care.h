// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MEMTREL_PLATFORM_QT_WINDOW_CARE_H_
#define MEMTREL_PLATFORM_QT_WINDOW_CARE_H_

// Small courtesies every window of the program owes the user: the keyboard
// goes back where it was when a box or dialog closes, and a window opens
// wholly on the screen.

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace memtrel::qt {

// The window a box or dialog opened over and the control that had the
// keyboard there. Some window managers (openbox among them) activate no
// window at all when a transient window closes, and the next key goes
// nowhere: Restore() gives the owner back the activation and the focus.
class OwnerFocus {
 public:
  // The window active now, where the keyboard is; without one, the window
  // of owner (any widget of it).
  explicit OwnerFocus(QWidget* owner);
  // The owner's window, or nullptr when there is none.
  QWidget* window() const { return window_; }
  // Raises and activates the owner's window again and puts the keyboard
  // back on its control. Nothing happens when the window went or is hidden.
  void Restore() const;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

// Where a window may go: the screen's area without panels and task bars.
QRect AvailableArea(const QWidget* window);

// Places a top-level window so that its frame, title bar included, is
// wholly inside area: wanted is the frame's place and size, moved and cut
// down to the area where it does not fit. The frame's size is what the
// window manager gave the window once shown, and an estimate before.
void PlaceFrameInside(QWidget* window, const QRect& wanted, const QRect& area);

// Gives a window that was just shown the time to appear (the window manager
// places and maps it), so that a box opened over it at once finds it where
// the user sees it. Input waits meanwhile.
void WaitUntilExposed(QWidget* widget);

// Keeps a top-level window that was just shown wholly inside the available
// area: it is placed again once the window manager has framed it (the
// frame is known only then).
void KeepOnScreen(QWidget* window);

// The width a window needs for its whole caption in the title bar: the
// title measured in a bold face no smaller than the program's own (the
// window manager draws it in its own font, often larger than Qt's title
// font), with room for the icon and up to four buttons beside it.
int CaptionWidth(const QString& title);

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_WINDOW_CARE_H_
