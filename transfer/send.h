// Sending the image to the radio while it waits in clone-receive mode,
// optionally taking the bytes the program does not edit from a template file.
#ifndef MEMTREL_TRANSFER_SEND_H_
#define MEMTREL_TRANSFER_SEND_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "state/app.h"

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

inline constexpr std::string_view kNoTemplateText =
    "No template file specified.\nUse Browse Template to select one\n"
    "or Help for create instructions.\n";

// The dialog "DlgWriteFT11": ends with 0 once the image and its checksum were
// written, -1 when cancelled or failed.
class DlgProcWriteFT11 : public platform::DialogProcedure {
 public:
  explicit DlgProcWriteFT11(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnTimer(platform::Dialog& dialog, int timer_id) override;
  void OnClose(platform::Dialog& dialog) override;
  bool OnPaint(platform::Dialog& dialog, int id,
               platform::Canvas& canvas) override;
  void OnSerial(platform::Dialog& dialog, int bits) override;

 private:
  // "OK": takes the template in and starts sending on the next tick.
  void StartSending(platform::Dialog& dialog);
  // One timer tick while sending: the next 16-byte block, or the checksum.
  void SendTick(platform::Dialog& dialog);

  App& app_;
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
