// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_output_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/accessibility.h"
#include "platform/qt/window_care.h"

namespace memtrel::qt {

namespace {

// A line wider than the list widens the window to the left, its right edge
// kept, up to the width of the screen: a quarter of a screen is narrower
// than a line of a hex listing, and a cut column there is a byte not seen.
void WidenForLine(QtOutputWindow& window, const QString& text) {
  QListWidget* list = window.list();
  const QFontMetrics metrics(list->font());
  // The text, the item's margins, the list's frame and its scroll bar.
  const int needed = metrics.horizontalAdvance(text) +
                     2 * metrics.averageCharWidth() + 2 * list->frameWidth() +
                     list->verticalScrollBar()->sizeHint().width();
  if (needed <= window.width()) return;
  // The frame, title bar and borders, stays on the screen with its right
  // edge where it was.
  const QRect frame = window.frameGeometry();
  const int width = needed + frame.width() - window.width();
  PlaceFrameInside(
      &window,
      QRect(frame.right() + 1 - width, frame.y(), width, frame.height()),
      AvailableArea(&window));
}

}  // namespace

QtOutputWindow::QtOutputWindow(std::string_view caption, QWidget* owner)
    : QWidget(owner, Qt::Window), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("memtrel_output_window"));
  setWindowTitle(QString::fromUtf8(caption.data(),
                                   static_cast<qsizetype>(caption.size())));
  // It shows output while its owner may be disabled (a long listing).
  setEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  // The system's fixed-pitch font; the hints make the match a fixed-pitch
  // face even where the system names no such font.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  list_->setFont(font);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setUniformItemSizes(true);
  // The lower right part of the screen: a quarter of its width, half its
  // height, out of the way of the main window. That is the place of the
  // whole window, its title bar and borders included, inside the part of
  // the screen that panels leave free.
  const QRect area = AvailableArea(owner != nullptr ? owner : this);
  PlaceFrameInside(
      this,
      QRect(area.x() + area.width() * 3 / 4, area.y() + area.height() / 2,
            area.width() / 4, area.height() / 2),
      area);
  show();
  KeepOnScreen(this);
}

void QtOutputWindow::AddLine(std::string_view line) {
  // Closed by the user: it comes back, as a new window would.
  if (isHidden()) show();
  const QString text =
      QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  WidenForLine(*this, text);
  list_->addItem(text);
  list_->scrollToItem(list_->item(list_->count() - 1));
  AnnounceAddedRow(list_, text);
}

void QtOutputWindow::DeleteFirstLine() {
  if (list_->count() > 0) delete list_->takeItem(0);
}

int QtOutputWindow::LineCount() const { return list_->count(); }

std::string QtOutputWindow::Line(int index) const {
  const QListWidgetItem* item = list_->item(index);
  return item == nullptr ? std::string() : item->text().toUtf8().toStdString();
}

void QtOutputWindow::Clear() { list_->clear(); }

void QtOutputWindow::closeEvent(QCloseEvent* event) {
  // Closing loses the lines; the object stays until it is destroyed.
  event->accept();
  list_->clear();
}

}  // namespace memtrel::qt
