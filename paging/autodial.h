// SPDX-License-Identifier: GPL-3.0-or-later
// Autodial memories: ten DTMF numbers of up to 15 digits, each with an
// optional six-character name, kept in the clone image, and the "Auto Dial
// Memories" dialog that edits them.
#ifndef MEMTREL_PAGING_AUTODIAL_H_
#define MEMTREL_PAGING_AUTODIAL_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "document/radio_document.h"
#include "paging/paging_rows.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

inline constexpr std::size_t kAutodialNameTableOffset = 2160;    // 10 x 6
inline constexpr std::size_t kAutodialNumberTableOffset = 2220;  // 10 x 8
inline constexpr std::size_t kAutodialNumberPresentMapOffset = 1996;
inline constexpr std::size_t kAutodialNamePresentMapOffset = 1998;
inline constexpr int kAutodialMemories = 10;
inline constexpr std::size_t kAutodialNumberBytes = 8;
inline constexpr std::size_t kAutodialNameBytes = 6;
inline constexpr std::size_t kMaxDialDigits = 15;
inline constexpr std::size_t kAutodialNameLength = 6;  // characters

// Accessors. k is 1..10 (0 is 10); outside that a read gives false or "" and
// a write does nothing.
bool AutodialNumberPresent(const RadioDocument& doc, int k);
void SetAutodialNumberPresent(RadioDocument& doc, int k, bool on);
bool AutodialNamePresent(const RadioDocument& doc, int k);
void SetAutodialNamePresent(RadioDocument& doc, int k, bool on);
// The stored digits as digit text (0-9, A-F; E is the key *, F the key #),
// whether or not the number is present.
std::string GetAutodialNumber(const RadioDocument& doc, int k);
// Writes the count and the first 15 digits of the digit text (a character
// outside 0-9 and A-F is stored as the digit 0), filler 0xC after them.
void PutAutodialNumber(RadioDocument& doc, int k, std::string_view digits);
std::string GetAutodialName(const RadioDocument& doc, int k);
// Encodes the first six characters (as a transmit message is encoded).
void PutAutodialName(RadioDocument& doc, int k, std::string_view name);

// The nibble stored for a digit character (0-9, A-F), or -1 for any other.
int DialDigitNibble(char digit);
// The digit character of a stored nibble.
char DialNibbleDigit(int nibble);

// Seven digits as "123-4567", eleven as "1-234-567-8901", others unchanged.
std::string FormatDialNumber(std::string_view digits);
// The text without its spaces and dashes.
std::string StripDialNumber(std::string_view text);
// "*" to "E" and "#" to "F", and back, in place.
void StarHashToEF(std::string& text);
void EFToStarHash(std::string& text);

// Stores memory k from a row's name and number as typed: the number may hold
// spaces and dashes, "*" and "#" (lower-case digits count as upper case). A
// name of spaces only, and any name beside an empty number, counts as empty.
// Refused: more than 15 digits (kTooManyDigits, tested first), a character
// other than 0-9, A-F, "*", "#", space or "-" (kInvalidDigit), a number
// outside 1..10 (kNoSuchEntry). Number and name are rewritten together
// whenever either changes.
RowResult StoreAutodialRow(RadioDocument& doc, int k, std::string_view name,
                           std::string_view number);

// What the dialog and `memtrel info` show for memory k: the formatted number
// (with * and # for E and F when use_star_hash) and its name; both empty when
// the number is not in use, and the name empty when it is not in use.
struct AutodialView {
  std::string name;
  std::string number;
};
AutodialView ViewAutodial(const RadioDocument& doc, int k, bool use_star_hash);

// The dialog's rows as it opens them: memory k in [k - 1] as ViewAutodial
// shows it.
using AutodialRows = std::array<AutodialView, kAutodialMemories>;
AutodialRows ShownAutodialRows(const RadioDocument& doc, bool use_star_hash);

// OK of the dialog: stores memories 1..10; the row of a refusal is the
// memory number.
RowsResult StoreAutodialRows(RadioDocument& doc, const AutodialRows& rows);

// Controls of "DlgAutoDial".
inline constexpr std::string_view kAutoDialTemplate = "DlgAutoDial";
inline constexpr int kUseStarHashCheck = 101;
inline constexpr int kFirstAutodialNameEdit = 200;    // + memory 1..10
inline constexpr int kFirstAutodialNumberEdit = 300;  // + memory 1..10
inline constexpr int kAutodialNumberEditLimit = 20;
inline constexpr int kAutoDialHelpContext = 108;

inline constexpr platform::ControlSpec kAutoDialControls[] = {
    {101, platform::ControlKind::kCheckBox, "Use * for E and # for F", ""},
    {201, platform::ControlKind::kUpperCaseEdit, "", ""},
    {202, platform::ControlKind::kUpperCaseEdit, "", ""},
    {203, platform::ControlKind::kUpperCaseEdit, "", ""},
    {204, platform::ControlKind::kUpperCaseEdit, "", ""},
    {205, platform::ControlKind::kUpperCaseEdit, "", ""},
    {206, platform::ControlKind::kUpperCaseEdit, "", ""},
    {207, platform::ControlKind::kUpperCaseEdit, "", ""},
    {208, platform::ControlKind::kUpperCaseEdit, "", ""},
    {209, platform::ControlKind::kUpperCaseEdit, "", ""},
    {210, platform::ControlKind::kUpperCaseEdit, "", ""},
    {301, platform::ControlKind::kUpperCaseEdit, "", ""},
    {302, platform::ControlKind::kUpperCaseEdit, "", ""},
    {303, platform::ControlKind::kUpperCaseEdit, "", ""},
    {304, platform::ControlKind::kUpperCaseEdit, "", ""},
    {305, platform::ControlKind::kUpperCaseEdit, "", ""},
    {306, platform::ControlKind::kUpperCaseEdit, "", ""},
    {307, platform::ControlKind::kUpperCaseEdit, "", ""},
    {308, platform::ControlKind::kUpperCaseEdit, "", ""},
    {309, platform::ControlKind::kUpperCaseEdit, "", ""},
    {310, platform::ControlKind::kUpperCaseEdit, "", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kAutoDialDialog{kAutoDialTemplate,
                                                      kAutoDialControls};

// The dialog procedure of "DlgAutoDial"; it works on app.scratch and keeps
// the state of "Use * for E and # for F" in app.use_star_hash for the run.
class DlgProcAutoDial : public platform::DialogProcedure {
 public:
  explicit DlgProcAutoDial(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  App& app_;
};

// Autodial > View...
void EditAutodial(App& app);

}  // namespace memtrel

#endif  // MEMTREL_PAGING_AUTODIAL_H_
