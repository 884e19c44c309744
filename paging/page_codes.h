// SPDX-License-Identifier: GPL-3.0-or-later
// DTMF page codes: the personal ID and the ten three-digit page code memories
// with their "Decode" flags, kept in the clone image, and the "DTMF Page
// Codes" dialog that edits them.
#ifndef MEMTREL_PAGING_PAGE_CODES_H_
#define MEMTREL_PAGING_PAGE_CODES_H_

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

// Document offsets: 12 entries of two bytes, and the present and decode maps.
inline constexpr std::size_t kPageCodeTableOffset = 2420;
inline constexpr std::size_t kPageCodePresentMapOffset = 2004;
inline constexpr std::size_t kPageCodeDecodeMapOffset = 2006;

// Entries 1..9 are page code memories 1..9, entry 10 is memory 0, entry 11
// belongs to the radio alone (never read or written here), entry 12 is the
// personal ID.
inline constexpr int kPageCodeEntries = 12;
inline constexpr int kPageCodeMemories = 10;
inline constexpr int kRadioOwnPageCodeEntry = 11;
inline constexpr int kPersonalIdEntry = 12;

// Accessors. k follows the keypad numbering (0 is 10); outside 1..12 a read
// gives false or "" and a write does nothing.
bool PageCodePresent(const RadioDocument& doc, int k);
void SetPageCodePresent(RadioDocument& doc, int k, bool on);
bool PageCodeDecode(const RadioDocument& doc, int k);
void SetPageCodeDecode(RadioDocument& doc, int k, bool on);
// The three characters of entry k, whether or not it is present: nibble n is
// the character 0x30 + n, except that 0xA is the digit 0 (a blank entry,
// 0xFF 0xFF, reads "???").
std::string GetPageCode(const RadioDocument& doc, int k);
// Writes entry k from its first three characters (a character other than a
// digit counts as 0); an empty text writes the blank entry 0xFF 0xFF.
void PutPageCode(RadioDocument& doc, int k, std::string_view text);

// True when the text is exactly three decimal digits.
bool IsPageCodeText(std::string_view text);

// Stores one row of the dialog: page code memory k (1..10, or 0 for 10) with
// the state of its "Decode" box, or the personal ID (k = 12, which has no box
// and is always stored with its decode flag set). A text of spaces only counts
// as empty. Refused: a non-empty text that is not three digits, an empty
// personal ID, and entry 11 or any number outside the table (kNoSuchEntry).
// An empty row that was never used is left alone, its decode bit included.
RowResult StorePageCodeRow(RadioDocument& doc, int k, std::string_view text,
                           bool decode);

// What the dialog and `memtrel info` show.
// The personal ID, shown whether or not its present bit is set.
std::string PersonalIdText(const RadioDocument& doc);
struct PageCodeView {
  std::string code;     // "" when the memory is not in use
  bool decode = false;  // false when the memory is not in use
};
// Page code memory k (1..10, 0 for 10); empty for any other number.
PageCodeView ViewPageCode(const RadioDocument& doc, int k);

// The dialog's rows as it opens them: the personal ID, and memory k's code
// and "Decode" box in memories[k - 1] (empty and unticked when not in use).
struct PageCodeRows {
  std::string personal_id;
  std::array<PageCodeView, kPageCodeMemories> memories;
};
PageCodeRows ShownPageCodeRows(const RadioDocument& doc);

// OK of the dialog: stores the personal ID, then memories 1..10; the row of a
// refusal is kPersonalIdEntry or the memory number.
RowsResult StorePageCodeRows(RadioDocument& doc, const PageCodeRows& rows);

// Controls of "DlgPageCodes".
inline constexpr std::string_view kPageCodesTemplate = "DlgPageCodes";
inline constexpr int kPersonalIdEdit = 101;
inline constexpr int kFirstPageCodeEdit = 200;     // + entry 1..10
inline constexpr int kFirstPageDecodeCheck = 300;  // + entry 1..10
inline constexpr int kPageCodesHelpContext = 105;

inline constexpr platform::ControlSpec kPageCodesControls[] = {
    {101, platform::ControlKind::kEdit, "", ""},
    {201, platform::ControlKind::kEdit, "", ""},
    {202, platform::ControlKind::kEdit, "", ""},
    {203, platform::ControlKind::kEdit, "", ""},
    {204, platform::ControlKind::kEdit, "", ""},
    {205, platform::ControlKind::kEdit, "", ""},
    {206, platform::ControlKind::kEdit, "", ""},
    {207, platform::ControlKind::kEdit, "", ""},
    {208, platform::ControlKind::kEdit, "", ""},
    {209, platform::ControlKind::kEdit, "", ""},
    {210, platform::ControlKind::kEdit, "", ""},
    {301, platform::ControlKind::kCheckBox, "", ""},
    {302, platform::ControlKind::kCheckBox, "", ""},
    {303, platform::ControlKind::kCheckBox, "", ""},
    {304, platform::ControlKind::kCheckBox, "", ""},
    {305, platform::ControlKind::kCheckBox, "", ""},
    {306, platform::ControlKind::kCheckBox, "", ""},
    {307, platform::ControlKind::kCheckBox, "", ""},
    {308, platform::ControlKind::kCheckBox, "", ""},
    {309, platform::ControlKind::kCheckBox, "", ""},
    {310, platform::ControlKind::kCheckBox, "", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kPageCodesDialog{kPageCodesTemplate,
                                                       kPageCodesControls};

// The dialog procedure of "DlgPageCodes"; it works on app.scratch.
class DlgProcPageCodes : public platform::DialogProcedure {
 public:
  explicit DlgProcPageCodes(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  // Stores every row, the personal ID first; false (with the message shown
  // and the focus on the row's edit) at the first row refused.
  bool StoreRows(platform::Dialog& dialog);

  App& app_;
};

// Paging > Code memories...: edits a copy of the document and takes it back
// on OK when a byte differs.
void EditPageCodes(App& app);

}  // namespace memtrel

#endif  // MEMTREL_PAGING_PAGE_CODES_H_
