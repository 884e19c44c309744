// A user interface without windows, for the command-line transfers: modal
// dialogs run their procedures on a Qt event loop (timers, serial wake-ups),
// a progress bar becomes a percentage on standard error, message boxes print
// "caption: text" and answer as nobody is there to choose (OK, or No/Cancel),
// and a dialog's buttons can be "clicked" once it is initialised.
#ifndef MEMTREL_PLATFORM_QT_CONSOLE_UI_H_
#define MEMTREL_PLATFORM_QT_CONSOLE_UI_H_

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_message_boxes.h"
#include "platform/ui.h"

namespace memtrel::qt {

class ConsoleUi : public platform::Ui {
 public:
  // Needs a QCoreApplication; messages and progress go to err.
  explicit ConsoleUi(std::ostream& err);

  // After the dialog template_name is initialised, its controls ids are
  // clicked in order, one per turn of the event loop. When a click shows a
  // message box and leaves the dialog open, the dialog is closed as a user
  // would close it: nobody is there to put things right.
  void SetAutoClicks(std::string template_name, std::vector<int> ids);
  // Paints of control 101 of template_name print "\r<label>... 42%".
  void SetProgressLabel(std::string template_name, std::string label);
  // Once the dialog template_name has been open for milliseconds, give_up is
  // asked (then every half second); when it says yes the dialog is closed as
  // a user would close it and time_limit_reached() becomes true.
  void SetTimeLimit(std::string template_name, int milliseconds,
                    std::function<bool()> give_up);
  bool time_limit_reached() const { return time_limit_reached_; }

  // platform::MessageBoxes
  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override;
  // platform::Ui
  void Beep() override {}
  int RunModalDialog(std::string_view template_name, platform::Window* owner,
                     platform::DialogProcedure& procedure) override;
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
  void Help(std::string_view, platform::HelpCommand, int) override {}
  bool RunModalDelay(platform::Window* owner, int milliseconds) override;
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
  void ProcessPendingEvents() override;
  bool ActivateRunningInstance(std::string_view) override { return false; }
  int RunEventLoop() override { return 0; }

  // Used by the dialogs it runs.
  void PrintProgress(const std::string& label, const std::string& text);
  int messages_shown() const { return messages_shown_; }

 private:
  struct TimeLimit {
    int milliseconds = 0;
    std::function<bool()> give_up;
  };
  void EndProgressLine();

  std::ostream& err_;
  platform::ConsoleMessageBoxes boxes_;
  std::map<std::string, std::vector<int>, std::less<>> auto_clicks_;
  std::map<std::string, std::string, std::less<>> progress_labels_;
  std::map<std::string, TimeLimit, std::less<>> time_limits_;
  bool progress_line_open_ = false;
  bool time_limit_reached_ = false;
  int messages_shown_ = 0;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_CONSOLE_UI_H_
