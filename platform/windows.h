// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed program's own windows: the main window with its menu, the
// output window, and the event loop they live in.
#ifndef MEMTREL_PLATFORM_WINDOWS_H_
#define MEMTREL_PLATFORM_WINDOWS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/output_window.h"

namespace memtrel::platform {

// One menu item of the main menu; an empty text is a separator. A disabled
// item shows greyed and sends nothing.
struct MenuItem {
  std::string text{};
  int command = 0;
  bool enabled = true;
  // The key that chooses the item from anywhere in the main window, shown
  // beside its text ("Ctrl+N", "F1"); empty for none.
  std::string shortcut{};
};
struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// The main window's own behaviour (WndProcMain).
class MainWindowProcedure {
 public:
  virtual ~MainWindowProcedure() = default;
  virtual void OnCommand(int command) = 0;
  // The window's Close (title bar, Alt+F4) or a posted close.
  virtual void OnClose() = 0;
  // The main window was destroyed; the run ends after this.
  virtual void OnDestroy() {}
};

class MainWindow : public Window {
 public:
  virtual void SetTitle(std::string_view title) = 0;
  virtual std::string Title() const = 0;
  // Inserts items into the menu with the given title, before the item with
  // the command before_command.
  virtual void InsertMenuItems(std::string_view menu_title, int before_command,
                               const std::vector<MenuItem>& items) = 0;
  // Changes the text of the item with the command, and whether it can be
  // chosen (Undo names what it takes back).
  virtual void SetMenuItem(int command, std::string_view text,
                           bool enabled) = 0;
  virtual void Show() = 0;
  // Queues a close request (OnClose runs later, from the event loop).
  virtual void PostClose() = 0;
  // Destroys the window and with it the panel; the event loop then ends.
  virtual void Destroy() = 0;
  // Sizes the window so that its client area shows exactly the panel.
  virtual void FitToPanel(Dialog& panel) = 0;
  // Enables or disables the window's input, the panel's included (printing
  // disables it); modeless dialogs and output windows it owns stay usable.
  virtual void Enable(bool enabled) = 0;
};

class Windows {
 public:
  virtual ~Windows() = default;
  virtual MainWindow* CreateMainWindow(std::string_view title,
                                       const std::vector<Menu>& menus,
                                       MainWindowProcedure& procedure) = 0;
  // Creates the output window, owned by owner; it lives until destroyed here
  // or until the program ends. nullptr when it cannot be created.
  virtual OutputWindow* CreateOutputWindow(std::string_view caption,
                                           Window* owner) = 0;
  virtual void DestroyOutputWindow(OutputWindow* window) = 0;
  // Handles pending events (the print loop keeps the program alive with it).
  virtual void ProcessPendingEvents() = 0;
  // Runs the event loop until the main window is destroyed; returns its exit
  // code.
  virtual int RunEventLoop() = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_WINDOWS_H_
