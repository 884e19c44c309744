// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted user interface for behaviour tests: message boxes are answered
// from a queue, modal dialogs are driven by scripts, file dialogs return queued
// choices, and everything the program asked for is recorded. One FakeUi
// offers every service of the platform, so a test builds its App on it in one
// line.
#ifndef MEMTREL_TESTS_FAKES_FAKE_UI_H_
#define MEMTREL_TESTS_FAKES_FAKE_UI_H_

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/modal_delay.h"
#include "platform/printer.h"
#include "platform/single_instance.h"
#include "platform/windows.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_output_window.h"
#include "tests/fakes/fake_printer.h"

namespace memtrel::fakes {

class FakeUi;

// A dialog whose controls live in memory. Tests read and change the controls
// and act as the user with Click, Type, Select, Tick and Close.
//
// When the dialog's template has a control table registered with the FakeUi
// (strict mode), every operation on an id the table does not have, or on a
// control of a kind the operation does not fit, fails the running test; and
// the controls behave as their kind does on screen: check boxes and radio
// buttons check themselves when clicked, radio buttons of one group exclude
// each other, an upper-case edit capitalises typed letters, a drop-down list
// shows its selected item as its text.
class FakeDialog : public platform::Dialog {
 public:
  struct Control {
    std::string text;
    bool checked = false;
    bool enabled = true;
    int limit = 0;
    bool windows1252_only = false;
    std::vector<std::string> items;
    // Each item's spoken text ("" for none), in step with items.
    std::vector<std::string> spoken;
    int selection = -1;
    // The selected rows of a list box; rows selection..selection unless the
    // user extended them (ExtendSelection, SelectAll) or the program
    // selected a range.
    platform::ListRange range;
    int anchor = -1;  // where an extended selection starts
    int top = 0;
    bool redraw = true;
    std::vector<int> tab_stops;
    int repaints = 0;
    platform::Size size{200, 20};
    std::string tool_tip;
    // The value told to a screen reader, -1 before any.
    int progress = -1;
  };

  FakeDialog(FakeUi& ui, std::string template_name, platform::Window* owner,
             platform::DialogProcedure& procedure);

  // platform::Dialog
  std::string GetText(int id) const override;
  void SetText(int id, std::string_view text) override;
  void SetTextLimit(int id, int limit) override;
  void SetWindows1252Only(int id) override;
  void SetToolTip(int id, std::string_view text) override;
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void SetFocus(int id) override;
  void ListClear(int id) override;
  int ListAdd(int id, std::string_view text) override;
  int ListInsert(int id, int index, std::string_view text) override;
  void ListDelete(int id, int index) override;
  int ListCount(int id) const override;
  std::string ListItemText(int id, int index) const override;
  void ListSetItemSpokenText(int id, int index,
                             std::string_view text) override;
  std::string ListItemSpokenText(int id, int index) const override;
  int ListSelection(int id) const override;
  void ListSelect(int id, int index) override;
  platform::ListRange ListSelectedRange(int id) const override;
  void ListSelectRange(int id, int first, int last) override;
  int ListTopIndex(int id) const override;
  void ListSetTopIndex(int id, int index) override;
  void SetRedraw(int id, bool on) override;
  void SetTabStops(int id, const std::vector<int>& dialog_units) override;
  std::string GetCaption() const override { return caption_; }
  void SetCaption(std::string_view caption) override;
  void End(int result) override;
  void CenterOverOwner() override { ++centered_; }
  bool StartTimer(int timer_id, int milliseconds) override;
  void StopTimer(int timer_id) override;
  void SetProgressValue(int id, int percent) override;
  void Repaint(int id) override;
  platform::Size ControlSize(int id) const override;
  void PostSerialNotification(int bits) override;
  void AddCommandKey(platform::CommandKey key, int id) override {
    command_keys_[key] = id;
  }

  // Acting as the user. Each does nothing once the dialog has ended.
  void Init();
  bool Click(int id);  // a check box toggles itself first, as a real one does
  // Sets the text, then kChanged. A Windows-1252 edit refuses each character
  // Windows-1252 cannot hold, with a beep, and keeps the rest.
  void Type(int id, std::string_view text);
  void LoseFocus(int id);
  void Select(int id, int index);  // sets the selection, then kSelectionChanged
  // Shift+click, Shift+arrows, Shift+Page Up/Down on a list box: the rows
  // from where the selection started to row to, the keys' row on to; then
  // kSelectionChanged.
  void ExtendSelection(int id, int to);
  // Ctrl+A on a list box: every row; then kSelectionChanged.
  void SelectAll(int id);
  void DoubleClick(int id, int index);
  void Tick(int timer_id = 1);
  void Close();
  // The key pressed in the dialog: its command, when the procedure asked for
  // one and no edit has the focus. Returns whether a command was sent.
  bool PressKey(platform::CommandKey key);
  // Delivers the serial notifications posted so far; returns how many.
  int DeliverSerial();

  // What a test reads.
  Control& control(int id) { return controls_[id]; }
  const std::string& template_name() const { return template_name_; }
  platform::Window* owner() const { return owner_; }
  bool ended() const { return ended_; }
  int result() const { return result_; }
  // The control with the keyboard focus, 0 when the dialog itself has it.
  int focus() const { return focus_; }
  int centered() const { return centered_; }
  bool TimerRunning(int timer_id) const { return timers_.count(timer_id) > 0; }
  int TimerPeriod(int timer_id) const;
  const std::deque<int>& pending_serial() const { return pending_serial_; }
  // Marks a check box or radio button as self-toggling (auto). In strict
  // mode every check box and radio button is.
  void SetAutoCheck(int id, bool on = true) { auto_check_[id] = on; }
  // The control table of the dialog's template, or nullptr (not strict).
  const platform::DialogSpec* table() const { return table_; }

 private:
  // What an operation needs of a control.
  enum class Use {
    kAny,
    kText,
    kLimit,
    kCheck,
    kList,
    kListBox,
    kTabStops,
    kClick
  };
  // In strict mode: fails the test unless id is in the table with a kind
  // that fits use. Returns the control's kind when known.
  std::optional<platform::ControlKind> Kind(int id, Use use,
                                            const char* operation) const;
  bool IsKind(int id, platform::ControlKind kind) const;
  // Keeps text within the control's limit (in characters).
  void StoreText(Control& c, std::string_view text);
  // Clears the other radio buttons of id's group.
  void ClearRadioGroup(int id);

  FakeUi& ui_;
  std::string template_name_;
  const platform::DialogSpec* table_ = nullptr;
  platform::Window* owner_;
  platform::DialogProcedure& procedure_;
  mutable std::map<int, Control> controls_;
  std::map<int, int> timers_;
  std::map<int, bool> auto_check_;
  std::map<platform::CommandKey, int> command_keys_;
  std::deque<int> pending_serial_;
  std::string caption_;
  bool ended_ = false;
  int result_ = platform::kDialogCancel;
  int focus_ = 0;
  int centered_ = 0;
};

class FakeMainWindow : public platform::MainWindow {
 public:
  void SetTitle(std::string_view title) override { title_ = title; }
  std::string Title() const override { return title_; }
  void InsertMenuItems(std::string_view menu_title, int before_command,
                       const std::vector<platform::MenuItem>& items) override;
  void SetMenuItem(int command, std::string_view text, bool enabled) override {
    for (platform::Menu& menu : menus) {
      for (platform::MenuItem& item : menu.items) {
        if (item.command != command || item.text.empty()) continue;
        item.text = text;
        item.enabled = enabled;
      }
    }
  }
  void Show() override { shown_ = true; }
  void PostClose() override { ++posted_closes_; }
  void Destroy() override { destroyed_ = true; }
  void FitToPanel(platform::Dialog&) override { ++fitted_; }
  void Enable(bool enabled) override { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  std::vector<platform::Menu> menus;
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }
  int posted_closes() const { return posted_closes_; }
  int fitted() const { return fitted_; }
  // Runs the posted close requests through the procedure.
  void DeliverPostedCloses(platform::MainWindowProcedure& procedure);

  // The menu item of command, or nullptr when the menu has none.
  const platform::MenuItem* FindMenuItem(int command) const {
    for (const platform::Menu& menu : menus) {
      for (const platform::MenuItem& item : menu.items) {
        if (item.command == command && !item.text.empty()) return &item;
      }
    }
    return nullptr;
  }
  // Chooses a menu item as the user would: a disabled (greyed) item, or one
  // that is not in the menu, sends nothing. True when the command was sent.
  bool ChooseMenuItem(int command, platform::MainWindowProcedure& procedure) {
    const platform::MenuItem* item = FindMenuItem(command);
    if (item == nullptr || !item->enabled) return false;
    procedure.OnCommand(command);
    return true;
  }

 private:
  std::string title_;
  bool shown_ = false;
  bool destroyed_ = false;
  int posted_closes_ = 0;
  int fitted_ = 0;
  bool enabled_ = true;
};

class FakeUi : public platform::MessageBoxes,
               public platform::ModalDelay,
               public platform::Dialogs,
               public platform::Windows,
               public platform::FileDialogs,
               public platform::Printing,
               public platform::Help,
               public platform::SingleInstance,
               public FakeClipboard {
 public:
  struct Message {
    platform::Window* owner;
    std::string text;
    std::string caption;
    platform::Icon icon;
    platform::Buttons buttons;
  };
  struct HelpCall {
    std::string file;
    platform::HelpCommand command;
    int context;
  };
  struct FileDialogCall {
    bool save;
    platform::FileDialogOptions options;
  };
  // A script that plays the user's part in one modal dialog. It runs after the
  // dialog's initialisation; when it leaves the dialog open, the dialog ends
  // with kDialogCancel, as if the user closed it.
  using DialogScript = std::function<void(FakeDialog&)>;

  // platform::MessageBoxes
  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override;
  void Beep() override { ++beeps; }
  // platform::Dialogs
  int RunModalDialog(std::string_view template_name, platform::Window* owner,
                     platform::DialogProcedure& procedure) override;
  // The panel is one of a kind: a second one while the first lives, or one
  // without a main window, is refused as the Qt side refuses it.
  platform::Dialog* CreatePanel(std::string_view template_name,
                                platform::MainWindow* main_window,
                                platform::DialogProcedure& procedure) override;
  platform::Dialog* CreateModelessDialog(
      std::string_view template_name, platform::Window* parent,
      platform::DialogProcedure& procedure) override;
  void DestroyModelessDialog(platform::Dialog* dialog) override;
  // platform::Windows
  platform::MainWindow* CreateMainWindow(
      std::string_view title, const std::vector<platform::Menu>& menus,
      platform::MainWindowProcedure& procedure) override;
  // platform::FileDialogs
  std::optional<platform::FileChoice> OpenFileDialog(
      platform::Window* owner,
      const platform::FileDialogOptions& options) override;
  std::optional<platform::FileChoice> SaveFileDialog(
      platform::Window* owner,
      const platform::FileDialogOptions& options) override;
  // platform::Help
  void Show(std::string_view help_file, platform::HelpCommand command,
            int context) override;
  void SetHelpBook(const platform::HelpBook& book) override {
    help_book = book;
  }
  // platform::ModalDelay
  bool RunModalDelay(platform::Window* owner, int milliseconds) override;
  // platform::Printing
  // The print dialog answers from print_choices (empty: cancelled).
  std::optional<platform::PrintChoice> PrintDialog(platform::Window* owner,
                                                   int copies) override;
  // Hands out the next prepared job (or a new one) and keeps it in
  // print_jobs; nullptr while open_print_job_fails is set.
  std::unique_ptr<platform::PrintJob> OpenPrintJob(
      const platform::PrintChoice& choice) override;
  // Runs render once on a job kept in preview_jobs.
  void PrintPreview(
      platform::Window* owner, std::string_view title,
      const std::function<void(platform::PrintJob&)>& render) override;
  // platform::Windows
  // Makes a window kept in output_windows; nullptr while
  // output_window_fails is set.
  platform::OutputWindow* CreateOutputWindow(std::string_view caption,
                                             platform::Window* owner) override;
  void DestroyOutputWindow(platform::OutputWindow* window) override;

  // Printing and output windows: scripts and records.
  struct PrintDialogCall {
    platform::Window* owner;
    int copies;
  };
  struct PreviewCall {
    platform::Window* owner;
    std::string title;
  };
  // A job with metrics and failures set by the test, handed out next.
  FakePrintJob& PrepareJob() {
    prepared_jobs.push_back(std::make_unique<FakePrintJob>());
    return *prepared_jobs.back();
  }
  std::deque<std::optional<platform::PrintChoice>> print_choices;
  std::vector<PrintDialogCall> print_dialogs;
  std::deque<std::unique_ptr<FakePrintJob>> prepared_jobs;
  std::vector<platform::PrintChoice> opened_jobs;  // the choices, in order
  std::vector<std::unique_ptr<FakePrintJob>> print_jobs;
  std::vector<std::unique_ptr<FakePrintJob>> preview_jobs;
  std::vector<PreviewCall> previews;
  bool open_print_job_fails = false;
  std::vector<std::unique_ptr<FakeOutputWindow>> output_windows;  // live ones
  int output_windows_destroyed = 0;
  bool output_window_fails = false;
  void ProcessPendingEvents() override {}
  // platform::SingleInstance
  bool ActivateRunningInstance(std::string_view class_name,
                               std::string_view file_path) override {
    instance_class = std::string(class_name);
    instance_file = std::string(file_path);
    return another_instance_running;
  }
  void SetOpenFileHandler(
      std::function<void(const std::string& path)> handler) override {
    open_file_handler = std::move(handler);
  }
  std::string instance_file;  // the file handed to a running instance
  std::function<void(const std::string& path)> open_file_handler;
  // platform::Windows
  int RunEventLoop() override {
    ++event_loops;
    return 0;
  }

  // Strict mode: dialogs of the table's template check every control
  // operation against it (the table must outlive the FakeUi; the tables are
  // constants).
  void Register(const platform::DialogSpec& table) {
    tables_[std::string(table.template_name)] = &table;
  }
  const platform::DialogSpec* TableFor(std::string_view template_name) const {
    auto it = tables_.find(std::string(template_name));
    return it == tables_.end() ? nullptr : it->second;
  }

  // Scripting.
  void AnswerNext(platform::Answer answer) { answers.push_back(answer); }
  void ScriptDialog(DialogScript script) {
    scripts.push_back(std::move(script));
  }
  void ChooseFile(std::optional<platform::FileChoice> choice) {
    file_choices.push_back(std::move(choice));
  }

  // Queues and records.
  std::deque<platform::Answer> answers;  // empty: OK, No or Cancel
  std::deque<DialogScript> scripts;
  std::deque<std::optional<platform::FileChoice>>
      file_choices;  // empty: cancel
  std::vector<Message> messages;
  std::vector<std::string> modal_dialogs;  // template names, in order
  std::vector<HelpCall> help_calls;
  platform::HelpBook help_book;  // the last SetHelpBook
  std::vector<FileDialogCall> file_dialogs;
  std::vector<int> delays;
  int beeps = 0;
  bool delay_fails = false;
  bool another_instance_running = false;
  std::string instance_class;
  int event_loops = 0;
  std::unique_ptr<FakeMainWindow> main_window;
  std::vector<std::unique_ptr<FakeDialog>> modeless;
  platform::MainWindowProcedure* main_procedure = nullptr;

  // The modal dialog being run (innermost), or nullptr.
  FakeDialog* current_dialog() const {
    return modal_stack_.empty() ? nullptr : modal_stack_.back();
  }
  // The dialog CreatePanel made, while it lives; other modeless dialogs are
  // in modeless beside it.
  FakeDialog* panel() const { return panel_; }

 private:
  std::vector<FakeDialog*> modal_stack_;
  FakeDialog* panel_ = nullptr;
  std::map<std::string, const platform::DialogSpec*> tables_;
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_FAKE_UI_H_
