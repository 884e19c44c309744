// The machinery both transfer directions share: bit reversal of the bytes on
// the wire, arming the open port for a transfer and stopping it again.
#ifndef MEMTREL_TRANSFER_TRANSFER_H_
#define MEMTREL_TRANSFER_TRANSFER_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

// The transfer dialogs poll on timer 1 every 60 ms. The pace of a send is set
// by this timer alone, so the platform must keep it close to 60 ms.
inline constexpr int kTransferTimerId = 1;
inline constexpr int kTransferTickMilliseconds = 60;
// Wake the dialog once 8 bytes wait; a transmit wake-up when the output queue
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

// Discards everything the port holds, asks it to wake dialog, starts the 60 ms
// timer and resets the transfer counters. False after "Cannot access
// communications port" when the port refuses to notify.
bool ArmTransfer(App& app, platform::Dialog& dialog);

// Stops the timer and the port's notifications. With a message, asks Retry or
// Cancel under "Communications Error" and returns true for Retry; without one
// returns true.
bool StopTransfer(App& app, platform::Dialog& dialog,
                  std::optional<std::string_view> message = std::nullopt);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_TRANSFER_H_
