// SPDX-License-Identifier: GPL-3.0-or-later
// Sending the image to the radio while it waits in clone-receive mode,
// optionally taking the bytes the program does not edit from a template file.
#ifndef MEMTREL_TRANSFER_SEND_H_
#define MEMTREL_TRANSFER_SEND_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "state/app.h"
#include "transfer/progress.h"
#include "transfer/transfer.h"

namespace memtrel {

// Runs the send dialog on buffer (2032 bytes; the template is merged into it),
// then the completion dialog; true when the whole image was sent.
bool SendToRadio(App& app, platform::Window* owner, std::uint8_t* buffer);

// Takes the template-supplied bits of template_image into image.
void MergeTemplate(std::uint8_t* image, const std::uint8_t* template_image);

// Lets the user pick the template file; true (and app.template_file set) when
// one was picked.
bool BrowseTemplate(App& app, platform::Dialog& dialog);

// Shows the template file's name in control 104.
void ShowTemplateName(const App& app, platform::Dialog& dialog);

// What ShowTemplateName shows for path: the part after the last path
// separator; without one the whole path, or its last 30 characters when it is
// longer.
std::string TemplateNameText(std::string_view path);

inline constexpr std::string_view kSendTemplate = "DlgWriteFT11";
inline constexpr std::string_view kSendDoneTemplate = "DlgWriteFT11Done";
inline constexpr int kUseTemplateBox = 102;
inline constexpr int kBrowseTemplateButton = 103;
inline constexpr int kTemplateNameText = 104;
inline constexpr int kSendHelpContext = 103;
inline constexpr int kSendDoneHelpContext = 104;
inline constexpr int kSendBlockSize = 16;

// The port's device went away during a send.
inline constexpr std::string_view kSendDeviceLostText =
    "The communications port went away: the clone cable was unplugged or "
    "lost its connection.\nThe radio did not get the whole image: plug the "
    "cable in again, then send the data again.";

inline constexpr std::string_view kNoTemplateText =
    "No template file specified.\nUse Browse Template to select one\n"
    "or Help for create instructions.\n";

// One send of a 2032-byte image, run by a host (its 60 ms ticks and the
// port's wake-ups come in through Tick and Notify) and reported to an
// observer. Once started the timer runs, but nothing is written until Begin;
// from then on each tick writes one 16-byte block, and the tick after the
// last block writes the checksum and ends the transfer. The port must be
// open.
class Sender {
 public:
  Sender(AppCore& app, TransferHost& host, TransferObserver& observer,
         const std::uint8_t* buffer)
      : app_(app), host_(host), observer_(observer), buffer_(buffer) {}

  // Arms the port and starts the timer; false when the port cannot be armed
  // (the transfer has then failed, with ArmTransfer's message).
  bool Start();
  // Starts writing on the next tick.
  void Begin() { sending_ = true; }
  // Stops the transfer: it ends as cancelled.
  void Cancel();
  // Writes the next block, or the checksum and ends; a port whose device
  // went away ends the send as failed (kSendDeviceLostText).
  void Tick();
  // The radio has nothing to say during a send: what arrives is dropped.
  void Notify(int bits);

  bool sending() const { return sending_; }
  bool finished() const { return finished_; }
  const TransferCounters& counters() const { return counters_; }

 private:
  void Finish(TransferOutcome outcome, std::string_view message = {},
              bool device_lost = false);
  // Ends the transfer as failed when the port's device has gone.
  bool DeviceLost();
  // A write the port did not take ends the send as failed.
  void WriteFailed();

  AppCore& app_;
  TransferHost& host_;
  TransferObserver& observer_;
  const std::uint8_t* buffer_;
  TransferCounters counters_;
  std::uint8_t checksum_ = 0;
  bool sending_ = false;
  bool finished_ = false;
};

// The dialog "DlgWriteFT11": hosts a Sender, takes the template into the
// image on "OK" and shows the progress bar and failures. Ends with 0 once the
// image and its checksum were written, -1 when cancelled or failed.
class DlgProcWriteFT11 : public platform::DialogProcedure,
                         private TransferHost,
                         private TransferObserver {
 public:
  DlgProcWriteFT11(App& app, std::uint8_t* buffer)
      : app_(app), buffer_(buffer), sender_(app, *this, *this, buffer) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnTimer(platform::Dialog& dialog, int timer_id) override;
  void OnClose(platform::Dialog& dialog) override;
  bool OnPaint(platform::Dialog& dialog, int id,
               platform::Canvas& canvas) override;
  void OnSerial(platform::Dialog& dialog, int bits) override;

  const Sender& sender() const { return sender_; }
  const ProgressBar& progress() const { return progress_; }

 private:
  // "OK": takes the template in and starts sending on the next tick.
  void StartSending(platform::Dialog& dialog);

  // TransferHost: the dialog's own timer and wake-ups.
  bool StartTimer(int timer_id, int milliseconds) override;
  void StopTimer(int timer_id) override;
  platform::SerialListener& SerialTarget() override;
  // TransferObserver
  void OnProgress(const TransferProgress& progress) override;
  void OnFinished(const TransferResult& result) override;

  App& app_;
  std::uint8_t* buffer_;
  platform::Dialog* dialog_ = nullptr;
  ProgressBar progress_;
  Sender sender_;
  bool use_template_at_opening_ = false;
};

// The dialog "DlgWriteFT11Done": tells the user how to see on the radio
// whether the data arrived.
class DlgProcWriteFT11Done : public platform::DialogProcedure {
 public:
  explicit DlgProcWriteFT11Done(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  App& app_;
};

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_SEND_H_
