// SPDX-License-Identifier: GPL-3.0-or-later
// The module's face to the page: one Core per open document and model. The
// page asks the core for every rule, list text and message; the dialogs the
// desktop runs (the panel, the channel editor, merge, the paging forms) run
// here on in-memory dialogs whose controls the page draws, and the receive
// and send run on the page's serial bytes and 60 ms ticks.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/panel_model.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "document/received_image.h"
#include "document/text.h"
#include "editing/channel_clipboard.h"
#include "editing/channel_editor.h"
#include "editing/channel_editor_dialog.h"
#include "editing/channel_list.h"
#include "editing/channel_ranges.h"
#include "editing/channel_sort_dialog.h"
#include "editing/csv_channels.h"
#include "editing/csv_channels_dialog.h"
#include "editing/memory_list.h"
#include "editing/merge.h"
#include "editing/merge_dialog.h"
#include "editing/repeaters.h"
#include "editing/session.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/tx_messages.h"
#include "state/app.h"
#include "state/undo.h"
#include "storage/document_bytes.h"
#include "transfer/receive.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"
#include "web/web_platform.h"

namespace memtrel::web {

namespace {

using emscripten::val;

// The name a new document carries until it is saved.
constexpr std::string_view kUntitledName = "NONAME.RDF";

val Bytes(const std::uint8_t* data, std::size_t size) {
  // A copy the page owns: the module's memory may move as it grows.
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(size, data))
      .call<val>("slice");
}

std::vector<std::uint8_t> ToBytes(const std::string& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The controls of dialog, in order; with shown, only those whose state
// differs from what shown holds (the state the page was last given), and
// shown is brought up to date.
val ControlsOf(const WebDialog& dialog, std::map<int, WebControl>* shown = nullptr) {
  val list = val::array();
  for (const int id : dialog.order()) {
    const WebControl& control = dialog.controls().at(id);
    if (shown != nullptr) {
      const auto [at, added] = shown->try_emplace(id, control);
      if (!added) {
        if (at->second == control) continue;
        at->second = control;
      }
    }
    val item = val::object();
    item.set("id", id);
    item.set("kind", static_cast<int>(control.kind));
    item.set("group", control.group);
    item.set("text", control.text);
    item.set("checked", control.checked);
    item.set("enabled", control.enabled);
    item.set("selection", control.selection);
    item.set("limit", control.limit);
    val items = val::array();
    for (const std::string& text : control.items)
      items.call<void>("push", text);
    item.set("items", items);
    list.call<void>("push", item);
  }
  return list;
}

}  // namespace

class Core : private TransferHost,
             private TransferObserver,
             private platform::SerialListener {
 public:
  explicit Core(int model) : app_(ui_, profile_, serial_) {
    app_.model = model == 41 ? RadioModel::kFt41 : RadioModel::kFt11;
    app_.port.number = 1;
    ui_.SetMessageHandler([this](std::string_view text,
                                 std::string_view caption, platform::Icon icon,
                                 platform::Buttons buttons) {
      return AskPage(text, caption, icon, buttons);
    });
    ui_.SetBeepHandler([this] {
      if (!on_beep_.isUndefined()) on_beep_();
    });
    NewDocument();
  }
  ~Core() override { CloseSerialPort(app_); }

  // The page's message box: fn(text, caption, icon, buttons) returns the
  // answer (0 OK, 1 Cancel, 2 Yes, 3 No, 4 Retry).
  void SetMessageHandler(val handler) { on_message_ = handler; }
  void SetBeepHandler(val handler) { on_beep_ = handler; }

  // --- The document and its file ---------------------------------------
  int Model() const { return app_.model == RadioModel::kFt41 ? 41 : 11; }
  std::string Title() const { return std::string(app_.texts().title_base); }
  std::string Name() const { return app_.document_name; }
  // Whether closing would ask to save: the panel is committed first, as
  // the window's save question does.
  bool Changed() {
    StorePanel();
    return app_.changed;
  }
  bool Untitled() const { return app_.untitled; }

  void NewDocument() {
    BlankNewDocument();
    StartHistory(app_);
  }

  // Reads a radio data file's bytes with the core's checks; on failure its
  // message has been shown and the document is as it was.
  bool Open(const std::string& name, const std::string& bytes) {
    if (!Decode(name, bytes, app_.scratch)) return false;
    app_.document = app_.scratch;
    if (!name.empty()) app_.document_name = name;
    app_.changed = false;
    app_.untitled = false;
    StartHistory(app_);
    ShowPanel();
    return true;
  }

  // The file's bytes as Save writes them: the panel committed (Save does
  // it itself, as the window's does), then the core's bytes to save.
  val Save() {
    StorePanel();
    const std::string_view bytes = DocumentBytesToSave(app_.document);
    return Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                 bytes.size());
  }
  // The bytes went to the file name.
  void MarkSaved(const std::string& name) {
    if (!name.empty()) app_.document_name = name;
    app_.changed = false;
    app_.untitled = false;
    MarkDocumentSaved(app_);
  }
  // What the desktop asks before a changed document is closed.
  std::string SaveQuestion() const {
    return SaveChangesQuestion(app_.document_name);
  }

  // --- The window's command table ---------------------------------------
  // Every command as the window's menu runs it: {command (its number),
  // panelFirst (0 no, 1 yes, 2 the command commits the panel itself), step
  // (the undo step's name, "" for none)}. The bindings below follow it
  // themselves; the page may read it to name its commands.
  val CommandTable() const {
    val table = val::array();
    for (const SessionCommand& row : SessionCommands()) {
      val item = val::object();
      item.set("command", row.command);
      item.set("panelFirst", static_cast<int>(row.panel_first));
      item.set("step", std::string(row.step));
      table.call<void>("push", item);
    }
    return table;
  }
  // What the window does before command runs: the panel committed where the
  // table says so. For a step of the page's own that stands for command.
  void BeginCommandBinding(int command) { BeginCommand(command); }

  // --- Undo and redo ----------------------------------------------------
  // Takes back (brings back) the last step; false when there was none. The
  // panel is stored first, so that a setting typed but not yet stored is a
  // step of its own and Undo takes that one back first.
  bool Undo() {
    BeginCommand(kCmdUndo);
    if (!UndoChange(app_)) return false;
    ShowPanel();
    return true;
  }
  bool Redo() {
    BeginCommand(kCmdRedo);
    if (!RedoChange(app_)) return false;
    ShowPanel();
    return true;
  }
  // The names of the steps Undo and Redo would take ("" when none), as the
  // desktop's Edit menu shows them after "Undo" and "Redo".
  std::string UndoName() const { return std::string(app_.history.UndoName()); }
  std::string RedoName() const { return std::string(app_.history.RedoName()); }

  // --- The settings panel ----------------------------------------------
  // Every setting of the panel model: {name, label, kind (0 list, 1 switch,
  // 2 repeater offset, 3 comment), choices (captions)}; offsets suggested.
  val PanelSettingsTable() const {
    val table = val::array();
    for (const PanelSetting& setting : PanelSettings()) {
      val item = val::object();
      item.set("name", std::string(setting.name));
      item.set("label", std::string(setting.label));
      item.set("kind", static_cast<int>(setting.kind));
      val choices = val::array();
      for (const PanelChoice& choice : setting.choices) {
        choices.call<void>("push", std::string(choice.caption));
      }
      if (setting.kind == PanelSettingKind::kRepeaterOffset) {
        for (std::string_view text : RepeaterOffsetSuggestions()) {
          choices.call<void>("push", std::string(text));
        }
      }
      item.set("choices", choices);
      table.call<void>("push", item);
    }
    return table;
  }
  // What the panel shows for each setting by name: a list's index, a
  // switch's state, the offset's and the comment's texts.
  val PanelValuesShown() const {
    val shown = val::object();
    for (const PanelSetting& setting : PanelSettings()) {
      const std::string name(setting.name);
      switch (setting.kind) {
        case PanelSettingKind::kList:
          shown.set(name, panel_.list(setting.list));
          break;
        case PanelSettingKind::kSwitch:
          shown.set(name,
                    static_cast<bool>(panel_.switches[SwitchSlot(setting)]));
          break;
        case PanelSettingKind::kRepeaterOffset:
          shown.set(name, panel_.repeater_offset);
          break;
        case PanelSettingKind::kComment:
          shown.set(name, panel_.comment);
          break;
      }
    }
    return shown;
  }
  // The user changed a setting on the panel. A list or switch is stored at
  // once; a typed text when the box is left (PanelStore) or before the
  // document is read. The A/N switch converts the channel list, or is
  // refused with its message.
  // Returns false when the value is refused: a comment with a letter the
  // file cannot hold, refused with a beep as the desktop's edit refuses it
  // (the page shows the comment as it was).
  bool SetPanelValue(const std::string& name, val value) {
    const PanelSetting* setting = FindPanelSetting(name);
    if (setting == nullptr) return false;
    switch (setting->kind) {
      case PanelSettingKind::kList:
        panel_.list(setting->list) = value.as<int>();
        break;
      case PanelSettingKind::kSwitch:
        if (setting->which == RadioSwitch::kAlphaNumericMode) {
          ToggleAlphaNumeric();
          return true;
        }
        panel_.switches[SwitchSlot(*setting)] = value.as<bool>();
        break;
      case PanelSettingKind::kRepeaterOffset:
        panel_.repeater_offset = value.as<std::string>();
        return true;
      case PanelSettingKind::kComment: {
        std::string comment = value.as<std::string>();
        if (!EncodeWindows1252(comment).complete) {
          ui_.Beep();
          return false;
        }
        panel_.comment = std::move(comment);
        return true;
      }
    }
    StorePanel();
    return true;
  }
  void PanelStore() { StorePanel(); }

  // --- The channel list -------------------------------------------------
  val ChannelLines() const {
    val lines = val::array();
    const int count = GetChannelCount(app_.document);
    for (int k = 1; k <= count; ++k) {
      lines.call<void>("push", FormatChannelListLine(app_.document, k));
    }
    return lines;
  }
  // The same rows in words, as a screen reader says them ("Channel 3:
  // empty").
  val ChannelSpokenLines() const {
    val lines = val::array();
    const int count = GetChannelCount(app_.document);
    for (int k = 1; k <= count; ++k) {
      lines.call<void>("push", FormatChannelSpokenLine(app_.document, k));
    }
    return lines;
  }
  // Move up or down, clear, delete, insert blank: the list's own rules; a
  // step that cannot be done beeps, and one that would leave channel 1
  // empty is told and not done. True when the document changed.
  bool ListCommand(const std::string& command, int k) {
    // The page's list is the window's Memory > View.
    BeginCommand(kCmdMemoryView);
    const DocumentSnapshot before = TakeSnapshot(app_);
    RadioDocument& doc = app_.document;
    bool done = false;
    if (command == "up") {
      done = k >= 1 && MoveChannelUp(doc, k);
    } else if (command == "down") {
      done = k >= 1 && MoveChannelDown(doc, k);
    } else if (command == "clear") {
      done = k >= 1 && ClearListChannel(doc, k);
    } else if (command == "delete") {
      done = k >= 1 && DeleteChannel(doc, k);
    } else if (command == "insert") {
      if (k >= 1 && k <= LastOrdinaryChannel(doc)) {
        const std::string question = InsertBlankQuestion(doc, k);
        if (!question.empty() &&
            ui_.ShowMessage(nullptr, question, app_.texts().title_base,
                            platform::Icon::kQuestion,
                            platform::Buttons::kYesNo) !=
                platform::Answer::kYes) {
          return false;
        }
        done = InsertBlankChannel(doc, k);
      }
    }
    if (!done) {
      ui_.Beep();
      return false;
    }
    if (!ChannelListCanClose(doc)) {
      app_.document = before.document;
      ui_.ShowMessage(nullptr, kChannelOneRequiredText, app_.texts().title_base,
                      platform::Icon::kStop, platform::Buttons::kOk);
      return false;
    }
    RefreshOperatingRecord(doc);
    if (doc == before.document) return false;
    app_.changed = true;
    RecordCommandStep(app_, kCmdMemoryView, before);
    return true;
  }

  // --- Ranges of channels ----------------------------------------------
  // A range operation of the list on channels first..last: "up", "down",
  // "to" (to start at channel to), "clear", "delete". One undo step named
  // for what it did. "" when done (or nothing changed); else why not, also
  // shown (a refused range), or a beep (a move past the end).
  std::string RangeCommand(const std::string& command, int first, int last,
                           int to) {
    const ChannelRange range{first, last};
    return ApplyRange([&](RadioDocument& doc) {
      if (command == "up" || command == "down") {
        return MoveChannelsBy(doc, range, command == "up");
      }
      if (command == "to") return MoveChannels(doc, range, to);
      if (command == "delete") return DeleteChannels(doc, range);
      return ClearChannels(doc, range);
    });
  }
  // Sort of first..last by key ("frequency", "name", "comment", "tone").
  std::string SortRange(int first, int last, const std::string& key,
                        bool descending) {
    int index = 0;
    while (index < 3 && kSortKeyNames[index] != key) ++index;
    return ApplyRange([&](RadioDocument& doc) {
      return SortChannels(doc, {first, last}, static_cast<SortKey>(index),
                          descending);
    });
  }
  // Copy of first..last: the CSV rows, header first; "" with a beep when
  // none of them is programmed.
  std::string CopyRange(int first, int last) {
    StorePanel();
    const std::string text = CopyChannelRange(app_.document, {first, last});
    if (text.empty()) ui_.Beep();
    return text;
  }
  // Cut of first..last: the copy's text, the channels cleared (one step).
  std::string CutRange(int first, int last) {
    const std::string text = CopyRange(first, last);
    if (text.empty()) return text;
    ApplyRange([&](RadioDocument& doc) {
      std::string ignored;
      return CutChannels(doc, {first, last}, ignored);
    });
    return text;
  }
  // The ordinary channels, as a range the page selects with Ctrl+A.
  int LastOrdinary() const { return LastOrdinaryChannel(app_.document); }
  // The Sort dialog's keys: [{name (as SortRange takes it), caption (as the
  // window's key box shows it)}], in the window's order.
  val SortKeys() const {
    val keys = val::array();
    for (std::size_t i = 0; i < kSortKeyNames.size(); ++i) {
      val key = val::object();
      key.set("name", std::string(kSortKeyNames[i]));
      key.set("caption", std::string(kSortKeyItems[i]));
      keys.call<void>("push", key);
    }
    return keys;
  }

  // Runs a range operation on the document as the list's commands run: the
  // panel stored first, the channel-1 rule, the operating record, one step.
  template <typename Operation>
  std::string ApplyRange(Operation operation) {
    StorePanel();
    const DocumentSnapshot before = TakeSnapshot(app_);
    RadioDocument& doc = app_.document;
    const RangeOutcome outcome = operation(doc);
    const std::string_view caption = app_.texts().title_base;
    if (outcome.refusal == RangeRefusal::kMoveOutside) {
      ui_.Beep();
      return outcome.message;
    }
    if (!outcome.Done()) {
      ui_.ShowMessage(nullptr, outcome.message, caption, platform::Icon::kStop,
                      platform::Buttons::kOk);
      return outcome.message;
    }
    if (!ChannelListCanClose(doc)) {
      app_.document = before.document;
      ui_.ShowMessage(nullptr, kChannelOneRequiredText, caption,
                      platform::Icon::kStop, platform::Buttons::kOk);
      return std::string(kChannelOneRequiredText);
    }
    RefreshOperatingRecord(doc);
    if (doc != before.document) {
      app_.changed = true;
      RecordChange(app_, outcome.step, before);
    }
    return {};
  }

  // --- The channel list's Copy and Paste --------------------------------
  // The text Copy puts on the clipboard for channel k: the export's CSV of
  // that channel, header first. "" with a beep when k is no programmed
  // channel.
  std::string CopyChannel(int k) {
    BeginCommand(kCmdMemoryView);
    const std::string text =
        k < 1 ? std::string() : CopyChannelsCsv(app_.document, k, k);
    if (text.empty()) ui_.Beep();
    return text;
  }
  // Paste of the clipboard's text at channel k, as the channel list's Paste
  // does, with its messages; true when channels were placed (one step).
  bool PasteChannels(int k, const std::string& text) {
    BeginCommand(kCmdMemoryView);
    if (k < 1 || k > GetChannelCount(app_.document)) {
      ui_.Beep();
      return false;
    }
    const DocumentSnapshot before = TakeSnapshot(app_);
    const std::string_view caption = app_.texts().title_base;
    const ChannelPaste paste =
        PasteChannelsOrSayWhyNot(ui_, nullptr, caption, app_.document, k, text,
                                 {app_.model, app_.allow_any_frequency});
    if (paste.placed == 0) return false;
    RefreshOperatingRecord(app_.document);
    if (app_.document != before.document) {
      app_.changed = true;
      RecordCommandStep(app_, kCmdMemoryView, before);
    }
    if (!paste.import.reports.empty()) {
      ui_.ShowMessage(nullptr, CsvReportMessage(paste.import), caption,
                      platform::Icon::kInformation, platform::Buttons::kOk);
    }
    return true;
  }

  // --- Forms: the desktop's dialogs on an in-memory dialog --------------
  // Opens the named dialog ("DlgEditMemory" with a channel number,
  // "DlgEditVfo" with -1 for VFO A, -2 for VFO B or 0 for the call channel,
  // the paging forms, "DlgMergeMem" after LoadMerge or ImportCsv); false
  // when it ended at once or there is no such form.
  bool OpenForm(const std::string& name, int argument) {
    form_procedure_.reset();
    form_.reset();
    form_scratch_ = true;
    form_refreshes_record_ = false;
    // The command of the window's menu each form stands for: it says
    // whether the panel is committed first and names the form's step.
    if (name == "DlgEditMemory" && argument >= 1 &&
        argument <= GetChannelCount(app_.document)) {
      form_command_ = kCmdMemoryView;
      form_refreshes_record_ = true;
    } else if (name == "DlgEditVfo" &&
               (argument == kEditVfoA || argument == kEditVfoB ||
                argument == kEditCallChannel)) {
      // VFO A (-1), VFO B (-2) or the call channel (0), on the desktop's
      // VFO form, which has no alpha, comment, skip or mask.
      form_command_ = argument == kEditVfoA   ? kCmdVfoA
                      : argument == kEditVfoB ? kCmdVfoB
                                              : kCmdCallChannel;
      form_refreshes_record_ = true;
    } else if (name == "DlgPageCodes") {
      form_command_ = kCmdPageCodes;
    } else if (name == "DlgTxMsg") {
      form_command_ = kCmdTxMessages;
    } else if (name == "DlgAutoDial") {
      form_command_ = kCmdAutodialView;
    } else if (name == "DlgPageOptions") {
      form_command_ = kCmdPagingOptions;
    } else if (name == "DlgMergeMem" && merge_source_) {
      // Merge works on the document itself.
      form_command_ = merge_command_;
      form_scratch_ = false;
    } else {
      return false;
    }
    BeginCommand(form_command_);
    form_before_ = TakeSnapshot(app_);
    app_.scratch = app_.document;
    if (name == "DlgEditMemory") {
      form_ = std::make_unique<WebDialog>(kEditMemoryControls);
      form_procedure_ = std::make_unique<DlgProcEditMemory>(app_, argument);
    } else if (name == "DlgEditVfo") {
      form_ = std::make_unique<WebDialog>(kEditVfoControls);
      form_procedure_ = std::make_unique<DlgProcEditMemory>(app_, argument);
    } else if (name == "DlgPageCodes") {
      form_ = std::make_unique<WebDialog>(kPageCodesControls);
      form_procedure_ = std::make_unique<DlgProcPageCodes>(app_);
    } else if (name == "DlgTxMsg") {
      form_ = std::make_unique<WebDialog>(kTxMessagesControls);
      form_procedure_ = std::make_unique<DlgProcTxMsg>(app_);
    } else if (name == "DlgAutoDial") {
      form_ = std::make_unique<WebDialog>(kAutoDialControls);
      form_procedure_ = std::make_unique<DlgProcAutoDial>(app_);
    } else if (name == "DlgPageOptions") {
      form_ = std::make_unique<WebDialog>(kPageOptionsControls);
      form_procedure_ = std::make_unique<DlgProcPageOptions>(app_);
    } else {
      form_ = std::make_unique<WebDialog>(kMergeMemControls);
      form_procedure_ = std::make_unique<DlgProcMergeMem>(app_, *merge_source_);
    }
    form_name_ = name;
    form_procedure_->OnInit(*form_);
    return !FinishFormIfEnded();
  }
  std::string FormName() const { return form_ ? form_name_ : std::string(); }
  std::string FormCaption() const { return form_ ? form_->GetCaption() : ""; }
  int FormFocus() { return form_ ? form_->TakeFocus() : 0; }

  // The controls of the open form.
  val Controls() {
    shown_controls_.clear();
    return form_ ? ControlsOf(*form_, &shown_controls_) : val::array();
  }
  // The controls of the open form whose state changed since the page last
  // read them (a keystroke changes one or two of them).
  val ChangedControls() {
    return form_ ? ControlsOf(*form_, &shown_controls_) : val::array();
  }
  // What the user did to a control of the open form: its new text, check or
  // selection, then the notification the control sends (0 clicked, 1
  // changed, 2 lost focus, 3 double click, 4 selection change). Returns the
  // form's end value once it ended (null while it stays open).
  val SetText(int id, const std::string& text) {
    if (!form_) return val::null();
    WebControl& control = form_->At(id);
    // A text the file cannot hold is refused with a beep, as the desktop's
    // edit refuses the character.
    if (control.windows1252_only && !EncodeWindows1252(text).complete) {
      ui_.Beep();
      return val::null();
    }
    control.text = text;
    return Command(id, 1);
  }
  val SetChecked(int id, bool checked) {
    if (!form_) return val::null();
    WebControl& control = form_->At(id);
    control.checked = checked;
    // A radio button clicked on clears the others of its group, as the
    // button group does on the desktop.
    if (checked && control.kind == platform::ControlKind::kRadioButton) {
      for (const auto& [other_id, other] : form_->controls()) {
        if (other_id != id && other.group == control.group &&
            other.kind == platform::ControlKind::kRadioButton) {
          form_->At(other_id).checked = false;
        }
      }
    }
    return Command(id, 0);
  }
  val Select(int id, int index) {
    if (!form_) return val::null();
    form_->ListSelect(id, index);
    return Command(id, 4);
  }
  val Command(int id, int what) {
    if (!form_) return val::null();
    form_procedure_->OnCommand(*form_, id,
                               static_cast<platform::Notification>(what));
    // Cancel ends every form, as the dialog's close box does.
    if (id == platform::kIdCancel && !form_->ended()) {
      form_->End(platform::kDialogCancel);
    }
    const int result = form_->result();
    if (FinishFormIfEnded()) return val(result);
    return val::null();
  }

  // --- Merge and CSV ------------------------------------------------------
  // Loads another radio data file to merge from; on failure its message has
  // been shown. Then OpenForm("DlgMergeMem").
  bool LoadMerge(const std::string& name, const std::string& bytes) {
    MergeSource source;
    const MergeLoadError error = ParseMergeSource(ToBytes(bytes), source);
    if (error != MergeLoadError::kNone) {
      ui_.ShowMessage(nullptr, MergeLoadMessage(error, name),
                      app_.texts().title_base, platform::Icon::kStop,
                      platform::Buttons::kOk);
      return false;
    }
    merge_source_ = std::make_unique<MergeSource>(std::move(source));
    merge_command_ = kCmdMerge;
    return true;
  }
  // Reads a CSV channel list as Import does, with its messages; true when
  // channels can be merged (then OpenForm("DlgMergeMem")). text is the file's
  // bytes (a Uint8Array): a file that is no UTF-8 text is read as
  // Windows-1252.
  bool ImportCsv(const std::string& name, const std::string& text) {
    BeginCommand(kCmdImportCsv);
    CsvImport import;
    const CsvReadError error = ReadChannelsCsv(
        text, app_.document, {app_.model, app_.allow_any_frequency}, import);
    if (!ShowCsvImportOutcome(ui_, nullptr, app_.texts().title_base, name,
                              error, import)) {
      return false;
    }
    merge_source_ = std::make_unique<MergeSource>(std::move(import.source));
    merge_command_ = kCmdImportCsv;
    return true;
  }
  std::string ExportCsv() {
    BeginCommand(kCmdExportCsv);
    return WriteChannelsCsv(app_.document);
  }

  // --- Repeaters near a location ------------------------------------------
  // Memory > Repeaters near...: the directory's text (a JSON list of
  // repeaters) and the choices as an object {location, withinKm, max, first,
  // overwrite, includeClosed, decode, dryRun, leftOut: [entry, ...]}, any of
  // them left out taking its default. Gives {error, summary, added,
  // candidates: [{entry, distanceKm, call, city, output, offset, tone,
  // channel, reason, takeable, line}]}; error is the message of a refused
  // directory or choice ("" otherwise). Unless dryRun, the channels go into
  // the document as one undo step ("Repeaters"), as the window's Add.
  val Repeaters(const std::string& json, val options) {
    const auto get = [&options](const char* key) {
      return options.isUndefined() || options.isNull() ? val::undefined()
                                                       : options[key];
    };
    RepeaterRequest request;
    request.model = app_.model;
    if (val v = get("location"); v.isString()) {
      request.location = v.as<std::string>();
    }
    if (val v = get("withinKm"); v.isNumber()) request.within_km = v.as<double>();
    if (val v = get("max"); v.isNumber()) request.max_channels = v.as<int>();
    if (val v = get("first"); v.isNumber()) request.first_channel = v.as<int>();
    request.overwrite = get("overwrite").isTrue();
    request.include_closed = get("includeClosed").isTrue();
    request.decode = get("decode").isTrue();
    const bool dry_run = get("dryRun").isTrue();
    if (val left = get("leftOut"); left.isArray()) {
      const int n = left["length"].as<int>();
      for (int i = 0; i < n; ++i) {
        request.left_out.push_back(left[i].as<std::size_t>());
      }
    }
    val result = val::object();
    RepeaterDirectory directory;
    if (const auto error = ParseRepeaterDirectory(json, directory)) {
      result.set("error", *error);
      result.set("summary", "");
      result.set("added", 0);
      result.set("candidates", val::array());
      return result;
    }
    BeginCommand(kCmdRepeaters);
    const DocumentSnapshot before = TakeSnapshot(app_);
    RadioDocument preview = app_.document;
    RepeaterOutcome outcome =
        AddRepeaters(dry_run ? preview : app_.document, directory, request);
    if (!dry_run && outcome.added > 0) {
      app_.changed = true;
      RecordCommandStep(app_, kCmdRepeaters, before);
    }
    result.set("error", outcome.error);
    result.set("summary", outcome.summary);
    result.set("added", outcome.added);
    val candidates = val::array();
    for (const RepeaterCandidate& candidate : outcome.candidates) {
      val item = val::object();
      item.set("entry", static_cast<double>(candidate.entry));
      item.set("distanceKm", candidate.distance_km);
      item.set("call", candidate.call);
      item.set("city", candidate.city);
      item.set("output", candidate.output);
      item.set("offset", candidate.offset);
      item.set("tone", candidate.tone);
      item.set("channel", candidate.channel_label);
      item.set("reason", candidate.reason);
      item.set("takeable", candidate.takeable);
      item.set("line", RepeaterReportLine(candidate));
      candidates.call<void>("push", item);
    }
    result.set("candidates", candidates);
    return result;
  }

  // --- The memory list ----------------------------------------------------
  std::string MemoryList() {
    BeginCommand(kCmdPrint);
    const auto lines =
        MemoryListLines(app_.document, app_.model, app_.document_name);
    if (!lines) return {};
    std::string text;
    for (const std::string& line : *lines) text += line + '\n';
    return text;
  }

  // --- Transfers ----------------------------------------------------------
  // Get data: a new document, then the radio's image into it. False when the
  // port could not be armed (its message was shown).
  bool StartReceive() {
    // Get data commits the panel itself (the window's does so before its
    // save question).
    StorePanel();
    if (!OpenPort()) return false;
    // From here on the previous document is gone, whatever happens next:
    // the whole receive is one step, which brings it back.
    receive_before_ = std::make_unique<DocumentSnapshot>(TakeSnapshot(app_));
    BlankNewDocument();
    app_.scratch = app_.document;
    ResetTransfer();
    receiver_ = std::make_unique<Receiver>(app_, Host(), Observer(),
                                           app_.scratch.Image());
    const bool started = StartTransfer([this] { return receiver_->Start(); });
    if (!started) RecordReceive();
    return started;
  }
  // Send data: the document's image, with the template file's bytes when
  // use_template (its name and bytes; an empty name is no template chosen).
  bool StartSend(bool use_template, const std::string& template_name,
                 const std::string& template_bytes) {
    BeginCommand(kCmdSendData);
    app_.scratch = app_.document;
    const std::string_view caption = app_.texts().title_base;
    if (use_template) {
      if (template_name.empty()) {
        ui_.ShowMessage(nullptr, kNoTemplateText, caption, kTransferErrorIcon,
                        platform::Buttons::kOk);
        return false;
      }
      auto template_document = std::make_unique<RadioDocument>();
      if (!Decode(template_name, template_bytes, *template_document)) {
        return false;
      }
      MergeTemplate(app_.scratch.Image(), template_document->Image());
    }
    if (!OpenPort()) return false;
    ResetTransfer();
    sender_ = std::make_unique<Sender>(app_, Host(), Observer(),
                                       app_.scratch.Image());
    return StartTransfer([this] {
      if (!sender_->Start()) return false;
      sender_->Begin();
      return true;
    });
  }
  void Cancel() {
    if (receiver_ && !receiver_->finished()) receiver_->Cancel();
    if (sender_ && !sender_->finished()) sender_->Cancel();
    Drain();
  }
  // The page's 60 ms tick.
  void Tick() {
    if (!timer_running_ || finished_) return;
    if (receiver_) receiver_->Tick();
    if (sender_) sender_->Tick();
    Drain();
  }
  // Bytes Web Serial read; a line error its reader reported; the port gone.
  void SerialReceive(const std::string& bytes) {
    serial_.Receive(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    Drain();
  }
  void SerialLineError() {
    serial_.LineError();
    Drain();
  }
  void SerialLost() {
    serial_.Lose();
    Drain();
  }
  // The bytes to write to the port, in order.
  val SerialTakeWritten() {
    const std::vector<std::uint8_t> bytes = serial_.TakeWritten();
    return Bytes(bytes.data(), bytes.size());
  }
  // {active, outcome ("" while running, "done", "cancelled", "failed"),
  //  message, done, percent, deviceLost}
  val TransferState() const {
    val state = val::object();
    state.set("active", (receiver_ || sender_) && !finished_);
    static constexpr const char* kOutcomes[] = {"done", "cancelled", "failed"};
    state.set("outcome",
              finished_ ? kOutcomes[static_cast<int>(result_.outcome)] : "");
    state.set("message", result_.message);
    state.set("deviceLost", result_.device_lost);
    state.set("done", progress_.done);
    state.set("percent", progress_.percent);
    return state;
  }

 private:
  platform::Answer AskPage(std::string_view text, std::string_view caption,
                           platform::Icon icon, platform::Buttons buttons) {
    if (on_message_.isUndefined() || on_message_.isNull()) {
      return buttons == platform::Buttons::kOk ? platform::Answer::kOk
                                               : platform::Answer::kCancel;
    }
    const int answer =
        on_message_(std::string(text), std::string(caption),
                    static_cast<int>(icon), static_cast<int>(buttons))
            .as<int>();
    return static_cast<platform::Answer>(answer);
  }

  static std::size_t SwitchSlot(const PanelSetting& setting) {
    return static_cast<std::size_t>(setting.which);
  }

  // A blank untitled document, its history not touched.
  void BlankNewDocument() {
    BlankDocument(app_.document, app_.model);
    app_.document_name = std::string(kUntitledName);
    app_.changed = false;
    app_.untitled = true;
    ShowPanel();
  }

  // Records the receive as one step once it is over, whatever its outcome.
  void RecordReceive() {
    if (!receive_before_) return;
    RecordChange(app_, "Get data", *receive_before_);
    receive_before_.reset();
  }

  void ShowPanel() { panel_ = ReadPanelValues(app_.document); }

  // Commits what the panel shows into the document: one step "Settings"
  // when a byte changed, as the window's panel commits it.
  void StorePanel() { CommitPanel(app_, panel_); }

  // What the window's command table says to do before command: commit the
  // panel first where it says so.
  void BeginCommand(int command) {
    if (CommitsPanelFirst(command)) StorePanel();
  }

  void ToggleAlphaNumeric() {
    StorePanel();
    SwitchAlphaNumeric(app_, nullptr);
    panel_.switches = ReadPanelValues(app_.document).switches;
  }

  // Checks and decodes a radio data file's bytes as the desktop reads a
  // file; on failure shows its message.
  bool Decode(const std::string& name, const std::string& bytes,
              RadioDocument& destination) {
    const auto error = DecodeRadioDataFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  bytes.size()),
        name, app_.model, destination);
    if (!error) return true;
    ShowDataFileError(ui_, nullptr, app_.model, *error);
    return false;
  }

  TransferHost& Host() { return *this; }
  TransferObserver& Observer() { return *this; }

  // Once the form ended: a form that edits a copy gives it to the document
  // when it was taken and a byte differs, as the desktop's runner does.
  bool FinishFormIfEnded() {
    if (!form_ || !form_->ended()) return false;
    const int result = form_->result();
    if (form_scratch_ && result >= 0 && app_.scratch != app_.document) {
      // The channel and VFO editors bring the radio's operating record in
      // line with what they changed, as the desktop's editors do.
      if (form_refreshes_record_) RefreshOperatingRecord(app_.scratch);
      app_.document = app_.scratch;
      app_.changed = true;
    }
    RecordCommandStep(app_, form_command_, form_before_);
    form_procedure_.reset();
    form_.reset();
    return true;
  }

  bool OpenPort() {
    if (IsSerialPortOpen(app_)) CloseSerialPort(app_);
    const int result = OpenClonePort(app_, nullptr, kCloneLineSettings);
    if (result >= 0) return true;
    ui_.ShowMessage(nullptr, OpenFailureText(app_.port.number, result),
                    kCommunicationsErrorCaption, kTransferErrorIcon,
                    platform::Buttons::kOk);
    return false;
  }
  void ResetTransfer() {
    receiver_.reset();
    sender_.reset();
    finished_ = false;
    timer_running_ = false;
    result_ = {};
    progress_ = {};
    pending_.clear();
  }
  bool StartTransfer(const std::function<bool()>& start) {
    const bool started = start();
    Drain();
    return started;
  }
  // Hands the port's wake-ups to the transfer, after the call that caused
  // them, as a dialog's event loop does.
  void Drain() {
    while (!pending_.empty() && !finished_) {
      const int bits = pending_.front();
      pending_.erase(pending_.begin());
      if (receiver_) receiver_->Notify(bits);
      if (sender_) sender_->Notify(bits);
    }
    pending_.clear();
  }

  // TransferHost
  bool StartTimer(int /*timer_id*/, int /*milliseconds*/) override {
    timer_running_ = true;
    return true;
  }
  void StopTimer(int /*timer_id*/) override { timer_running_ = false; }
  platform::SerialListener& SerialTarget() override { return *this; }
  // platform::SerialListener
  void PostSerialNotification(int bits) override { pending_.push_back(bits); }
  // TransferObserver
  void OnProgress(const TransferProgress& progress) override {
    progress_ = progress;
  }
  bool OnRetry(std::string_view message) override {
    return ui_.ShowMessage(nullptr, message, kCommunicationsErrorCaption,
                           kTransferErrorIcon,
                           platform::Buttons::kRetryCancel) ==
           platform::Answer::kRetry;
  }
  void OnFinished(const TransferResult& result) override {
    finished_ = true;
    timer_running_ = false;
    result_ = result;
    CloseSerialPort(app_);
    if (result.outcome == TransferOutcome::kDone) {
      if (receiver_) {
        AdoptReceivedImage(app_.document, app_.scratch, app_.model,
                           ReceivedSettings::kAsSent);
        app_.changed = true;
        ShowPanel();
      }
      RecordReceive();
      return;
    }
    RecordReceive();
    if (result.outcome == TransferOutcome::kFailed && !result.retry_declined) {
      ui_.ShowMessage(nullptr, result.message, platform::kDefaultCaption,
                      kTransferErrorIcon, platform::Buttons::kOk);
    }
  }

  WebUi ui_;
  WebProfile profile_;
  WebSerialDriver serial_;
  App app_;
  val on_message_ = val::undefined();
  val on_beep_ = val::undefined();

  // The settings panel as the page shows it; stored into the document
  // before anything reads the document, as the desktop's panel is.
  PanelValues panel_;
  std::unique_ptr<WebDialog> form_;
  std::map<int, WebControl> shown_controls_;  // the form's state the page shows
  std::unique_ptr<platform::DialogProcedure> form_procedure_;
  std::string form_name_;
  bool form_scratch_ = true;
  // The open form's undo step: the document before it, and the command of
  // the window's menu it stands for, which names the step.
  DocumentSnapshot form_before_;
  int form_command_ = 0;
  // Whether the form's end brings the operating record in line.
  bool form_refreshes_record_ = false;
  std::unique_ptr<MergeSource> merge_source_;
  // The command the next merge form stands for: Merge or Import.
  int merge_command_ = kCmdMerge;
  // The document a receive replaced, until the receive is over.
  std::unique_ptr<DocumentSnapshot> receive_before_;

  std::unique_ptr<Receiver> receiver_;
  std::unique_ptr<Sender> sender_;
  std::vector<int> pending_;
  TransferResult result_;
  TransferProgress progress_;
  bool timer_running_ = false;
  bool finished_ = false;
};

EMSCRIPTEN_BINDINGS(memtrel) {
  emscripten::class_<Core>("Core")
      .constructor<int>()
      .function("setMessageHandler", &Core::SetMessageHandler)
      .function("setBeepHandler", &Core::SetBeepHandler)
      .function("model", &Core::Model)
      .function("title", &Core::Title)
      .function("name", &Core::Name)
      .function("changed", &Core::Changed)
      .function("untitled", &Core::Untitled)
      .function("newDocument", &Core::NewDocument)
      .function("open", &Core::Open)
      .function("save", &Core::Save)
      .function("markSaved", &Core::MarkSaved)
      .function("saveQuestion", &Core::SaveQuestion)
      .function("commandTable", &Core::CommandTable)
      .function("beginCommand", &Core::BeginCommandBinding)
      .function("undo", &Core::Undo)
      .function("redo", &Core::Redo)
      .function("undoName", &Core::UndoName)
      .function("redoName", &Core::RedoName)
      .function("channelLines", &Core::ChannelLines)
      .function("channelSpokenLines", &Core::ChannelSpokenLines)
      .function("listCommand", &Core::ListCommand)
      .function("copyChannel", &Core::CopyChannel)
      .function("pasteChannels", &Core::PasteChannels)
      .function("rangeCommand", &Core::RangeCommand)
      .function("sortRange", &Core::SortRange)
      .function("copyRange", &Core::CopyRange)
      .function("cutRange", &Core::CutRange)
      .function("lastOrdinary", &Core::LastOrdinary)
      .function("sortKeys", &Core::SortKeys)
      .function("panelSettings", &Core::PanelSettingsTable)
      .function("panelValues", &Core::PanelValuesShown)
      .function("setPanelValue", &Core::SetPanelValue)
      .function("panelStore", &Core::PanelStore)
      .function("openForm", &Core::OpenForm)
      .function("formName", &Core::FormName)
      .function("formCaption", &Core::FormCaption)
      .function("formFocus", &Core::FormFocus)
      .function("controls", &Core::Controls)
      .function("changedControls", &Core::ChangedControls)
      .function("setText", &Core::SetText)
      .function("setChecked", &Core::SetChecked)
      .function("select", &Core::Select)
      .function("command", &Core::Command)
      .function("loadMerge", &Core::LoadMerge)
      .function("importCsv", &Core::ImportCsv)
      .function("exportCsv", &Core::ExportCsv)
      .function("memoryList", &Core::MemoryList)
      .function("repeaters", &Core::Repeaters)
      .function("startReceive", &Core::StartReceive)
      .function("startSend", &Core::StartSend)
      .function("cancel", &Core::Cancel)
      .function("tick", &Core::Tick)
      .function("serialReceive", &Core::SerialReceive)
      .function("serialLineError", &Core::SerialLineError)
      .function("serialLost", &Core::SerialLost)
      .function("serialTakeWritten", &Core::SerialTakeWritten)
      .function("transferState", &Core::TransferState);
}

}  // namespace memtrel::web
