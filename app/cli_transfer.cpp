#include "app/cli_transfer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/qt/console_ui.h"
#include "platform/qt/qt_serial_driver.h"
#include "state/app.h"
#include "transfer/receive.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"

namespace memtrel {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kPortsSection = "Ports";
constexpr std::string_view kReceiveDialog = "DlgReadFT11";
constexpr std::string_view kSendDialog = "DlgWriteFT11";
constexpr std::string_view kSendDoneDialog = "DlgWriteFT11Done";

constexpr const char* kReceiveUsage =
    "usage: memtrel receive --port DEVICE [--model ft11|ft41] "
    "[--wait-seconds N] [--force] FILE.rdf\n"
    "  Waits for the radio to send its memory (start its \"CLN TX\" mode) on\n"
    "  the serial device and saves it as the radio data file FILE.rdf.\n"
    "  --wait-seconds N  give up when the radio has not started within N\n"
    "                    seconds (default: wait until interrupted)\n"
    "  --force           replace FILE.rdf when it exists\n";

constexpr const char* kSendUsage =
    "usage: memtrel send --port DEVICE [--model ft11|ft41] [--template T.rdf] "
    "FILE.rdf\n"
    "  Sends the memory image of FILE.rdf to the radio waiting in its\n"
    "  \"CLN RX\" mode on the serial device.\n"
    "  --template T.rdf  take the settings this program does not edit from\n"
    "                    the radio data file T.rdf\n";

// The profile of a command-line run: in memory, gone when the run ends, so a
// transfer from a script never changes the user's settings.
class MemoryProfile : public platform::Profile {
 public:
  std::optional<std::string> Get(std::string_view section,
                                 std::string_view key) const override {
    auto it = values_.find(Key(section, key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  bool Write(std::string_view section, std::string_view key,
             std::string_view value) override {
    values_[Key(section, key)] = std::string(value);
    return true;
  }

 private:
  static std::string Key(std::string_view section, std::string_view key) {
    std::string text = std::string(section) + '\n' + std::string(key);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return text;
  }
  std::map<std::string, std::string> values_;
};

struct Arguments {
  std::string port;
  std::string file;
  std::string template_file;
  RadioModel model = RadioModel::kFt11;
  int wait_seconds = 0;  // 0: no limit
  bool force = false;    // receive: replace an existing file
};

// Nothing after printing what is wrong (or the help).
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args,
                                        bool receive, bool& help) {
  const char* usage = receive ? kReceiveUsage : kSendUsage;
  Arguments parsed;
  help = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string* {
      // "--port --model ft41 x.rdf" forgot the device: the next option is
      // no device or file name, and taking it would misread all the rest.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
        std::cerr << "memtrel: " << arg << " needs a value\n" << usage;
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      help = true;
      return std::nullopt;
    } else if (arg == "--port") {
      const std::string* v = value();
      if (v == nullptr) return std::nullopt;
      parsed.port = *v;
    } else if (arg == "--model") {
      const std::string* v = value();
      if (v == nullptr) return std::nullopt;
      if (*v == "ft11") {
        parsed.model = RadioModel::kFt11;
      } else if (*v == "ft41") {
        parsed.model = RadioModel::kFt41;
      } else {
        std::cerr << "memtrel: unknown model \"" << *v << "\" (ft11 or ft41)\n";
        return std::nullopt;
      }
    } else if (arg == "--template" && !receive) {
      const std::string* v = value();
      if (v == nullptr) return std::nullopt;
      parsed.template_file = *v;
    } else if (arg == "--wait-seconds" && receive) {
      const std::string* v = value();
      if (v == nullptr) return std::nullopt;
      int seconds = 0;
      auto result = std::from_chars(v->data(), v->data() + v->size(), seconds);
      if (result.ec != std::errc() || result.ptr != v->data() + v->size() ||
          seconds <= 0 || seconds > 24 * 3600) {
        std::cerr << "memtrel: --wait-seconds needs a number of seconds from 1 "
                     "to 86400\n";
        return std::nullopt;
      }
      parsed.wait_seconds = seconds;
    } else if (arg == "--force" && receive) {
      parsed.force = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::cerr << "memtrel: unknown option " << arg << "\n" << usage;
      return std::nullopt;
    } else if (parsed.file.empty()) {
      parsed.file = arg;
    } else {
      std::cerr << "memtrel: one file only (" << parsed.file << ", " << arg
                << ")\n"
                << usage;
      return std::nullopt;
    }
  }
  if (parsed.port.empty() || parsed.file.empty()) {
    std::cerr << "memtrel: " << (parsed.port.empty() ? "--port" : "FILE.rdf")
              << " is missing\n"
              << usage;
    return std::nullopt;
  }
  return parsed;
}

// QSerialPort and the dialogs' timers need an application object.
std::unique_ptr<QCoreApplication> EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  static int argc = 1;
  static char name[] = "memtrel";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

// The pieces every transfer runs on: console, profile pinning COM1 to the
// device, the real serial driver, the application state.
struct Session {
  explicit Session(const Arguments& args)
      : application(EnsureApplication()),
        ui(std::cerr),
        driver(profile, std::string(kPortsSection)),
        app(ui, profile, driver) {
    profile.Write(kPortsSection, "COM1", args.port);
    app.model = args.model;
    app.port.number = 1;
  }
  ~Session() { CloseSerialPort(app); }

  std::unique_ptr<QCoreApplication> application;
  MemoryProfile profile;
  qt::ConsoleUi ui;
  qt::QtSerialDriver driver;
  App app;
};

// The shared port code speaks of COM1, the port the device was pinned to;
// say in the command line's own terms which device failed.
int PortFailed(const std::string& device) {
  std::error_code error;
  if (!std::filesystem::exists(device, error)) {
    std::cerr << "memtrel: " << device << ": no such device\n";
  } else {
    std::cerr << "memtrel: cannot use the serial device " << device << "\n";
  }
  return kExitFailed;
}

int CheckReceiveTarget(const Arguments& parsed) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!parsed.force && fs::exists(parsed.file, error)) {
    std::cerr << "memtrel receive: " << parsed.file
              << " already exists; use --force to replace it\n";
    return kExitFailed;
  }
  fs::path folder = fs::path(parsed.file).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, error)) {
    std::cerr << "memtrel receive: no folder " << folder.string() << " for "
              << parsed.file << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int RunReceiveCommand(const std::vector<std::string>& args) {
  bool help = false;
  std::optional<Arguments> parsed = ParseArguments(args, true, help);
  if (!parsed) return help ? kExitOk : kExitUsage;

  Session session(*parsed);
  App& app = session.app;
  session.ui.SetProgressLabel(std::string(kReceiveDialog), "Receiving");
  if (parsed->wait_seconds > 0) {
    // Only the wait for the radio is limited: once bytes flow, the
    // reception's own silence limit applies.
    session.ui.SetTimeLimit(std::string(kReceiveDialog),
                            parsed->wait_seconds * 1000,
                            [&app] { return app.transfer.byte_count == 0; });
  }
  // Where the image goes is settled before the radio is involved: a
  // transfer must not end in nowhere to keep it, nor replace a file unasked.
  if (int status = CheckReceiveTarget(*parsed); status != kExitOk) {
    return status;
  }
  if (!OpenSerialPort(app, nullptr, kCloneLineSettings)) {
    return PortFailed(parsed->port);
  }

  BlankDocument(app.document, app.model);
  app.scratch = app.document;
  std::cerr << "Waiting for the radio on " << parsed->port
            << ": start its \"CLN TX\" mode.\n";
  if (!ReceiveFromRadio(app, nullptr, app.scratch.Image())) {
    if (session.ui.time_limit_reached()) {
      std::cerr << "memtrel: the radio did not start sending within "
                << parsed->wait_seconds << " seconds\n";
    } else {
      std::cerr << "memtrel: nothing received; " << parsed->file
                << " was not written\n";
    }
    return kExitFailed;
  }
  CloseSerialPort(app);

  app.document = app.scratch;
  StampHeader(app.document, app.model);
  DecodeRadioAlphaTexts(app.document);
  BuildChannelSummary(app.document);
  if (!WriteRadioDataFile(session.ui, nullptr, app.document, parsed->file,
                          app.model)) {
    return kExitFailed;
  }
  std::cerr << "Received " << parsed->file << "\n";
  return kExitOk;
}

int RunSendCommand(const std::vector<std::string>& args) {
  bool help = false;
  std::optional<Arguments> parsed = ParseArguments(args, false, help);
  if (!parsed) return help ? kExitOk : kExitUsage;

  Session session(*parsed);
  App& app = session.app;
  if (!ReadRadioDataFile(session.ui, nullptr, app.document, parsed->file,
                         app.model)) {
    return kExitFailed;
  }
  if (!parsed->template_file.empty()) {
    // Checked before the radio is involved; the send dialog reads it again.
    RadioDocument template_doc;
    if (!ReadRadioDataFile(session.ui, nullptr, template_doc,
                           parsed->template_file, app.model)) {
      return kExitFailed;
    }
  }
  app.scratch = app.document;
  app.use_template = !parsed->template_file.empty();
  app.template_file = parsed->template_file;

  session.ui.SetProgressLabel(std::string(kSendDialog), "Sending");
  session.ui.SetAutoClicks(std::string(kSendDialog), {platform::kIdOk});
  session.ui.SetAutoClicks(std::string(kSendDoneDialog), {platform::kIdOk});
  if (!OpenSerialPort(app, nullptr, kCloneLineSettings)) {
    return PortFailed(parsed->port);
  }
  std::cerr << "Sending " << parsed->file << " on " << parsed->port
            << " to the radio in its \"CLN RX\" mode.\n";
  if (!SendToRadio(app, nullptr, app.scratch.Image())) {
    std::cerr << "memtrel: the image was not sent\n";
    return kExitFailed;
  }
  std::cerr << "Sent. If the radio shows \"Err\" or still flashes, its memory "
               "was not changed: try again.\n";
  return kExitOk;
}

}  // namespace memtrel
