// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostics behind "/debug": the clone image listed in hexadecimal, a
// reference copy of the document and the list of image bytes that differ from
// it, the single-byte editor "DlgDebugEdit" with the two options of Get data,
// the "Debug" output window and the assertion report.
#ifndef MEMTREL_SHELL_DIAGNOSTICS_H_
#define MEMTREL_SHELL_DIAGNOSTICS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/image_listing.h"
#include "document/radio_document.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "state/app.h"

namespace memtrel {

// The output window keeps at most this many lines, dropping the oldest.
inline constexpr int kDebugWindowMaxLines = 260;
// A line of the output window holds at most this many characters.
inline constexpr std::size_t kDebugLineMax = 255;

// Appends a line to the "Debug" output window, creating the window first when
// there is none; the line is dropped when the window cannot be created.
void DebugPrint(App& app, std::string_view line);

// The menu commands; each stores the panel into the document first.
void ListDocument(App& app);      // 902
void ReferenceCopy(App& app);     // 901
void ReferenceCompare(App& app);  // 903
void EditImageByte(App& app);     // 904

// Called at the end of every completed Get data: runs Reference Compare when
// the "Auto compare" option is on.
void AutoCompareAfterReceive(App& app);

// Called by Get data before its save question: with the "No save prompt"
// option on, the changed flag is cleared so that the question is not asked.
void ApplyNoSavePrompt(App& app);

// Destroys the output window if there is one (at the end of the program).
void DestroyDebugWindow(App& app);

// The application's assertion report: "Exp: %s\nFile: %s, Line %d" with the
// caption "Assertion failure"; returns the box's answer.
platform::Answer ReportAssertion(platform::MessageBoxes& boxes,
                                 std::string_view expression,
                                 std::string_view file, int line);

// One byte edit of the clone image.
struct ImageByteEdit {
  int address = 0;  // image offset 0..2031
  int value = 0;    // 0..255
};

// Reads the address and value texts of the byte editor: at most 9 characters
// of each are looked at; each must read as one hexadecimal number (leading
// blanks skipped, an optional 0x prefix, reading stops at the first character
// that is not a hexadecimal digit); the address must be 0..0x7EF and the
// value 0..0xFF. Nothing for any other input.
std::optional<ImageByteEdit> ParseImageByteEdit(std::string_view address,
                                                std::string_view value);

// Stores the edit in the document's image; true when the byte changed.
bool ApplyImageByteEdit(RadioDocument& doc, const ImageByteEdit& edit);

// Control ids of "DlgDebugEdit".
enum DebugEditControl {
  kDebugEditAddress = 101,
  kDebugEditValue = 102,
  kDebugEditAutoCompare = 103,
  kDebugEditNoSavePrompt = 104,
};

inline constexpr platform::ControlSpec kDebugEditControls[] = {
    {kDebugEditAddress, platform::ControlKind::kEdit, "", ""},
    {kDebugEditValue, platform::ControlKind::kEdit, "", ""},
    {kDebugEditAutoCompare, platform::ControlKind::kCheckBox, "Auto compare",
     ""},
    {kDebugEditNoSavePrompt, platform::ControlKind::kCheckBox, "No save prompt",
     ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
};
inline constexpr platform::DialogSpec kDebugEditDialog{"DlgDebugEdit",
                                                       kDebugEditControls};

// The byte editor: OK always takes the two options, then stores a valid
// byte edit (setting the changed flag only when the byte differs) and
// refreshes the panel; invalid input is ignored without a message.
class DlgProcDebugEdit : public platform::DialogProcedure {
 public:
  explicit DlgProcDebugEdit(App& app) : app_(app) {}

  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  App& app_;
};

}  // namespace memtrel

#endif  // MEMTREL_SHELL_DIAGNOSTICS_H_
