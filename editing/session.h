// SPDX-License-Identifier: GPL-3.0-or-later
// What a session of either face (the window, the page) does to the document
// around its commands, written once: the settings panel committed as one
// undo step, the A/N switch, and the command table that says which commands
// commit the panel first and which undo step each one records. The window's
// menu (shell/menu.cpp) and the page's bindings (web/bindings.cpp) both run
// their commands through it.
#ifndef MEMTREL_EDITING_SESSION_H_
#define MEMTREL_EDITING_SESSION_H_

#include <span>
#include <string>
#include <string_view>

#include "document/panel_model.h"
#include "platform/windows.h"
#include "state/app.h"
#include "state/document_history.h"
#include "state/undo.h"

namespace memtrel {

// The step a panel commit records; Undo shows "Undo Settings".
inline constexpr std::string_view kSettingsStep = "Settings";
inline constexpr std::string_view kAlphaNumericStep = "A/N display";

// Commits what the panel shows into the document by the panel model's
// rules: sets the changed flag when a byte differs and records that as one
// step "Settings". shown takes back what the panel is to show after it (the
// offset as stored, a comment cut to fit). True when the document changed.
bool CommitPanel(App& app, PanelValues& shown);

// Converts the document between 150 channels and the 75 of A/N mode, as
// the panel's "Memory A/N display" switch asks: one step "A/N display".
// When refused, the refusal is shown over owner and nothing changes; false.
bool SwitchAlphaNumeric(App& app, platform::Window* owner);

// Command numbers of the main menu; the page uses the same numbers for the
// same commands.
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

// Whether the panel's values are committed before a command runs. kInside:
// the command commits them itself, at its own moment (after a question,
// say).
enum class PanelFirst { kNo, kYes, kInside };

// What a command does to the session, the same in every face.
struct SessionCommand {
  int command;
  PanelFirst panel_first;
  // A command that may change the document records what it changed as one
  // undo step of this name ("Merge"); empty for a command that changes
  // nothing, or that starts a new history (New, Open).
  std::string_view step = {};
  // The step is named after the channel when only one channel changed.
  bool step_names_channel = false;
};

// Every command of the program.
std::span<const SessionCommand> SessionCommands();

// The row of command, or nullptr.
const SessionCommand* FindSessionCommand(int command);

// Whether the panel is committed before command runs: where the table says
// so, and before every command that records a step, so that a setting
// changed on the panel is a step of its own, before the command's.
bool CommitsPanelFirst(int command);

// The name of the step command recorded, going from before to the document
// as it is now ("Edit Memory Channel 12", "Merge"); empty for a command
// without a step.
std::string CommandStepName(int command, const RadioDocument& before,
                            const RadioDocument& after);

// Records what command changed since before as its one undo step (when it
// has one and a byte differs). True when a step was recorded.
bool RecordCommandStep(App& app, int command, const DocumentSnapshot& before);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_SESSION_H_
