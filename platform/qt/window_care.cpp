// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/window_care.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace memtrel::qt {

OwnerFocus::OwnerFocus(QWidget* owner) {
  // The keyboard goes back where it was: a box owned by the main window but
  // raised from a dialog over it returns to the dialog.
  if (QWidget* active = QApplication::activeWindow()) owner = active;
  if (owner == nullptr) return;
  window_ = owner->window();
  focus_ = window_->focusWidget();
}

void OwnerFocus::Restore() const {
  QWidget* window = window_.data();
  if (window == nullptr || !window->isVisible() || window->isMinimized()) {
    return;
  }
  // A window that a dialog of its own blocks cannot take keys: the dialog
  // gets them, with the control it had.
  QWidget* focus = focus_.data();
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != window && modal->isVisible()) {
    for (QWidget* up = modal->parentWidget(); up != nullptr;
         up = up->parentWidget()) {
      if (up->window() == window) {
        window = modal;
        focus = nullptr;
        break;
      }
    }
  }
  // The control first: a window that becomes active gives the keyboard to
  // the control it last had, and this one is it even before the window
  // manager has answered.
  if (focus != nullptr && focus->window() == window && focus->isVisible() &&
      focus->isEnabled()) {
    focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  window->raise();
  window->activateWindow();
}

QRect AvailableArea(const QWidget* window) {
  QScreen* screen = window != nullptr ? window->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

namespace {

// The frame around the window's client area: measured on a framed window,
// otherwise a title bar and thin borders as most window managers draw them.
QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  if (window->isVisible() && frame != client) {
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
  }
  const int title =
      std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight),
               QFontMetrics(QApplication::font()).height() + 10);
  constexpr int kBorder = 4;
  return {kBorder, title + kBorder, kBorder, kBorder};
}

}  // namespace

void PlaceFrameInside(QWidget* window, const QRect& wanted, const QRect& area) {
  if (window == nullptr || !area.isValid()) return;
  const QMargins margins = FrameMargins(window);
  const int width = std::min(wanted.width(), area.width());
  const int height = std::min(wanted.height(), area.height());
  const int x = std::clamp(wanted.x(), area.left(), area.right() + 1 - width);
  const int y = std::clamp(wanted.y(), area.top(), area.bottom() + 1 - height);
  window->setGeometry(QRect(x, y, width, height) - margins);
}

// Gives a window that was just shown the time to appear (the window manager
// places and maps it), so that a box opened over it at once finds it where
// the user sees it. Input waits meanwhile.
void WaitUntilExposed(QWidget* widget) {
  QWidget* window = widget != nullptr ? widget->window() : nullptr;
  if (window == nullptr || !window->isVisible() || window->isMinimized()) {
    return;
  }
  QElapsedTimer clock;
  clock.start();
  while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
         clock.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void KeepOnScreen(QWidget* window) {
  if (window == nullptr || !window->isWindow() || !window->isVisible()) return;
  // The window manager frames and places the window as it maps it.
  WaitUntilExposed(window);
  const QRect area = AvailableArea(window);
  const QRect frame = window->frameGeometry();
  if (area.isValid() && !area.contains(frame)) {
    PlaceFrameInside(window, frame, area);
  }
}

int CaptionWidth(const QString& title) {
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  const QFont program_font = QApplication::font();
  if (QFontMetrics(program_font).height() > QFontMetrics(title_font).height()) {
    title_font = program_font;
  }
  title_font.setBold(true);
  const QFontMetrics metrics(title_font);
  // A fifth more for a wider face, the icon and four buttons each a little
  // wider than the title is high, and the gaps and borders around them.
  const int text = metrics.horizontalAdvance(title) * 6 / 5;
  const int buttons = 5 * (metrics.height() + 8) + 32;
  return text + buttons;
}

}  // namespace memtrel::qt
