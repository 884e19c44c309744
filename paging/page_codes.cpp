// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/page_codes.h"

#include "document/codecs.h"
#include "state/edit_runner.h"

namespace memtrel {
namespace {

// The digit 0 is stored as nibble 0xA, so DigitNibble and NibbleCharacter must convert it in both
// directions while digits 1 to 9 are stored as themselves.
constexpr std::uint8_t kZeroDigitNibble = 0xA;
// Every page code must be exactly this many decimal digits, and each entry holds exactly this many
// nibbles.
constexpr std::size_t kCodeLength = 3;

// Each entry takes two bytes, with entry 1 at the table offset, so entry 12 sits at 2420 + 22 =
// 2442; k must already be in 1..12, which callers ensure by passing the result of PagingEntry.
std::size_t EntryOffset(int k) {
  return kPageCodeTableOffset + 2 * static_cast<std::size_t>(k - 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A position past the end of the text, or one holding a non-digit, counts as 0, and 0 is stored as
// 0xA; for example, "7" gives the nibbles 7, 0xA and 0xA.
std::uint8_t DigitNibble(std::string_view text, std::size_t i) {
  const int value = i < text.size() && IsDigit(text[i]) ? text[i] - '0' : 0;
  return static_cast<std::uint8_t>(value == 0 ? kZeroDigitNibble : value);
}

// Any nibble other than 0xA becomes '0' plus the nibble, so the 0xF filler of a blank entry reads
// as '?' and a raw 0 nibble reads as '0'.
char NibbleCharacter(int nibble) {
  return nibble == kZeroDigitNibble ? '0' : static_cast<char>('0' + nibble);
}

// The row's text as the rules see it: spaces alone are no text.
std::string_view RowText(std::string_view text) {
  return IsBlank(text) ? std::string_view() : text;
}

}  // namespace

// PagingEntry maps keypad 0 to 10 and gives 0 for any number outside 1..12, so an out-of-range k
// reads false without touching the map.
bool PageCodePresent(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kPageCodeEntries);
  return k != 0 && MapBit(doc, kPageCodePresentMapOffset, k);
}

void SetPageCodePresent(RadioDocument& doc, int k, bool on) {
  k = PagingEntry(k, kPageCodeEntries);
  if (k != 0) SetMapBit(doc, kPageCodePresentMapOffset, k, on);
}

// The decode flags use a separate map laid out in the same way as the present map, so one entry's
// bits sit at the same position in both.
bool PageCodeDecode(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kPageCodeEntries);
  return k != 0 && MapBit(doc, kPageCodeDecodeMapOffset, k);
}

void SetPageCodeDecode(RadioDocument& doc, int k, bool on) {
  k = PagingEntry(k, kPageCodeEntries);
  if (k != 0) SetMapBit(doc, kPageCodeDecodeMapOffset, k, on);
}

// The code is made of the high and low nibbles of the first byte and the high nibble of the second
// byte; the second byte's low nibble is ignored. For example, the bytes 0x12 0xAF read "120".
std::string GetPageCode(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kPageCodeEntries);
  if (k == 0) return {};
  const std::uint8_t* entry = doc.data() + EntryOffset(k);
  return {NibbleCharacter(entry[0] >> 4), NibbleCharacter(entry[0] & 0x0F),
          NibbleCharacter(entry[1] >> 4)};
}

void PutPageCode(RadioDocument& doc, int k, std::string_view text) {
  k = PagingEntry(k, kPageCodeEntries);
  if (k == 0) return;
  std::uint8_t* entry = doc.data() + EntryOffset(k);
  // Clearing does not mark the entry unused by itself; the present map bit does that separately,
  // and StorePageCodeRow sets it after this call.
  if (text.empty()) {
    entry[0] = 0xFF;
    entry[1] = 0xFF;
    return;
  }
  // For example, "305" is written as 0x3A then 0x5F; the low nibble of the second byte is always
  // filled with 0xF.
  entry[0] = static_cast<std::uint8_t>(DigitNibble(text, 0) << 4 |
                                       DigitNibble(text, 1));
  entry[1] = static_cast<std::uint8_t>(DigitNibble(text, 2) << 4 | 0x0F);
}

bool IsPageCodeText(std::string_view text) {
  if (text.size() != kCodeLength) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

RowResult StorePageCodeRow(RadioDocument& doc, int k, std::string_view text,
                           bool decode) {
  k = PagingEntry(k, kPageCodeEntries);
  // At this point k is 0 only for numbers outside the table, because PagingEntry has already
  // turned keypad 0 into 10.
  if (k == 0 || k == kRadioOwnPageCodeEntry) {
    return {PagingMessage::kNoSuchEntry, false};
  }
  // The whole text is checked: four spaces before a digit are a typing
  // mistake to point out, not an empty row to clear.
  text = RowText(text);
  if (!text.empty() && !IsPageCodeText(text)) {
    return {PagingMessage::kCodeNotThreeDigits, false};
  }
  // The personal ID has no Decode box, so its flag is forced on here whatever the caller passed.
  const bool personal_id = k == kPersonalIdEntry;
  if (text.empty() && personal_id) {
    return {PagingMessage::kPersonalIdBlank, false};
  }
  const bool wanted_decode = personal_id || decode;
  const bool present = PageCodePresent(doc, k);
  // A "Decode" box ticked on a row that was never filled means nothing.
  if (text.empty() && !present) return {};
  const bool in_use = !text.empty();
  // When the stored text, presence and flag all match already, no copy of the document is made. A
  // present row being cleared fails the present == in_use test and falls through to the write.
  if (present == in_use && GetPageCode(doc, k) == text &&
      PageCodeDecode(doc, k) == wanted_decode) {
    return {};
  }
  // The copy lets the result report a change only when a byte really differs. Clearing a present
  // row writes the blank entry, clears its present bit, and stores the Decode box as given.
  const RadioDocument before = doc;
  PutPageCode(doc, k, text);
  SetPageCodePresent(doc, k, in_use);
  SetPageCodeDecode(doc, k, wanted_decode);
  return {PagingMessage::kNone, doc != before};
}

// This is read directly from the entry and ignores the present bit, so an unset personal ID reads
// as whatever its bytes hold.
std::string PersonalIdText(const RadioDocument& doc) {
  return GetPageCode(doc, kPersonalIdEntry);
}

PageCodeView ViewPageCode(const RadioDocument& doc, int k) {
  // The count here is 10, not 12, so entries 11 and 12 and any row that is not present give an
  // empty code with the flag false.
  k = PagingEntry(k, kPageCodeMemories);
  if (k == 0 || !PageCodePresent(doc, k)) return {};
  return {GetPageCode(doc, k), PageCodeDecode(doc, k)};
}

PageCodeRows ShownPageCodeRows(const RadioDocument& doc) {
  PageCodeRows rows;
  rows.personal_id = PersonalIdText(doc);
  for (int k = 1; k <= kPageCodeMemories; ++k) {
    rows.memories[k - 1] = ViewPageCode(doc, k);
  }
  return rows;
}

// Rows are stored in order and stop at the first refusal, so the rows accepted before it stay
// written in doc.
RowsResult StorePageCodeRows(RadioDocument& doc, const PageCodeRows& rows) {
  RowResult result =
      StorePageCodeRow(doc, kPersonalIdEntry, rows.personal_id, true);
  if (!result.accepted()) return {result.message, kPersonalIdEntry};
  for (int k = 1; k <= kPageCodeMemories; ++k) {
    const PageCodeView& row = rows.memories[k - 1];
    result = StorePageCodeRow(doc, k, row.code, row.decode);
    if (!result.accepted()) return {result.message, k};
  }
  return {};
}

// Rows that are not in use are skipped, which leaves their edit and check box untouched; memory k
// uses edit 200 + k and check box 300 + k.
void DlgProcPageCodes::OnInit(platform::Dialog& dialog) {
  const PageCodeRows rows = ShownPageCodeRows(app_.scratch);
  dialog.SetText(kPersonalIdEdit, rows.personal_id);
  for (int k = 1; k <= kPageCodeMemories; ++k) {
    const PageCodeView& view = rows.memories[k - 1];
    if (view.code.empty()) continue;
    dialog.SetText(kFirstPageCodeEdit + k, view.code);
    dialog.SetChecked(kFirstPageDecodeCheck + k, view.decode);
  }
  dialog.CenterOverOwner();
}

// Each control is read back before anything is stored, and the rows are written straight into
// app_.scratch. A refusal can therefore leave the earlier rows already changed in the scratch
// copy.
bool DlgProcPageCodes::StoreRows(platform::Dialog& dialog) {
  PageCodeRows rows;
  rows.personal_id = dialog.GetText(kPersonalIdEdit);
  for (int k = 1; k <= kPageCodeMemories; ++k) {
    rows.memories[k - 1] = {dialog.GetText(kFirstPageCodeEdit + k),
                            dialog.IsChecked(kFirstPageDecodeCheck + k)};
  }
  const RowsResult result = StorePageCodeRows(app_.scratch, rows);
  if (!result.accepted()) {
    ShowPagingMessage(app_.messages, &dialog, result.message);
    // The row is 12 for the personal ID, whose edit is 101, or a memory number 1..10, whose edit
    // is 200 + row.
    dialog.SetFocus(result.row == kPersonalIdEntry
                        ? kPersonalIdEdit
                        : kFirstPageCodeEdit + result.row);
    return false;
  }
  return true;
}

bool DlgProcPageCodes::OnCommand(platform::Dialog& dialog, int id,
                                 platform::Notification what) {
  // Only clicks are handled. OK closes the dialog only when every row is accepted, so a refused
  // row keeps it open with the focus on that row.
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdOk:
      if (StoreRows(dialog)) dialog.End(platform::kDialogOk);
      return true;
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kPageCodesHelpContext);
      return true;
    default:
      return false;
  }
}

void EditPageCodes(App& app) {
  DlgProcPageCodes procedure(app);
  RunScratchEdit(app, kPageCodesTemplate, procedure);
}

}  // namespace memtrel
