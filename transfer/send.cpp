// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/send.h"

#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "document/radio_document.h"
#include "storage/document_file.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel {

namespace {

// The image size as an int, so it compares with the int16 byte count and the int loop indices
// without mixing signedness.
constexpr int kImageBytes = static_cast<int>(kImageSize);
// Show at most this many trailing characters of a path without a separator.
constexpr std::size_t kTemplateNameWidth = 30;

// The bits of the image that the program does not edit, taken from the
// template: image offsets first..last (inclusive) and the mask of each byte.
struct TemplateBits {
  int first;
  int last;
  // Bits set in mask take the template's value, and cleared bits keep the image's own.
  std::uint8_t mask;
};

// Ranges are inclusive, so {28, 47, 0xFF} takes 20 whole bytes from the template and {1996, 2031,
// 0xFF} the last 36 bytes of a 2032-byte image; bytes in no range are never touched.
constexpr TemplateBits kTemplateBits[] = {
    {0, 0, 0x04},     {1, 1, 0x87},     {2, 3, 0xFF},       {7, 7, 0xFF},
    {8, 8, 0xC0},     {10, 12, 0xFF},   {13, 13, 0xA5},     {14, 14, 0x38},
    {15, 15, 0xFF},   {22, 23, 0xFF},   {28, 47, 0xFF},     {58, 58, 0x9E},
    {59, 59, 0x7F},   {61, 61, 0x80},   {63, 63, 0xF0},     {74, 74, 0xFF},
    {85, 87, 0xFF},   {98, 98, 0xFF},   {109, 127, 0xFF},   {158, 179, 0xFF},
    {474, 474, 0xFF}, {485, 495, 0xFF}, {1996, 2031, 0xFF},
};

// '/' always counts; a backslash counts only where it is the platform's preferred separator, so
// elsewhere it stays part of a name.
bool IsSeparator(char c) {
  return c == '/' ||
         (std::filesystem::path::preferred_separator == '\\' && c == '\\');
}

}  // namespace

// Both buffers must hold at least 2032 bytes. For example, at offset 0 with mask 0x04, image 0xFF
// and template 0x00 give 0xFB.
void MergeTemplate(std::uint8_t* image, const std::uint8_t* template_image) {
  for (const TemplateBits& bits : kTemplateBits) {
    for (int i = bits.first; i <= bits.last; ++i) {
      image[i] = static_cast<std::uint8_t>((image[i] & ~bits.mask) |
                                           (template_image[i] & bits.mask));
    }
  }
}

// Scans back for the last separator and returns what follows it, which is empty when the path ends
// in one. Without any separator, a path of 40 characters shows as its last 30.
std::string TemplateNameText(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return std::string(path.substr(i));
  }
  if (path.size() <= kTemplateNameWidth) return std::string(path);
  return std::string(path.substr(path.size() - kTemplateNameWidth));
}

// An empty template path gives an empty label, replacing the initial "None".
void ShowTemplateName(const App& app, platform::Dialog& dialog) {
  dialog.SetText(kTemplateNameText, TemplateNameText(app.template_file));
  // The name alone may not say which folder it is in; the whole path shows
  // when the mouse rests on it.
  dialog.SetToolTip(kTemplateNameText, app.template_file);
}

// Only a chosen, existing file replaces app.template_file; when the user cancels, the stored path
// stays as it was and false is returned.
bool BrowseTemplate(App& app, platform::Dialog& dialog) {
  platform::FileDialogOptions options;
  options.title = "Select Radio Template File";
  options.filters = {{"Radio Files (*.rdf)", "*.rdf"},
                     {"All files (*.*)", "*.*"}};
  options.initial_directory = app.data_dir;
  options.initial_name = "";
  options.default_extension = "rdf";
  options.path_must_exist = true;
  options.file_must_exist = true;
  options.confirm_overwrite = false;
  std::optional<platform::FileChoice> choice =
      app.file_dialogs.OpenFileDialog(&dialog, options);
  if (!choice) return false;
  app.template_file = choice->path;
  return true;
}

// The done dialog runs only when the send dialog ended with OK, and its own result is not looked
// at.
bool SendToRadio(App& app, platform::Window* owner, std::uint8_t* buffer) {
  DlgProcWriteFT11 procedure(app, buffer);
  int result = app.dialogs.RunModalDialog(kSendTemplate, owner, procedure);
  if (result != platform::kDialogOk) return false;
  DlgProcWriteFT11Done done(app);
  app.dialogs.RunModalDialog(kSendDoneTemplate, owner, done);
  return true;
}

// sending_ stays false here, so Tick returns at once until StartSending calls Begin; arming first
// lets the port and timer run while the user still picks a template.
bool Sender::Start() {
  finished_ = false;
  sending_ = false;
  checksum_ = 0;
  std::string failure;
  if (!ArmTransfer(app_, host_, counters_, &failure)) {
    Finish(TransferOutcome::kFailed, failure);
    return false;
  }
  observer_.OnProgress(TransferProgress{0, kProgressTotal, 0});
  return true;
}

// Does nothing once finished, so closing the dialog after a transfer ended does not report it
// again.
void Sender::Cancel() {
  if (finished_) return;
  StopTransfer(app_, host_);
  Finish(TransferOutcome::kCancelled);
}

// A send never offers a retry, so retry_declined is always false.
void Sender::Finish(TransferOutcome outcome, std::string_view message,
                    bool device_lost) {
  finished_ = true;
  observer_.OnFinished(
      TransferResult{outcome, std::string(message), false, device_lost});
}

bool Sender::DeviceLost() {
  if (!app_.serial.IsDeviceLost(SerialPortId(app_))) return false;
  // The radio holds part of an image: that is no success, however the
  // writes went.
  StopTransfer(app_, host_);
  Finish(TransferOutcome::kFailed, kSendDeviceLostText, true);
  return true;
}

// Each tick writes one block of kSendBlockSize bytes from byte_count on, so the image size must be
// a whole number of blocks. The tick after the last block sends the checksum and ends the
// transfer.
void Sender::Tick() {
  if (finished_ || !sending_ || DeviceLost()) return;
  const int id = SerialPortId(app_);
  if (counters_.byte_count < kImageBytes) {
    std::uint8_t block[kSendBlockSize];
    for (int i = 0; i < kSendBlockSize; ++i) {
      const std::uint8_t stored = buffer_[counters_.byte_count + i];
      // The checksum sums the bytes as stored, before ReverseBits, modulo 256; for example 0xF0
      // plus 0x20 gives 0x10.
      checksum_ = static_cast<std::uint8_t>(checksum_ + stored);
      block[i] = ReverseBits(stored);
    }
    // A short write ends the send at once; there is no retry.
    if (app_.serial.Write(id, block, kSendBlockSize) != kSendBlockSize) {
      WriteFailed();
      return;
    }
    counters_.byte_count =
        static_cast<std::int16_t>(counters_.byte_count + kSendBlockSize);
    observer_.OnProgress(TransferProgress{
        counters_.byte_count, kProgressTotal,
        ProgressPercent(counters_.byte_count, kProgressTotal)});
    return;
  }
  const std::uint8_t checksum = ReverseBits(checksum_);
  if (app_.serial.Write(id, &checksum, 1) != 1) {
    WriteFailed();
    return;
  }
  // The device is checked again after the final byte, so a cable pulled during that write gives a
  // failure, not done.
  if (DeviceLost()) return;
  StopTransfer(app_, host_);
  Finish(TransferOutcome::kDone);
}

// Tells a lost device apart from other write failures: the first is reported with
// kSendDeviceLostText, any other with kCannotAccessPortText.
void Sender::WriteFailed() {
  // The device went away (a cable pulled out): the image did not all go, and
  // a send must never be reported done then.
  if (DeviceLost()) return;
  StopTransfer(app_, host_);
  Finish(TransferOutcome::kFailed, kCannotAccessPortText);
}

// Bytes arriving during a send are discarded, and reading the event mask only clears line errors;
// neither changes the send.
void Sender::Notify(int bits) {
  const int id = SerialPortId(app_);
  if (bits & platform::kSerialReceive) {
    app_.serial.Flush(id, platform::Queue::kReceive);
  }
  if (bits & platform::kSerialEvent) {
    app_.serial.GetEventMask(id, platform::kEventLineError);
  }
}

// dialog_ must be set and the progress bar bound before Start, because arming calls back into
// StartTimer and SerialTarget, and the zero progress report reaches ProgressUpdate.
void DlgProcWriteFT11::OnInit(platform::Dialog& dialog) {
  dialog_ = &dialog;
  dialog.CenterOverOwner();
  ProgressInit(progress_, dialog, kProgressControl, kProgressTotal);
  ShowTemplateName(app_, dialog);
  use_template_at_opening_ = app_.use_template;
  dialog.SetChecked(kUseTemplateBox, app_.use_template);
  // The timer runs from here on; its ticks do nothing until "OK".
  sender_.Start();
}

// Once sending, OK does nothing. Browse writes the profile only when a file was chosen, but
// refreshes the label either way.
bool DlgProcWriteFT11::OnCommand(platform::Dialog& dialog, int id,
                                 platform::Notification what) {
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdOk:
      if (!sender_.sending()) StartSending(dialog);
      return true;
    case platform::kIdCancel:
      sender_.Cancel();
      return true;
    case kBrowseTemplateButton:
      if (BrowseTemplate(app_, dialog)) {
        app_.profile.Write(app_.texts().title_base, "TemplateFile",
                           app_.template_file);
      }
      ShowTemplateName(app_, dialog);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kSendHelpContext);
      return true;
    default:
      return false;
  }
}

// A missing template path or an unreadable file leaves the dialog open and unsent; only a failed
// allocation cancels. The template is merged into buffer_ before the controls are disabled and
// Begin is called, so it cannot change mid-send.
void DlgProcWriteFT11::StartSending(platform::Dialog& dialog) {
  app_.use_template = dialog.IsChecked(kUseTemplateBox);
  if (app_.use_template != use_template_at_opening_) {
    app_.profile.Write(app_.texts().title_base, "UseTemplate",
                       app_.use_template ? "1" : "0");
  }

  if (app_.use_template) {
    const std::string_view caption = app_.texts().title_base;
    if (app_.template_file.empty()) {
      app_.messages.ShowMessage(&dialog, kNoTemplateText, caption,
                                kTransferErrorIcon, platform::Buttons::kOk);
      return;
    }
    // With nothrow, a failed allocation gives a null pointer instead of an exception, which the
    // next check handles.
    std::unique_ptr<RadioDocument> template_document(new (std::nothrow)
                                                         RadioDocument());
    if (!template_document) {
      app_.messages.ShowMessage(&dialog, "Out of memory", caption,
                                kTransferErrorIcon, platform::Buttons::kOk);
      sender_.Cancel();
      return;
    }
    // The file's message is shown; the user may then browse, uncheck
    // the box or cancel.
    if (const auto error = ReadRadioDataFile(*template_document,
                                             app_.template_file, app_.model)) {
      ShowDataFileError(app_.messages, &dialog, app_.model, *error);
      return;
    }
    MergeTemplate(buffer_, template_document->Image());
  }

  dialog.Enable(kUseTemplateBox, false);
  dialog.Enable(kBrowseTemplateButton, false);
  dialog.Enable(platform::kIdOk, false);
  sender_.Begin();
}

// Only the transfer timer drives the send; other timer ids are ignored.
void DlgProcWriteFT11::OnTimer(platform::Dialog& /*dialog*/, int timer_id) {
  if (timer_id == kTransferTimerId) sender_.Tick();
}

void DlgProcWriteFT11::OnClose(platform::Dialog& /*dialog*/) {
  sender_.Cancel();
}

bool DlgProcWriteFT11::OnPaint(platform::Dialog& /*dialog*/, int id,
                               platform::Canvas& canvas) {
  if (id != kProgressControl) return false;
  ProgressDraw(progress_, canvas);
  return true;
}

void DlgProcWriteFT11::OnSerial(platform::Dialog& /*dialog*/, int bits) {
  sender_.Notify(bits);
}

// These host methods use dialog_, which is valid only from OnInit on.
bool DlgProcWriteFT11::StartTimer(int timer_id, int milliseconds) {
  return dialog_->StartTimer(timer_id, milliseconds);
}

void DlgProcWriteFT11::StopTimer(int timer_id) { dialog_->StopTimer(timer_id); }

platform::SerialListener& DlgProcWriteFT11::SerialTarget() { return *dialog_; }

void DlgProcWriteFT11::OnProgress(const TransferProgress& progress) {
  ProgressUpdate(progress_, progress.done);
}

void DlgProcWriteFT11::OnFinished(const TransferResult& result) {
  ShowTransferEnd(app_, *dialog_, result);
}

void DlgProcWriteFT11Done::OnInit(platform::Dialog& dialog) {
  dialog.CenterOverOwner();
}

// OK ends the dialog with kDialogOk, and Help opens the send-done help context.
bool DlgProcWriteFT11Done::OnCommand(platform::Dialog& dialog, int id,
                                     platform::Notification what) {
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdOk:
      dialog.End(platform::kDialogOk);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kSendDoneHelpContext);
      return true;
    default:
      return false;
  }
}

}  // namespace memtrel
