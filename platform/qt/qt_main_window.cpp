// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

namespace memtrel::qt {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr char kIconPath[] = ":/icons/memtrel.png";

}  // namespace

QtMainWindow::QtMainWindow(std::string_view title,
                           const std::vector<platform::Menu>& menus,
                           platform::MainWindowProcedure& procedure,
                           std::function<void()> on_destroyed)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      procedure_(procedure),
      on_destroyed_(std::move(on_destroyed)) {
  setWindowTitle(ToQString(title));
  if (QFile::exists(kIconPath)) setWindowIcon(QIcon(kIconPath));
  for (const platform::Menu& menu : menus) {
    QMenu* qt_menu = menuBar()->addMenu(ToQString(menu.title));
    for (const platform::MenuItem& item : menu.items) {
      qt_menu->addAction(MakeAction(qt_menu, item));
    }
  }
}

QAction* QtMainWindow::MakeAction(QMenu* menu, const platform::MenuItem& item) {
  auto* action = new QAction(menu);
  if (item.text.empty()) {
    action->setSeparator(true);
    return action;
  }
  action->setText(ToQString(item.text));
  if (!item.shortcut.empty()) {
    // Shown beside the text in the menu, and active while the main window
    // is (a dialog in front has keys of its own).
    // Several keys are separated by "; " ("Ctrl+Y; Ctrl+Shift+Z"); the
    // first is the one the menu shows.
    action->setShortcuts(
        QKeySequence::listFromString(ToQString(item.shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
  }
  // A disabled action shows greyed and never triggers.
  action->setEnabled(item.enabled);
  const int command = item.command;
  connect(action, &QAction::triggered, this, [this, command, action] {
    if (!destroyed_ && action->isEnabled()) procedure_.OnCommand(command);
  });
  actions_.emplace(command, action);
  return action;
}

QAction* QtMainWindow::ActionFor(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void QtMainWindow::SetPanel(QWidget* panel) {
  panel_ = panel;
  setCentralWidget(panel);
}

void QtMainWindow::SetTitle(std::string_view title) {
  setWindowTitle(ToQString(title));
}

std::string QtMainWindow::Title() const {
  return windowTitle().toUtf8().toStdString();
}

void QtMainWindow::InsertMenuItems(
    std::string_view menu_title, int before_command,
    const std::vector<platform::MenuItem>& items) {
  const QString title = ToQString(menu_title);
  for (QAction* menu_action : menuBar()->actions()) {
    QMenu* menu = menu_action->menu();
    if (menu == nullptr || menu->title() != title) continue;
    QAction* before = ActionFor(before_command);
    if (before != nullptr && !menu->actions().contains(before))
      before = nullptr;
    for (const platform::MenuItem& item : items) {
      menu->insertAction(before, MakeAction(menu, item));
    }
    return;
  }
}

void QtMainWindow::SetMenuItem(int command, std::string_view text,
                               bool enabled) {
  QAction* action = ActionFor(command);
  if (action == nullptr) return;
  action->setText(ToQString(text));
  action->setEnabled(enabled);
}

void QtMainWindow::Show() {
  show();
  raise();
  activateWindow();
  // The window's keyboard focus belongs to the panel's first control.
  if (panel_ && !panel_->isAncestorOf(focusWidget())) {
    for (QWidget* next = panel_->nextInFocusChain();
         next != panel_ && panel_->isAncestorOf(next);
         next = next->nextInFocusChain()) {
      if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
          next->isVisibleTo(panel_)) {
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
}

void QtMainWindow::PostClose() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!destroyed_) procedure_.OnClose();
      },
      Qt::QueuedConnection);
}

void QtMainWindow::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  hide();
  procedure_.OnDestroy();
  if (on_destroyed_) on_destroyed_();
}

void QtMainWindow::FitToPanel(platform::Dialog& panel) {
  QWidget* widget = WidgetOf(&panel);
  if (widget == nullptr) return;
  // Only the panel fills the window; another dialog never replaces it.
  if (panel_ && panel_ != widget) return;
  if (centralWidget() != widget) SetPanel(widget);
  widget->ensurePolished();
  widget->setFixedSize(
      widget->sizeHint().expandedTo(widget->minimumSizeHint()));
  if (layout() != nullptr) {
    layout()->invalidate();
    layout()->activate();
  }
  // The menu bar may need two rows when it is wider than the panel.
  setFixedSize(sizeHint());
}

void QtMainWindow::Enable(bool enabled) {
  setEnabled(enabled);
  if (enabled) return;
  // Disabling a widget disables every window it owns as well. The dialogs
  // and output windows owned by the main window or its panel (the printing
  // dialog with its Cancel button) must keep taking input; menus and other
  // pop-ups stay off with the window.
  for (QWidget* child : findChildren<QWidget*>()) {
    const Qt::WindowType type = child->windowType();
    if (child->isWindow() && (type == Qt::Dialog || type == Qt::Window) &&
        !child->testAttribute(Qt::WA_ForceDisabled)) {
      child->setEnabled(true);
    }
  }
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
  // Closing is the procedure's decision: it asks about unsaved changes and
  // calls Destroy when the window may go. A disabled window (printing) takes
  // no close request at all, as it takes no other input.
  event->ignore();
  if (!destroyed_ && isEnabled()) procedure_.OnClose();
}

}  // namespace memtrel::qt
