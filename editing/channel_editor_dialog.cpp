// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/channel_editor_dialog.h"

#include <cstdio>

#include "document/codecs.h"
#include "state/edit_runner.h"

namespace memtrel {

namespace {

using platform::Notification;

// ShowEditorValues indexes these arrays by the integer value of OffsetKind and PageMode. Their
// order must follow those enums.
constexpr int kOffsetButtons[] = {kEditSimplex, kEditMinus, kEditPlus,
                                  kEditTxFrequency};
constexpr int kPageButtons[] = {kEditPageNone, kEditPage, kEditTriggerPage,
                                kEditCode};

// Checks one radio button of a group and clears the others.
template <std::size_t N>
void CheckRadio(platform::Dialog& dialog, const int (&group)[N], int id) {
  // Every button of the group is set; an id outside the group clears them all.
  for (int button : group) dialog.SetChecked(button, button == id);
}

// With no offset button checked, simplex is assumed.
OffsetKind CheckedOffset(const platform::Dialog& dialog) {
  if (dialog.IsChecked(kEditMinus)) return OffsetKind::kMinus;
  if (dialog.IsChecked(kEditPlus)) return OffsetKind::kPlus;
  if (dialog.IsChecked(kEditTxFrequency)) return OffsetKind::kTxFrequency;
  return OffsetKind::kSimplex;
}

OffsetKind OffsetOfButton(int id) {
  switch (id) {
    case kEditMinus:
      return OffsetKind::kMinus;
    case kEditPlus:
      return OffsetKind::kPlus;
    case kEditTxFrequency:
      return OffsetKind::kTxFrequency;
    default:
      return OffsetKind::kSimplex;
  }
}

}  // namespace

// On a VFO or the call channel, the memory-only fields keep their defaults: false and empty.
EditorValues ReadEditorControls(const platform::Dialog& dialog, bool memory) {
  EditorValues values;
  values.receive = dialog.GetText(kEditReceive);
  values.transmit = dialog.GetText(kEditTransmit);
  values.tone_index = dialog.ListSelection(kEditTone);
  values.encode = dialog.IsChecked(kEditEncode);
  values.decode = dialog.IsChecked(kEditDecode);
  values.offset = CheckedOffset(dialog);
  // The first checked button wins; with none checked the page mode is kNone.
  values.page = dialog.IsChecked(kEditPage)          ? PageMode::kPage
                : dialog.IsChecked(kEditTriggerPage) ? PageMode::kTriggerPage
                : dialog.IsChecked(kEditCode)        ? PageMode::kCode
                                                     : PageMode::kNone;
  if (memory) {
    values.skip = dialog.IsChecked(kEditSkip);
    values.mask = dialog.IsChecked(kEditMask);
    values.alpha = dialog.GetText(kEditAlpha);
    values.comment = dialog.GetText(kEditComment);
  }
  return values;
}

void ShowEditorValues(platform::Dialog& dialog, const EditorValues& values,
                      bool memory) {
  dialog.SetText(kEditReceive, values.receive);
  dialog.SetText(kEditTransmit, values.transmit);
  dialog.ListSelect(kEditTone, values.tone_index);
  dialog.SetChecked(kEditEncode, values.encode);
  dialog.SetChecked(kEditDecode, values.decode);
  CheckRadio(dialog, kOffsetButtons,
             kOffsetButtons[static_cast<int>(values.offset)]);
  CheckRadio(dialog, kPageButtons, kPageButtons[static_cast<int>(values.page)]);
  // The transmit box is editable only for a separate transmit frequency, matching ChooseOffset.
  dialog.Enable(kEditTransmit, values.offset == OffsetKind::kTxFrequency);
  if (memory) {
    dialog.SetChecked(kEditSkip, values.skip);
    dialog.SetChecked(kEditMask, values.mask);
    dialog.SetText(kEditAlpha, values.alpha);
    dialog.SetText(kEditComment, values.comment);
  }
}

FrequencyRules DlgProcEditMemory::Rules() const {
  return {app_.model, app_.allow_any_frequency};
}

void DlgProcEditMemory::OnInit(platform::Dialog& dialog) {
  // Reads from app_.scratch, the same document Ok writes to; a target with no record closes the
  // dialog at once.
  const std::optional<EditorValues> values =
      ReadEditorValues(app_.scratch, p_, app_.last_tone_index);
  if (!values) {
    dialog.End(kEditCancelled);
    return;
  }
  const bool memory = IsMemoryTarget(p_);
  dialog.SetCaption(EditorCaption(app_.scratch, p_));
  dialog.ListClear(kEditTone);
  // The tone list must be filled before ShowEditorValues selects an index in it.
  for (int i = 0; i < kToneCount; ++i)
    dialog.ListAdd(kEditTone, FormatToneHz(i));
  dialog.SetTextLimit(kEditReceive, kFrequencyTextLimit);
  dialog.SetTextLimit(kEditTransmit, kFrequencyTextLimit);
  if (memory) {
    dialog.SetTextLimit(kEditAlpha, kAlphaTextLimit);
    dialog.SetTextLimit(kEditComment, kCommentTextLimit);
    dialog.SetWindows1252Only(kEditAlpha);
    dialog.SetWindows1252Only(kEditComment);
  }
  ShowEditorValues(dialog, *values, memory);
  dialog.SetFocus(kEditReceive);
}

// Returns true for every id it owns, even when the notification is ignored; false passes other ids
// on.
bool DlgProcEditMemory::OnCommand(platform::Dialog& dialog, int id,
                                  Notification what) {
  switch (id) {
    case kEditReceive:
    case kEditTransmit:
      if (what == Notification::kLostFocus) LeaveFrequencyField(dialog);
      return true;
    case kEditSimplex:
    case kEditMinus:
    case kEditPlus:
    case kEditTxFrequency:
      if (what == Notification::kClicked) ChooseOffset(dialog, id);
      return true;
    case kEditPageNone:
    case kEditPage:
    case kEditTriggerPage:
    case kEditCode:
      if (what == Notification::kClicked) CheckRadio(dialog, kPageButtons, id);
      return true;
    case platform::kIdOk:
      Ok(dialog);
      return true;
    case platform::kIdCancel:
      dialog.End(kEditCancelled);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     IsMemoryTarget(p_) ? kHelpEditMemory : kHelpEditVfo);
      return true;
    default:
      return false;
  }
}

// Leaving a frequency box tidies both boxes: '146.52' and '146,52' read
// 146.520 and the transmit box follows the chosen offset. A receive text
// that is no frequency stays as typed, for OK to refuse: emptied, it would
// clear the channel unseen.
void DlgProcEditMemory::LeaveFrequencyField(platform::Dialog& dialog) {
  const FrequencyEntry receive =
      ReadFrequencyEntry(dialog.GetText(kEditReceive));
  const std::int32_t rx = receive.khz;
  const std::int32_t typed = FrequencyEntryKhz(dialog.GetText(kEditTransmit));
  std::int32_t tx = WorkOutTransmit(rx, typed, CheckedOffset(dialog),
                                    GetRepeaterOffsetKhz(app_.scratch));
  // Without a readable receive frequency (empty, unreadable or 0), the transmit box is emptied
  // too.
  if (rx == 0) tx = rx;
  // An empty box stays empty, because FormatFrequencyOrEmpty gives "" for 0. A readable text is
  // rewritten, so "146,52" shows in the formatted form.
  if (receive.kind != FrequencyEntryKind::kUnreadable) {
    dialog.SetText(kEditReceive, FormatFrequencyOrEmpty(rx));
  }
  dialog.SetText(kEditTransmit, FormatFrequencyOrEmpty(tx));
}

// For example, with rx 146940, a repeater offset of 600 and Minus clicked, the box shows 146340.
// Picking Tx Frequency with an empty transmit box gives tx 0 and leaves the box empty.
void DlgProcEditMemory::ChooseOffset(platform::Dialog& dialog, int id) {
  CheckRadio(dialog, kOffsetButtons, id);
  const std::int32_t rx = FrequencyEntryKhz(dialog.GetText(kEditReceive));
  const std::int32_t typed = FrequencyEntryKhz(dialog.GetText(kEditTransmit));
  const std::int32_t tx = WorkOutTransmit(rx, typed, OffsetOfButton(id),
                                          GetRepeaterOffsetKhz(app_.scratch));
  dialog.SetText(kEditTransmit,
                 rx == 0 || tx == 0 ? std::string() : FormatFrequency(tx));
  dialog.Enable(kEditTransmit, id == kEditTxFrequency);
}

void DlgProcEditMemory::Ok(platform::Dialog& dialog) {
  const EditorValues values = ReadEditorControls(dialog, IsMemoryTarget(p_));
  const EditorOutcome outcome =
      ApplyEditorValues(app_.scratch, p_, values, Rules());
  const std::string_view title = app_.texts().title_base;
  // On a refusal the dialog stays open, with focus back on the receive box; the document was not
  // changed.
  if (outcome.refused) {
    app_.messages.ShowMessage(&dialog, kInvalidReceiveText, title,
                              platform::Icon::kStop, platform::Buttons::kOk);
    dialog.SetFocus(kEditReceive);
    return;
  }
  // The warning does not stop the dialog from closing; the record is already stored.
  if (outcome.offset_warning) {
    app_.messages.ShowMessage(&dialog, kLargeOffsetText, title,
                              platform::Icon::kInformation,
                              platform::Buttons::kOk);
  }
  // The last tone used is remembered only when OK changed something and a record was written.
  if (outcome.result == kEditChanged && outcome.tone_index >= 0) {
    app_.last_tone_index = outcome.tone_index;
  }
  dialog.End(outcome.result);
}

int EditVfoOrCallChannel(App& app, int p) {
  // Memory channels are refused here; they are edited from the channel list.
  if (p != kEditVfoA && p != kEditVfoB && p != kEditCallChannel) {
    return kEditCancelled;
  }
  DlgProcEditMemory procedure(app, p);
  return RunScratchEdit(app, kEditVfoTemplate, procedure,
                        AfterEdit::kRefreshOperatingRecord);
}

}  // namespace memtrel
