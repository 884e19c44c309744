// Receiving the radio's clone image while it sends in clone-transmit mode.
#ifndef MEMTREL_TRANSFER_RECEIVE_H_
#define MEMTREL_TRANSFER_RECEIVE_H_

#include <cstdint>
#include <string_view>

#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

// Runs the receive dialog into buffer (2032 bytes); true when the image was
// received and its checksum was good.
bool ReceiveFromRadio(App& app, platform::Window* owner, std::uint8_t* buffer);

inline constexpr std::string_view kReceiveTemplate = "DlgReadFT11";
inline constexpr int kReceiveHelpContext = 102;

// The steps of a reception, driven by the dialog below (or by any other host
// of a platform::Dialog). Each returns false once it has ended the dialog, or
// once a finished image was checked (even when Retry armed the port again),
// so that the caller runs nothing more for the same wake-up.

// Reads what the port holds, up to the end of the image and then the checksum
// byte; checks the finished image.
bool ReceiveStep(App& app, platform::Dialog& dialog);
// A line error while fewer than 2 bytes have come starts the reception over;
// the tenth asks "Bad Receive Data".
bool ReceiveErrorCheck(App& app, platform::Dialog& dialog);
// The port reported a line-error event.
bool ReceiveEventStep(App& app, platform::Dialog& dialog);
// A 60 ms tick: the silence limit once data has begun, then a receive step.
bool ReceiveTick(App& app, platform::Dialog& dialog);
// A wake-up from the port with its notification bits.
bool ReceiveNotification(App& app, platform::Dialog& dialog, int bits);

// The dialog "DlgReadFT11": ends with 0 when the image arrived with a good
// checksum, -1 when cancelled or failed.
class DlgProcReadFT11 : public platform::DialogProcedure {
 public:
  explicit DlgProcReadFT11(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnTimer(platform::Dialog& dialog, int timer_id) override;
  void OnClose(platform::Dialog& dialog) override;
  bool OnPaint(platform::Dialog& dialog, int id,
               platform::Canvas& canvas) override;
  void OnSerial(platform::Dialog& dialog, int bits) override;

 private:
  App& app_;
};

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_RECEIVE_H_
