#include "shell/menu.h"

#include <string>
#include <utility>

#include "editing/channel_editor_dialog.h"
#include "editing/channel_list.h"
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
#include "state/undo.h"
#include "transfer/cable_finder.h"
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

// Undo and Redo move the document; the panel then shows it. (The panel was
// stored first, so a setting changed in it is a step of its own.)
void UndoCommand(App& app) {
  if (UndoChange(app)) ShowPanelSettings(app);
}
void RedoCommand(App& app) {
  if (RedoChange(app)) ShowPanelSettings(app);
}

void ComPortSetup(App& app) {
  SetupSerialPort(app, app.main_window, kCloneLineSettings);
}

void FindCableCommand(App& app) { FindCable(app, app.main_window); }

void ViewMemories(App& app) { ShowChannelList(app); }
void EditVfoA(App& app) { EditVfoOrCallChannel(app, kEditVfoA); }
void EditVfoB(App& app) { EditVfoOrCallChannel(app, kEditVfoB); }
void EditCallChannel(App& app) { EditVfoOrCallChannel(app, kEditCallChannel); }

constexpr char kEditMenu[] = "&Edit";
constexpr char kRadioMenu[] = "&Radio";
constexpr char kMemoryMenu[] = "&Memory";
constexpr char kPagingMenu[] = "&Paging";
constexpr char kAutodialMenu[] = "&Autodial";
constexpr char kHelpMenu[] = "&Help";
constexpr char kUndoText[] = "&Undo";
constexpr char kRedoText[] = "&Redo";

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
    {kFileMenuTitle, "&4 Edit", kCmdEditImageByte, kYes, EditImageByte, true,
     "", "Edit Byte"},
    {kFileMenuTitle, "E&xit", kCmdExit, kNo, Exit, false, "Ctrl+Q"},
    {kEditMenu, kUndoText, kCmdUndo, kYes, UndoCommand, false, "Ctrl+Z"},
    {kEditMenu, kRedoText, kCmdRedo, kYes, RedoCommand, false,
     "Ctrl+Y; Ctrl+Shift+Z"},
    {kRadioMenu, "&Get data from...", kCmdGetData, kInside, GetDataFromRadio,
     false, "", "Get data"},
    {kRadioMenu, "&Send data to...", kCmdSendData, kYes, SendDataToRadio},
    {kRadioMenu, "&Com port setup...", kCmdComPortSetup, kNo, ComPortSetup},
    {kRadioMenu, "&Find cable...", kCmdFindCable, kNo, FindCableCommand},
    {kMemoryMenu, "&View...", kCmdMemoryView, kYes, ViewMemories, false, "",
     "Memory List", true},
    {kMemoryMenu, "&Merge from...", kCmdMerge, kYes, MergeMemories, false, "",
     "Merge"},
    {kMemoryMenu, "&Import channels (CSV)...", kCmdImportCsv, kYes,
     ImportChannelsCsv, false, "", "Import"},
    {kMemoryMenu, "", 0, kNo, nullptr},
    {kMemoryMenu, "VFO &A", kCmdVfoA, kYes, EditVfoA, false, "", "Edit VFO A"},
    {kMemoryMenu, "VFO &B", kCmdVfoB, kYes, EditVfoB, false, "", "Edit VFO B"},
    {kMemoryMenu, "&Call Channel", kCmdCallChannel, kYes, EditCallChannel,
     false, "", "Edit Call Channel"},
    {kPagingMenu, "&Code memories...", kCmdPageCodes, kYes, EditPageCodes,
     false, "", "Page Codes"},
    {kPagingMenu, "&TX Messages...", kCmdTxMessages, kYes, EditTxMessages,
     false, "", "Transmit Messages"},
    {kPagingMenu, "&Options...", kCmdPagingOptions, kYes, EditPagingOptions,
     false, "", "Paging Options"},
    {kAutodialMenu, "&View...", kCmdAutodialView, kYes, EditAutodial, false, "",
     "Autodial"},
    {kHelpMenu, "&Contents", kCmdHelpContents, kNo, HelpContents, false, "F1"},
    {kHelpMenu, "&Search for Help on...", kCmdHelpSearch, kNo, HelpSearch},
    {kHelpMenu, "&How to Use Help", kCmdHelpHowToUse, kNo, HelpHowToUse},
    {kHelpMenu, "", 0, kNo, nullptr},
    {kHelpMenu, "&About...", kCmdAbout, kNo, ShowAbout},
};

platform::MenuItem ItemOf(const CommandRow& row) {
  if (row.text.empty()) return {"", 0, true, ""};
  // Undo and Redo are greyed until there is a step to take.
  const bool enabled = row.handler != nullptr && row.command != kCmdUndo &&
                       row.command != kCmdRedo;
  return {std::string(row.text), row.command, enabled,
          std::string(row.shortcut)};
}

// The item text of Undo or Redo: "&Undo Merge", or "&Undo" alone.
std::string StepItemText(std::string_view item, std::string_view step) {
  std::string text(item);
  if (!step.empty()) text.append(" ").append(step);
  return text;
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
  // The dialog the command opens then reads what the user sees. A command
  // with an undo step stores the panel first in any case, so that a setting
  // changed in the panel is a step of its own, before the command's.
  if (row->panel_first == PanelFirst::kYes || !row->step.empty()) {
    StorePanelSettings(app);
  }
  if (row->step.empty()) {
    row->handler(app);
  } else {
    const DocumentSnapshot before = TakeSnapshot(app);
    row->handler(app);
    std::string name =
        row->step_names_channel
            ? ChannelChangeName(before.document, app.document, row->step)
            : std::string(row->step);
    // A dialog that did one named operation names the step after it.
    if (std::string dialog_step = std::exchange(app.scratch_step, {});
        !dialog_step.empty()) {
      name = std::move(dialog_step);
    }
    RecordChange(app, std::move(name), before);
  }
  ShowChangeState(app);
}

void ShowChangeState(App& app) {
  ShowTitle(app);
  if (app.main_window == nullptr) return;
  const DocumentHistory& history = app.history;
  app.main_window->SetMenuItem(
      kCmdUndo, StepItemText(kUndoText, history.UndoName()), history.CanUndo());
  app.main_window->SetMenuItem(
      kCmdRedo, StepItemText(kRedoText, history.RedoName()), history.CanRedo());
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
