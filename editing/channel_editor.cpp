// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/channel_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "document/codecs.h"
#include "document/text.h"
#include "editing/channel_list.h"
#include "editing/text_helpers.h"

namespace memtrel {

namespace {

constexpr std::int32_t kLowestFrequencyKhz = 60000;
constexpr std::int32_t kHighestFrequencyKhz = 999995;
constexpr std::int32_t kHighestTransmitKhz = 999999;

// The bits of byte 8 and 9 a stored record keeps.
constexpr std::uint8_t kOffsetBits =
    kOffsetMinusBit | kOffsetPlusBit | kOffsetTxFrequencyBit;

// Takes the high four bits of the byte after kTuneStepWordOffset, so a byte of 0x35 gives index 3;
// ApplyEditorValues copies this document-wide value into every record it stores.
int TuneStepIndex(const RadioDocument& doc) {
  return (doc.bytes[kTuneStepWordOffset + 1] >> 4) & 0x0F;
}

}  // namespace

// Text that is empty or holds only spaces and tabs reads as kEmpty. The comma is swapped for a
// point on a copy, so "146,52" parses like "146.52". Any text ParseWholeFrequency will not take
// whole becomes kUnreadable with khz 0.
FrequencyEntry ReadFrequencyEntry(std::string_view text) {
  if (text.find_first_not_of(" \t") == std::string_view::npos) return {};
  std::string pointed(text);
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  if (const std::optional<std::int32_t> khz = ParseWholeFrequency(pointed)) {
    return {FrequencyEntryKind::kFrequency, *khz};
  }
  return {FrequencyEntryKind::kUnreadable, 0};
}

// Returns 0 for blank text, for unreadable text and for a typed "0" alike. EditRecord and the
// dialog therefore treat 0 as "no frequency".
std::int32_t FrequencyEntryKhz(std::string_view text) {
  return ReadFrequencyEntry(text).khz;
}

// The absolute range is checked first, so allow_any_frequency still refuses 50000 kHz. Only the
// model band is skipped by it.
bool PassesFrequencyTest(std::int32_t khz, const FrequencyRules& rules) {
  if (khz < kLowestFrequencyKhz || khz > kHighestFrequencyKhz) return false;
  if (rules.allow_any_frequency) return true;
  const ModelTexts& texts = TextsFor(rules.model);
  return khz >= texts.band_low_khz && khz <= texts.band_high_khz;
}

std::string FormatFrequencyOrEmpty(std::int32_t khz) {
  return khz == 0 ? std::string() : FormatFrequency(khz);
}

// For example, rx 146940 with kMinus and an offset of 600 gives 146340. rx 500 with kMinus and an
// offset of 600 gives -100, which falls back to rx. A typed_tx of 0 lies inside the range and is
// returned as 0.
std::int32_t WorkOutTransmit(std::int32_t rx, std::int32_t typed_tx,
                             OffsetKind kind, std::int32_t offset_khz) {
  std::int32_t tx = rx;
  switch (kind) {
    case OffsetKind::kMinus:
      tx = rx - offset_khz;
      break;
    case OffsetKind::kPlus:
      tx = rx + offset_khz;
      break;
    case OffsetKind::kTxFrequency:
      tx = typed_tx;
      break;
    case OffsetKind::kSimplex:
      break;
  }
  if (tx < 0 || tx > kHighestTransmitKhz) tx = rx;
  return tx;
}

// The table holds tenths of a hertz; FormatToneTenths turns them into the text the tone list
// shows.
std::string FormatToneHz(int index) {
  if (index < 0 || index >= kToneCount) return {};
  return FormatToneTenths(kCtcssToneTable[index]);
}

// Works in tenths of a hertz. "88.5" splits into "88" and "5", giving 880 + 5 = 885, and "100"
// gives 1000. A second point, as in "88.5.0", leaves a non-digit in the decimals and is refused.
int FindToneByHzText(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos
                                        ? std::string_view()
                                        : text.substr(point + 1);
  const auto all_digits = [](std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  // Four digits before the point are more than any tone; the limit keeps the
  // sum below from overflowing.
  if (whole.empty() || whole.size() > 4 || !all_digits(whole) ||
      !all_digits(decimals)) {
    return -1;
  }
  // "88." is refused, and so is ".5", because the whole part is empty.
  if (point != std::string_view::npos && decimals.empty()) return -1;
  int tenths = 0;
  // At most four digits, so the largest value, 9999 * 10 + 9 = 99999, fits easily in an int.
  for (char c : whole) tenths = tenths * 10 + (c - '0');
  tenths *= 10;
  if (!decimals.empty()) tenths += decimals[0] - '0';
  // Further decimals must be zeros: 88.55 is no tone, 88.50 is 88.5.
  if (decimals.size() > 1 &&
      decimals.substr(1).find_first_not_of('0') != std::string_view::npos) {
    return -1;
  }
  // Looks up the tone whose tenths match exactly; it gives -1 when no tone of the table has them.
  return FindToneIndex(tenths);
}

// 0 and the negative values name the call channel and the VFOs.
bool IsMemoryTarget(int p) { return p >= 1; }

// Anything below kEditVfoB is refused. The call channel and both VFOs are always editable, and a
// memory channel only when IsValidChannel accepts it.
bool IsEditableTarget(const RadioDocument& doc, int p) {
  if (p < kEditVfoB) return false;
  if (IsMemoryTarget(p)) return IsValidChannel(doc, p);
  return true;
}

// Returns a pointer into doc's own bytes, so writes through it change the document directly.
std::uint8_t* EditTargetRecord(RadioDocument& doc, int p) {
  if (!IsEditableTarget(doc, p)) return nullptr;
  switch (p) {
    case kEditCallChannel:
      return doc.data() + kCallChannelOffset;
    case kEditVfoA:
      return doc.data() + kVfoAOffset;
    case kEditVfoB:
      return doc.data() + kVfoBOffset;
    default:
      return GetChannelRecord(doc, p);
  }
}

std::string EditorCaption(const RadioDocument& doc, int p) {
  switch (p) {
    case kEditCallChannel:
      return "Edit Call Channel";
    case kEditVfoA:
      return "Edit VFO A";
    case kEditVfoB:
      return "Edit VFO B";
    default:
      return "Edit Memory Channel " + GetChannelLabel(doc, p);
  }
}

// An unprogrammed memory channel returns before its record is read. All its text boxes stay empty,
// and a last_tone_index outside the table falls back to tone 0.
std::optional<EditorValues> ReadEditorValues(const RadioDocument& doc, int p,
                                             int last_tone_index) {
  if (!IsEditableTarget(doc, p)) return std::nullopt;
  EditorValues values;
  if (IsMemoryTarget(p) && !IsChannelProgrammed(doc, p)) {
    values.tone_index = last_tone_index >= 0 && last_tone_index < kToneCount
                            ? last_tone_index
                            : 0;
    return values;
  }
  // The record lies inside doc; the const_cast only finds it.
  const std::uint8_t* record =
      EditTargetRecord(const_cast<RadioDocument&>(doc), p);
  const std::int32_t rx = GetReceiveKhz(record);
  const OffsetKind kind = GetOffsetKind(record);
  // The stored transmit bytes matter only for kTxFrequency. For simplex the box shows rx, and for
  // minus or plus it shows rx shifted by the repeater offset.
  const std::int32_t tx = WorkOutTransmit(rx, GetStoredTransmitKhz(record),
                                          kind, GetRepeaterOffsetKhz(doc));
  values.receive = FormatFrequency(rx);
  values.transmit = FormatFrequency(tx);
  const int tone = GetToneIndex(record);
  // An index beyond the table shows tone 0 rather than no selection.
  values.tone_index = tone < kToneCount ? tone : 0;
  values.encode = IsToneEncoded(record);
  values.decode = IsToneDecoded(record);
  values.offset = kind;
  values.page = GetPageMode(record);
  if (IsMemoryTarget(p)) {
    // The editor's skip and mask boxes are the inverses of the scanned and visible bits.
    values.skip = !IsChannelScanned(doc, p);
    values.mask = !IsChannelVisible(doc, p);
    // With the radio alpha flag set, the text is decoded from the bytes that follow the record;
    // otherwise the file's own alpha text is used.
    if (HasRadioAlpha(doc, p)) {
      AlphaText text{};
      DecodeAlpha(text, record + kChannelRecordSize);
      values.alpha = text.data();
    } else {
      values.alpha = GetChannelAlphaText(doc, p);
    }
    values.comment = GetChannelComment(doc, p);
  }
  return values;
}

// Returns true only when the receive box was empty on opening, is still empty, and something else
// differs. Emptying a filled box is a deliberate clear, so that case returns false.
bool EditorChangesLost(const EditorValues& opened, const EditorValues& values) {
  const auto empty = [](const std::string& text) {
    return ReadFrequencyEntry(text).kind == FrequencyEntryKind::kEmpty;
  };
  return empty(opened.receive) && empty(values.receive) && values != opened;
}

EditorOutcome ApplyEditorValues(RadioDocument& doc, int p,
                                const EditorValues& values,
                                const FrequencyRules& rules) {
  EditorOutcome outcome;
  std::uint8_t* target = EditTargetRecord(doc, p);
  // Refused is left false here: there is no record, which is different from a bad frequency.
  if (target == nullptr) {
    outcome.result = kEditCancelled;
    return outcome;
  }
  const bool memory = IsMemoryTarget(p);

  // 1. The receive frequency; an empty field clears a memory channel, and
  // a text the reader cannot read whole is refused like one outside the
  // band.
  const FrequencyEntry receive = ReadFrequencyEntry(values.receive);
  const std::int32_t rx = receive.khz;
  // Three cases are refused: an unreadable text, a readable 0, and an empty box on a VFO or the
  // call channel. Only an empty box on a memory channel clears it.
  if (receive.kind != FrequencyEntryKind::kFrequency ||
      !PassesFrequencyTest(rx, rules)) {
    if (memory && receive.kind == FrequencyEntryKind::kEmpty) {
      if (IsChannelProgrammed(doc, p)) {
        ClearChannel(doc, p);
        outcome.result = kEditChanged;
      } else {
        outcome.result = kEditUnchanged;
      }
      return outcome;
    }
    outcome.result = kEditCancelled;
    outcome.refused = true;
    return outcome;
  }

  // 2. The channel's own bits.
  bool changed = false;
  if (memory) {
    // The old bits are compared before the setters overwrite them. A channel that was unprogrammed
    // always counts as changed.
    changed = !IsChannelProgrammed(doc, p) ||
              values.skip != !IsChannelScanned(doc, p) ||
              values.mask != !IsChannelVisible(doc, p);
    SetChannelProgrammed(doc, p, true);
    SetChannelScanned(doc, p, !values.skip);
    SetChannelVisible(doc, p, !values.mask);
  }

  // 3..5. Frequencies and the offset kind.
  std::uint8_t record[kChannelRecordSize];
  // The record is rebuilt in a local copy, so it can be compared with the stored one before
  // anything is written.
  std::copy(target, target + kChannelRecordSize, record);
  PackBcd(record + 2, rx, 6);
  // Clears all the offset bits before one is set, so at most one offset kind stays marked.
  record[8] &= static_cast<std::uint8_t>(~kOffsetBits);
  const std::int32_t offset = GetRepeaterOffsetKhz(doc);
  std::int32_t tx = rx;
  switch (values.offset) {
    case OffsetKind::kMinus:
      record[8] |= kOffsetMinusBit;
      tx = rx - offset;
      break;
    case OffsetKind::kPlus:
      record[8] |= kOffsetPlusBit;
      tx = rx + offset;
      break;
    case OffsetKind::kTxFrequency:
      record[8] |= kOffsetTxFrequencyBit;
      tx = FrequencyEntryKhz(values.transmit);
      // A typed transmit frequency that is unreadable or outside the band becomes rx, and rx is
      // what gets packed at byte 5.
      if (!PassesFrequencyTest(tx, rules)) tx = rx;
      PackBcd(record + 5, tx, 6);
      break;
    case OffsetKind::kSimplex:
      break;
  }
  // A minus or plus result outside the band also falls back to rx, while the offset bit set above
  // stays.
  if (!PassesFrequencyTest(tx, rules)) tx = rx;

  // 6. Offsets the radios cannot work with only warn.
  outcome.offset_warning = std::abs(rx - tx) > kMaxSupportedOffsetKhz;

  // 7..9. Page mode, tone and tune step.
  SetPageMode(record, values.page);
  // A tone_index of -1 (no selection) or one past the table keeps the record's stored tone.
  if (values.tone_index >= 0 && values.tone_index < kToneCount) {
    record[0] = static_cast<std::uint8_t>((record[0] & ~kToneIndexBits) |
                                          values.tone_index);
  }
  // Byte 0 is rebuilt from only the tone index and the encode and decode bits; any other bits of
  // it are dropped.
  record[0] = static_cast<std::uint8_t>((record[0] & kToneIndexBits) |
                                        (values.encode ? kToneEncodeBit : 0) |
                                        (values.decode ? kToneDecodeBit : 0));
  // The index goes into both halves of the byte: index 2 gives 0x22.
  record[1] = static_cast<std::uint8_t>(TuneStepIndex(doc) * 0x11);

  // 10. Store the record only when it differs; the transmit bytes then take
  // the worked-out transmit frequency.
  if (!std::equal(record, record + kChannelRecordSize, target)) {
    changed = true;
    PackBcd(record + 5, tx, 6);
    record[8] &= kOffsetBits;
    record[9] &= kPageModeBits;
    std::copy(record, record + kChannelRecordSize, target);
  }

  // 11. Alpha text and comment of a memory channel.
  if (memory) {
    // The text is upper-cased and passed through the alpha table. A text of blanks is stored as no
    // text at all.
    std::string alpha = ToUpperAscii(AlphaTableText(values.alpha));
    if (IsBlank(alpha)) alpha.clear();
    if (alpha != GetChannelAlphaText(doc, p)) {
      SetChannelAlphaText(doc, p, alpha);
      changed = true;
    }
    // In alphanumeric mode the radio's copy after the record is rewritten and its flag set
    // whenever the text is non-empty. This rewrite does not count as a change.
    if (IsAlphaNumericMode(doc)) {
      SetRadioAlpha(doc, p, !alpha.empty());
      EncodeAlpha(target + kChannelRecordSize, alpha, 14);
    }
    // The comment is cut to kCommentTextLimit. EditRecord spots that cut by comparing the stored
    // comment with the one it asked for.
    const std::string comment =
        AsWindows1252Field(values.comment, kCommentTextLimit);
    if (comment != GetChannelComment(doc, p)) {
      SetChannelComment(doc, p, comment);
      changed = true;
    }
  }

  // 12.
  outcome.tone_index = GetToneIndex(record);
  outcome.result = changed ? kEditChanged : kEditUnchanged;
  return outcome;
}

RecordEditOutcome EditRecord(RadioDocument& doc, int p,
                             const RecordChanges& changes,
                             const FrequencyRules& rules) {
  RecordEditOutcome outcome;
  // Tone 0 is preselected for an empty channel, since no editor history exists here.
  const std::optional<EditorValues> opened = ReadEditorValues(doc, p, 0);
  if (!opened) {
    outcome.refusal = RecordEditRefusal::kInvalidReceive;
    return outcome;
  }
  // The file holds the alpha text and the comment in Windows-1252: a
  // character it cannot hold is refused, never stored as something else.
  if (changes.alpha) {
    outcome.why = Windows1252Refusal(*changes.alpha);
    if (!outcome.why.empty()) {
      outcome.refusal = RecordEditRefusal::kAlphaNotWindows1252;
      return outcome;
    }
  }
  if (changes.comment) {
    outcome.why = Windows1252Refusal(*changes.comment);
    if (!outcome.why.empty()) {
      outcome.refusal = RecordEditRefusal::kCommentNotWindows1252;
      return outcome;
    }
  }

  // Zero is no frequency of any band: only clear empties a channel.
  if (changes.receive && FrequencyEntryKhz(*changes.receive) == 0) {
    outcome.refusal = RecordEditRefusal::kInvalidReceive;
    return outcome;
  }

  EditorValues values = *opened;
  if (changes.receive) values.receive = *changes.receive;
  // A given transmit frequency implies kTxFrequency, but an offset given as well is applied
  // afterwards and wins.
  if (changes.transmit) {
    values.offset = OffsetKind::kTxFrequency;
    values.transmit = *changes.transmit;
  }
  if (changes.offset) values.offset = *changes.offset;
  if (changes.tone_index) values.tone_index = *changes.tone_index;
  if (changes.encode) values.encode = *changes.encode;
  if (changes.decode) values.decode = *changes.decode;
  if (changes.page) values.page = *changes.page;
  if (changes.skip) values.skip = *changes.skip;
  if (changes.mask) values.mask = *changes.mask;
  if (changes.alpha) values.alpha = *changes.alpha;
  if (changes.comment) values.comment = *changes.comment;
  // An emptied receive box clears a memory channel; the editor refuses it for
  // a VFO or the call channel.
  if (changes.clear) values.receive.clear();

  // An empty channel takes changes only together with its receive
  // frequency: in the editor its empty receive box would clear it again.
  if (EditorChangesLost(*opened, values)) {
    outcome.refusal = RecordEditRefusal::kInvalidReceive;
    return outcome;
  }
  // The editor would quietly send out rx in place of an out-of-band transmit frequency; here it is
  // refused.
  if (changes.transmit &&
      !PassesFrequencyTest(FrequencyEntryKhz(values.transmit), rules)) {
    outcome.refusal = RecordEditRefusal::kInvalidTransmit;
    return outcome;
  }
  // The whole document is kept, because ApplyEditorValues may already have set channel bits, the
  // alpha text and the comment before a refusal is found.
  const RadioDocument before = doc;
  const EditorOutcome applied = ApplyEditorValues(doc, p, values, rules);
  if (applied.refused) {
    outcome.refusal = RecordEditRefusal::kInvalidReceive;
  } else if (changes.comment && IsMemoryTarget(p) &&
             GetChannelComment(doc, p) != values.comment) {
    outcome.refusal = RecordEditRefusal::kCommentTooLong;
  } else if (IsMemoryTarget(p) && !ChannelListCanClose(doc)) {
    // A memory channel is edited from the channel list, whose OK keeps
    // channel 1 programmed whatever the file held; a VFO or the call channel
    // is edited from the Memory menu, without the list.
    outcome.refusal = RecordEditRefusal::kChannelOneRequired;
  }
  if (outcome.refusal != RecordEditRefusal::kNone) {
    doc = before;
    return outcome;
  }
  outcome.offset_warning = applied.offset_warning;
  return outcome;
}

}  // namespace memtrel
