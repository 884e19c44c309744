// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the receive: arbitrary byte streams, line errors,
// notifications and timer ticks on the fake serial driver.
#include <algorithm>
#include <vector>

#include "document/radio_document.h"
#include "platform/dialog.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "tests/fakes/fake_ui.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "transfer/receive.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel::fuzz {

namespace {

constexpr std::string_view kReceive = "receive";

// The serial driver that remembers every byte it handed to the program, so
// that a finished image can be held against the bytes that came.
class RecordingDriver : public fakes::FakeSerialDriver {
 public:
  int Read(int id, std::uint8_t* buffer, int n) override {
    const int got = FakeSerialDriver::Read(id, buffer, n);
    if (got > 0) read.insert(read.end(), buffer, buffer + got);
    return got;
  }
  std::vector<std::uint8_t> read;
};

// The host the way the dialog is one: it keeps the notifications the port
// posts until the script delivers them, and a timer that is on or off.
class ScriptHost : public TransferHost, public platform::SerialListener {
 public:
  bool StartTimer(int /*timer_id*/, int /*milliseconds*/) override {
    timer_on = true;
    return true;
  }
  void StopTimer(int /*timer_id*/) override { timer_on = false; }
  platform::SerialListener& SerialTarget() override { return *this; }
  void PostSerialNotification(int bits) override { pending |= bits; }

  bool timer_on = false;
  int pending = 0;
};

class CountingObserver : public TransferObserver {
 public:
  explicit CountingObserver(int retries_allowed)
      : retries_left(retries_allowed) {}
  bool OnRetry(std::string_view /*message*/) override {
    ++retries;
    return retries_left-- > 0;
  }
  void OnFinished(const TransferResult& result) override {
    ++finishes;
    outcome = result.outcome;
  }
  int retries_left;
  int retries = 0;
  int finishes = 0;
  TransferOutcome outcome = TransferOutcome::kCancelled;
};

}  // namespace

// The input: the number of retries the user grants, then steps: an opcode
// byte and, for bytes arriving, a count and the bytes.
int FuzzReceive(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  fakes::FakeUi ui;
  fakes::FakeProfile profile;
  RecordingDriver serial;
  App app{ui, profile, serial};
  app.port.number = 1;
  if (!OpenSerialPort(app, nullptr, kCloneLineSettings)) {
    Violated(kReceive, "the fake port did not open");
  }
  ScriptHost host;
  const int granted = input.Byte() % 4;
  CountingObserver observer(granted);
  CloneImage buffer;
  buffer.fill(0xEE);
  Receiver receiver(app, host, observer, buffer.data());
  receiver.Start();

  auto deliver = [&] {
    const int bits = host.pending;
    host.pending = 0;
    if (bits != 0) receiver.Notify(bits);
  };
  while (!input.empty() && !receiver.finished()) {
    const std::uint8_t op = input.Byte();
    switch (op % 8) {
      case 0:
      case 1: {  // bytes from the radio, then the wake-up they caused
        const std::span<const std::uint8_t> bytes = input.Bytes(input.Byte());
        serial.Receive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        deliver();
        break;
      }
      case 2: {  // a long run of one byte value: reaches the image's end
        const std::vector<std::uint8_t> run(
            static_cast<std::size_t>(input.Byte()) * 16 + 1, input.Byte());
        serial.Receive(run);
        deliver();
        break;
      }
      case 3:
        serial.LineError();
        if (op & 8) deliver();
        break;
      case 4:
      case 5:
        if (host.timer_on) receiver.Tick();
        break;
      case 6:
        receiver.Notify(input.Byte() & 0x7);
        break;
      case 7:
        if ((op & 0xF8) == 0xF8) receiver.Cancel();
        break;
    }
  }

  // Once data has begun the receive ends by itself after its silence limit.
  // What is still queued comes first: a tick's read stops at each line
  // error, so the queue may take a tick for every step of the script.
  const std::size_t ticks = size + 2 * (kTimeoutTicks + 1);
  for (std::size_t i = 0; i < ticks && !receiver.finished(); ++i) {
    if (host.timer_on) receiver.Tick();
  }
  if (!receiver.finished() && receiver.counters().byte_count != 0) {
    Violated(kReceive, "a receive with data begun waits forever");
  }
  if (!receiver.finished() && !host.timer_on) {
    Violated(kReceive, "an unfinished receive has no timer");
  }
  if (observer.finishes > 1) Violated(kReceive, "a receive ended twice");
  if (receiver.finished() != (observer.finishes == 1)) {
    Violated(kReceive, "a receive ended without telling");
  }
  if (observer.retries > granted + 1) {
    Violated(kReceive, "a receive retried more often than granted");
  }
  if (observer.finishes == 1 && observer.outcome == TransferOutcome::kDone) {
    // The image is the 2032 bytes read before the checksum byte, unreversed,
    // and the checksum byte matches it.
    if (serial.read.size() < kImageSize + 1) {
      Violated(kReceive, "a receive completed on fewer bytes than an image");
    }
    const std::uint8_t checksum = ReverseBits(serial.read.back());
    if (ImageChecksum(buffer.data(), static_cast<int>(kImageSize)) !=
        checksum) {
      Violated(kReceive, "a receive completed with a wrong checksum");
    }
    const auto image_end = serial.read.end() - 1;
    for (std::size_t i = 0; i < kImageSize; ++i) {
      if (ReverseBits(*(image_end - kImageSize + i)) != buffer[i]) {
        Violated(kReceive, "a received image differs from the bytes that came");
      }
    }
    if (host.timer_on || serial.notified_dialog != nullptr) {
      Violated(kReceive, "a finished receive left the port armed");
    }
  }
  CloseSerialPort(app);
  return 0;
}

}  // namespace memtrel::fuzz
