// A user interface without windows, for the command line: message boxes
// print "caption: text" and answer as nobody is there to choose (OK, or
// No/Cancel), and the modal delay runs a Qt event loop. There are no dialogs:
// the command line drives the transfers through their own interface.
#ifndef MEMTREL_PLATFORM_QT_CONSOLE_UI_H_
#define MEMTREL_PLATFORM_QT_CONSOLE_UI_H_

#include <functional>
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
  // Needs a QCoreApplication; messages go to err.
  explicit ConsoleUi(std::ostream& err);

  // platform::MessageBoxes
  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override;
  // platform::Ui
  void Beep() override {}
  // No dialog can be shown: each ends at once as cancelled.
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
  void Help(std::string_view, platform::HelpCommand, int) override {}
  void SetHelpBook(const platform::HelpBook&) override {}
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
  bool ActivateRunningInstance(std::string_view, std::string_view) override {
    return false;
  }
  void SetOpenFileHandler(std::function<void(const std::string&)>) override {}
  int RunEventLoop() override { return 0; }

 private:
  platform::ConsoleMessageBoxes boxes_;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_CONSOLE_UI_H_
