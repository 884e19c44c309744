// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/receive.h"

#include <algorithm>

#include "document/radio_document.h"
#include "transfer/serial_port.h"

namespace memtrel {

namespace {

constexpr int kImageBytes = static_cast<int>(kImageSize);

// Reads at most wanted bytes; a read that met a line error counts as nothing.
int ReadQueued(AppCore& app, std::uint8_t* destination, int wanted) {
  int n = app.serial.Read(SerialPortId(app), destination, wanted);
  return std::clamp(n, 0, wanted);
}

}  // namespace

bool ReceiveFromRadio(App& app, platform::Window* owner, std::uint8_t* buffer) {
  DlgProcReadFT11 procedure(app, buffer);
  int result = app.dialogs.RunModalDialog(kReceiveTemplate, owner, procedure);
  return result == platform::kDialogOk;
}

bool Receiver::Start() {
  finished_ = false;
  return Rearm();
}

void Receiver::Cancel() {
  if (finished_) return;
  StopTransfer(app_, host_);
  Finish(TransferOutcome::kCancelled);
}

bool Receiver::Rearm() {
  std::string failure;
  if (!ArmTransfer(app_, host_, counters_, &failure)) {
    Finish(TransferOutcome::kFailed, failure);
    return false;
  }
  ReportProgress();
  return true;
}

bool Receiver::RetryAfter(std::string_view message) {
  StopTransfer(app_, host_);
  return OfferRetry(message);
}

bool Receiver::OfferRetry(std::string_view message) {
  if (!observer_.OnRetry(message)) {
    Finish(TransferOutcome::kFailed, message, true);
    return false;
  }
  return Rearm();
}

void Receiver::Finish(TransferOutcome outcome, std::string_view message,
                      bool retry_declined, bool device_lost) {
  finished_ = true;
  observer_.OnFinished(TransferResult{outcome, std::string(message),
                                      retry_declined, device_lost});
}

bool Receiver::DeviceLost() {
  if (!app_.serial.IsDeviceLost(SerialPortId(app_))) return false;
  // Nothing more can come: waiting on would wait for ever, and line errors
  // or silence would blame the radio.
  StopTransfer(app_, host_);
  Finish(TransferOutcome::kFailed, kReceiveDeviceLostText, false, true);
  return true;
}

void Receiver::ReportProgress() {
  observer_.OnProgress(
      TransferProgress{counters_.byte_count, kProgressTotal,
                       ProgressPercent(counters_.byte_count, kProgressTotal)});
}

bool Receiver::Step() {
  if (finished_ || DeviceLost()) return false;
  int n = 0;
  int c = 0;
  std::uint8_t checksum = 0;
  if (counters_.byte_count < kImageBytes) {
    n = ReadQueued(app_, buffer_ + counters_.byte_count,
                   kImageBytes - counters_.byte_count);
    if (n > 0 && counters_.byte_count + n == kImageBytes) {
      c = ReadQueued(app_, &checksum, 1);
    }
  } else {
    // The image is complete; only the checksum byte is still to come.
    c = ReadQueued(app_, &checksum, 1);
  }

  if (n == 0 && c == 0) return ErrorCheck();

  counters_.timeout_ticks = kTimeoutTicks;
  counters_.byte_count = static_cast<std::int16_t>(counters_.byte_count + n);
  ReportProgress();
  if (counters_.byte_count < kImageBytes || c != 1) return true;

  StopTransfer(app_, host_);
  std::uint8_t sum = 0;
  for (int i = 0; i < kImageBytes; ++i) {
    buffer_[i] = ReverseBits(buffer_[i]);
    sum = static_cast<std::uint8_t>(sum + buffer_[i]);
  }
  if (sum == ReverseBits(checksum)) {
    Finish(TransferOutcome::kDone);
    return false;
  }
  // A retry starts the reception over on a re-armed port; either way the
  // finished image was the whole business of this wake-up.
  OfferRetry(kReceiveChecksumFailedText);  // the port is stopped already
  return false;
}

bool Receiver::ErrorCheck() {
  if (finished_ || DeviceLost()) return false;
  if (app_.serial.GetError(SerialPortId(app_)) == 0) return true;
  // Noise while the radio starts up: errors once real data flows are cleared
  // and otherwise ignored (the checksum judges the image).
  if (counters_.byte_count >= 2) return true;
  counters_.byte_count = 0;
  --counters_.bad_data_tries;
  if (counters_.bad_data_tries > 0) return true;
  return RetryAfter(kBadReceiveDataText);
}

bool Receiver::EventStep() {
  if (finished_) return false;
  app_.serial.GetEventMask(SerialPortId(app_), platform::kEventLineError);
  return ErrorCheck();
}

bool Receiver::Tick() {
  if (finished_ || DeviceLost()) return false;
  // No time limit while waiting for the radio to start; once data has begun,
  // ten silent ticks end the attempt.
  if (counters_.byte_count != 0 && --counters_.timeout_ticks <= 0) {
    if (!RetryAfter(kReceiveTimeoutText)) return false;
  }
  return Step();
}

bool Receiver::Notify(int bits) {
  if ((bits & platform::kSerialReceive) && !Step()) return false;
  if (bits & platform::kSerialEvent) return EventStep();
  return !finished_;
}

void DlgProcReadFT11::OnInit(platform::Dialog& dialog) {
  dialog_ = &dialog;
  dialog.CenterOverOwner();
  ProgressInit(progress_, dialog, kProgressControl, kProgressTotal);
  if (!receiver_.Start()) return;
  dialog.SetFocus(platform::kIdCancel);
}

bool DlgProcReadFT11::OnCommand(platform::Dialog& /*dialog*/, int id,
                                platform::Notification what) {
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdCancel:
      receiver_.Cancel();
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kReceiveHelpContext);
      return true;
    default:
      return false;
  }
}

void DlgProcReadFT11::OnTimer(platform::Dialog& /*dialog*/, int timer_id) {
  if (timer_id == kTransferTimerId) receiver_.Tick();
}

void DlgProcReadFT11::OnClose(platform::Dialog& /*dialog*/) {
  receiver_.Cancel();
}

bool DlgProcReadFT11::OnPaint(platform::Dialog& /*dialog*/, int id,
                              platform::Canvas& canvas) {
  if (id != kProgressControl) return false;
  ProgressDraw(progress_, canvas);
  return true;
}

void DlgProcReadFT11::OnSerial(platform::Dialog& /*dialog*/, int bits) {
  receiver_.Notify(bits);
}

bool DlgProcReadFT11::StartTimer(int timer_id, int milliseconds) {
  return dialog_->StartTimer(timer_id, milliseconds);
}

void DlgProcReadFT11::StopTimer(int timer_id) { dialog_->StopTimer(timer_id); }

platform::SerialListener& DlgProcReadFT11::SerialTarget() { return *dialog_; }

void DlgProcReadFT11::OnProgress(const TransferProgress& progress) {
  ProgressUpdate(progress_, progress.done);
}

bool DlgProcReadFT11::OnRetry(std::string_view message) {
  return AskTransferRetry(app_, *dialog_, message);
}

void DlgProcReadFT11::OnFinished(const TransferResult& result) {
  ShowTransferEnd(app_, *dialog_, result);
}

}  // namespace memtrel
