// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/repeaters_dialog.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "document/text.h"

namespace memtrel {

namespace {

using platform::Notification;

}  // namespace

// Builds one tab-separated row for the list. The tick column stays empty for a candidate that is
// not takeable, so such rows show no box. The last column reads "channel N" once a channel was
// assigned, and the refusal words otherwise. Example: a taken candidate at 3.24 km with label "12"
// gives "[x]\t3.2 km\t…\tchannel 12".
std::string RepeaterListRow(const RepeaterCandidate& candidate, bool ticked) {
  std::string row = candidate.takeable ? (ticked ? "[x]" : "[ ]") : "";
  char distance[32];
  std::snprintf(distance, sizeof distance, "%.1f km", candidate.distance_km);
  row += '\t';
  row += distance;
  row += '\t' + candidate.call;
  // The city is cut to kRepeatersCityColumn characters, counted as UTF-8 characters rather than
  // bytes.
  row += '\t' + std::string(FirstUtf8Characters(candidate.city,
                                                kRepeatersCityColumn));
  row += '\t' + candidate.output;
  row += '\t' + candidate.offset;
  row += '\t' + candidate.tone;
  row += '\t';
  row += candidate.channel != 0 ? "channel " + candidate.channel_label
                                : candidate.reason;
  return row;
}

// Every box this dialog raises sits over the main window, carries the application's title and has
// a single OK button.
void DlgProcRepeaters::Message(std::string_view text, platform::Icon icon) {
  app_.messages.ShowMessage(app_.main_window, text, app_.texts().title_base,
                            icon, platform::Buttons::kOk);
}

// OK and Tick start disabled, because nothing is previewed yet. The file and location come from
// the profile, but the distance box always starts at "50".
void DlgProcRepeaters::OnInit(platform::Dialog& dialog) {
  dialog.CenterOverOwner();
  const std::vector<int> stops(std::begin(kRepeatersTabStops),
                               std::end(kRepeatersTabStops));
  dialog.SetTabStops(kRepeatersHeading, stops);
  dialog.SetTabStops(kRepeatersList, stops);
  const std::string_view section = app_.texts().title_base;
  dialog.SetText(kRepeatersFile,
                 app_.profile.GetString(section, kRepeaterDirectoryKey, ""));
  dialog.SetText(kRepeatersLocation,
                 app_.profile.GetString(section, kRepeaterLocationKey, ""));
  dialog.SetText(kRepeatersDistance, "50");
  dialog.SetText(kRepeatersSummary, "");
  dialog.Enable(platform::kIdOk, false);
  dialog.Enable(kRepeatersTick, false);
  // The last directory and location show their repeaters at once; what
  // fails then is told in the summary line, not in a box over the dialog.
  if (!dialog.GetText(kRepeatersFile).empty() &&
      !dialog.GetText(kRepeatersLocation).empty()) {
    Show(dialog, false);
  }
  // Focus goes to the file box when it is empty, and to the location box otherwise.
  dialog.SetFocus(dialog.GetText(kRepeatersFile).empty() ? kRepeatersFile
                                                         : kRepeatersLocation);
}

// The directory, loaded path and unticked entries are all reset before reading. After a failed
// load, nothing from an earlier file remains, and no left-out index can point into a different
// directory. When loud, the error appears in a box and the summary is cleared. When quiet, the
// error goes into the summary line.
bool DlgProcRepeaters::LoadDirectory(platform::Dialog& dialog, bool loud) {
  const std::string path = dialog.GetText(kRepeatersFile);
  directory_ = RepeaterDirectory{};
  loaded_path_.clear();
  left_out_.clear();
  std::optional<std::string> error;
  if (path.empty()) {
    error = "Choose a repeater directory file (JSON).";
  } else {
    error = ReadRepeaterDirectoryFile(path, directory_);
  }
  if (error) {
    if (loud) Message(*error, platform::Icon::kStop);
    dialog.SetText(kRepeatersSummary, loud ? "" : *error);
    return false;
  }
  // loaded_path_ is set only after a successful load. Add compares it with the file box to decide
  // whether to reload, and the checkboxes re-preview only while it is non-empty.
  loaded_path_ = path;
  return true;
}

// max_channels, first_channel and overwrite keep their RepeaterRequest defaults: as many as fit,
// from channel 1, without overwriting. The location is passed as typed, so AddRepeaters is what
// refuses it.
std::optional<RepeaterRequest> DlgProcRepeaters::Request(
    platform::Dialog& dialog, bool loud) {
  RepeaterRequest request;
  request.model = app_.model;
  request.location = dialog.GetText(kRepeatersLocation);
  const std::optional<double> km =
      ParseDistanceKm(dialog.GetText(kRepeatersDistance));
  if (!km) {
    if (loud) {
      Message(kRepeaterDistanceMessage, platform::Icon::kStop);
      dialog.SetFocus(kRepeatersDistance);
    }
    dialog.SetText(kRepeatersSummary, loud ? "" : kRepeaterDistanceMessage);
    return std::nullopt;
  }
  request.within_km = *km;
  request.include_closed = dialog.IsChecked(kRepeatersClosed);
  request.decode = dialog.IsChecked(kRepeatersDecode);
  request.left_out = left_out_;
  return request;
}

void DlgProcRepeaters::Preview(platform::Dialog& dialog, bool loud) {
  // The selection and scroll position are saved before the list is cleared. They are restored
  // below only if that row still exists, so ticking keeps the user's place.
  const int selected = dialog.ListSelection(kRepeatersList);
  const int top = dialog.ListTopIndex(kRepeatersList);
  preview_ = RepeaterOutcome{};
  dialog.SetRedraw(kRepeatersList, false);
  dialog.ListClear(kRepeatersList);
  if (const std::optional<RepeaterRequest> request = Request(dialog, loud)) {
    // The run works on a copy of the document, so a preview never changes it. The channel numbers
    // it reports show where each repeater would go.
    RadioDocument copy = app_.document;
    preview_ = AddRepeaters(copy, directory_, *request);
    if (!preview_.error.empty()) {
      if (loud) {
        Message(preview_.error, platform::Icon::kStop);
        dialog.SetFocus(kRepeatersLocation);
      }
      dialog.SetText(kRepeatersSummary, loud ? "" : preview_.error);
    } else {
      for (const RepeaterCandidate& candidate : preview_.candidates) {
        // A row is ticked unless the user left it out. Rows that are not takeable get no box
        // anyway.
        const bool ticked = candidate.refusal != RepeaterRefusal::kLeftOut;
        dialog.ListAdd(kRepeatersList, RepeaterListRow(candidate, ticked));
      }
      dialog.SetText(kRepeatersSummary, preview_.summary);
    }
  }
  dialog.SetRedraw(kRepeatersList, true);
  if (selected >= 0 && selected < dialog.ListCount(kRepeatersList)) {
    dialog.ListSetTopIndex(kRepeatersList, top);
    dialog.ListSelect(kRepeatersList, selected);
  }
  // OK is enabled only when the preview placed at least one repeater. Tick is enabled whenever the
  // list has rows.
  dialog.Enable(platform::kIdOk, preview_.added > 0);
  dialog.Enable(kRepeatersTick, !preview_.candidates.empty());
}

void DlgProcRepeaters::Show(platform::Dialog& dialog, bool loud) {
  // When the load fails, the list and preview are emptied, so Toggle and OK have no stale rows to
  // act on.
  if (!LoadDirectory(dialog, loud)) {
    dialog.ListClear(kRepeatersList);
    preview_ = RepeaterOutcome{};
    dialog.Enable(platform::kIdOk, false);
    dialog.Enable(kRepeatersTick, false);
    return;
  }
  Preview(dialog, loud);
  // The file and location are written to the profile only when the preview carries no error.
  if (preview_.error.empty()) Remember(dialog);
}

void DlgProcRepeaters::Remember(platform::Dialog& dialog) {
  const std::string_view section = app_.texts().title_base;
  app_.profile.Write(section, kRepeaterDirectoryKey,
                     dialog.GetText(kRepeatersFile));
  app_.profile.Write(section, kRepeaterLocationKey,
                     dialog.GetText(kRepeatersLocation));
}

void DlgProcRepeaters::Browse(platform::Dialog& dialog) {
  platform::FileDialogOptions options;
  options.title = "Repeater Directory";
  options.filters = {{"Repeater directories (*.json)", "*.json"},
                     {"All files (*.*)", "*.*"}};
  // Browsing opens in the folder of the current path, or in the data directory when the path has
  // none. For example, "rep.json" alone falls back to app_.data_dir.
  const std::filesystem::path current = dialog.GetText(kRepeatersFile);
  options.initial_directory = current.has_parent_path()
                                  ? current.parent_path().string()
                                  : app_.data_dir;
  options.default_extension = "json";
  options.path_must_exist = true;
  options.file_must_exist = true;
  const std::optional<platform::FileChoice> choice =
      app_.file_dialogs.OpenFileDialog(&dialog, options);
  if (!choice) return;
  dialog.SetText(kRepeatersFile, choice->path);
  // With no location typed yet, the focus moves there and nothing is shown. Otherwise the new file
  // is loaded and previewed at once.
  if (dialog.GetText(kRepeatersLocation).empty()) {
    dialog.SetFocus(kRepeatersLocation);
    return;
  }
  Show(dialog, true);
}

void DlgProcRepeaters::Toggle(platform::Dialog& dialog) {
  const int row = dialog.ListSelection(kRepeatersList);
  if (row < 0 || row >= static_cast<int>(preview_.candidates.size())) return;
  const RepeaterCandidate& candidate = preview_.candidates[row];
  if (!candidate.takeable) {
    app_.messages.Beep();
    return;
  }
  // left_out_ holds directory entry indices, not row numbers, because rows are re-sorted on each
  // preview while an entry index stays put. Each press flips that entry in or out.
  const auto found =
      std::find(left_out_.begin(), left_out_.end(), candidate.entry);
  if (found == left_out_.end()) {
    left_out_.push_back(candidate.entry);
  } else {
    left_out_.erase(found);
  }
  Preview(dialog, true);
}

void DlgProcRepeaters::Add(platform::Dialog& dialog) {
  // The directory is reloaded only when the file box changed since the last load. The request is
  // rebuilt from the current boxes and run on the real document.
  if (loaded_path_ != dialog.GetText(kRepeatersFile) &&
      !LoadDirectory(dialog, true)) {
    return;
  }
  const std::optional<RepeaterRequest> request = Request(dialog, true);
  if (!request) return;
  const RepeaterOutcome outcome =
      AddRepeaters(app_.document, directory_, *request);
  if (!outcome.error.empty()) {
    Message(outcome.error, platform::Icon::kStop);
    dialog.SetFocus(kRepeatersLocation);
    return;
  }
  if (outcome.added == 0) {
    Message(kNoRepeaterAddedText, platform::Icon::kInformation);
    return;
  }
  // The document is marked changed, and the file and location are remembered, only when at least
  // one repeater was added.
  app_.changed = true;
  Remember(dialog);
  dialog.End(platform::kDialogOk);
}

bool DlgProcRepeaters::OnCommand(platform::Dialog& dialog, int id,
                                 Notification what) {
  switch (id) {
    case kRepeatersShow:
      if (what == Notification::kClicked) Show(dialog, true);
      return true;
    case kRepeatersBrowse:
      if (what == Notification::kClicked) Browse(dialog);
      return true;
    case kRepeatersClosed:
    case kRepeatersDecode:
      // The checkboxes re-preview only once a directory has loaded, since before that there is
      // nothing to rank.
      if (what == Notification::kClicked && !loaded_path_.empty()) {
        Preview(dialog, true);
      }
      return true;
    case kRepeatersList:
      if (what == Notification::kDoubleClicked) Toggle(dialog);
      return true;
    case kRepeatersTick:
      if (what == Notification::kClicked) Toggle(dialog);
      return true;
    case platform::kIdOk:
      if (what == Notification::kClicked) Add(dialog);
      return true;
    case platform::kIdCancel:
      // Cancel ends the dialog. Until Add runs, every run has been on a copy, so the document is
      // untouched.
      dialog.End(platform::kDialogCancel);
      return true;
    default:
      return false;
  }
}

void AddRepeatersNear(App& app) {
  // The procedure lives on this stack frame for as long as the modal dialog runs.
  DlgProcRepeaters procedure(app);
  app.dialogs.RunModalDialog(kRepeatersTemplate, app.main_window, procedure);
}

}  // namespace memtrel
