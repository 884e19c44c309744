// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands: one table gives each command's menu item, its
// place in the menu and the function that carries it out. The menu and the
// dispatch are both built from it, so the two cannot disagree. Whether the
// panel is committed first and which undo step a command records is the
// session's command table (editing/session.h), which the page uses too.
#ifndef MEMTREL_SHELL_MENU_H_
#define MEMTREL_SHELL_MENU_H_

#include <span>
#include <string_view>
#include <vector>

#include "editing/session.h"
#include "platform/windows.h"
#include "state/app.h"

namespace memtrel {

// The title of the menu the diagnostics items go into.
inline constexpr char kFileMenuTitle[] = "&File";

using CommandHandler = void (*)(App& app);

// One row of the command table: a menu item (a separator when text is empty)
// and what choosing it does. A row without a handler is a command whose work
// is not in the program yet: its item is greyed.
struct CommandRow {
  std::string_view menu;  // the title of the menu the item is in
  std::string_view text;  // the item's text; empty for a separator
  int command;
  CommandHandler handler;
  bool debug_only = false;  // added only with "/debug", above "E&xit"
  // The item's key in the main window ("Ctrl+N"); empty for none.
  std::string_view shortcut = {};
};

// Every row, in menu order.
std::span<const CommandRow> CommandTable();

// The row of command, or nullptr.
const CommandRow* FindCommand(int command);

// Runs command as its row and the session's command table say: the panel
// first where marked, then the handler, then the undo step of what it
// changed. A command without a row or
// handler does nothing.
void RunCommand(App& app, int command);

// Shows the title's changed mark and names the steps Undo and Redo would
// take in the Edit menu. Runs after every command and change.
void ShowChangeState(App& app);

// The whole main menu without the diagnostics items, in order; separators
// are items with an empty text.
const std::vector<platform::Menu>& MainMenu();

// The diagnostics items, in the order they appear above "E&xit".
const std::vector<platform::MenuItem>& DebugMenuItems();

}  // namespace memtrel

#endif  // MEMTREL_SHELL_MENU_H_
