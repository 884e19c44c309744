// The user-interface services the program's logic asks for: message boxes,
// beeps, modal and modeless dialogs, the main window, file dialogs, help and
// short waits.
#ifndef MEMTREL_PLATFORM_UI_H_
#define MEMTREL_PLATFORM_UI_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/help_book.h"
#include "platform/message_box.h"
#include "platform/output_window.h"
#include "platform/printer.h"

namespace memtrel::platform {

// One menu item of the main menu; an empty text is a separator. A disabled
// item shows greyed and sends nothing.
struct MenuItem {
  std::string text{};
  int command = 0;
  bool enabled = true;
  // The key that chooses the item from anywhere in the main window, shown
  // beside its text ("Ctrl+N", "F1"); empty for none.
  std::string shortcut{};
};
struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// The main window's own behaviour (WndProcMain).
class MainWindowProcedure {
 public:
  virtual ~MainWindowProcedure() = default;
  virtual void OnCommand(int command) = 0;
  // The window's Close (title bar, Alt+F4) or a posted close.
  virtual void OnClose() = 0;
  // The main window was destroyed; the run ends after this.
  virtual void OnDestroy() {}
};

class MainWindow : public Window {
 public:
  virtual void SetTitle(std::string_view title) = 0;
  virtual std::string Title() const = 0;
  // Inserts items into the menu with the given title, before the item with
  // the command before_command.
  virtual void InsertMenuItems(std::string_view menu_title, int before_command,
                               const std::vector<MenuItem>& items) = 0;
  virtual void Show() = 0;
  // Queues a close request (OnClose runs later, from the event loop).
  virtual void PostClose() = 0;
  // Destroys the window and with it the panel; the event loop then ends.
  virtual void Destroy() = 0;
  // Sizes the window so that its client area shows exactly the panel.
  virtual void FitToPanel(Dialog& panel) = 0;
  // Enables or disables the window's input, the panel's included (printing
  // disables it); modeless dialogs and output windows it owns stay usable.
  virtual void Enable(bool enabled) = 0;
};

struct FileFilter {
  std::string description;  // "Radio Files (*.rdf)"
  std::string pattern;      // "*.rdf"
};

struct FileDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string initial_directory;
  std::string initial_name;       // the path box at first
  std::string default_extension;  // "rdf", without the dot
  bool path_must_exist = true;
  bool file_must_exist = false;
  bool confirm_overwrite = false;
};

struct FileChoice {
  std::string path;  // the full path
  std::string name;  // the file name alone
};

enum class HelpCommand {
  kContext,   // the topic of a context number
  kContents,  // the contents (index) page
  kSearch,    // the search page
  kHowToUse,  // how to use help
  kQuit       // close this program's help window
};

class Ui : public MessageBoxes {
 public:
  virtual void Beep() = 0;

  // Runs a modal dialog built from the named template; returns its end value,
  // or kDialogCancel when the dialog cannot be created.
  virtual int RunModalDialog(std::string_view template_name, Window* owner,
                             DialogProcedure& procedure) = 0;
  // Creates the settings panel: the one modeless dialog that fills the main
  // window's client area. nullptr when it cannot be created.
  virtual Dialog* CreatePanel(std::string_view template_name,
                              MainWindow* main_window,
                              DialogProcedure& procedure) = 0;
  // Creates a modeless dialog in a window of its own that stays above its
  // owner (may be null) and leaves the owner usable; it never replaces the
  // panel. It opens centred over the owner unless its procedure places it.
  // nullptr when it cannot be created.
  virtual Dialog* CreateModelessDialog(std::string_view template_name,
                                       Window* owner,
                                       DialogProcedure& procedure) = 0;
  // Destroys a dialog made by CreatePanel or CreateModelessDialog; safe from
  // inside the dialog's own handlers.
  virtual void DestroyModelessDialog(Dialog* dialog) = 0;

  virtual MainWindow* CreateMainWindow(std::string_view title,
                                       const std::vector<Menu>& menus,
                                       MainWindowProcedure& procedure) = 0;

  virtual std::optional<FileChoice> OpenFileDialog(
      Window* owner, const FileDialogOptions& options) = 0;
  virtual std::optional<FileChoice> SaveFileDialog(
      Window* owner, const FileDialogOptions& options) = 0;

  // Help from help_file, in the words and with the topics of the book given
  // by the last SetHelpBook.
  virtual void Help(std::string_view help_file, HelpCommand command,
                    int context) = 0;
  virtual void SetHelpBook(const HelpBook& book) = 0;

  // The print dialog (printer and number of copies, starting at copies);
  // nothing when cancelled or failed.
  virtual std::optional<PrintChoice> PrintDialog(Window* owner, int copies) = 0;
  // Opens a print job on the chosen printer or PDF file; nullptr when the
  // printer cannot be used.
  virtual std::unique_ptr<PrintJob> OpenPrintJob(const PrintChoice& choice) = 0;
  // Shows the pages render draws, exactly as they will print, in a preview
  // window from which the user can print them; render runs once per showing
  // and once per print started from the preview, each time on a fresh job.
  virtual void PrintPreview(Window* owner, std::string_view title,
                            const std::function<void(PrintJob&)>& render) = 0;

  // Creates the output window, owned by owner; it lives until destroyed here
  // or until the program ends. nullptr when it cannot be created.
  virtual OutputWindow* CreateOutputWindow(std::string_view caption,
                                           Window* owner) = 0;
  virtual void DestroyOutputWindow(OutputWindow* window) = 0;

  // Waits milliseconds while keeping the program painted but taking no user
  // input; false when the wait could not be set up (the caller goes on).
  virtual bool RunModalDelay(Window* owner, int milliseconds) = 0;

  // Handles pending events (the print loop keeps the program alive with it).
  virtual void ProcessPendingEvents() = 0;

  // Single instance: when another instance of the program runs for this user,
  // brings its main window (and its active dialog) forward, hands it
  // file_path to open (nothing when empty) and returns true. Otherwise makes
  // this instance the one later starts will find, and returns false.
  virtual bool ActivateRunningInstance(std::string_view class_name,
                                       std::string_view file_path) = 0;
  // What this instance does with a file a later start hands it. The handler
  // runs from the event loop, never while a modal dialog or message box is
  // open.
  virtual void SetOpenFileHandler(
      std::function<void(const std::string& path)> handler) = 0;

  // Runs the event loop until the main window is destroyed; returns its exit
  // code.
  virtual int RunEventLoop() = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_UI_H_
