// SPDX-License-Identifier: GPL-3.0-or-later
// The one application state: the radio model, the documents, the file state,
// the profile values, the port, and the platform services the program was
// started with. Every command and dialog takes it by reference.
//
// AppCore is what every face has: the state and the services a face without
// windows offers too (message boxes, the modal delay, the profile and the
// serial driver). The command line runs its transfers on an AppCore alone, so
// a rule that would open a dialog there does not compile. App adds the
// windowed program's services (dialogs, windows, file dialogs, printing,
// help, the single instance) and its windows.
#ifndef MEMTREL_STATE_APP_H_
#define MEMTREL_STATE_APP_H_

#include <cstdint>
#include <optional>
#include <string>

#include "document/radio_document.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/modal_delay.h"
#include "platform/output_window.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/serial_devices.h"
#include "platform/serial_driver.h"
#include "platform/single_instance.h"
#include "platform/windows.h"
#include "state/document_history.h"

namespace memtrel {

// The serial port the clone cable hangs on.
struct PortState {
  std::int16_t number = 0;  // 0 none, 1..9 COM1..COM9
  std::int16_t id = -1;     // meaningful while open
  bool is_open = false;
};

struct AppCore {
  AppCore(platform::MessageBoxes& messages_in, platform::ModalDelay& delay_in,
          platform::Profile& profile_in, platform::SerialDriver& serial_in)
      : messages(messages_in),
        delay(delay_in),
        profile(profile_in),
        serial(serial_in) {}
  // On one object that offers both the message boxes and the delay.
  template <typename Console>
  AppCore(Console& console, platform::Profile& profile_in,
          platform::SerialDriver& serial_in)
      : AppCore(console, console, profile_in, serial_in) {}

  // Platform services every face has.
  platform::MessageBoxes& messages;
  platform::ModalDelay& delay;
  platform::Profile& profile;
  platform::SerialDriver& serial;

  // The model and its texts, fixed at start-up.
  RadioModel model = RadioModel::kFt11;
  const ModelTexts& texts() const { return TextsFor(model); }
  std::string help_path;  // the help file beside the executable

  // The documents.
  RadioDocument document;
  RadioDocument scratch;
  RadioDocument reference;  // the diagnostics' reference copy

  // File state.
  std::string document_name = "NONAME.RDF";
  std::string document_path;
  bool changed = false;
  bool untitled = true;
  // The file's bytes as this program last read or wrote them, to tell a
  // change another program made since; nothing for an untitled document.
  std::optional<std::string> document_on_disk;
  std::string data_dir;
  std::string file_title_box;  // the file-name-only box, kept for the run

  // Profile values read at start-up.
  std::string template_file;
  bool use_template = true;
  bool allow_any_frequency = false;

  // The serial port, open across transfers; the state of one transfer lives
  // in the transfer's own objects.
  PortState port;
  // The serial devices the system lists, for the cable finder and the marks
  // of the port setup; none in tests that do not look at them.
  platform::SerialDeviceLister* devices = nullptr;

  // The command line and the diagnostics options.
  std::string command_line;
  bool debug = false;
  bool auto_compare = false;
  bool no_save_prompt = false;

  // Kept for the run by the editing dialogs.
  int last_tone_index = 0;

  // Autodial: show the DTMF keys * and # for the digits E and F. On at start,
  // kept for the run, never stored.
  bool use_star_hash = true;

  // The merge's options, kept for the run (not in the profile) and shown
  // again the next time the merge dialog opens.
  struct MergeOptions {
    std::string key;        // the comment key, at most 30 characters
    std::string key_upper;  // its upper-case copy, used for matching
    bool use_key = false;
    bool ham_only = false;
    bool overwrite = false;
  };
  MergeOptions merge_options;
};

struct App : AppCore {
  // On one object that offers every service (the Qt user interface, or the
  // tests' fake).
  template <typename Ui>
  App(Ui& ui, platform::Profile& profile_in, platform::SerialDriver& serial_in)
      : AppCore(ui, ui, profile_in, serial_in),
        dialogs(ui),
        windows(ui),
        file_dialogs(ui),
        printing(ui),
        help(ui),
        instance(ui),
        clipboard(ui) {}

  // The windowed program's services.
  platform::Dialogs& dialogs;
  platform::Windows& windows;
  platform::FileDialogs& file_dialogs;
  platform::Printing& printing;
  platform::Help& help;
  platform::SingleInstance& instance;
  platform::Clipboard& clipboard;

  // Windows.
  platform::MainWindow* main_window = nullptr;
  platform::Dialog* panel = nullptr;

  // The diagnostics' "Debug" output window, while it exists.
  platform::OutputWindow* debug_window = nullptr;

  // Undo and redo of the document's changes (state/undo.h).
  DocumentHistory history;
  // The name a dialog on the scratch document gives the undo step of its
  // OK when it did one named operation ("Sort 1-40 by frequency"); the
  // command that ran the dialog takes it, empty for none.
  std::string scratch_step;
};

}  // namespace memtrel

#endif  // MEMTREL_STATE_APP_H_
