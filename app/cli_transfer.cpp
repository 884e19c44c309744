// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel receive and memtrel send: the window's transfer code (Receiver and
// Sender) run on the real serial driver and a Qt event loop, without a
// dialog. The transfer reports its progress and its end here, and each
// failure is told once, in the command line's terms.
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "document/received_image.h"
#include "document/text.h"
#include "platform/profile.h"
#include "platform/qt/console_ui.h"
#include "platform/qt/qt_serial_devices.h"
#include "platform/qt/qt_serial_driver.h"
#include "state/app.h"
#include "storage/document_file.h"
#include "transfer/cable_finder.h"
#include "transfer/receive.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel {

namespace {

constexpr std::string_view kPortsSection = "Ports";
// How often the give-up limit of `receive --wait-seconds` looks again once
// it has passed while bytes were flowing.
constexpr int kGiveUpRecheckMilliseconds = 500;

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
    return ToLowerAscii(std::string(section) + '\n' + std::string(key));
  }
  std::map<std::string, std::string> values_;
};

// QSerialPort and the transfer's timers need an application object.
std::unique_ptr<QCoreApplication> EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  static int argc = 1;
  static char name[] = "memtrel";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

// Runs one transfer on a local event loop: its 60 ms timer, the port's
// wake-ups handed back from the loop as a dialog would, and a progress line
// "Receiving... 42%" on standard error.
class LoopHost : public TransferHost,
                 public TransferObserver,
                 public platform::SerialListener {
 public:
  LoopHost(std::ostream& err, std::string label)
      : err(err), label_(std::move(label)) {}
  ~LoopHost() override {
    // Pending ticks and wake-ups die with the context.
    timers_.clear();
    context_.reset();
  }

  // What the transfer does on a tick and on a wake-up.
  void Bind(std::function<void()> tick, std::function<void(int)> serial) {
    tick_ = std::move(tick);
    serial_ = std::move(serial);
  }

  // Runs the event loop until the transfer has finished; start arms it.
  // With limit_ms, give_up is asked once that time has passed (and every
  // half second after while it says no); yes stops the transfer through
  // stop and gave_up() turns true.
  TransferResult Run(const std::function<bool()>& start, int limit_ms = 0,
                     std::function<bool()> give_up = {},
                     std::function<void()> stop = {}) {
    QTimer limit;
    if (limit_ms > 0) {
      limit.setTimerType(Qt::PreciseTimer);
      limit.setSingleShot(true);
      QObject::connect(&limit, &QTimer::timeout, context_.get(), [&] {
        if (finished_) return;
        if (give_up && !give_up()) {
          limit.start(kGiveUpRecheckMilliseconds);
          return;
        }
        gave_up_ = true;
        stop();
      });
    }
    if (start() && !finished_) {
      if (limit_ms > 0) limit.start(limit_ms);
      QEventLoop loop;
      loop_ = &loop;
      if (!finished_) loop.exec();
      loop_ = nullptr;
    }
    EndProgressLine();
    return result_;
  }

  bool gave_up() const { return gave_up_; }

  // TransferHost
  bool StartTimer(int timer_id, int milliseconds) override {
    auto timer = std::make_unique<QTimer>();
    // Coarse timers may fire up to 5 % early; a send is paced by whole
    // 60 ms ticks.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(milliseconds);
    QObject::connect(timer.get(), &QTimer::timeout, context_.get(), [this] {
      if (!finished_ && tick_) tick_();
    });
    timer->start();
    timers_[timer_id] = std::move(timer);
    return true;
  }
  void StopTimer(int timer_id) override { timers_.erase(timer_id); }
  platform::SerialListener& SerialTarget() override { return *this; }

  // platform::SerialListener: handled later, from the loop, as a dialog
  // handles its notifications.
  void PostSerialNotification(int bits) override {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, bits] {
          if (!finished_ && serial_) serial_(bits);
        },
        Qt::QueuedConnection);
  }

  // TransferObserver
  void OnProgress(const TransferProgress& progress) override {
    if (progress.percent == shown_percent_) return;
    shown_percent_ = progress.percent;
    err << '\r' << label_ << "... " << progress.percent << '%';
    err.flush();
    line_open_ = true;
  }
  // Nobody is there to choose Retry: the failure ends the transfer.
  bool OnRetry(std::string_view /*message*/) override { return false; }
  void OnFinished(const TransferResult& result) override {
    finished_ = true;
    result_ = result;
    timers_.clear();
    if (loop_ != nullptr) loop_->exit(0);
  }

 private:
  void EndProgressLine() {
    if (!line_open_) return;
    err << '\n';
    line_open_ = false;
  }

  std::ostream& err;  // the progress line
  std::string label_;
  std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
  std::map<int, std::unique_ptr<QTimer>> timers_;
  std::function<void()> tick_;
  std::function<void(int)> serial_;
  QEventLoop* loop_ = nullptr;
  TransferResult result_;
  bool finished_ = false;
  bool gave_up_ = false;
  bool line_open_ = false;
  int shown_percent_ = 0;  // a line appears once the first byte has come
};

// The pieces every transfer runs on: console, profile pinning COM1 to the
// device, the real serial driver, the application state.
struct Session {
  Session(std::ostream& err, const std::string& device, RadioModel model)
      : application(EnsureApplication()),
        ui(err),
        driver(profile, std::string(kPortsSection)),
        app(ui, profile, driver) {
    profile.Write(kPortsSection, "COM1", device);
    app.model = model;
    app.port.number = 1;
  }
  ~Session() { CloseSerialPort(app); }

  std::unique_ptr<QCoreApplication> application;
  MemoryProfile profile;
  qt::ConsoleUi ui;
  qt::QtSerialDriver driver;
  AppCore app;
};

// Opens the device pinned to COM1. A failure is told once and names the
// device, not the COM1 it was pinned to.
bool OpenPort(std::ostream& err, const CliCommand& command, Session& session,
              const std::string& device) {
  const int result = OpenClonePort(session.app, nullptr, kCloneLineSettings);
  if (result >= 0) return true;
  std::error_code error;
  err << "memtrel " << command.name << ": " << device << ": ";
  if (!std::filesystem::exists(device, error)) {
    err << "no such device\n";
    return false;
  }
  err << OpenFailureReason(result) << '\n';
  // What the system said and the cure, for a device this user may not open.
  const platform::DeviceAccess access = qt::QtSerialDevices().Check(device);
  if (access.exists && !access.may_open) {
    err << OpenFailureDetail("COM1", device, access) << '\n';
  }
  return false;
}

// "Communications Error: Receive Timeout" as the window would show it; a
// device that went away is told in the command line's terms, naming it.
std::string FailureText(const TransferResult& result,
                        const std::string& device) {
  if (result.device_lost) {
    return device +
           " went away (the cable was unplugged or lost its "
           "connection)";
  }
  if (result.retry_declined) {
    return std::string(kCommunicationsErrorCaption) + ": " + result.message;
  }
  return result.message;
}

// "1000 of 2033 bytes": how far a transfer came.
std::string BytesSoFar(int image_bytes, bool checksum_too) {
  return std::to_string(image_bytes + (checksum_too ? 1 : 0)) + " of " +
         std::to_string(kProgressTotal) + " bytes";
}

// Whether the save at the end of a receive could write file, asked before
// the radio is involved: an existing file must take writes (a file marked
// read-only is refused even for root, as the save refuses it), and a new
// file needs a folder that takes new files.
bool CanWriteTarget(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) return false;
    if (!fs::is_regular_file(status)) return access(file.c_str(), W_OK) == 0;
    constexpr fs::perms kAnyWrite = fs::perms::owner_write |
                                    fs::perms::group_write |
                                    fs::perms::others_write;
    return access(file.c_str(), W_OK) == 0 &&
           (status.permissions() & kAnyWrite) != fs::perms::none;
  }
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

int CheckReceiveTarget(std::ostream& err, const CliCommand& command,
                       const std::string& file, bool force) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!force && fs::exists(file, error)) {
    err << "memtrel " << command.name << ": " << ShownText(file)
        << " already exists; use --force to replace it\n";
    return kCliFailed;
  }
  if (!CheckOutputTarget(err, command, file, CliOutput::kRadioDataFile, true)) {
    return kCliFailed;
  }
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, error)) {
    err << "memtrel " << command.name << ": no folder "
        << ShownText(folder.string()) << " for " << ShownText(file) << "\n";
    return kCliFailed;
  }
  if (!CanWriteTarget(file)) {
    err << "memtrel " << command.name << ": " << ShownText(file)
        << " cannot be written; the radio was not asked to send\n";
    return kCliFailed;
  }
  return kCliOk;
}

}  // namespace

int RunReceiveCommand(const CliCommand& command, const CliArguments& args,
                      std::ostream& /*out*/, std::ostream& err) {
  const std::string device = args.Value("--port");
  const std::string& file = args.operands[0];
  // Where the image goes is settled before the radio is involved: a
  // transfer must not end in nowhere to keep it, nor replace a file unasked.
  if (int status = CheckReceiveTarget(err, command, file, args.Has("--force"));
      status != kCliOk) {
    return status;
  }
  Session session(err, device, args.model);
  AppCore& app = session.app;
  if (!OpenPort(err, command, session, device)) return kCliFailed;

  BlankDocument(app.document, app.model);
  app.scratch = app.document;
  LoopHost host(err, "Receiving");
  Receiver receiver(app, host, host, app.scratch.Image());
  host.Bind([&] { receiver.Tick(); }, [&](int bits) { receiver.Notify(bits); });
  const long wait_seconds = args.Number("--wait-seconds");
  const TransferResult result = host.Run(
      [&] {
        if (!receiver.Start()) return false;
        // Printed once the port is armed: from here on nothing the radio
        // sends is lost, so a script may start the radio on this line.
        err << "Waiting for the radio on " << device
            << ": start its \"CLN TX\" mode.\n";
        return true;
      },
      static_cast<int>(wait_seconds * 1000),
      // Only the wait for the radio is limited: once bytes flow, the
      // reception's own silence limit applies.
      [&] { return receiver.counters().byte_count == 0; },
      [&] { receiver.Cancel(); });

  if (result.outcome != TransferOutcome::kDone) {
    err << "memtrel " << command.name << ": ";
    if (host.gave_up()) {
      err << "the radio did not start sending within " << wait_seconds
          << " seconds";
    } else {
      // How far it came tells a radio that never started from a line that
      // broke off, and a bad checksum from both.
      const int arrived = receiver.counters().byte_count;
      err << FailureText(result, device) << " after "
          << BytesSoFar(arrived, result.message == kReceiveChecksumFailedText)
          << " had arrived";
    }
    err << "; " << file << " was not written\n";
    return kCliFailed;
  }
  CloseSerialPort(app);

  // No panel will store this document: the settings it cannot show take
  // the values it shows now, so that Get data followed by Save As in the
  // window and this command write the same file.
  AdoptReceivedImage(app.document, app.scratch, app.model,
                     ReceivedSettings::kAsShown);
  if (const auto error = SaveDocument(app.document, file)) {
    ShowDataFileError(session.ui, nullptr, app.model, *error);
    return kCliFailed;
  }
  err << "Received " << file << "\n";
  return kCliOk;
}

int CliSend(CliDocumentRun& run) {
  const CliCommand& command = run.command;
  std::ostream& err = run.err;
  const std::string device = run.args.Value("--port");
  const std::string& file = run.path;
  // Both files are checked before the radio is involved.
  RadioDocument template_document;
  const std::string template_file = run.args.Value("--template");
  if (!template_file.empty() &&
      !ReadCliDocument(err, template_file, run.model(), template_document)) {
    return kCliFailed;
  }
  Session session(err, device, run.model());
  AppCore& app = session.app;
  app.document = run.doc;
  app.scratch = app.document;
  if (!template_file.empty()) {
    MergeTemplate(app.scratch.Image(), template_document.Image());
  }

  if (!OpenPort(err, command, session, device)) return kCliFailed;
  LoopHost host(err, "Sending");
  Sender sender(app, host, host, app.scratch.Image());
  host.Bind([&] { sender.Tick(); }, [&](int bits) { sender.Notify(bits); });
  const TransferResult result = host.Run([&] {
    if (!sender.Start()) return false;
    err << "Sending " << file << " on " << device
        << " to the radio in its \"CLN RX\" mode.\n";
    sender.Begin();
    return true;
  });
  if (result.outcome != TransferOutcome::kDone) {
    err << "memtrel " << command.name << ": " << FailureText(result, device);
    const int sent = sender.counters().byte_count;
    if (sent > 0) {
      // Part of an image went out: the radio will not take it, and the
      // user has to start its "CLN RX" mode and send again.
      err << " after " << BytesSoFar(sent, false)
          << " had been sent; the radio did not get the whole image, "
             "send again\n";
    } else {
      err << "; the image was not sent\n";
    }
    return kCliFailed;
  }
  err << "Sent. If the radio shows \"Err\" or still flashes, its memory "
         "was not changed: try again.\n";
  return kCliOk;
}

}  // namespace memtrel
