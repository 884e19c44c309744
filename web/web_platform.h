// SPDX-License-Identifier: GPL-3.0-or-later
// The platform services as the browser page provides them: a dialog whose
// controls live in memory (the page draws them from its state), message boxes
// and the beep handed to the page's JavaScript, a profile kept for the
// session, and a serial driver whose bytes are carried by the page (Web
// Serial) and whose wake-ups are handed back from the page's own calls.
#ifndef MEMTREL_WEB_WEB_PLATFORM_H_
#define MEMTREL_WEB_WEB_PLATFORM_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/serial_driver.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/modal_delay.h"
#include "platform/printer.h"
#include "platform/single_instance.h"
#include "platform/windows.h"

namespace memtrel::web {

// One control of a WebDialog as the page shows it.
struct WebControl {
  platform::ControlKind kind = platform::ControlKind::kLabel;
  std::string group;  // the enclosing group box's object name, or ""
  std::string text;
  bool checked = false;
  bool enabled = true;
  std::vector<std::string> items;
  int selection = -1;
  int limit = 0;  // 0: no limit
  bool windows1252_only = false;  // its text goes into the file

  bool operator==(const WebControl&) const = default;
};

// A dialog held in memory, built from a control table. The page reads its
// controls, writes what the user typed or clicked, and passes on the
// notifications; the dialog procedure does the rest as on the desktop.
class WebDialog : public platform::Dialog {
 public:
  explicit WebDialog(std::span<const platform::ControlSpec> controls);

  const std::map<int, WebControl>& controls() const { return controls_; }
  // The control ids in the order of the table, then those made later.
  const std::vector<int>& order() const { return order_; }
  bool ended() const { return ended_; }
  int result() const { return result_; }
  // The control the procedure last asked to focus, once: 0 until it asks
  // again, so the page moves the focus only when asked.
  int TakeFocus() {
    const int id = focus_;
    focus_ = 0;
    return id;
  }

  // Control ids the procedure has no table entry for are made on first use
  // (a list or edit a table leaves out), so that nothing it writes is lost.
  WebControl& At(int id);

  std::string GetText(int id) const override;
  void SetText(int id, std::string_view text) override;
  void SetTextLimit(int id, int limit) override { At(id).limit = limit; }
  void SetWindows1252Only(int id) override { At(id).windows1252_only = true; }
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override { At(id).checked = checked; }
  void Enable(int id, bool enabled) override { At(id).enabled = enabled; }
  bool IsEnabled(int id) const override;
  void SetFocus(int id) override { focus_ = id; }

  void ListClear(int id) override;
  int ListAdd(int id, std::string_view text) override;
  int ListInsert(int id, int index, std::string_view text) override;
  void ListDelete(int id, int index) override;
  int ListCount(int id) const override;
  std::string ListItemText(int id, int index) const override;
  int ListSelection(int id) const override;
  void ListSelect(int id, int index) override;
  int ListTopIndex(int /*id*/) const override { return 0; }
  void ListSetTopIndex(int /*id*/, int /*index*/) override {}
  void SetRedraw(int /*id*/, bool /*on*/) override {}
  void SetTabStops(int /*id*/, const std::vector<int>& /*units*/) override {}

  std::string GetCaption() const override { return caption_; }
  void SetCaption(std::string_view caption) override {
    caption_ = std::string(caption);
  }
  void End(int result) override {
    ended_ = true;
    result_ = result;
  }
  void CenterOverOwner() override {}

  bool StartTimer(int /*timer_id*/, int /*milliseconds*/) override {
    return true;
  }
  void StopTimer(int /*timer_id*/) override {}
  void Repaint(int /*id*/) override {}
  platform::Size ControlSize(int /*id*/) const override { return {}; }
  void PostSerialNotification(int /*bits*/) override {}

 private:
  std::map<int, WebControl> controls_;
  std::vector<int> order_;
  std::string caption_;
  bool ended_ = false;
  int result_ = platform::kDialogCancel;
  int focus_ = 0;
};

// A message box the page is asked to show: its answer comes back at once
// (the page's own alert and confirm are modal too).
using MessageHandler = std::function<platform::Answer(
    std::string_view text, std::string_view caption, platform::Icon icon,
    platform::Buttons buttons)>;

// The Ui of the page: message boxes and the beep go to the page; everything
// a window does on the desktop (modal dialogs, file dialogs, printing) the
// page does itself, so those services refuse here.
class WebUi : public platform::MessageBoxes,
              public platform::ModalDelay,
              public platform::Dialogs,
              public platform::Windows,
              public platform::FileDialogs,
              public platform::Printing,
              public platform::Help,
              public platform::SingleInstance,
              public platform::Clipboard {
 public:
  // The clipboard of the desktop's copy and paste: held in the page's
  // session (the page has no copy and paste of channels yet).
  void SetText(std::string_view text) override { clipboard_.assign(text); }
  std::string GetText() const override { return clipboard_; }

  void SetMessageHandler(MessageHandler handler) {
    handler_ = std::move(handler);
  }
  void SetBeepHandler(std::function<void()> beep) { beep_ = std::move(beep); }

  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override;
  void Beep() override {
    if (beep_) beep_();
  }
  int RunModalDialog(std::string_view, platform::Window*,
                     platform::DialogProcedure&) override {
    return platform::kDialogCancel;
  }
  platform::Dialog* CreatePanel(std::string_view, platform::MainWindow*,
                                platform::DialogProcedure&) override {
    return nullptr;
  }
  platform::Dialog* CreateModelessDialog(std::string_view, platform::Window*,
                                         platform::DialogProcedure&) override {
    return nullptr;
  }
  void DestroyModelessDialog(platform::Dialog*) override {}
  platform::MainWindow* CreateMainWindow(
      std::string_view, const std::vector<platform::Menu>&,
      platform::MainWindowProcedure&) override {
    return nullptr;
  }
  std::optional<platform::FileChoice> OpenFileDialog(
      platform::Window*, const platform::FileDialogOptions&) override {
    return std::nullopt;
  }
  std::optional<platform::FileChoice> SaveFileDialog(
      platform::Window*, const platform::FileDialogOptions&) override {
    return std::nullopt;
  }
  void Show(std::string_view, platform::HelpCommand, int) override {}
  void SetHelpBook(const platform::HelpBook&) override {}
  std::optional<platform::PrintChoice> PrintDialog(platform::Window*,
                                                   int) override {
    return std::nullopt;
  }
  std::unique_ptr<platform::PrintJob> OpenPrintJob(
      const platform::PrintChoice&) override {
    return nullptr;
  }
  void PrintPreview(platform::Window*, std::string_view,
                    const std::function<void(platform::PrintJob&)>&) override {}
  platform::OutputWindow* CreateOutputWindow(std::string_view,
                                             platform::Window*) override {
    return nullptr;
  }
  void DestroyOutputWindow(platform::OutputWindow*) override {}
  bool RunModalDelay(platform::Window*, int) override { return false; }
  void ProcessPendingEvents() override {}
  bool ActivateRunningInstance(std::string_view, std::string_view) override {
    return false;
  }
  void SetOpenFileHandler(std::function<void(const std::string&)>) override {}
  int RunEventLoop() override { return 0; }

 private:
  MessageHandler handler_;
  std::function<void()> beep_;
  std::string clipboard_;
};

// The profile of a page session: in memory (the page keeps what it wants to
// keep in its own storage).
class WebProfile : public platform::Profile {
 public:
  std::optional<std::string> Get(std::string_view section,
                                 std::string_view key) const override;
  bool Write(std::string_view section, std::string_view key,
             std::string_view value) override;

 private:
  static std::string Key(std::string_view section, std::string_view key);
  std::map<std::string, std::string> values_;
};

// One serial port, "COM1", whose far end is the page: it hands in the bytes
// Web Serial read (and the line errors its reader reported), takes out the
// bytes to write, and says when the device went away. Wake-ups are posted to
// the listener as a real port posts them; the listener handles them after
// the page's call, never inside it.
class WebSerialDriver : public platform::SerialDriver {
 public:
  // The page's side.
  void Receive(std::span<const std::uint8_t> bytes);
  void LineError();
  void Lose() { lost_ = true; }
  std::vector<std::uint8_t> TakeWritten();
  bool is_open() const { return open_; }

  int Open(std::string_view name, int input_queue, int output_queue) override;
  bool GetState(int id, platform::LineState& state) override;
  bool SetState(int id, const platform::LineState& state) override;
  void Close(int id) override;
  void Flush(int id, platform::Queue queue) override;
  int GetError(int id) override;
  void SetEventMask(int /*id*/, unsigned mask) override { event_mask_ = mask; }
  unsigned GetEventMask(int id, unsigned mask) override;
  bool EnableNotification(int id, platform::SerialListener* listener,
                          int receive_threshold,
                          int transmit_threshold) override;
  int Read(int id, std::uint8_t* buffer, int n) override;
  int Write(int id, const std::uint8_t* buffer, int n) override;
  bool IsDeviceLost(int /*id*/) override { return lost_; }
  std::string DeviceFor(std::string_view /*name*/) const override {
    return "Web Serial";
  }

 private:
  std::deque<std::uint8_t> input_;
  std::vector<std::uint8_t> output_;
  platform::LineState state_;
  platform::SerialListener* listener_ = nullptr;
  int receive_threshold_ = 1;
  unsigned event_mask_ = 0;
  unsigned events_ = 0;
  bool error_ = false;
  bool open_ = false;
  bool lost_ = false;
};

}  // namespace memtrel::web

#endif  // MEMTREL_WEB_WEB_PLATFORM_H_
