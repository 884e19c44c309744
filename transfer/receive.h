// SPDX-License-Identifier: GPL-3.0-or-later
// Receiving the radio's clone image while it sends in clone-transmit mode.
#ifndef MEMTREL_TRANSFER_RECEIVE_H_
#define MEMTREL_TRANSFER_RECEIVE_H_

#include <cstdint>
#include <string_view>

#include "platform/dialog.h"
#include "state/app.h"
#include "transfer/progress.h"
#include "transfer/transfer.h"

namespace memtrel {

// Runs the receive dialog into buffer (2032 bytes); true when the image was
// received and its checksum was good.
bool ReceiveFromRadio(App& app, platform::Window* owner, std::uint8_t* buffer);

inline constexpr std::string_view kReceiveTemplate = "DlgReadFT11";
inline constexpr int kReceiveHelpContext = 102;

inline constexpr std::string_view kReceiveTimeoutText = "Receive Timeout";
inline constexpr std::string_view kBadReceiveDataText = "Bad Receive Data";
inline constexpr std::string_view kReceiveChecksumFailedText =
    "Receive Checksum Failed";

// The port's device went away during a receive.
inline constexpr std::string_view kReceiveDeviceLostText =
    "The communications port went away: the clone cable was unplugged or "
    "lost its connection.\nPlug it in again, then choose Get data again.";

// One reception into a 2032-byte buffer, run by a host (its 60 ms ticks and
// the port's wake-ups come in through Tick and Notify) and reported to an
// observer. The port must be open.
class Receiver {
 public:
  Receiver(AppCore& app, TransferHost& host, TransferObserver& observer,
           std::uint8_t* buffer)
      : app_(app), host_(host), observer_(observer), buffer_(buffer) {}

  // Arms the port and starts the timer; false when the port cannot be armed
  // (the transfer has then failed, with ArmTransfer's message).
  bool Start();
  // Stops the transfer as the user does: it ends as cancelled.
  void Cancel();

  // Each of the steps returns false once the transfer has ended, or once a
  // finished image was checked (even when a retry armed the port again), so
  // that the caller runs nothing more for the same wake-up.

  // A 60 ms tick: the silence limit once data has begun, then a receive step.
  bool Tick();
  // A wake-up from the port with its notification bits.
  bool Notify(int bits);
  // Reads what the port holds, up to the end of the image and then the
  // checksum byte; checks the finished image.
  bool Step();
  // A line error while fewer than 2 bytes have come starts the reception
  // over; the tenth fails the attempt with "Bad Receive Data".
  bool ErrorCheck();
  // The port reported a line-error event.
  bool EventStep();

  const TransferCounters& counters() const { return counters_; }
  bool finished() const { return finished_; }

 private:
  // Arms the port again and starts over from byte 0.
  bool Rearm();
  // Stops the port and offers the failure for a retry; false when the
  // transfer ended instead.
  bool RetryAfter(std::string_view message);
  // Offers the failure for a retry on a stopped port.
  bool OfferRetry(std::string_view message);
  void Finish(TransferOutcome outcome, std::string_view message = {},
              bool retry_declined = false, bool device_lost = false);
  // Ends the transfer as failed when the port's device has gone.
  bool DeviceLost();
  void ReportProgress();

  AppCore& app_;
  TransferHost& host_;
  TransferObserver& observer_;
  std::uint8_t* buffer_;
  TransferCounters counters_;
  bool finished_ = false;
};

// The dialog "DlgReadFT11": hosts a Receiver and shows its progress bar and
// its failures. Ends with 0 when the image arrived with a good checksum, -1
// when cancelled or failed.
class DlgProcReadFT11 : public platform::DialogProcedure,
                        private TransferHost,
                        private TransferObserver {
 public:
  DlgProcReadFT11(App& app, std::uint8_t* buffer)
      : app_(app), receiver_(app, *this, *this, buffer) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnTimer(platform::Dialog& dialog, int timer_id) override;
  void OnClose(platform::Dialog& dialog) override;
  bool OnPaint(platform::Dialog& dialog, int id,
               platform::Canvas& canvas) override;
  void OnSerial(platform::Dialog& dialog, int bits) override;

  Receiver& receiver() { return receiver_; }
  const ProgressBar& progress() const { return progress_; }

 private:
  // TransferHost: the dialog's own timer and wake-ups.
  bool StartTimer(int timer_id, int milliseconds) override;
  void StopTimer(int timer_id) override;
  platform::SerialListener& SerialTarget() override;
  // TransferObserver
  void OnProgress(const TransferProgress& progress) override;
  bool OnRetry(std::string_view message) override;
  void OnFinished(const TransferResult& result) override;

  App& app_;
  platform::Dialog* dialog_ = nullptr;
  ProgressBar progress_;
  Receiver receiver_;
};

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_RECEIVE_H_
