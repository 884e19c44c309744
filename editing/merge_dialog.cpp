// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/merge_dialog.h"

#include <string>

#include "editing/text_helpers.h"

namespace memtrel {

namespace {

using platform::Notification;

// Shows an OK-only message over the main window, under the program's base title, with the icon the
// caller picks.
void ShowMergeMessage(App& app, std::string_view text, platform::Icon icon) {
  app.messages.ShowMessage(app.main_window, text, app.texts().title_base, icon,
                           platform::Buttons::kOk);
}

}  // namespace

// Cancelling the file dialog gives nothing and shows no message; a load failure shows a stop
// message that names the chosen path and also gives nothing.
std::optional<MergeSource> ReadMergeSource(App& app) {
  platform::FileDialogOptions options;
  options.title = "Radio File for Merge";
  options.filters = {{"Radio Files (*.rdf)", "*.rdf"},
                     {"All files (*.*)", "*.*"}};
  options.initial_directory = app.data_dir;
  options.default_extension = "rdf";
  options.path_must_exist = true;
  options.file_must_exist = true;
  const std::optional<platform::FileChoice> choice =
      app.file_dialogs.OpenFileDialog(app.main_window, options);
  if (!choice) return std::nullopt;
  MergeSource source;
  const MergeLoadError error = ReadMergeSourceFile(choice->path, source);
  if (error != MergeLoadError::kNone) {
    ShowMergeMessage(app, MergeLoadMessage(error, choice->path),
                     platform::Icon::kStop);
    return std::nullopt;
  }
  return source;
}

// The filter is built from the application's merge options, so the choices carry over to the next
// time the dialog opens; the upper-cased key is the one passed on, because the comparison ignores
// case.
MergeFilter DlgProcMergeMem::Filter() const {
  const App::MergeOptions& options = app_.merge_options;
  return {options.key_upper, options.use_key, options.ham_only};
}

FrequencyRules DlgProcMergeMem::Rules() const {
  return {app_.model, app_.allow_any_frequency};
}

void DlgProcMergeMem::UpdateSelectedCount(platform::Dialog& dialog) {
  dialog.SetText(kMergeSelected, std::to_string(CountSelectedChannels(
                                     source_, Filter(), Rules())));
}

// key_upper is worked out from the stored key before the first count, because the selected count
// reads it; the start channel is chosen anew each time, as the first channel of the longest free
// run.
void DlgProcMergeMem::OnInit(platform::Dialog& dialog) {
  dialog.CenterOverOwner();
  dialog.SetTextLimit(kMergeKey, static_cast<int>(kMergeKeyBoxLimit));
  // The key is looked for in comments, which hold Windows-1252 only.
  dialog.SetWindows1252Only(kMergeKey);
  App::MergeOptions& options = app_.merge_options;
  options.key_upper = ToUpperAscii(options.key);
  UpdateSelectedCount(dialog);
  start_channel_ = FindLargestFreeRun(app_.document);
  dialog.SetText(kMergeRadioType, "Radio Type: " + source_.model_text);
  dialog.SetText(kMergeAvailable,
                 std::to_string(CountAvailableChannels(source_, Rules())));
  dialog.SetText(kMergeKey, options.key);
  dialog.SetChecked(kMergeUseKey, options.use_key);
  dialog.SetChecked(kMergeHamOnly, options.ham_only);
  dialog.SetText(kMergeStart, std::to_string(start_channel_));
  dialog.SetChecked(kMergeOverwrite, options.overwrite);
}

// Returning true marks the command as handled; any other control falls to the default handling.
bool DlgProcMergeMem::OnCommand(platform::Dialog& dialog, int id,
                                Notification what) {
  App::MergeOptions& options = app_.merge_options;
  switch (id) {
    case kMergeKey:
      if (what == Notification::kChanged) {
        // The stored key is cut to 30 characters, one fewer than the box accepts; the count is
        // redone only while Use Key is on, since without it the key does not change the selection.
        options.key =
            FirstUtf8Characters(dialog.GetText(kMergeKey), kMergeKeyLimit);
        options.key_upper = ToUpperAscii(options.key);
        if (options.use_key) UpdateSelectedCount(dialog);
      }
      return true;
    case kMergeUseKey:
    case kMergeHamOnly:
      if (what == Notification::kClicked) {
        // Both check boxes are read again on a click of either one, so the options always match
        // what the dialog shows.
        options.use_key = dialog.IsChecked(kMergeUseKey);
        options.ham_only = dialog.IsChecked(kMergeHamOnly);
        UpdateSelectedCount(dialog);
      }
      return true;
    case platform::kIdOk:
      Ok(dialog);
      return true;
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kHelpMerge);
      return true;
    default:
      return false;
  }
}

// MergeChannels runs the checks and places nothing unless they all pass. An illegal start channel
// keeps the dialog open with the focus on the start box. An empty selection closes the dialog as
// cancelled. No room keeps it open so the start or the filters can be changed. Only kOk marks the
// document changed and closes with OK.
void DlgProcMergeMem::Ok(platform::Dialog& dialog) {
  start_channel_ = ParseUnsigned16(dialog.GetText(kMergeStart));
  MergeRequest request;
  request.filter = Filter();
  request.start_channel = start_channel_;
  request.overwrite = dialog.IsChecked(kMergeOverwrite);
  request.rules = Rules();
  const MergeOutcome outcome = MergeChannels(app_.document, source_, request);
  // The overwrite choice is taken once the start channel and the selection
  // have passed.
  if (outcome.check == MergeCheck::kNoRoom ||
      outcome.check == MergeCheck::kOk) {
    app_.merge_options.overwrite = request.overwrite;
  }
  switch (outcome.check) {
    case MergeCheck::kIllegalStartChannel:
      ShowMergeMessage(app_, MergeCheckMessage(outcome.check),
                       platform::Icon::kStop);
      dialog.SetFocus(kMergeStart);
      return;
    case MergeCheck::kNothingSelected:
      ShowMergeMessage(app_, MergeCheckMessage(outcome.check),
                       platform::Icon::kInformation);
      dialog.End(platform::kDialogCancel);
      return;
    case MergeCheck::kNoRoom:
      ShowMergeMessage(app_, MergeCheckMessage(outcome.check),
                       platform::Icon::kStop);
      return;
    case MergeCheck::kOk:
      break;
  }
  app_.changed = true;
  dialog.End(platform::kDialogOk);
}

// The source stays alive on this stack for the whole modal run, because the dialog procedure keeps
// only a reference to it.
void MergeMemories(App& app) {
  const std::optional<MergeSource> source = ReadMergeSource(app);
  if (!source) return;
  DlgProcMergeMem procedure(app, *source);
  app.dialogs.RunModalDialog(kMergeMemTemplate, app.main_window, procedure);
}

}  // namespace memtrel
