// The main window's commands: one table gives each command's menu item, its
// place in the menu, whether the panel is stored before it runs, and the
// function that carries it out. The menu and the dispatch are both built from
// it, so the two cannot disagree.
#ifndef MEMTREL_SHELL_MENU_H_
#define MEMTREL_SHELL_MENU_H_

#include <span>
#include <string_view>
#include <vector>

#include "platform/windows.h"
#include "state/app.h"

namespace memtrel {

// Command numbers of the menu items.
enum Command : int {
  kCmdAbout = 1,
  kCmdVfoA = 2,
  kCmdVfoB = 3,
  kCmdNew = 4,
  kCmdOpen = 5,
  kCmdSave = 6,
  kCmdSaveAs = 7,
  kCmdPrint = 8,
  kCmdCallChannel = 9,
  // Beyond the original menu: the print preview.
  kCmdPrintPreview = 10,
  kCmdExit = 101,
  kCmdHelpContents = 102,
  kCmdHelpSearch = 103,
  kCmdHelpHowToUse = 104,
  kCmdGetData = 105,
  kCmdSendData = 106,
  kCmdComPortSetup = 107,
  kCmdFindCable = 108,
  kCmdMemoryView = 112,
  kCmdMerge = 113,
  kCmdPageCodes = 114,
  kCmdTxMessages = 115,
  kCmdPagingOptions = 116,
  kCmdAutodialView = 117,
  // Beyond the original menu: channels out to and in from CSV files.
  kCmdExportCsv = 118,
  kCmdImportCsv = 119,
  // Beyond the original menu: repeaters from a repeater directory.
  kCmdRepeaters = 120,
  // Beyond the original menu: Edit > Undo and Redo.
  kCmdUndo = 130,
  kCmdRedo = 131,
  kCmdReferenceCopy = 901,
  kCmdListDocument = 902,
  kCmdReferenceCompare = 903,
  kCmdEditImageByte = 904,
};

// The title of the menu the diagnostics items go into.
inline constexpr char kFileMenuTitle[] = "&File";

// Whether the panel's values are stored into the document before a command
// runs. kInside: the command stores them itself, at its own moment (after a
// question, say).
enum class PanelFirst { kNo, kYes, kInside };

using CommandHandler = void (*)(App& app);

// One row of the command table: a menu item (a separator when text is empty)
// and what choosing it does. A row without a handler is a command whose work
// is not in the program yet: its item is greyed.
struct CommandRow {
  std::string_view menu;  // the title of the menu the item is in
  std::string_view text;  // the item's text; empty for a separator
  int command;
  PanelFirst panel_first;
  CommandHandler handler;
  bool debug_only = false;  // added only with "/debug", above "E&xit"
  // The item's key in the main window ("Ctrl+N"); empty for none.
  std::string_view shortcut = {};
  // A command that may change the document records what it changed as one
  // undo step of this name ("Merge"); empty for a command that changes
  // nothing, or that starts a new history (New, Open).
  std::string_view step = {};
  // The step is named after the channel when only one channel changed.
  bool step_names_channel = false;
};

// Every row, in menu order.
std::span<const CommandRow> CommandTable();

// The row of command, or nullptr.
const CommandRow* FindCommand(int command);

// Runs command as its row says: the panel first where marked, then the
// handler, then the undo step of what it changed. A command without a row or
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
