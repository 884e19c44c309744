#include "shell/menu.h"

namespace memtrel {

const std::vector<platform::Menu>& MainMenu() {
  static const std::vector<platform::Menu> menu = {
      {kFileMenuTitle,
       {{"&New", kCmdNew},
        {"&Open...", kCmdOpen},
        {"&Save", kCmdSave},
        {"Save &As...", kCmdSaveAs},
        {"&Print", kCmdPrint},
        {"", 0},
        {"E&xit", kCmdExit}}},
      {"&Radio",
       {{"&Get data from...", kCmdGetData},
        {"&Send data to...", kCmdSendData},
        {"&Com port setup...", kCmdComPortSetup}}},
      {"&Memory",
       {{"&View...", kCmdMemoryView},
        {"&Merge from...", kCmdMerge},
        {"", 0},
        {"VFO &A", kCmdVfoA},
        {"VFO &B", kCmdVfoB},
        {"&Call Channel", kCmdCallChannel}}},
      {"&Paging",
       {{"&Code memories...", kCmdPageCodes},
        {"&TX Messages...", kCmdTxMessages},
        {"&Options...", kCmdPagingOptions}}},
      {"&Autodial", {{"&View...", kCmdAutodialView}}},
      {"&Help",
       {{"&Contents", kCmdHelpContents},
        {"&Search for Help on...", kCmdHelpSearch},
        {"&How to Use Help", kCmdHelpHowToUse},
        {"", 0},
        {"&About...", kCmdAbout}}},
  };
  return menu;
}

const std::vector<platform::MenuItem>& DebugMenuItems() {
  static const std::vector<platform::MenuItem> items = {
      {"&1 List Doc", kCmdListDocument},
      {"&2 Reference Copy", kCmdReferenceCopy},
      {"&3 Reference Compare", kCmdReferenceCompare},
      {"&4 Edit", kCmdEditImageByte},
  };
  return items;
}

}  // namespace memtrel
