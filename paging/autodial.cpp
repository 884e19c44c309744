// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/autodial.h"

#include <algorithm>
#include <cstdio>

#include "document/codecs.h"
#include "state/edit_runner.h"

namespace memtrel {
namespace {

// This is passed to EncodeAlpha as a name's length; it is twice kAutodialNameBytes.
constexpr int kFieldNibbles = 12;
// The filler fills the positions after the last digit. GetAutodialNumber stops at the count, so it
// never reads them back.
constexpr std::uint8_t kFillerNibble = 0xC;
constexpr std::uint8_t kZeroDigitNibble = 0xA;

// The digit character of each nibble: D is 0x0, the digit 0 is 0xA.
constexpr char kDigitOfNibble[] = "D1234567890EFABC";

// k must already be 1..10. Entry k starts 8(k-1) bytes into the table, e.g. k = 3 starts at 2220 +
// 16 = 2236.
std::uint8_t* NumberEntry(RadioDocument& doc, int k) {
  return doc.data() + kAutodialNumberTableOffset +
         kAutodialNumberBytes * static_cast<std::size_t>(k - 1);
}
const std::uint8_t* NumberEntry(const RadioDocument& doc, int k) {
  return doc.data() + kAutodialNumberTableOffset +
         kAutodialNumberBytes * static_cast<std::size_t>(k - 1);
}
// For k = 10 the name takes bytes 2214..2219, ending just before the number table at 2220.
std::size_t NameOffset(int k) {
  return kAutodialNameTableOffset +
         kAutodialNameBytes * static_cast<std::size_t>(k - 1);
}

// Nibble position p of a number entry: position 0 is the count, digit i
// (from 0) is position i + 1.
int NibbleAt(const std::uint8_t* entry, int p) {
  // Even positions are high nibbles and odd ones low. The count is byte 0's high half, digit 0 its
  // low half and digit 1 byte 1's high half, so 8 bytes hold the count plus 15 digits.
  return p % 2 == 0 ? entry[p / 2] >> 4 : entry[p / 2] & 0x0F;
}
void SetNibbleAt(std::uint8_t* entry, int p, int nibble) {
  std::uint8_t& byte = entry[p / 2];
  // The other half of the byte is kept. Only the odd branch masks nibble, so an even position
  // needs a nibble of 0..15.
  byte = p % 2 == 0
             ? static_cast<std::uint8_t>((byte & 0x0F) | (nibble << 4))
             : static_cast<std::uint8_t>((byte & 0xF0) | (nibble & 0x0F));
}

void Replace(std::string& text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
}

}  // namespace

bool AutodialNumberPresent(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kAutodialMemories);
  // PagingEntry's 0 marks a k outside the memories, which then reads as absent.
  return k != 0 && MapBit(doc, kAutodialNumberPresentMapOffset, k);
}

void SetAutodialNumberPresent(RadioDocument& doc, int k, bool on) {
  k = PagingEntry(k, kAutodialMemories);
  if (k != 0) SetMapBit(doc, kAutodialNumberPresentMapOffset, k, on);
}

bool AutodialNamePresent(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kAutodialMemories);
  return k != 0 && MapBit(doc, kAutodialNamePresentMapOffset, k);
}

void SetAutodialNamePresent(RadioDocument& doc, int k, bool on) {
  k = PagingEntry(k, kAutodialMemories);
  if (k != 0) SetMapBit(doc, kAutodialNamePresentMapOffset, k, on);
}

int DialDigitNibble(char digit) {
  // The first match wins. 'D' gives 0, '0' gives 0xA and '*' gives -1, so callers upper-case and
  // map * and # to E and F first.
  for (int nibble = 0; nibble < 16; ++nibble) {
    if (kDigitOfNibble[nibble] == digit) return nibble;
  }
  return -1;
}

// The mask keeps any int inside the 16 characters, so the string's closing NUL is never returned.
char DialNibbleDigit(int nibble) { return kDigitOfNibble[nibble & 0x0F]; }

std::string GetAutodialNumber(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kAutodialMemories);
  if (k == 0) return {};
  const std::uint8_t* entry = NumberEntry(doc, k);
  // The count is one nibble, at most 15, so the digits read stay inside the 8-byte entry.
  const int count = NibbleAt(entry, 0);
  std::string digits;
  for (int i = 0; i < count; ++i) {
    digits += DialNibbleDigit(NibbleAt(entry, i + 1));
  }
  return digits;
}

void PutAutodialNumber(RadioDocument& doc, int k, std::string_view digits) {
  k = PagingEntry(k, kAutodialMemories);
  if (k == 0) return;
  std::uint8_t* entry = NumberEntry(doc, k);
  // Digits past the 15th are dropped, so the count fits its nibble.
  const int count = static_cast<int>(std::min(digits.size(), kMaxDialDigits));
  SetNibbleAt(entry, 0, count);
  // All 15 positions are written, so the digits of a longer earlier number become filler.
  for (int i = 0; i < static_cast<int>(kMaxDialDigits); ++i) {
    int nibble = kFillerNibble;
    if (i < count) {
      nibble = DialDigitNibble(digits[static_cast<std::size_t>(i)]);
      // For example, "12?" is stored as count 3 with nibbles 1, 2 and 0xA.
      if (nibble < 0) nibble = kZeroDigitNibble;
    }
    SetNibbleAt(entry, i + 1, nibble);
  }
}

std::string GetAutodialName(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kAutodialMemories);
  if (k == 0) return {};
  AlphaText text;
  DecodeAlpha(text, doc.data() + NameOffset(k));
  return std::string(text.data());
}

void PutAutodialName(RadioDocument& doc, int k, std::string_view name) {
  k = PagingEntry(k, kAutodialMemories);
  if (k == 0) return;
  EncodeAlpha(doc.data() + NameOffset(k), AlphaInput(name), kFieldNibbles);
}

// For example, "5551234" becomes "555-1234" and "15551234567" becomes "1-555-123-4567"; the 14
// characters fit the buffer. Letters are formatted too.
std::string FormatDialNumber(std::string_view digits) {
  char text[32];
  if (digits.size() == 7) {
    std::snprintf(text, sizeof text, "%.3s-%.4s", digits.data(),
                  digits.data() + 3);
    return text;
  }
  if (digits.size() == 11) {
    std::snprintf(text, sizeof text, "%.1s-%.3s-%.3s-%.4s", digits.data(),
                  digits.data() + 1, digits.data() + 4, digits.data() + 7);
    return text;
  }
  return std::string(digits);
}

std::string StripDialNumber(std::string_view text) {
  std::string stripped;
  for (char c : text) {
    if (c != ' ' && c != '-') stripped += c;
  }
  return stripped;
}

void StarHashToEF(std::string& text) {
  Replace(text, '*', 'E');
  Replace(text, '#', 'F');
}

void EFToStarHash(std::string& text) {
  Replace(text, 'E', '*');
  Replace(text, 'F', '#');
}

RowResult StoreAutodialRow(RadioDocument& doc, int k, std::string_view name,
                           std::string_view number) {
  k = PagingEntry(k, kAutodialMemories);
  if (k == 0) return {PagingMessage::kNoSuchEntry, false};
  // Separators go first, so "555-1234" counts as 7 digits.
  std::string digits = StripDialNumber(number);
  // a..f are typed hex digits; any other letter is refused below either way.
  digits = ToUpperAscii(digits);
  StarHashToEF(digits);
  // This is tested before the digit check, so 16 characters including a bad one report
  // kTooManyDigits.
  if (CountUtf8Characters(digits) > kMaxDialDigits) {
    return {PagingMessage::kTooManyDigits, false};
  }
  for (char c : digits) {
    if (DialDigitNibble(c) < 0) return {PagingMessage::kInvalidDigit, false};
  }
  // The name is cut to six characters before comparing, so "HOMEBASE" over a stored "HOMEBA"
  // counts as unchanged.
  std::string label(FirstUtf8Characters(name, kAutodialNameLength));
  // A name belongs to a number: without one it is dropped.
  if (IsBlank(label) || digits.empty()) label.clear();

  // No number stored means a change only when digits are typed. A cleared or different number is a
  // change. With the same number, a stored name changes when cleared or different, and a missing
  // one when a label is typed; e.g. same number plus "HOME" where none was is a change.
  bool changes;
  if (!AutodialNumberPresent(doc, k)) {
    changes = !digits.empty();
  } else if (digits.empty() || GetAutodialNumber(doc, k) != digits) {
    changes = true;
  } else if (AutodialNamePresent(doc, k)) {
    changes = label.empty() || GetAutodialName(doc, k) != label;
  } else {
    changes = !label.empty();
  }
  // An unchanged row is accepted without touching any byte.
  if (!changes) return {};
  // The copy lets the result say whether any byte really differs after number, name and both map
  // bits are rewritten.
  const RadioDocument before = doc;
  PutAutodialNumber(doc, k, digits);
  SetAutodialNumberPresent(doc, k, !digits.empty());
  PutAutodialName(doc, k, label);
  SetAutodialNamePresent(doc, k, !label.empty());
  return {PagingMessage::kNone, doc != before};
}

AutodialView ViewAutodial(const RadioDocument& doc, int k, bool use_star_hash) {
  // An absent number gives both fields empty, even when the name's bit is set.
  if (!AutodialNumberPresent(doc, k)) return {};
  AutodialView view;
  view.number = FormatDialNumber(GetAutodialNumber(doc, k));
  // The swap comes after formatting, so dashes sit the same either way.
  if (use_star_hash) EFToStarHash(view.number);
  if (AutodialNamePresent(doc, k)) view.name = GetAutodialName(doc, k);
  return view;
}

AutodialRows ShownAutodialRows(const RadioDocument& doc, bool use_star_hash) {
  AutodialRows rows;
  for (int k = 1; k <= kAutodialMemories; ++k) {
    rows[k - 1] = ViewAutodial(doc, k, use_star_hash);
  }
  return rows;
}

RowsResult StoreAutodialRows(RadioDocument& doc, const AutodialRows& rows) {
  for (int k = 1; k <= kAutodialMemories; ++k) {
    const RowResult result =
        StoreAutodialRow(doc, k, rows[k - 1].name, rows[k - 1].number);
    // It stops at the first refused memory, and the memories before it stay stored in doc.
    if (!result.accepted()) return {result.message, k};
  }
  return {};
}

void DlgProcAutoDial::OnInit(platform::Dialog& dialog) {
  const AutodialRows rows = ShownAutodialRows(app_.scratch, app_.use_star_hash);
  for (int k = 1; k <= kAutodialMemories; ++k) {
    const AutodialView& view = rows[k - 1];
    // A name is only filled beside a shown number, as ViewAutodial gives.
    if (!view.number.empty()) {
      dialog.SetText(kFirstAutodialNumberEdit + k, view.number);
      if (!view.name.empty()) {
        dialog.SetText(kFirstAutodialNameEdit + k, view.name);
      }
    }
    // Twenty characters leave room for separators, e.g. 11 digits formatted take 14.
    dialog.SetTextLimit(kFirstAutodialNumberEdit + k, kAutodialNumberEditLimit);
    dialog.SetTextLimit(kFirstAutodialNameEdit + k,
                        static_cast<int>(kAutodialNameLength));
  }
  dialog.SetChecked(kUseStarHashCheck, app_.use_star_hash);
  dialog.CenterOverOwner();
}

bool DlgProcAutoDial::OnCommand(platform::Dialog& dialog, int id,
                                platform::Notification what) {
  // This is handled before the kClicked test, so any notification from the box runs it.
  if (id == kUseStarHashCheck) {
    // The choice holds for the rest of the run, even if the dialog is then
    // cancelled; the numbers on screen follow it at once.
    app_.use_star_hash = dialog.IsChecked(kUseStarHashCheck);
    for (int k = 1; k <= kAutodialMemories; ++k) {
      const int edit = kFirstAutodialNumberEdit + k;
      // The boxes' current text is converted, so numbers typed but not yet stored keep their
      // digits.
      std::string text = dialog.GetText(edit);
      if (app_.use_star_hash) {
        EFToStarHash(text);
      } else {
        StarHashToEF(text);
      }
      dialog.SetText(edit, text);
    }
    return true;
  }
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdOk: {
      AutodialRows rows;
      for (int k = 1; k <= kAutodialMemories; ++k) {
        rows[k - 1] = {dialog.GetText(kFirstAutodialNameEdit + k),
                       dialog.GetText(kFirstAutodialNumberEdit + k)};
      }
      // The store goes into scratch. On a refusal the dialog stays open with focus on that memory,
      // since row is the memory number.
      const RowsResult result = StoreAutodialRows(app_.scratch, rows);
      if (!result.accepted()) {
        ShowPagingMessage(app_.messages, &dialog, result.message);
        dialog.SetFocus(kFirstAutodialNumberEdit + result.row);
        return true;
      }
      dialog.End(platform::kDialogOk);
      return true;
    }
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kAutoDialHelpContext);
      return true;
    default:
      return false;
  }
}

void EditAutodial(App& app) {
  DlgProcAutoDial procedure(app);
  // The procedure lives on this frame, so RunScratchEdit has to finish with it before it returns.
  RunScratchEdit(app, kAutoDialTemplate, procedure);
}

}  // namespace memtrel
