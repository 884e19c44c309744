#include "editing/channel_list_dialog.h"

#include "document/channels.h"
#include "editing/channel_clipboard.h"
#include "editing/channel_editor_dialog.h"
#include "editing/channel_list.h"
#include "editing/csv_channels_dialog.h"
#include "state/edit_runner.h"

namespace memtrel {

namespace {

using platform::Notification;

// Keeps a list box from repainting while its lines change.
class RedrawOff {
 public:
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

void SetChannelListLine(platform::Dialog& dialog, int list,
                        const RadioDocument& doc, int k) {
  dialog.ListDelete(list, k - 1);
  dialog.ListInsert(list, k - 1, FormatChannelListLine(doc, k));
  dialog.ListSetItemSpokenText(list, k - 1, FormatChannelSpokenLine(doc, k));
}

void DlgProcListMemory::OnInit(platform::Dialog& dialog) {
  dialog.CenterOverOwner();
  app_.scratch = app_.document;
  const std::vector<int> stops(std::begin(kListTabStops),
                               std::end(kListTabStops));
  dialog.SetTabStops(kListHeading, stops);
  dialog.SetTabStops(kListChannels, stops);
  FillChannelList(dialog, app_.scratch, 0);
  dialog.AddCommandKey(platform::CommandKey::kCopy, kListCopy);
  dialog.AddCommandKey(platform::CommandKey::kPaste, kListPaste);
}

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
    case kListPaste:
      Paste(dialog);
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

int DlgProcListMemory::SelectedChannel(const platform::Dialog& dialog) const {
  return dialog.ListSelection(kListChannels) + 1;
}

void DlgProcListMemory::Edit(platform::Dialog& dialog) {
  const int k = SelectedChannel(dialog);
  if (k < 1 || k > GetChannelCount(app_.scratch)) {
    app_.messages.Beep();
    return;
  }
  DlgProcEditMemory editor(app_, k);
  if (app_.dialogs.RunModalDialog(kEditMemoryTemplate, &dialog, editor) > 0) {
    SetChannelListLine(dialog, kListChannels, app_.scratch, k);
    dialog.ListSelect(kListChannels, k - 1);
  }
}

void DlgProcListMemory::Move(platform::Dialog& dialog, bool up) {
  const int k = SelectedChannel(dialog);
  const int other = up ? k - 1 : k + 1;
  const bool moved = k >= 1 && (up ? MoveChannelUp(app_.scratch, k)
                                   : MoveChannelDown(app_.scratch, k));
  if (!moved) {
    app_.messages.Beep();
    return;
  }
  RedrawOff redraw(dialog, kListChannels);
  SetChannelListLine(dialog, kListChannels, app_.scratch, std::min(k, other));
  SetChannelListLine(dialog, kListChannels, app_.scratch, std::max(k, other));
  dialog.ListSelect(kListChannels, other - 1);
}

void DlgProcListMemory::Clear(platform::Dialog& dialog) {
  const int k = SelectedChannel(dialog);
  if (k < 1 || !ClearListChannel(app_.scratch, k)) {
    app_.messages.Beep();
    return;
  }
  SetChannelListLine(dialog, kListChannels, app_.scratch, k);
  dialog.ListSelect(kListChannels, k - 1);
}

void DlgProcListMemory::Delete(platform::Dialog& dialog) {
  const int top = dialog.ListTopIndex(kListChannels);
  const int k = SelectedChannel(dialog);
  if (k < 1 || !DeleteChannel(app_.scratch, k)) {
    app_.messages.Beep();
    return;
  }
  FillChannelList(dialog, app_.scratch, k);
  dialog.ListSetTopIndex(kListChannels, top);
}

void DlgProcListMemory::InsertBlank(platform::Dialog& dialog) {
  const int top = dialog.ListTopIndex(kListChannels);
  const int k = SelectedChannel(dialog);
  if (k < 1 || k > LastOrdinaryChannel(app_.scratch)) {
    app_.messages.Beep();
    return;
  }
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
}

void DlgProcListMemory::Copy(platform::Dialog& dialog) {
  const int k = SelectedChannel(dialog);
  const std::string text =
      k < 1 ? std::string() : CopyChannelsCsv(app_.scratch, k, k);
  if (text.empty()) {
    app_.messages.Beep();
    return;
  }
  app_.clipboard.SetCsvText(text);
}

void DlgProcListMemory::Paste(platform::Dialog& dialog) {
  const int k = SelectedChannel(dialog);
  if (k < 1 || k > GetChannelCount(app_.scratch)) {
    app_.messages.Beep();
    return;
  }
  const ChannelPaste paste = PasteChannelsOrSayWhyNot(
      app_.messages, &dialog, app_.texts().title_base, app_.scratch, k,
      app_.clipboard.GetText(), {app_.model, app_.allow_any_frequency});
  if (paste.placed == 0) return;
  {
    RedrawOff redraw(dialog, kListChannels);
    for (int i = paste.first; i < paste.first + paste.placed; ++i) {
      SetChannelListLine(dialog, kListChannels, app_.scratch, i);
    }
    dialog.ListSelect(kListChannels, k - 1);
  }
  if (!paste.import.reports.empty()) {
    app_.messages.ShowMessage(
        &dialog, CsvReportMessage(paste.import), app_.texts().title_base,
        platform::Icon::kInformation, platform::Buttons::kOk);
  }
}

void DlgProcListMemory::Ok(platform::Dialog& dialog) {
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
  return RunScratchEdit(app, kListMemoryTemplate, procedure,
                        AfterEdit::kRefreshOperatingRecord);
}

}  // namespace memtrel
