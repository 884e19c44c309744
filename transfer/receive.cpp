#include "transfer/receive.h"

#include <algorithm>

#include "document/radio_document.h"
#include "transfer/progress.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel {

namespace {

constexpr int kImageBytes = static_cast<int>(kImageSize);

// After Retry: arm again and start over from byte 0; the dialog ends as
// failed when the port cannot be armed.
bool Rearm(App& app, platform::Dialog& dialog) {
  if (ArmTransfer(app, dialog)) return true;
  dialog.End(platform::kDialogCancel);
  return false;
}

// Reads at most wanted bytes; a read that met a line error counts as nothing.
int ReadQueued(App& app, std::uint8_t* destination, int wanted) {
  int n = app.serial.Read(SerialPortId(app), destination, wanted);
  return std::clamp(n, 0, wanted);
}

}  // namespace

bool ReceiveFromRadio(App& app, platform::Window* owner, std::uint8_t* buffer) {
  app.transfer.buffer = buffer;
  DlgProcReadFT11 procedure(app);
  int result = app.ui.RunModalDialog(kReceiveTemplate, owner, procedure);
  ProgressRelease(app);
  return result == platform::kDialogOk;
}

bool ReceiveStep(App& app, platform::Dialog& dialog) {
  TransferState& transfer = app.transfer;
  int n = 0;
  int c = 0;
  std::uint8_t checksum = 0;
  if (transfer.byte_count < kImageBytes) {
    n = ReadQueued(app, transfer.buffer + transfer.byte_count,
                   kImageBytes - transfer.byte_count);
    if (n > 0 && transfer.byte_count + n == kImageBytes) {
      c = ReadQueued(app, &checksum, 1);
    }
  } else {
    // The image is complete; only the checksum byte is still to come.
    c = ReadQueued(app, &checksum, 1);
  }

  if (n == 0 && c == 0) return ReceiveErrorCheck(app, dialog);

  transfer.timeout_ticks = kTimeoutTicks;
  transfer.byte_count = static_cast<std::int16_t>(transfer.byte_count + n);
  ProgressUpdate(app, transfer.byte_count);
  if (transfer.byte_count < kImageBytes || c != 1) return true;

  StopTransfer(app, dialog);
  std::uint8_t sum = 0;
  for (int i = 0; i < kImageBytes; ++i) {
    transfer.buffer[i] = ReverseBits(transfer.buffer[i]);
    sum = static_cast<std::uint8_t>(sum + transfer.buffer[i]);
  }
  if (sum == ReverseBits(checksum)) {
    dialog.End(platform::kDialogOk);
    return false;
  }
  platform::Answer answer = app.ui.ShowMessage(
      &dialog, "Receive Checksum Failed", kCommunicationsErrorCaption,
      kTransferErrorIcon, platform::Buttons::kRetryCancel);
  // Retry starts the reception over on a re-armed port; either way the
  // finished image was the whole business of this wake-up.
  if (answer == platform::Answer::kRetry) {
    Rearm(app, dialog);
  } else {
    dialog.End(platform::kDialogCancel);
  }
  return false;
}

bool ReceiveErrorCheck(App& app, platform::Dialog& dialog) {
  TransferState& transfer = app.transfer;
  if (app.serial.GetError(SerialPortId(app)) == 0) return true;
  // Noise while the radio starts up: errors once real data flows are cleared
  // and otherwise ignored (the checksum judges the image).
  if (transfer.byte_count >= 2) return true;
  transfer.byte_count = 0;
  --transfer.bad_data_tries;
  if (transfer.bad_data_tries > 0) return true;
  if (StopTransfer(app, dialog, "Bad Receive Data")) return Rearm(app, dialog);
  dialog.End(platform::kDialogCancel);
  return false;
}

bool ReceiveEventStep(App& app, platform::Dialog& dialog) {
  app.serial.GetEventMask(SerialPortId(app), platform::kEventLineError);
  return ReceiveErrorCheck(app, dialog);
}

bool ReceiveTick(App& app, platform::Dialog& dialog) {
  TransferState& transfer = app.transfer;
  // No time limit while waiting for the radio to start; once data has begun,
  // ten silent ticks end the attempt.
  if (transfer.byte_count != 0 && --transfer.timeout_ticks <= 0) {
    if (!StopTransfer(app, dialog, "Receive Timeout")) {
      dialog.End(platform::kDialogCancel);
      return false;
    }
    if (!Rearm(app, dialog)) return false;
  }
  return ReceiveStep(app, dialog);
}

bool ReceiveNotification(App& app, platform::Dialog& dialog, int bits) {
  if ((bits & platform::kSerialReceive) && !ReceiveStep(app, dialog)) {
    return false;
  }
  if (bits & platform::kSerialEvent) return ReceiveEventStep(app, dialog);
  return true;
}

void DlgProcReadFT11::OnInit(platform::Dialog& dialog) {
  dialog.CenterOverOwner();
  ProgressInit(app_, dialog, kProgressControl, kProgressTotal);
  if (!ArmTransfer(app_, dialog)) {
    dialog.End(platform::kDialogCancel);
    return;
  }
  dialog.SetFocus(platform::kIdCancel);
}

bool DlgProcReadFT11::OnCommand(platform::Dialog& dialog, int id,
                                platform::Notification what) {
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdCancel:
      StopTransfer(app_, dialog);
      dialog.End(platform::kDialogCancel);
      return true;
    case platform::kIdHelp:
      app_.ui.Help(app_.help_path, platform::HelpCommand::kContext,
                   kReceiveHelpContext);
      return true;
    default:
      return false;
  }
}

void DlgProcReadFT11::OnTimer(platform::Dialog& dialog, int timer_id) {
  if (timer_id == kTransferTimerId) ReceiveTick(app_, dialog);
}

void DlgProcReadFT11::OnClose(platform::Dialog& dialog) {
  StopTransfer(app_, dialog);
  dialog.End(platform::kDialogCancel);
}

bool DlgProcReadFT11::OnPaint(platform::Dialog& /*dialog*/, int id,
                              platform::Canvas& canvas) {
  if (id != kProgressControl) return false;
  ProgressDraw(app_, canvas);
  return true;
}

void DlgProcReadFT11::OnSerial(platform::Dialog& dialog, int bits) {
  ReceiveNotification(app_, dialog, bits);
}

}  // namespace memtrel
