#include "shell/menu.h"

#include "editing/channel_editor_dialog.h"
#include "editing/channel_list_dialog.h"
#include "editing/csv_channels_dialog.h"
#include "editing/merge_dialog.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/tx_messages.h"
#include "shell/diagnostics.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/panel.h"
#include "shell/print.h"
#include "transfer/serial_port.h"

namespace memtrel {
namespace {

void ShowAbout(App& app) {
  DlgProcAbout about(app);
  app.dialogs.RunModalDialog("DlgAbout", app.main_window, about);
}

void Exit(App& app) {
  // Through the window's own close, so that the save question is asked.
  if (app.main_window != nullptr) app.main_window->PostClose();
}

void HelpContents(App& app) {
  app.help.Show(app.help_path, platform::HelpCommand::kContents, 0);
}
void HelpSearch(App& app) {
  app.help.Show(app.help_path, platform::HelpCommand::kSearch, 0);
}
void HelpHowToUse(App& app) {
  app.help.Show(app.help_path, platform::HelpCommand::kHowToUse, 0);
}

void SaveCommand(App& app) { SaveDocument(app); }
void SaveAsCommand(App& app) { SaveDocumentAs(app); }

void ComPortSetup(App& app) {
  SetupSerialPort(app, app.main_window, kCloneLineSettings);
}

void ViewMemories(App& app) { ShowChannelList(app); }
void EditVfoA(App& app) { EditVfoOrCallChannel(app, kEditVfoA); }
void EditVfoB(App& app) { EditVfoOrCallChannel(app, kEditVfoB); }
void EditCallChannel(App& app) { EditVfoOrCallChannel(app, kEditCallChannel); }

constexpr char kRadioMenu[] = "&Radio";
constexpr char kMemoryMenu[] = "&Memory";
constexpr char kPagingMenu[] = "&Paging";
constexpr char kAutodialMenu[] = "&Autodial";
constexpr char kHelpMenu[] = "&Help";

using enum PanelFirst;

// The menu in order. To enable a command once its work is built, give its
// row the handler.
constexpr CommandRow kCommands[] = {
    {kFileMenuTitle, "&New", kCmdNew, kInside, FileNew, false, "Ctrl+N"},
    {kFileMenuTitle, "&Open...", kCmdOpen, kInside, OpenDocument, false,
     "Ctrl+O"},
    {kFileMenuTitle, "&Save", kCmdSave, kInside, SaveCommand, false, "Ctrl+S"},
    {kFileMenuTitle, "Save &As...", kCmdSaveAs, kInside, SaveAsCommand},
    {kFileMenuTitle, "&Print", kCmdPrint, kNo, PrintMemoryList, false,
     "Ctrl+P"},
    {kFileMenuTitle, "Print Pre&view...", kCmdPrintPreview, kNo,
     PrintPreviewMemoryList},
    {kFileMenuTitle, "&Export channels (CSV)...", kCmdExportCsv, kYes,
     ExportChannelsCsv},
    {kFileMenuTitle, "", 0, kNo, nullptr},
    {kFileMenuTitle, "&1 List Doc", kCmdListDocument, kYes, ListDocument, true},
    {kFileMenuTitle, "&2 Reference Copy", kCmdReferenceCopy, kYes,
     ReferenceCopy, true},
    {kFileMenuTitle, "&3 Reference Compare", kCmdReferenceCompare, kYes,
     ReferenceCompare, true},
    {kFileMenuTitle, "&4 Edit", kCmdEditImageByte, kYes, EditImageByte, true},
    {kFileMenuTitle, "E&xit", kCmdExit, kNo, Exit, false, "Ctrl+Q"},
    {kRadioMenu, "&Get data from...", kCmdGetData, kInside, GetDataFromRadio},
    {kRadioMenu, "&Send data to...", kCmdSendData, kYes, SendDataToRadio},
    {kRadioMenu, "&Com port setup...", kCmdComPortSetup, kNo, ComPortSetup},
    {kMemoryMenu, "&View...", kCmdMemoryView, kYes, ViewMemories},
    {kMemoryMenu, "&Merge from...", kCmdMerge, kYes, MergeMemories},
    {kMemoryMenu, "&Import channels (CSV)...", kCmdImportCsv, kYes,
     ImportChannelsCsv},
    {kMemoryMenu, "", 0, kNo, nullptr},
    {kMemoryMenu, "VFO &A", kCmdVfoA, kYes, EditVfoA},
    {kMemoryMenu, "VFO &B", kCmdVfoB, kYes, EditVfoB},
    {kMemoryMenu, "&Call Channel", kCmdCallChannel, kYes, EditCallChannel},
    {kPagingMenu, "&Code memories...", kCmdPageCodes, kYes, EditPageCodes},
    {kPagingMenu, "&TX Messages...", kCmdTxMessages, kYes, EditTxMessages},
    {kPagingMenu, "&Options...", kCmdPagingOptions, kYes, EditPagingOptions},
    {kAutodialMenu, "&View...", kCmdAutodialView, kYes, EditAutodial},
    {kHelpMenu, "&Contents", kCmdHelpContents, kNo, HelpContents, false, "F1"},
    {kHelpMenu, "&Search for Help on...", kCmdHelpSearch, kNo, HelpSearch},
    {kHelpMenu, "&How to Use Help", kCmdHelpHowToUse, kNo, HelpHowToUse},
    {kHelpMenu, "", 0, kNo, nullptr},
    {kHelpMenu, "&About...", kCmdAbout, kNo, ShowAbout},
};

platform::MenuItem ItemOf(const CommandRow& row) {
  if (row.text.empty()) return {"", 0, true, ""};
  return {std::string(row.text), row.command, row.handler != nullptr,
          std::string(row.shortcut)};
}

}  // namespace

std::span<const CommandRow> CommandTable() { return kCommands; }

const CommandRow* FindCommand(int command) {
  if (command == 0) return nullptr;  // separators
  for (const CommandRow& row : kCommands) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

void RunCommand(App& app, int command) {
  const CommandRow* row = FindCommand(command);
  if (row == nullptr || row->handler == nullptr) return;
  // The dialog the command opens then reads what the user sees.
  if (row->panel_first == PanelFirst::kYes) StorePanelSettings(app);
  row->handler(app);
}

const std::vector<platform::Menu>& MainMenu() {
  static const std::vector<platform::Menu> menu = [] {
    std::vector<platform::Menu> menus;
    for (const CommandRow& row : kCommands) {
      if (row.debug_only) continue;
      if (menus.empty() || menus.back().title != row.menu) {
        menus.push_back({std::string(row.menu), {}});
      }
      menus.back().items.push_back(ItemOf(row));
    }
    return menus;
  }();
  return menu;
}

const std::vector<platform::MenuItem>& DebugMenuItems() {
  static const std::vector<platform::MenuItem> items = [] {
    std::vector<platform::MenuItem> debug;
    for (const CommandRow& row : kCommands) {
      if (row.debug_only) debug.push_back(ItemOf(row));
    }
    return debug;
  }();
  return items;
}

}  // namespace memtrel
