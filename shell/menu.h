// The main window's menu and the command numbers its items send.
#ifndef MEMTREL_SHELL_MENU_H_
#define MEMTREL_SHELL_MENU_H_

#include <vector>

#include "platform/ui.h"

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
  kCmdExit = 101,
  kCmdHelpContents = 102,
  kCmdHelpSearch = 103,
  kCmdHelpHowToUse = 104,
  kCmdGetData = 105,
  kCmdSendData = 106,
  kCmdComPortSetup = 107,
  kCmdMemoryView = 112,
  kCmdMerge = 113,
  kCmdPageCodes = 114,
  kCmdTxMessages = 115,
  kCmdPagingOptions = 116,
  kCmdAutodialView = 117,
  kCmdReferenceCopy = 901,
  kCmdListDocument = 902,
  kCmdReferenceCompare = 903,
  kCmdEditImageByte = 904,
};

// The title of the menu the diagnostics items go into.
inline constexpr char kFileMenuTitle[] = "&File";

// The whole main menu, in order; separators are items with an empty text.
const std::vector<platform::Menu>& MainMenu();

// The diagnostics items, in the order they appear above "E&xit".
const std::vector<platform::MenuItem>& DebugMenuItems();

}  // namespace memtrel

#endif  // MEMTREL_SHELL_MENU_H_
