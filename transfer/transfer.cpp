#include "transfer/transfer.h"

#include "transfer/progress.h"
#include "transfer/serial_port.h"

namespace memtrel {

std::uint8_t ReverseBits(std::uint8_t byte) {
  std::uint8_t reversed = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (byte & (1u << bit)) reversed |= static_cast<std::uint8_t>(0x80u >> bit);
  }
  return reversed;
}

std::uint8_t ImageChecksum(const std::uint8_t* image, int size) {
  std::uint8_t sum = 0;
  for (int i = 0; i < size; ++i)
    sum = static_cast<std::uint8_t>(sum + image[i]);
  return sum;
}

bool ArmTransfer(App& app, platform::Dialog& dialog) {
  platform::SerialDriver& serial = app.serial;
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

  if (!serial.EnableNotification(id, &dialog, kReceiveThreshold,
                                 kTransmitThreshold)) {
    app.ui.ShowMessage(&dialog, kCannotAccessPortText,
                       platform::kDefaultCaption, kTransferErrorIcon,
                       platform::Buttons::kOk);
    return false;
  }
  serial.SetEventMask(id, platform::kEventLineError);
  dialog.StartTimer(kTransferTimerId, kTransferTickMilliseconds);

  TransferState& transfer = app.transfer;
  transfer.byte_count = 0;
  transfer.timeout_ticks = kTimeoutTicks;
  transfer.bad_data_tries = kBadDataTries;
  ProgressUpdate(app, 0);
  return true;
}

bool StopTransfer(App& app, platform::Dialog& dialog,
                  std::optional<std::string_view> message) {
  dialog.StopTimer(kTransferTimerId);
  app.serial.EnableNotification(SerialPortId(app), nullptr, 1, 1);
  if (!message) return true;
  return app.ui.ShowMessage(
             &dialog, *message, kCommunicationsErrorCaption, kTransferErrorIcon,
             platform::Buttons::kRetryCancel) == platform::Answer::kRetry;
}

}  // namespace memtrel
