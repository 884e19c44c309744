// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/menu.h"

#include <string>
#include <utility>

#include "editing/channel_editor_dialog.h"
#include "editing/channel_list.h"
#include "editing/channel_list_dialog.h"
#include "editing/csv_channels_dialog.h"
#include "editing/merge_dialog.h"
#include "editing/repeaters_dialog.h"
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

// Runs the About box modally over the main window. DlgProcAbout reads its caption and product text
// from the app's model texts when it opens.
void ShowAbout(App& app) {
  DlgProcAbout about(app);
  app.dialogs.RunModalDialog("DlgAbout", app.main_window, about);
}

// With no main window there is nothing to close, and the command does nothing.
void Exit(App& app) {
  // Through the window's own close, so that the save question is asked.
  if (app.main_window != nullptr) app.main_window->PostClose();
}

// The three help commands differ only in the HelpCommand they pass for the same help file at
// help_path.
void HelpContents(App& app) {
  app.help.Show(app.help_path, platform::HelpCommand::kContents, 0);
}
void HelpSearch(App& app) {
  app.help.Show(app.help_path, platform::HelpCommand::kSearch, 0);
}
void HelpHowToUse(App& app) {
  app.help.Show(app.help_path, platform::HelpCommand::kHowToUse, 0);
}

// Handlers return nothing, so these wrappers drop whether the save happened. A failed save has
// already told the user through SaveDocument's messages.
void SaveCommand(App& app) { SaveDocument(app); }
void SaveAsCommand(App& app) { SaveDocumentAs(app); }

// Undo and Redo move the document; the panel then shows it. (The panel was
// stored first, so a setting changed in it is a step of its own.)
void UndoCommand(App& app) {
  // UndoChange and RedoChange return false when there was no step to take, and then the panel is
  // left as it is.
  if (UndoChange(app)) ShowPanelSettings(app);
}
void RedoCommand(App& app) {
  if (RedoChange(app)) ShowPanelSettings(app);
}

// Uses the same clone line settings that Get data and Send data ask for when no port is open.
void ComPortSetup(App& app) {
  SetupSerialPort(app, app.main_window, kCloneLineSettings);
}

void FindCableCommand(App& app) { FindCable(app, app.main_window); }

// VFO A, VFO B and the call channel share one editor and differ only in the selector passed.
void ViewMemories(App& app) { ShowChannelList(app); }
void EditVfoA(App& app) { EditVfoOrCallChannel(app, kEditVfoA); }
void EditVfoB(App& app) { EditVfoOrCallChannel(app, kEditVfoB); }
void EditCallChannel(App& app) { EditVfoOrCallChannel(app, kEditCallChannel); }

// Rows of one menu must stay together in kCommands, because MainMenu starts a new menu whenever a
// row's title differs from the previous row's. A title used in two separate runs would give two
// menus.
constexpr char kEditMenu[] = "&Edit";
constexpr char kRadioMenu[] = "&Radio";
constexpr char kMemoryMenu[] = "&Memory";
constexpr char kPagingMenu[] = "&Paging";
constexpr char kAutodialMenu[] = "&Autodial";
constexpr char kHelpMenu[] = "&Help";
// These plain texts are the items' first captions and the base that ShowChangeState adds the step
// name to.
constexpr char kUndoText[] = "&Undo";
constexpr char kRedoText[] = "&Redo";

// The menu in order. To enable a command once its work is built, give its
// row the handler.
constexpr CommandRow kCommands[] = {
    {kFileMenuTitle, "&New", kCmdNew, FileNew, false, "Ctrl+N"},
    {kFileMenuTitle, "&Open...", kCmdOpen, OpenDocument, false, "Ctrl+O"},
    {kFileMenuTitle, "&Save", kCmdSave, SaveCommand, false, "Ctrl+S"},
    {kFileMenuTitle, "Save &As...", kCmdSaveAs, SaveAsCommand},
    {kFileMenuTitle, "&Print", kCmdPrint, PrintMemoryList, false, "Ctrl+P"},
    {kFileMenuTitle, "Print Pre&view...", kCmdPrintPreview,
     PrintPreviewMemoryList},
    {kFileMenuTitle, "&Export channels (CSV)...", kCmdExportCsv,
     ExportChannelsCsv},
    {kFileMenuTitle, "", 0, nullptr},
    {kFileMenuTitle, "&1 List Doc", kCmdListDocument, ListDocument, true},
    {kFileMenuTitle, "&2 Reference Copy", kCmdReferenceCopy, ReferenceCopy,
     true},
    {kFileMenuTitle, "&3 Reference Compare", kCmdReferenceCompare,
     ReferenceCompare, true},
    {kFileMenuTitle, "&4 Edit", kCmdEditImageByte, EditImageByte, true},
    {kFileMenuTitle, "E&xit", kCmdExit, Exit, false, "Ctrl+Q"},
    {kEditMenu, kUndoText, kCmdUndo, UndoCommand, false, "Ctrl+Z"},
    {kEditMenu, kRedoText, kCmdRedo, RedoCommand, false,
     "Ctrl+Y; Ctrl+Shift+Z"},
    {kRadioMenu, "&Get data from...", kCmdGetData, GetDataFromRadio},
    {kRadioMenu, "&Send data to...", kCmdSendData, SendDataToRadio},
    {kRadioMenu, "&Com port setup...", kCmdComPortSetup, ComPortSetup},
    {kRadioMenu, "&Find cable...", kCmdFindCable, FindCableCommand},
    {kMemoryMenu, "&View...", kCmdMemoryView, ViewMemories},
    {kMemoryMenu, "&Merge from...", kCmdMerge, MergeMemories},
    {kMemoryMenu, "&Import channels (CSV)...", kCmdImportCsv,
     ImportChannelsCsv},
    {kMemoryMenu, "&Repeaters near...", kCmdRepeaters, AddRepeatersNear},
    {kMemoryMenu, "", 0, nullptr},
    {kMemoryMenu, "VFO &A", kCmdVfoA, EditVfoA},
    {kMemoryMenu, "VFO &B", kCmdVfoB, EditVfoB},
    {kMemoryMenu, "&Call Channel", kCmdCallChannel, EditCallChannel},
    {kPagingMenu, "&Code memories...", kCmdPageCodes, EditPageCodes},
    {kPagingMenu, "&TX Messages...", kCmdTxMessages, EditTxMessages},
    {kPagingMenu, "&Options...", kCmdPagingOptions, EditPagingOptions},
    {kAutodialMenu, "&View...", kCmdAutodialView, EditAutodial},
    {kHelpMenu, "&Contents", kCmdHelpContents, HelpContents, false, "F1"},
    {kHelpMenu, "&Search for Help on...", kCmdHelpSearch, HelpSearch},
    {kHelpMenu, "&How to Use Help", kCmdHelpHowToUse, HelpHowToUse},
    {kHelpMenu, "", 0, nullptr},
    {kHelpMenu, "&About...", kCmdAbout, ShowAbout},
};

// A separator row becomes an item with empty text and command 0, marked enabled. A row with a null
// handler, for example a command whose work is not built, gets a greyed item.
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
  // Item "&Undo" with step "Merge" gives "&Undo Merge". An empty step leaves "&Undo".
  std::string text(item);
  if (!step.empty()) text.append(" ").append(step);
  return text;
}

}  // namespace

// The span covers every row: separators, debug-only rows and rows without a handler.
std::span<const CommandRow> CommandTable() { return kCommands; }

// The search is linear and returns the first match in table order. Command 0 is refused up front
// because every separator row carries 0.
const CommandRow* FindCommand(int command) {
  if (command == 0) return nullptr;  // separators
  for (const CommandRow& row : kCommands) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

// Unknown commands and rows without a handler return before anything is stored or recorded.
void RunCommand(App& app, int command) {
  const CommandRow* row = FindCommand(command);
  if (row == nullptr || row->handler == nullptr) return;
  // The dialog the command opens then reads what the user sees.
  if (CommitsPanelFirst(command)) StorePanelSettings(app);
  // The snapshot is taken after the panel commit, so a panel edit is not folded into this
  // command's step. The recorded step covers only what the handler changes.
  const DocumentSnapshot before = TakeSnapshot(app);
  // A dialog the handler opens may leave a step name in app.scratch_step.
  row->handler(app);
  // A dialog that did one named operation (a sort, a range moved) names the
  // step after it.
  if (std::string dialog_step = std::exchange(app.scratch_step, {});
      !dialog_step.empty()) {
    // std::exchange has already emptied scratch_step, so a name left by this command never labels
    // the next command's step.
    RecordChange(app, std::move(dialog_step), before);
  } else {
    // With no name from the dialog, the session's command table picks the step from the command
    // number.
    RecordCommandStep(app, command, before);
  }
  // Runs after every dispatched command, even one that changed nothing, so the title and the Edit
  // menu always match the history.
  ShowChangeState(app);
}

// The title is set first because ShowTitle copes with a missing window. The Undo and Redo items
// are then rewritten with the history's step names and enabled only when a step exists.
void ShowChangeState(App& app) {
  ShowTitle(app);
  if (app.main_window == nullptr) return;
  const DocumentHistory& history = app.history;
  app.main_window->SetMenuItem(
      kCmdUndo, StepItemText(kUndoText, history.UndoName()), history.CanUndo());
  app.main_window->SetMenuItem(
      kCmdRedo, StepItemText(kRedoText, history.RedoName()), history.CanRedo());
}

// Built once, on the first call, and reused afterwards. Debug rows are skipped before the title
// check, so the File menu's Exit item follows its separator directly.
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

// Also built once. These are the four debug-only rows, from "&1 List Doc" to "&4 Edit", in table
// order.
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
