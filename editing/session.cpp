// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/session.h"

#include "document/settings.h"
#include "editing/channel_list.h"
#include "state/undo.h"

namespace memtrel {
namespace {

using enum PanelFirst;

// Every command, in the main menu's order.
constexpr SessionCommand kSessionCommands[] = {
    {kCmdNew, kInside},
    {kCmdOpen, kInside},
    {kCmdSave, kInside},
    {kCmdSaveAs, kInside},
    {kCmdPrint, kNo},
    {kCmdPrintPreview, kNo},
    {kCmdExportCsv, kYes},
    {kCmdListDocument, kYes},
    {kCmdReferenceCopy, kYes},
    {kCmdReferenceCompare, kYes},
    {kCmdEditImageByte, kYes, "Edit Byte"},
    {kCmdExit, kNo},
    {kCmdUndo, kYes},
    {kCmdRedo, kYes},
    {kCmdGetData, kInside, "Get data"},
    {kCmdSendData, kYes},
    {kCmdComPortSetup, kNo},
    {kCmdFindCable, kNo},
    {kCmdMemoryView, kYes, "Memory List", true},
    {kCmdMerge, kYes, "Merge"},
    {kCmdImportCsv, kYes, "Import"},
    {kCmdRepeaters, kYes, "Repeaters"},
    {kCmdVfoA, kYes, "Edit VFO A"},
    {kCmdVfoB, kYes, "Edit VFO B"},
    {kCmdCallChannel, kYes, "Edit Call Channel"},
    {kCmdPageCodes, kYes, "Page Codes"},
    {kCmdTxMessages, kYes, "Transmit Messages"},
    {kCmdPagingOptions, kYes, "Paging Options"},
    {kCmdAutodialView, kYes, "Autodial"},
    {kCmdHelpContents, kNo},
    {kCmdHelpSearch, kNo},
    {kCmdHelpHowToUse, kNo},
    {kCmdAbout, kNo},
};

}  // namespace

// The snapshot is taken before StorePanelValues writes, so the step covers the whole commit. Only
// the fields the outcome fills are copied back into shown; the others stay as the caller had them.
bool CommitPanel(App& app, PanelValues& shown) {
  const DocumentSnapshot before = TakeSnapshot(app);
  const PanelOutcome outcome = StorePanelValues(app.document, shown);
  if (outcome.repeater_offset_shown) {
    shown.repeater_offset = *outcome.repeater_offset_shown;
  }
  if (outcome.comment_shown) shown.comment = *outcome.comment_shown;
  // The flag is only ever set here, never cleared, so an earlier unsaved change stays flagged
  // after a commit that changes nothing.
  if (outcome.changed) app.changed = true;
  // RecordChange is called whether or not the store changed anything. The function's result is
  // outcome.changed, not whether a step was recorded.
  RecordChange(app, std::string(kSettingsStep), before);
  return outcome.changed;
}

bool SwitchAlphaNumeric(App& app, platform::Window* owner) {
  const DocumentSnapshot before = TakeSnapshot(app);
  // On a refusal this returns before touching app.changed or the history, so the snapshot is
  // simply dropped.
  if (SwitchAlphaNumericMode(app.document) == AlphaNumericSwitch::kRefused) {
    app.messages.ShowMessage(owner, kAlphaNumericRefusalText,
                             kAlphaNumericRefusalCaption, platform::Icon::kStop,
                             platform::Buttons::kOk);
    return false;
  }
  app.changed = true;
  RecordChange(app, std::string(kAlphaNumericStep), before);
  return true;
}

// The span views the static table, so it stays valid for the whole run and keeps the menu order.
std::span<const SessionCommand> SessionCommands() { return kSessionCommands; }

const SessionCommand* FindSessionCommand(int command) {
  // A linear search: the first row with the number wins, and a number absent from the table gives
  // nullptr.
  for (const SessionCommand& row : kSessionCommands) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

bool CommitsPanelFirst(int command) {
  // A named step forces a commit even against the row's kInside or kNo. For example, kCmdGetData
  // ("Get data", kInside) answers true while kCmdNew answers false, and an unknown command answers
  // false.
  const SessionCommand* row = FindSessionCommand(command);
  return row != nullptr &&
         (row->panel_first == PanelFirst::kYes || !row->step.empty());
}

std::string CommandStepName(int command, const RadioDocument& before,
                            const RadioDocument& after) {
  const SessionCommand* row = FindSessionCommand(command);
  // Unknown commands and those without a step, such as New or Open, give the empty name that
  // RecordCommandStep reads as "record nothing".
  if (row == nullptr || row->step.empty()) return {};
  // Only the kCmdMemoryView row sets step_names_channel, so only its step may be named after a
  // channel; ChannelChangeName also gets the row's step text.
  if (row->step_names_channel) {
    return ChannelChangeName(before, after, row->step);
  }
  return std::string(row->step);
}

bool RecordCommandStep(App& app, int command, const DocumentSnapshot& before) {
  // The snapshot's document is compared with app.document as it is now, so this must run after the
  // command, with a snapshot taken before it.
  const std::string name =
      CommandStepName(command, before.document, app.document);
  // An empty name returns false without calling RecordChange, so a command without a step never
  // touches the history.
  if (name.empty()) return false;
  return RecordChange(app, name, before);
}

}  // namespace memtrel
