// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: a fixed-size window with the program's menu whose client
// area is the settings panel. Menu commands and close requests go to the
// window procedure, which decides what happens.
#ifndef MEMTREL_PLATFORM_QT_QT_MAIN_WINDOW_H_
#define MEMTREL_PLATFORM_QT_QT_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/qt_dialog.h"
#include "platform/windows.h"

class QAction;
class QMenu;

namespace memtrel::qt {

class QtMainWindow : public QMainWindow,
                     public platform::MainWindow,
                     public QtWindow {
  Q_OBJECT

 public:
  // on_destroyed runs once the window has been destroyed (ends the loop).
  QtMainWindow(std::string_view title, const std::vector<platform::Menu>& menus,
               platform::MainWindowProcedure& procedure,
               std::function<void()> on_destroyed);

  QWidget* widget() const override { return const_cast<QtMainWindow*>(this); }
  // Makes the panel the window's client area.
  void SetPanel(QWidget* panel);
  // The panel while it lives, or nullptr.
  QWidget* panel() const { return panel_; }
  bool destroyed() const { return destroyed_; }
  // The menu action of a command, or nullptr (tests use it).
  QAction* ActionFor(int command) const;

  // platform::MainWindow
  void SetTitle(std::string_view title) override;
  std::string Title() const override;
  void InsertMenuItems(std::string_view menu_title, int before_command,
                       const std::vector<platform::MenuItem>& items) override;
  void SetMenuItem(int command, std::string_view text, bool enabled) override;
  void Show() override;
  void PostClose() override;
  void Destroy() override;
  void FitToPanel(platform::Dialog& panel) override;
  void Enable(bool enabled) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* MakeAction(QMenu* menu, const platform::MenuItem& item);

  platform::MainWindowProcedure& procedure_;
  std::function<void()> on_destroyed_;
  std::map<int, QAction*> actions_;
  QPointer<QWidget> panel_;
  bool destroyed_ = false;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_MAIN_WINDOW_H_
