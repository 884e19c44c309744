// The one application state: the radio model, the documents, the file state,
// the profile values, the port, and the platform services
// the program was started with. Every command and dialog takes it by reference.
#ifndef MEMTREL_STATE_APP_H_
#define MEMTREL_STATE_APP_H_

#include <cstdint>
#include <optional>
#include <string>

#include "document/radio_document.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/serial_driver.h"
#include "platform/ui.h"

namespace memtrel {

// The serial port the clone cable hangs on.
struct PortState {
  std::int16_t number = 0;  // 0 none, 1..9 COM1..COM9
  std::int16_t id = -1;     // meaningful while open
  bool is_open = false;
};

struct App {
  App(platform::Ui& ui_in, platform::Profile& profile_in,
      platform::SerialDriver& serial_in)
      : ui(ui_in), profile(profile_in), serial(serial_in) {}

  // Platform services.
  platform::Ui& ui;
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

  // Windows.
  platform::MainWindow* main_window = nullptr;
  platform::Dialog* panel = nullptr;

  // The serial port, open across transfers; the state of one transfer lives
  // in the transfer's own objects.
  PortState port;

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

  // The diagnostics' "Debug" output window, while it exists.
  platform::OutputWindow* debug_window = nullptr;
};

}  // namespace memtrel

#endif  // MEMTREL_STATE_APP_H_
