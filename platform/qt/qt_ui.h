// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface services on Qt widgets: message boxes, the dialog host,
// the main window, the file dialogs, help, the short modal wait, the single
// instance and the event loop.
#ifndef MEMTREL_PLATFORM_QT_QT_UI_H_
#define MEMTREL_PLATFORM_QT_QT_UI_H_

#include <sys/types.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/modal_delay.h"
#include "platform/printer.h"
#include "platform/qt/form_registry.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_output_window.h"
#include "platform/single_instance.h"
#include "platform/windows.h"

class QSocketNotifier;

namespace memtrel::qt {

class QtDialog;
class QtMainWindow;

// Every service of the platform on one object, as the program needs them all.
class QtUi : public QObject,
             public platform::MessageBoxes,
             public platform::ModalDelay,
             public platform::Dialogs,
             public platform::Windows,
             public platform::FileDialogs,
             public platform::Printing,
             public platform::Help,
             public platform::SingleInstance,
             public QtClipboard {
  Q_OBJECT

 public:
  // Needs a QApplication.
  QtUi();
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  // platform::MessageBoxes
  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override;
  void Beep() override;

  // platform::Dialogs
  int RunModalDialog(std::string_view template_name, platform::Window* owner,
                     platform::DialogProcedure& procedure) override;
  platform::Dialog* CreatePanel(std::string_view template_name,
                                platform::MainWindow* main_window,
                                platform::DialogProcedure& procedure) override;
  platform::Dialog* CreateModelessDialog(
      std::string_view template_name, platform::Window* owner,
      platform::DialogProcedure& procedure) override;
  void DestroyModelessDialog(platform::Dialog* dialog) override;

  // platform::Windows
  platform::MainWindow* CreateMainWindow(
      std::string_view title, const std::vector<platform::Menu>& menus,
      platform::MainWindowProcedure& procedure) override;
  platform::OutputWindow* CreateOutputWindow(std::string_view caption,
                                             platform::Window* owner) override;
  void DestroyOutputWindow(platform::OutputWindow* window) override;
  void ProcessPendingEvents() override;
  int RunEventLoop() override;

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
  void SetHelpBook(const platform::HelpBook& book) override;

  // platform::ModalDelay
  bool RunModalDelay(platform::Window* owner, int milliseconds) override;

  // platform::Printing
  std::optional<platform::PrintChoice> PrintDialog(platform::Window* owner,
                                                   int copies) override;
  std::unique_ptr<platform::PrintJob> OpenPrintJob(
      const platform::PrintChoice& choice) override;
  void PrintPreview(
      platform::Window* owner, std::string_view title,
      const std::function<void(platform::PrintJob&)>& render) override;

  // platform::SingleInstance
  bool ActivateRunningInstance(std::string_view class_name,
                               std::string_view file_path) override;
  void SetOpenFileHandler(
      std::function<void(const std::string& path)> handler) override;

  // The main window, once created.
  QtMainWindow* main_window() const { return main_window_.get(); }
  // The dialog templates this user interface builds dialogs from: the program's
  // forms, and any a test adds.
  FormRegistry& forms() { return forms_; }
  // Whether RunEventLoop is running (the start is over).
  bool event_loop_running() const { return loop_running_; }
  // How many times another start asked this one to come forward.
  int activation_requests() const { return activation_requests_; }
  // The local socket name the single instance listens on, for a class.
  static QString InstanceName(std::string_view class_name);
  // The file whose lock a start holds while it looks for a running instance
  // and takes the name: in $XDG_RUNTIME_DIR, else the temporary folder.
  static QString InstanceLockPath(std::string_view class_name);

 private:
  void AcceptActivation();
  void StopListening();
  void BringForward();
  // Runs the queued file requests once no modal window is open.
  void OpenQueuedFiles();

  FormRegistry forms_;
  platform::HelpBook help_book_;
  std::function<void(const std::string& path)> open_file_handler_;
  std::vector<std::string> queued_files_;
  bool opening_files_ = false;
  std::unique_ptr<QtMainWindow> main_window_;
  // The panel and the other modeless dialogs, until destroyed.
  std::vector<std::unique_ptr<QtDialog>> modeless_;
  std::vector<QPointer<QtOutputWindow>> output_windows_;
  // The single instance's listening socket, its path and inode.
  int server_fd_ = -1;
  QPointer<QSocketNotifier> server_notifier_;
  QByteArray server_path_;
  ino_t server_inode_ = 0;
  bool main_window_gone_ = false;
  bool loop_running_ = false;
  int activation_requests_ = 0;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_UI_H_
