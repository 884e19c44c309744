#include "editing/channel_list.h"

#include <algorithm>
#include <cstdio>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/text.h"

namespace memtrel {

namespace {

constexpr int kBandEdgeChannels = 4;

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

std::string_view ToneMarker(const std::uint8_t* record) {
  const bool encode = IsToneEncoded(record);
  const bool decode = IsToneDecoded(record);
  if (encode && decode) return "ED";
  if (decode) return "D";
  if (encode) return "E";
  return "";
}

}  // namespace

std::string FormatChannelListLine(const RadioDocument& doc, int k) {
  std::string label = GetChannelLabel(doc, k);
  if (label.empty() || !IsChannelProgrammed(doc, k)) return label;
  const std::uint8_t* record = GetChannelRecord(doc, k);
  const std::int32_t rx = GetReceiveKhz(record);
  std::string alpha;
  if (IsAlphaNumericMode(doc) && HasRadioAlpha(doc, k)) {
    AlphaText text{};
    DecodeAlpha(text, record + kChannelRecordSize);
    alpha = text.data();
  }
  const std::string frequency = FormatFrequency(rx);
  std::string line = std::move(label);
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

int LastOrdinaryChannel(const RadioDocument& doc) {
  return GetChannelCount(doc) - kBandEdgeChannels;
}

bool MoveChannelUp(RadioDocument& doc, int k) {
  if (k < 2 || k > GetChannelCount(doc)) return false;
  SwapChannels(doc, k - 1, k);
  return true;
}

bool MoveChannelDown(RadioDocument& doc, int k) {
  if (k < 1 || k > GetChannelCount(doc) - 1) return false;
  SwapChannels(doc, k, k + 1);
  return true;
}

bool ClearListChannel(RadioDocument& doc, int k) {
  if (k < 1 || k > GetChannelCount(doc)) return false;
  ClearChannel(doc, k);
  return true;
}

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
  for (int i = last; i >= k + 1; --i) CopyChannel(doc, i, i - 1);
  ClearChannel(doc, k);
  return true;
}

std::string InsertBlankQuestion(const RadioDocument& doc, int k) {
  const int last = LastOrdinaryChannel(doc);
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
  if (IsAlphaNumericMode(before) != IsAlphaNumericMode(after)) {
    return std::string(fallback);
  }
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
