// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/transfer.h"

#include "transfer/serial_port.h"

namespace memtrel {

// Bit i goes to bit 7 - i: 0x01 gives 0x80, and 0x03 gives 0xC0.
std::uint8_t ReverseBits(std::uint8_t byte) {
  std::uint8_t reversed = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (byte & (1u << bit)) reversed |= static_cast<std::uint8_t>(0x80u >> bit);
  }
  return reversed;
}

// The cast wraps each step modulo 256: 0xFF plus 0x02 gives 0x01.
std::uint8_t ImageChecksum(const std::uint8_t* image, int size) {
  std::uint8_t sum = 0;
  for (int i = 0; i < size; ++i)
    sum = static_cast<std::uint8_t>(sum + image[i]);
  return sum;
}

int ProgressPercent(std::int32_t n, std::int32_t total) {
  // Computed in tenths of a percent, with +5 rounding half up. For 1000 of 2033: 1000000 / 2033 =
  // 491, plus 5 is 496, divided by 10 is 49. A total of 0 or less counts as complete.
  std::int32_t percent = total > 0 ? (n * 1000 / total + 5) / 10 : 100;
  if (percent > 100) percent = 100;
  return static_cast<int>(percent);
}

std::string PortGoneText(const AppCore& app) {
  const std::string name = PortName(app.port.number);
  const std::string device = app.serial.DeviceFor(name);
  std::string text(kCannotAccessPortText);
  text += "\n\n" + name;
  // The device is named only when the system maps the port to one.
  if (!device.empty()) text += " (" + device + ")";
  text +=
      " is not there: the clone cable is unplugged or lost its connection.\n"
      "Plug the cable in, then start the transfer again. Radio > Com port "
      "setup shows which device each port stands for.";
  return text;
}

bool ArmTransfer(AppCore& app, TransferHost& host, TransferCounters& counters,
                 std::string* failure) {
  platform::SerialDriver& serial = app.serial;
  // A reopen is tried only when the port is open and its device is reported lost. OpenClonePort
  // closes the dead handle before opening the port again.
  if (IsSerialPortOpen(app) && serial.IsDeviceLost(SerialPortId(app))) {
    // The handle of a device that went away stays dead even once the cable
    // is back: open the same port afresh, once, before giving up on it.
    if (OpenClonePort(app, nullptr, kCloneLineSettings) < 0) {
      if (failure != nullptr) *failure = PortGoneText(app);
      return false;
    }
  }
  const int id = SerialPortId(app);

  // Start from a clean line: whatever an earlier transfer or the radio left
  // behind (errors, events, queued bytes) must not count for this one.
  serial.GetError(id);
  serial.GetEventMask(id, kAllEvents);
  serial.Flush(id, platform::Queue::kTransmit);
  serial.Flush(id, platform::Queue::kReceive);
  serial.GetError(id);
  serial.Flush(id, platform::Queue::kTransmit);
  serial.Flush(id, platform::Queue::kReceive);

  // If notification cannot be enabled, the transfer fails with kCannotAccessPortText alone, and
  // the timer is not started.
  if (!serial.EnableNotification(id, &host.SerialTarget(), kReceiveThreshold,
                                 kTransmitThreshold)) {
    if (failure != nullptr) *failure = kCannotAccessPortText;
    return false;
  }
  // During the transfer only line errors raise port events.
  serial.SetEventMask(id, platform::kEventLineError);
  host.StartTimer(kTransferTimerId, kTransferTickMilliseconds);

  // The counters are reset only once the port and timer are armed.
  counters.byte_count = 0;
  counters.timeout_ticks = kTimeoutTicks;
  counters.bad_data_tries = kBadDataTries;
  return true;
}

void StopTransfer(AppCore& app, TransferHost& host) {
  host.StopTimer(kTransferTimerId);
  // Passing a null listener, with thresholds of 1, switches off the port's wake-ups.
  app.serial.EnableNotification(SerialPortId(app), nullptr, 1, 1);
}

bool AskTransferRetry(AppCore& app, platform::Dialog& dialog,
                      std::string_view message) {
  return app.messages.ShowMessage(
             &dialog, message, kCommunicationsErrorCaption, kTransferErrorIcon,
             platform::Buttons::kRetryCancel) == platform::Answer::kRetry;
}

void ShowTransferEnd(AppCore& app, platform::Dialog& dialog,
                     const TransferResult& result) {
  // A finished transfer ends the dialog with OK and shows no message.
  if (result.outcome == TransferOutcome::kDone) {
    dialog.End(platform::kDialogOk);
    return;
  }
  // A failure whose retry was declined has already shown its message, and a cancel shows none.
  // Both end the dialog with -1.
  if (result.outcome == TransferOutcome::kFailed && !result.retry_declined) {
    app.messages.ShowMessage(&dialog, result.message, platform::kDefaultCaption,
                             kTransferErrorIcon, platform::Buttons::kOk);
  }
  dialog.End(platform::kDialogCancel);
}

}  // namespace memtrel
