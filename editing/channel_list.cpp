// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/channel_list.h"

#include <algorithm>
#include <cstdio>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/text.h"
#include "editing/channel_editor.h"

namespace memtrel {

namespace {

// The list ends in this many band-edge channels. LastOrdinaryChannel subtracts them from the
// count, so delete, insert and range operations stop short of them.
constexpr int kBandEdgeChannels = 4;

// This marker is appended right after the frequency in the same column, so a minus offset reads
// "147.300-". Simplex adds nothing and leaves the frequency bare.
std::string_view OffsetMarker(OffsetKind kind) {
  switch (kind) {
    case OffsetKind::kMinus:
      return "-";
    case OffsetKind::kPlus:
      return "+";
    case OffsetKind::kTxFrequency:
      return kSeparateTxMarker;
    case OffsetKind::kSimplex:
      break;
  }
  return "";
}

// The page column's marker comes from GetPageMode. kNone falls through to "", which leaves the
// column empty, but the caller still writes its tab, so later columns stay aligned.
std::string_view PageMarker(const std::uint8_t* record) {
  switch (GetPageMode(record)) {
    case PageMode::kPage:
      return "P";
    case PageMode::kTriggerPage:
      return "TP";
    case PageMode::kCode:
      return "C";
    case PageMode::kNone:
      break;
  }
  return "";
}

// Both flags give "ED", decode alone gives "D", encode alone gives "E", and neither gives "".
std::string_view ToneMarker(const std::uint8_t* record) {
  const bool encode = IsToneEncoded(record);
  const bool decode = IsToneDecoded(record);
  if (encode && decode) return "ED";
  if (decode) return "D";
  if (encode) return "E";
  return "";
}

// The list line's markers in words.
std::string_view OffsetWords(OffsetKind kind) {
  // A separate transmit frequency returns "" here because FormatChannelSpokenLine words that case
  // itself with the actual transmit frequency. Simplex also adds nothing.
  switch (kind) {
    case OffsetKind::kMinus:
      return "minus offset";
    case OffsetKind::kPlus:
      return "plus offset";
    case OffsetKind::kTxFrequency:
    case OffsetKind::kSimplex:
      break;
  }
  return "";
}

// Reads the page mode straight from bits 4 and 5 of byte 9 of the record. Value 0 reaches the
// default and gives "", which add() then skips.
std::string_view PageWords(const std::uint8_t* record) {
  switch ((record[9] >> 4) & 0x03) {
    case 1:
      return "page";
    case 2:
      return "trigger page";
    case 3:
      return "code";
    default:
      return "";
  }
}

// Reads the tone flags straight from byte 0: bit 6 for encode and bit 7 for decode. The pairing is
// the same as ToneMarker, but in words.
std::string_view ToneWords(const std::uint8_t* record) {
  const bool encode = (record[0] & 0x40) != 0;
  const bool decode = (record[0] & 0x80) != 0;
  if (encode && decode) return "encode and decode";
  if (decode) return "decode";
  if (encode) return "encode";
  return "";
}

// The radio alpha text the list line shows, or "".
std::string ListAlpha(const RadioDocument& doc, int k,
                      const std::uint8_t* record) {
  // Alpha text is shown only in A/N mode and only for a channel whose radio alpha is set. The
  // encoded alpha bytes sit right after the channel record, kChannelRecordSize bytes further on.
  // DecodeAlpha fills a fixed AlphaText, whose data() is read as a C string.
  if (!IsAlphaNumericMode(doc) || !HasRadioAlpha(doc, k)) return {};
  AlphaText text{};
  DecodeAlpha(text, record + kChannelRecordSize);
  return text.data();
}

}  // namespace

// Builds "Channel <label>: ", followed by either "empty" or the receive frequency and
// comma-separated parts. A channel with no label yields "".
std::string FormatChannelSpokenLine(const RadioDocument& doc, int k) {
  const std::string label = GetChannelLabel(doc, k);
  if (label.empty()) return {};
  std::string words = "Channel " + label + ": ";
  if (!IsChannelProgrammed(doc, k)) return words + "empty";
  const std::uint8_t* record = GetChannelRecord(doc, k);
  words += FormatFrequency(GetReceiveKhz(record));
  words += " MHz";
  // Empty parts are dropped, so a missing marker never leaves a stray ", ".
  const auto add = [&words](std::string_view part) {
    if (part.empty()) return;
    words += ", ";
    words += part;
  };
  const OffsetKind offset = GetOffsetKind(record);
  // A separate transmit frequency is spoken as the frequency GetTransmitKhz gives, not as a
  // marker.
  if (offset == OffsetKind::kTxFrequency) {
    add("transmit " + FormatFrequency(GetTransmitKhz(doc, record)) + " MHz");
  } else {
    add(OffsetWords(offset));
  }
  add(PageWords(record));
  const std::string_view tone = ToneWords(record);
  if (!tone.empty()) {
    // When FormatToneHz gives "", the part reads "tone encode" with no Hz figure. Otherwise it
    // reads, for example, "tone 100.0 encode".
    const std::string hz = FormatToneHz(GetToneIndex(record));
    add("tone " + (hz.empty() ? std::string() : hz + " ") + std::string(tone));
  }
  if (!IsChannelScanned(doc, k)) add("skipped");
  if (!IsChannelVisible(doc, k)) add("masked");
  const std::string alpha = ListAlpha(doc, k, record);
  if (!alpha.empty()) add("name " + alpha);
  return words;
}

// A programmed channel always yields seven tab-separated fields, even when markers are empty, so
// the columns line up with the dialog's tab stops. An unprogrammed or unknown channel returns its
// label alone.
std::string FormatChannelListLine(const RadioDocument& doc, int k) {
  std::string label = GetChannelLabel(doc, k);
  if (label.empty() || !IsChannelProgrammed(doc, k)) return label;
  const std::uint8_t* record = GetChannelRecord(doc, k);
  const std::int32_t rx = GetReceiveKhz(record);
  const std::string alpha = ListAlpha(doc, k, record);
  const std::string frequency = FormatFrequency(rx);
  std::string line = std::move(label);
  // Reserving space up front keeps the appends below from reallocating the string repeatedly.
  line.reserve(48);
  line += '\t';
  line += frequency;
  line += OffsetMarker(GetOffsetKind(record));
  line += '\t';
  line += PageMarker(record);
  line += '\t';
  line += ToneMarker(record);
  line += '\t';
  if (!IsChannelScanned(doc, k)) line += 'S';
  line += '\t';
  if (!IsChannelVisible(doc, k)) line += 'M';
  line += '\t';
  line += alpha;
  return line;
}

// Four band-edge channels come off the count; a count of 150 gives 146.
int LastOrdinaryChannel(const RadioDocument& doc) {
  return GetChannelCount(doc) - kBandEdgeChannels;
}

bool MoveChannelUp(RadioDocument& doc, int k) {
  // k - 1 must be at least 1, so channel 1 cannot move up. Band-edge channels may move, unlike
  // with delete and insert.
  if (k < 2 || k > GetChannelCount(doc)) return false;
  SwapChannels(doc, k - 1, k);
  return true;
}

bool MoveChannelDown(RadioDocument& doc, int k) {
  // k + 1 must still be a channel, so the last channel cannot move down.
  if (k < 1 || k > GetChannelCount(doc) - 1) return false;
  SwapChannels(doc, k, k + 1);
  return true;
}

bool ClearListChannel(RadioDocument& doc, int k) {
  if (k < 1 || k > GetChannelCount(doc)) return false;
  ClearChannel(doc, k);
  return true;
}

// Copies channel i + 1 into i in ascending order, so each source is read before it is overwritten.
// For example, deleting 5 of 146 copies 6→5 through 146→145, then empties 146.
bool DeleteChannel(RadioDocument& doc, int k) {
  const int last = LastOrdinaryChannel(doc);
  if (k < 1 || k > last) return false;
  for (int i = k; i <= last - 1; ++i) CopyChannel(doc, i, i + 1);
  ClearChannel(doc, last);
  return true;
}

bool InsertBlankChannel(RadioDocument& doc, int k) {
  const int last = LastOrdinaryChannel(doc);
  if (k < 1 || k > last) return false;
  // Copies in descending order from the last ordinary channel down to k + 1, so nothing is
  // overwritten before it is copied. The old last ordinary channel's contents are lost.
  for (int i = last; i >= k + 1; --i) CopyChannel(doc, i, i - 1);
  ClearChannel(doc, k);
  return true;
}

std::string InsertBlankQuestion(const RadioDocument& doc, int k) {
  const int last = LastOrdinaryChannel(doc);
  // Asks only when the last ordinary channel is programmed, since only then does inserting lose
  // data. The text names that channel, for example 146.
  if (k < 1 || k > last || !IsChannelProgrammed(doc, last)) return {};
  char text[96];
  std::snprintf(text, sizeof text,
                "Memory channel %d is active and will be deleted\nProceed?",
                last);
  return text;
}

bool ChannelListCanClose(const RadioDocument& doc) {
  return IsChannelProgrammed(doc, 1);
}

namespace {

// Everything the list shows or stores of channel k.
bool SameChannel(const RadioDocument& a, const RadioDocument& b, int k) {
  const std::uint8_t* record_a = GetChannelRecord(a, k);
  const std::uint8_t* record_b = GetChannelRecord(b, k);
  // In A/N mode the radio's alpha field follows the record.
  const std::size_t size =
      IsAlphaNumericMode(a) ? 2 * kChannelRecordSize : kChannelRecordSize;
  // Compares the raw bytes together with the flags and texts kept outside the record. A change to
  // scan, mask, alpha text or comment alone therefore still counts as a difference.
  return std::equal(record_a, record_a + size, record_b) &&
         IsChannelProgrammed(a, k) == IsChannelProgrammed(b, k) &&
         IsChannelScanned(a, k) == IsChannelScanned(b, k) &&
         IsChannelVisible(a, k) == IsChannelVisible(b, k) &&
         HasRadioAlpha(a, k) == HasRadioAlpha(b, k) &&
         GetChannelAlphaText(a, k) == GetChannelAlphaText(b, k) &&
         GetChannelComment(a, k) == GetChannelComment(b, k);
}

}  // namespace

std::string ChannelChangeName(const RadioDocument& before,
                              const RadioDocument& after,
                              std::string_view fallback) {
  // A switch to or from A/N mode changes the channel layout, so it gets the fallback without any
  // channel being compared.
  if (IsAlphaNumericMode(before) != IsAlphaNumericMode(after)) {
    return std::string(fallback);
  }
  // changed holds the first differing channel. A second difference returns the fallback at once,
  // and no difference leaves 0, which also gives the fallback. The label is taken from the after
  // document.
  int changed = 0;
  for (int k = 1; k <= GetChannelCount(before); ++k) {
    if (SameChannel(before, after, k)) continue;
    if (changed != 0) return std::string(fallback);
    changed = k;
  }
  if (changed == 0) return std::string(fallback);
  return "Edit Memory Channel " + GetChannelLabel(after, changed);
}

}  // namespace memtrel
