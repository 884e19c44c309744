// SPDX-License-Identifier: GPL-3.0-or-later
// The machinery both transfer directions share: bit reversal of the bytes on
// the wire, the host that runs a transfer (its timer and the port's
// wake-ups), the observer it reports to, and arming the open port for a
// transfer and stopping it again.
#ifndef MEMTREL_TRANSFER_TRANSFER_H_
#define MEMTREL_TRANSFER_TRANSFER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "platform/serial_driver.h"
#include "state/app.h"

namespace memtrel {

// A transfer polls on timer 1 every 60 ms. The pace of a send is set by this
// timer alone, so the host must keep it close to 60 ms.
inline constexpr int kTransferTimerId = 1;
inline constexpr int kTransferTickMilliseconds = 60;
// Wake the host once 8 bytes wait; a transmit wake-up when the output queue
// is empty.
inline constexpr int kReceiveThreshold = 8;
inline constexpr int kTransmitThreshold = 1;
// All fourteen event flags of the port.
inline constexpr unsigned kAllEvents = 0x3FFF;
inline constexpr std::int16_t kTimeoutTicks = 10;
inline constexpr std::int16_t kBadDataTries = 10;

// The owner-drawn progress bar of both transfer dialogs; 2032 image bytes and
// the checksum byte make 100 %.
inline constexpr int kProgressControl = 101;
inline constexpr int kProgressTotal = 2033;

// Every failure message of the transfer carries the stop icon.
inline constexpr platform::Icon kTransferErrorIcon = platform::Icon::kStop;

inline constexpr std::string_view kCommunicationsErrorCaption =
    "Communications Error";
inline constexpr std::string_view kCannotAccessPortText =
    "Cannot access communications port";

// The byte with bit i moved to bit 7 - i: how the radio puts bytes on the wire.
std::uint8_t ReverseBits(std::uint8_t byte);

// The sum modulo 256 of the stored (not reversed) image bytes.
std::uint8_t ImageChecksum(const std::uint8_t* image, int size);

// The percentage shown for n of total counts, rounded, at most 100.
int ProgressPercent(std::int32_t n, std::int32_t total);

// What runs a transfer: the dialog that shows it, or the command line's event
// loop. The transfer's 60 ms ticks arrive from the host's timer, and the
// port's wake-ups go to the host's listener, which hands them back to the
// transfer from its event loop.
class TransferHost {
 public:
  virtual ~TransferHost() = default;
  virtual bool StartTimer(int timer_id, int milliseconds) = 0;
  virtual void StopTimer(int timer_id) = 0;
  virtual platform::SerialListener& SerialTarget() = 0;
};

enum class TransferOutcome {
  kDone,       // the image (and its checksum) went through
  kCancelled,  // whoever drives the transfer stopped it
  kFailed,     // the port or the line failed; the message says how
};

struct TransferProgress {
  std::int32_t done = 0;  // bytes of the image so far
  std::int32_t total = kProgressTotal;
  int percent = 0;
};

struct TransferResult {
  TransferOutcome outcome = TransferOutcome::kCancelled;
  std::string message;  // why it failed, as the window shows it
  // The failure was put to OnRetry first and declined: the driver has
  // already seen its message.
  bool retry_declined = false;
  // The port's device went away (a pulled cable): no retry on that port can
  // work until it is opened again.
  bool device_lost = false;
};

// Whoever drives a transfer hears from it here: the dialogs and the command
// line alike.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // The byte count changed (also back to 0 when an attempt starts over).
  virtual void OnProgress(const TransferProgress& /*progress*/) {}
  // An attempt failed in a way that may pass when tried again ("Receive
  // Timeout", "Bad Receive Data", "Receive Checksum Failed"); true starts the
  // transfer over, false ends it as failed.
  virtual bool OnRetry(std::string_view /*message*/) { return false; }
  // The transfer has ended; nothing more comes from it.
  virtual void OnFinished(const TransferResult& result) = 0;
};

// The counters of one transfer attempt.
struct TransferCounters {
  std::int16_t byte_count = 0;
  std::int16_t timeout_ticks = 0;
  std::int16_t bad_data_tries = 0;
};

// Discards everything the port holds, asks it to wake host's listener, starts
// the 60 ms timer and resets counters. A port whose device went away since
// it was opened (a cable pulled and plugged in again) is closed and opened
// again first, once. False when the port cannot be used; failure (when
// given) then holds the message: kCannotAccessPortText, followed by what to
// do when the device is still gone.
bool ArmTransfer(AppCore& app, TransferHost& host, TransferCounters& counters,
                 std::string* failure = nullptr);

// The message for a port that is gone and did not open again: "Cannot
// access communications port", which port and device it was, what to do.
std::string PortGoneText(const AppCore& app);

// Stops the timer and the port's notifications.
void StopTransfer(AppCore& app, TransferHost& host);

// The transfer dialogs' side of a failure: asks Retry or Cancel under
// "Communications Error"; true for Retry.
bool AskTransferRetry(AppCore& app, platform::Dialog& dialog,
                      std::string_view message);
// Ends dialog with 0 when the transfer was done, else -1, after showing a
// failure the user has not seen yet (under "Error", with OK).
void ShowTransferEnd(AppCore& app, platform::Dialog& dialog,
                     const TransferResult& result);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_TRANSFER_H_
