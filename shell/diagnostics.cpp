// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/diagnostics.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "document/text.h"
#include "shell/panel.h"

namespace memtrel {
namespace {

// The byte editor looks at this many characters of each box.
constexpr std::size_t kEditTextMax = 9;
// The highest offset the byte editor accepts; image offsets run from 0 to kImageSize - 1.
constexpr int kLastImageAddress = static_cast<int>(kImageSize) - 1;

// Reads one hexadecimal number as the byte editor does; nothing when no digit
// follows the blanks and the optional prefix.
std::optional<std::uint64_t> ReadHex(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // The prefix is skipped only when a hex digit follows it, so "0x" alone reads the digit 0, stops
  // at 'x' and gives 0.
  if (at + 1 < text.size() && text[at] == '0' &&
      (text[at + 1] == 'x' || text[at + 1] == 'X') && at + 2 < text.size() &&
      std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
    at += 2;
  }
  std::uint64_t value = 0;
  std::size_t digits = 0;
  // Reading stops at the first character that is not a hex digit: "1Fz" gives 0x1F. Callers pass
  // at most 9 characters, so the value stays far below 64-bit overflow.
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    value = value * 16 + static_cast<std::uint64_t>(digit);
    ++digits;
  }
  // Blank text, or text such as "zz" that starts with no digit, gives nothing.
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

void DebugPrint(App& app, std::string_view line) {
  // The window is created on first use, with no owner.
  if (app.debug_window == nullptr) {
    app.debug_window = app.windows.CreateOutputWindow("Debug", nullptr);
    if (app.debug_window == nullptr) return;  // the line is dropped
  }
  platform::OutputWindow& window = *app.debug_window;
  int n = window.LineCount();
  // A negative count is treated as an empty window.
  if (n < 0) n = 0;
  // Oldest lines are dropped until one slot is free. A window holding 260 lines loses one, and
  // after the append it holds 260 again.
  while (n >= kDebugWindowMaxLines) {
    window.DeleteFirstLine();
    --n;
  }
  // The byte length is compared, and only longer lines are passed to CutUtf8.
  if (line.size() > kDebugLineMax) line = CutUtf8(line, kDebugLineMax);
  window.AddLine(line);
}

void ListDocument(App& app) {
  // The panel is stored first so that the listing shows what the panel currently holds.
  StorePanelSettings(app);
  for (const std::string& line : ListDocumentLines(app.document)) {
    DebugPrint(app, line);
  }
}

void ReferenceCopy(App& app) {
  StorePanelSettings(app);
  // ReferenceCompare later lists the image bytes that differ from this reference.
  app.reference = app.document;
}

void ReferenceCompare(App& app) {
  StorePanelSettings(app);
  for (const std::string& line :
       ReferenceCompareLines(app.document, app.reference)) {
    DebugPrint(app, line);
  }
}

void EditImageByte(App& app) {
  StorePanelSettings(app);
  DlgProcDebugEdit procedure(app);
  // The end value is ignored because the procedure applies everything itself when OK is pressed.
  app.dialogs.RunModalDialog(kDebugEditDialog.template_name, app.main_window,
                             procedure);
}

void AutoCompareAfterReceive(App& app) {
  if (app.auto_compare) ReferenceCompare(app);
}

void ApplyNoSavePrompt(App& app) {
  // With the flag cleared, Get data does not ask its save question.
  if (app.no_save_prompt) app.changed = false;
}

void DestroyDebugWindow(App& app) {
  if (app.debug_window == nullptr) return;
  app.windows.DestroyOutputWindow(app.debug_window);
  // The pointer is reset so that a later DebugPrint creates a fresh window.
  app.debug_window = nullptr;
}

platform::Answer ReportAssertion(platform::MessageBoxes& boxes,
                                 std::string_view expression,
                                 std::string_view file, int line) {
  const std::string text = "Exp: " + std::string(expression) +
                           "\nFile: " + std::string(file) + ", Line " +
                           std::to_string(line);
  return boxes.ShowMessage(nullptr, text, "Assertion failure",
                           platform::Icon::kExclamation,
                           platform::Buttons::kOk);
}

std::optional<ImageByteEdit> ParseImageByteEdit(std::string_view address,
                                                std::string_view value) {
  // Only the first 9 characters of each box are read, so text after them is ignored.
  address = FirstUtf8Characters(address, kEditTextMax);
  value = FirstUtf8Characters(value, kEditTextMax);
  if (address.empty() || value.empty()) return std::nullopt;
  const std::optional<std::uint64_t> a = ReadHex(address);
  const std::optional<std::uint64_t> v = ReadHex(value);
  if (!a || !v) return std::nullopt;
  // The address is range-checked: with the range 0..0x7EF, "7F0" is refused, and so is a value
  // such as "100".
  if (*a > static_cast<std::uint64_t>(kLastImageAddress) || *v > 0xFF) {
    return std::nullopt;
  }
  // After the range checks, both numbers fit in int.
  return ImageByteEdit{static_cast<int>(*a), static_cast<int>(*v)};
}

bool ApplyImageByteEdit(RadioDocument& doc, const ImageByteEdit& edit) {
  // The address must already be in range, as ParseImageByteEdit ensures; it is not checked here.
  std::uint8_t& byte = doc.Image()[edit.address];
  const auto value = static_cast<std::uint8_t>(edit.value);
  // Writing the same value reports no change, so the changed flag stays as it was.
  if (byte == value) return false;
  byte = value;
  return true;
}

void DlgProcDebugEdit::OnInit(platform::Dialog& dialog) {
  dialog.SetChecked(kDebugEditAutoCompare, app_.auto_compare);
  dialog.SetChecked(kDebugEditNoSavePrompt, app_.no_save_prompt);
  dialog.SetText(kDebugEditAddress, "");
  dialog.SetText(kDebugEditValue, "");
}

bool DlgProcDebugEdit::OnCommand(platform::Dialog& dialog, int id,
                                 platform::Notification what) {
  // Only button clicks are handled; other notifications go on to default handling.
  if (what != platform::Notification::kClicked) return false;
  if (id == platform::kIdCancel) {
    dialog.End(platform::kDialogCancel);
    return true;
  }
  if (id != platform::kIdOk) return false;
  // The options are taken before parsing, so OK stores them even when the address or value is
  // invalid.
  app_.auto_compare = dialog.IsChecked(kDebugEditAutoCompare);
  app_.no_save_prompt = dialog.IsChecked(kDebugEditNoSavePrompt);
  if (const auto edit = ParseImageByteEdit(dialog.GetText(kDebugEditAddress),
                                           dialog.GetText(kDebugEditValue))) {
    if (ApplyImageByteEdit(app_.document, *edit)) app_.changed = true;
    // The panel is refreshed after every valid edit, even when the byte was already that value.
    ShowPanelSettings(app_);
  }
  // The dialog ends with OK whether or not the edit parsed, and invalid input brings no message.
  dialog.End(platform::kDialogOk);
  return true;
}

}  // namespace memtrel
