// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/channel_list_dialog.h"

#include "document/channels.h"
#include "editing/channel_clipboard.h"
#include "editing/channel_editor_dialog.h"
#include "editing/channel_list.h"
#include "editing/channel_ranges.h"
#include "editing/channel_sort_dialog.h"
#include "editing/csv_channels_dialog.h"
#include "state/edit_runner.h"

namespace memtrel {

namespace {

using platform::Notification;

// Keeps a list box from repainting while its lines change.
class RedrawOff {
 public:
  // Redraw goes off in the constructor and back on in the destructor, which covers every early
  // return. Copying is deleted, so exactly one object restores each list.
  RedrawOff(platform::Dialog& dialog, int list) : dialog_(dialog), list_(list) {
    dialog_.SetRedraw(list_, false);
  }
  ~RedrawOff() { dialog_.SetRedraw(list_, true); }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

 private:
  platform::Dialog& dialog_;
  int list_;
};

}  // namespace

// Rebuilds every row, putting channel k at row k - 1 along with its spoken text. select_channel is
// 1-based, and 0 leaves nothing selected. Delete and insert use this because every line below k
// changes.
void FillChannelList(platform::Dialog& dialog, const RadioDocument& doc,
                     int select_channel) {
  RedrawOff redraw(dialog, kListChannels);
  dialog.ListClear(kListChannels);
  const int count = GetChannelCount(doc);
  for (int k = 1; k <= count; ++k) {
    dialog.ListAdd(kListChannels, FormatChannelListLine(doc, k));
    dialog.ListSetItemSpokenText(kListChannels, k - 1,
                                 FormatChannelSpokenLine(doc, k));
  }
  if (select_channel != 0) dialog.ListSelect(kListChannels, select_channel - 1);
}

// The row is deleted and reinserted at the same index, so its spoken text has to be set again
// afterwards. This lets callers redraw only the rows that changed.
void SetChannelListLine(platform::Dialog& dialog, int list,
                        const RadioDocument& doc, int k) {
  dialog.ListDelete(list, k - 1);
  dialog.ListInsert(list, k - 1, FormatChannelListLine(doc, k));
  dialog.ListSetItemSpokenText(list, k - 1, FormatChannelSpokenLine(doc, k));
}

void DlgProcListMemory::OnInit(platform::Dialog& dialog) {
  dialog.CenterOverOwner();
  // The dialog works on app_.scratch, a copy of the document taken here. Every operation changes
  // only this copy, and Cancel compares it with the document.
  app_.scratch = app_.document;
  // The heading and the list get the same tab stops, so heading columns line up with the
  // tab-separated fields of FormatChannelListLine.
  const std::vector<int> stops(std::begin(kListTabStops),
                               std::end(kListTabStops));
  dialog.SetTabStops(kListHeading, stops);
  dialog.SetTabStops(kListChannels, stops);
  FillChannelList(dialog, app_.scratch, 0);
  // The copy, cut and paste keys are routed to the same command ids as the buttons.
  dialog.AddCommandKey(platform::CommandKey::kCopy, kListCopy);
  dialog.AddCommandKey(platform::CommandKey::kCut, kListCut);
  dialog.AddCommandKey(platform::CommandKey::kPaste, kListPaste);
  // The counters reset on each opening, so only this session's operations count toward the step
  // name.
  operations_ = 0;
  step_.clear();
  app_.scratch_step.clear();
}

// Handled ids return true, and other ids return false. A single click on the list does nothing; a
// double click edits.
bool DlgProcListMemory::OnCommand(platform::Dialog& dialog, int id,
                                  Notification what) {
  switch (id) {
    case kListChannels:
      if (what == Notification::kDoubleClicked) Edit(dialog);
      return true;
    case kListEdit:
      Edit(dialog);
      return true;
    case kListMoveUp:
      Move(dialog, true);
      return true;
    case kListMoveDown:
      Move(dialog, false);
      return true;
    case kListClear:
      Clear(dialog);
      return true;
    case kListInsertBlank:
      InsertBlank(dialog);
      return true;
    case kListDelete:
      Delete(dialog);
      return true;
    case kListCopy:
      Copy(dialog);
      return true;
    case kListCut:
      Cut(dialog);
      return true;
    case kListPaste:
      Paste(dialog);
      return true;
    case kListSort:
      Sort(dialog);
      return true;
    case kListOk:
      Ok(dialog);
      return true;
    case platform::kIdCancel:
      Cancel(dialog);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kHelpChannelList);
      return true;
    default:
      return false;
  }
}

// ListSelection gives a 0-based row, and adding 1 turns it into a channel number. Callers reject
// results below 1.
int DlgProcListMemory::SelectedChannel(const platform::Dialog& dialog) const {
  return dialog.ListSelection(kListChannels) + 1;
}

namespace {

// Counts as several only when the first row is valid and the last row lies beyond it; a single
// selected row does not count.
bool SeveralSelected(const platform::Dialog& dialog) {
  const platform::ListRange rows = dialog.ListSelectedRange(kListChannels);
  return rows.first >= 0 && rows.last > rows.first;
}

}  // namespace

ChannelRange DlgProcListMemory::SelectedRange(
    const platform::Dialog& dialog) const {
  const platform::ListRange rows = dialog.ListSelectedRange(kListChannels);
  // For example, rows 140..149 with 146 as the last ordinary channel give channels 141..146. A
  // selection of band-edge rows only gives first > last, which returns ChannelRange{}, and callers
  // detect that by first == 0.
  if (rows.first < 0 || rows.last <= rows.first) return {};
  // The band-edge rows a selection runs into (Ctrl+A selects them too) are
  // never part of a range.
  const ChannelRange range{
      rows.first + 1, std::min(rows.last + 1, LastOrdinaryChannel(app_.scratch))};
  return range.first <= range.last ? range : ChannelRange{};
}

void DlgProcListMemory::ShowRange(platform::Dialog& dialog, ChannelRange shown,
                                  ChannelRange selected) {
  RedrawOff redraw(dialog, kListChannels);
  for (int k = shown.first; k <= shown.last; ++k) {
    SetChannelListLine(dialog, kListChannels, app_.scratch, k);
  }
  // List rows are 0-based, so both ends subtract 1.
  dialog.ListSelectRange(kListChannels, selected.first - 1, selected.last - 1);
}

// app_.scratch_step carries a name only while exactly one operation has happened. From the second
// operation on it is cleared. Edit, single moves, clears and inserts pass an empty step.
void DlgProcListMemory::NoteOperation(std::string step) {
  ++operations_;
  step_ = std::move(step);
  app_.scratch_step = operations_ == 1 ? step_ : std::string();
}

void DlgProcListMemory::Edit(platform::Dialog& dialog) {
  const int k = SelectedChannel(dialog);
  // Any channel, band-edge ones included, can be edited. An out-of-range row beeps.
  if (k < 1 || k > GetChannelCount(app_.scratch)) {
    app_.messages.Beep();
    return;
  }
  DlgProcEditMemory editor(app_, k);
  // The editor works on app_.scratch for channel k. Only a positive result (changed) rewrites the
  // row and counts as an operation.
  if (app_.dialogs.RunModalDialog(kEditMemoryTemplate, &dialog, editor) > 0) {
    SetChannelListLine(dialog, kListChannels, app_.scratch, k);
    dialog.ListSelect(kListChannels, k - 1);
    NoteOperation({});
  }
}

void DlgProcListMemory::Move(platform::Dialog& dialog, bool up) {
  // A multi-row selection moves as a block through MoveRange; otherwise two channels are swapped.
  if (SeveralSelected(dialog)) {
    MoveRange(dialog, SelectedRange(dialog), up);
    return;
  }
  const int k = SelectedChannel(dialog);
  const int other = up ? k - 1 : k + 1;
  // k >= 1 rejects an empty selection before the list rules run. Those rules themselves reject
  // moving row 1 up or the last row down.
  const bool moved = k >= 1 && (up ? MoveChannelUp(app_.scratch, k)
                                   : MoveChannelDown(app_.scratch, k));
  if (!moved) {
    app_.messages.Beep();
    return;
  }
  RedrawOff redraw(dialog, kListChannels);
  // Both swapped rows are rewritten, and the selection follows the moved channel to other.
  SetChannelListLine(dialog, kListChannels, app_.scratch, std::min(k, other));
  SetChannelListLine(dialog, kListChannels, app_.scratch, std::max(k, other));
  dialog.ListSelect(kListChannels, other - 1);
  NoteOperation({});
}

void DlgProcListMemory::MoveRange(platform::Dialog& dialog, ChannelRange range,
                                  bool up) {
  // First 0 marks the empty range, for example when only band-edge rows are selected.
  if (range.first == 0) {
    app_.messages.Beep();
    return;
  }
  const RangeOutcome outcome = MoveChannelsBy(app_.scratch, range, up);
  if (!outcome.Done()) {
    app_.messages.Beep();
    return;
  }
  // The selection follows the moved block.
  ShowRange(dialog,
            {std::min(range.first, outcome.placed.first),
             std::max(range.last, outcome.placed.last)},
            outcome.placed);
  NoteOperation(outcome.step);
}

void DlgProcListMemory::Clear(platform::Dialog& dialog) {
  if (SeveralSelected(dialog)) {
    const ChannelRange range = SelectedRange(dialog);
    if (range.first == 0) {
      app_.messages.Beep();
      return;
    }
    const RangeOutcome outcome = ClearChannels(app_.scratch, range);
    ShowRange(dialog, range, range);
    NoteOperation(outcome.step);
    return;
  }
  const int k = SelectedChannel(dialog);
  if (k < 1 || !ClearListChannel(app_.scratch, k)) {
    app_.messages.Beep();
    return;
  }
  SetChannelListLine(dialog, kListChannels, app_.scratch, k);
  dialog.ListSelect(kListChannels, k - 1);
  NoteOperation({});
}

void DlgProcListMemory::Delete(platform::Dialog& dialog) {
  // The top visible row is saved before refilling, so the view does not jump after
  // FillChannelList.
  const int top = dialog.ListTopIndex(kListChannels);
  if (SeveralSelected(dialog)) {
    const ChannelRange range = SelectedRange(dialog);
    if (range.first == 0) {
      app_.messages.Beep();
      return;
    }
    const RangeOutcome outcome = DeleteChannels(app_.scratch, range);
    // Deleting shifts every later ordinary channel, so the whole list is refilled.
    FillChannelList(dialog, app_.scratch, range.first);
    dialog.ListSetTopIndex(kListChannels, top);
    NoteOperation(outcome.step);
    return;
  }
  const int k = SelectedChannel(dialog);
  if (k < 1 || !DeleteChannel(app_.scratch, k)) {
    app_.messages.Beep();
    return;
  }
  FillChannelList(dialog, app_.scratch, k);
  dialog.ListSetTopIndex(kListChannels, top);
  NoteOperation({});
}

void DlgProcListMemory::InsertBlank(platform::Dialog& dialog) {
  const int top = dialog.ListTopIndex(kListChannels);
  const int k = SelectedChannel(dialog);
  // Insert is limited to ordinary channels, which matches InsertBlankChannel's range.
  if (k < 1 || k > LastOrdinaryChannel(app_.scratch)) {
    app_.messages.Beep();
    return;
  }
  // An empty question means nothing would be lost, so there is no prompt. Any answer other than
  // Yes abandons the insert.
  const std::string question = InsertBlankQuestion(app_.scratch, k);
  if (!question.empty() &&
      app_.messages.ShowMessage(
          &dialog, question, app_.texts().title_base, platform::Icon::kQuestion,
          platform::Buttons::kYesNo) != platform::Answer::kYes) {
    return;
  }
  InsertBlankChannel(app_.scratch, k);
  FillChannelList(dialog, app_.scratch, k);
  dialog.ListSetTopIndex(kListChannels, top);
  NoteOperation({});
}

void DlgProcListMemory::Copy(platform::Dialog& dialog) {
  std::string text;
  if (SeveralSelected(dialog)) {
    // Several rows copy as a range of ordinary channels only. A single row copies itself, even a
    // band-edge channel. Empty text beeps and leaves the clipboard unchanged.
    text = CopyChannelRange(app_.scratch, SelectedRange(dialog));
  } else if (const int k = SelectedChannel(dialog); k >= 1) {
    text = CopyChannelsCsv(app_.scratch, k, k);
  }
  if (text.empty()) {
    app_.messages.Beep();
    return;
  }
  app_.clipboard.SetCsvText(text);
}

void DlgProcListMemory::Cut(platform::Dialog& dialog) {
  // One row is a range of one, a band-edge channel too, as for Copy.
  ChannelRange range{SelectedChannel(dialog), SelectedChannel(dialog)};
  // Channels are cleared only after their text has reached the clipboard, so an empty copy changes
  // nothing.
  if (SeveralSelected(dialog)) range = SelectedRange(dialog);
  const std::string text =
      range.first < 1 ? std::string()
                      : CopyChannelsCsv(app_.scratch, range.first, range.last);
  if (text.empty()) {
    app_.messages.Beep();
    return;
  }
  app_.clipboard.SetCsvText(text);
  // Each channel is emptied, not deleted, so later channels keep their numbers.
  for (int k = range.first; k <= range.last; ++k) {
    ClearListChannel(app_.scratch, k);
  }
  ShowRange(dialog, range, range);
  NoteOperation("Cut " + FormatChannelRange(range));
}

void DlgProcListMemory::Sort(platform::Dialog& dialog) {
  // selected is empty unless two or more ordinary rows are selected. cursor keeps the 0-based row
  // so a single selection can be restored.
  const ChannelRange selected = SelectedRange(dialog);
  const int cursor = dialog.ListSelection(kListChannels);
  DlgProcSortChannels ask(AllOrdinaryChannels(app_.scratch), selected);
  if (app_.dialogs.RunModalDialog(kSortChannelsTemplate, &dialog, ask) !=
      platform::kDialogOk) {
    return;
  }
  const SortRequest& request = ask.request();
  const RangeOutcome outcome = SortChannels(app_.scratch, request.range,
                                            request.key, request.descending);
  // A failed sort shows its message in a stop box and rewrites no rows.
  if (!outcome.Done()) {
    app_.messages.ShowMessage(&dialog, outcome.message,
                              app_.texts().title_base, platform::Icon::kStop,
                              platform::Buttons::kOk);
    return;
  }
  {
    RedrawOff redraw(dialog, kListChannels);
    // Only the rows inside the sorted range are rewritten.
    for (int k = request.range.first; k <= request.range.last; ++k) {
      SetChannelListLine(dialog, kListChannels, app_.scratch, k);
    }
    // The selected rows stay selected.
    if (selected.first != 0) {
      dialog.ListSelectRange(kListChannels, selected.first - 1,
                             selected.last - 1);
    } else {
      dialog.ListSelect(kListChannels, cursor);
    }
  }
  NoteOperation(outcome.step);
}

void DlgProcListMemory::Paste(platform::Dialog& dialog) {
  const bool several = SeveralSelected(dialog);
  // Pasting starts at the first selected ordinary channel or at the cursor's channel, which may be
  // a band-edge one.
  const int k = several ? SelectedRange(dialog).first : SelectedChannel(dialog);
  if (k < 1 || k > GetChannelCount(app_.scratch)) {
    app_.messages.Beep();
    return;
  }
  const ChannelPaste paste = PasteChannelsOrSayWhyNot(
      app_.messages, &dialog, app_.texts().title_base, app_.scratch, k,
      app_.clipboard.GetText(), {app_.model, app_.allow_any_frequency});
  // placed 0 means nothing changed, so no row and no step are touched.
  if (paste.placed == 0) return;
  {
    RedrawOff redraw(dialog, kListChannels);
    // Rows paste.first through paste.first + placed - 1 are rewritten. For example, 3 channels
    // placed at 10 select rows 9..11.
    for (int i = paste.first; i < paste.first + paste.placed; ++i) {
      SetChannelListLine(dialog, kListChannels, app_.scratch, i);
    }
    if (several) {
      dialog.ListSelectRange(kListChannels, paste.first - 1,
                             paste.first + paste.placed - 2);
    } else {
      dialog.ListSelect(kListChannels, k - 1);
    }
  }
  NoteOperation("Paste " + FormatChannelRange({paste.first, paste.first +
                                                                paste.placed -
                                                                1}));
  // Import reports appear after the rows are updated, and the paste is kept.
  if (!paste.import.reports.empty()) {
    app_.messages.ShowMessage(
        &dialog, CsvReportMessage(paste.import), app_.texts().title_base,
        platform::Icon::kInformation, platform::Buttons::kOk);
  }
}

void DlgProcListMemory::Ok(platform::Dialog& dialog) {
  // Without channel 1 the dialog stays open, with row 0 selected and focus on the list.
  if (!ChannelListCanClose(app_.scratch)) {
    app_.messages.ShowMessage(&dialog, kChannelOneRequiredText,
                              app_.texts().title_base, platform::Icon::kStop,
                              platform::Buttons::kOk);
    dialog.ListSelect(kListChannels, 0);
    dialog.SetFocus(kListChannels);
    return;
  }
  // The runner takes the scratch document over when it differs.
  dialog.End(platform::kDialogOk);
}

void DlgProcListMemory::Cancel(platform::Dialog& dialog) {
  // Asks only when the copy differs from the document; any answer other than Yes keeps the dialog
  // open.
  if (app_.scratch != app_.document &&
      app_.messages.ShowMessage(
          &dialog, kCancelListChangesText, app_.texts().title_base,
          platform::Icon::kQuestion,
          platform::Buttons::kYesNo) != platform::Answer::kYes) {
    return;
  }
  dialog.End(platform::kDialogCancel);
}

int ShowChannelList(App& app) {
  DlgProcListMemory procedure(app);
  // Returns RunScratchEdit's result. kRefreshOperatingRecord has it refresh the operating record
  // as well.
  return RunScratchEdit(app, kListMemoryTemplate, procedure,
                        AfterEdit::kRefreshOperatingRecord);
}

}  // namespace memtrel
