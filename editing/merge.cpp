// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/merge.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_data_file.h"
#include "editing/text_helpers.h"
#include "platform/file_save.h"

namespace memtrel {

namespace {

// Keeps every loaded source below 64 KiB, so its offsets fit in the 16 bits kept of each table
// offset.
constexpr std::uint32_t kMaxSourceSize = 65536;  // sizes from here on refused
// Each of the three table entry sizes must lie between 1 and 32767.
constexpr std::uint16_t kMaxEntrySize = 32767;
// Bytes 0 to 11 of a summary entry: the flag byte 0, receive at 2 to 5, transmit at 6 to 9 and the
// tone at 10 and 11.
constexpr std::size_t kSummaryReadSize = 12;  // the fields the merge reads
// Entries longer than the document's own records are cut to the record size when copied.
constexpr std::size_t kMaxAlphaCopy = kAlphaRecordSize;
constexpr std::size_t kMaxCommentCopy = kCommentRecordSize;

// Summary record fields.
constexpr std::uint8_t kInUseBit = 0x01;
// Flag bits of summary byte 0; bits 4 and 5 hold the shift kind.
constexpr std::uint8_t kEncodeBit = 0x02;
constexpr std::uint8_t kDecodeBit = 0x04;
constexpr std::uint8_t kSkippedBit = 0x08;
constexpr int kShiftKindShift = 4;
constexpr std::size_t kSummaryReceiveOffset = 2;
constexpr std::size_t kSummaryTransmitOffset = 6;
constexpr std::size_t kSummaryToneOffset = 10;

// Receive frequencies in 10 Hz units.
constexpr std::uint32_t kAnyLow = 6000000;
// In 10 Hz units the bounds read 60 MHz to 999.995 MHz for any frequency, and 144 to 148 MHz for
// the ham filter.
constexpr std::uint32_t kAnyHigh = 99999500;
constexpr std::uint32_t kHamLow = 14400000;
constexpr std::uint32_t kHamHigh = 14800000;

// Both loads read little-endian values.
std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) |
         (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) |
         (static_cast<std::uint32_t>(p[3]) << 24);
}

// How many entries of a table fit inside length bytes when each entry needs
// need bytes from its start.
int EntriesThatFit(std::size_t length, std::uint32_t offset,
                   std::uint16_t stride, std::size_t need) {
  // With length 1000, offset 100, stride 16 and need 12: (1000 - 100 - 12) / 16 + 1 = 56; entry 56
  // starts at 980 and its 12 bytes end at 992, inside the length.
  if (need == 0 || offset > length || length - offset < need) return 0;
  const std::size_t fit = (length - offset - need) / stride + 1;
  return static_cast<int>(std::min<std::size_t>(fit, 65535));
}

// j counts from 1; anything outside 1 to source.count gives null. The clipped count keeps the
// bytes each caller reads inside source.bytes.
const std::uint8_t* Entry(const MergeSource& source, int j,
                          std::uint32_t offset, std::uint16_t stride) {
  if (j < 1 || j > source.count) return nullptr;
  return source.bytes.data() + offset +
         static_cast<std::size_t>(j - 1) * stride;
}

std::size_t AlphaCopyLength(const MergeSource& source) {
  return std::min<std::size_t>(source.alpha_size, kMaxAlphaCopy);
}

std::size_t CommentCopyLength(const MergeSource& source) {
  return std::min<std::size_t>(source.comment_size, kMaxCommentCopy);
}

std::size_t CommentMatchLength(const MergeSource& source) {
  return std::min<std::size_t>(source.comment_size, kMergeCommentMatchLimit);
}

std::uint32_t SourceReceive(const std::uint8_t* summary) {
  return LoadU32(summary + kSummaryReceiveOffset);
}

// Copies length bytes of a source table entry into a target entry and ends
// the copy with a zero byte.
void CopyEntryText(RadioDocument& doc, std::size_t target,
                   const std::uint8_t* from, std::size_t length) {
  if (length == 0) return;
  std::memcpy(doc.data() + target, from, length);
  doc.bytes[target + length - 1] = 0;
}

// Copies the raw record and its programmed, scanned and visible flags. The encoded alpha bytes
// after the record come along only when both documents use alpha mode; a source without it leaves
// a blank encoded text and the alpha flag cleared.
void PlaceVerbatim(RadioDocument& doc, int i, const RadioDocument& source,
                   int j) {
  std::uint8_t* to = GetChannelRecord(doc, i);
  const std::uint8_t* from = GetChannelRecord(source, j);
  if (to == nullptr || from == nullptr) return;
  std::memcpy(to, from, kChannelRecordSize);
  SetChannelProgrammed(doc, i, IsChannelProgrammed(source, j));
  SetChannelScanned(doc, i, IsChannelScanned(source, j));
  SetChannelVisible(doc, i, IsChannelVisible(source, j));
  if (!IsAlphaNumericMode(doc)) return;
  if (IsAlphaNumericMode(source)) {
    SetRadioAlpha(doc, i, HasRadioAlpha(source, j));
    std::memcpy(to + kChannelRecordSize, from + kChannelRecordSize,
                kChannelRecordSize);
  } else {
    SetRadioAlpha(doc, i, false);
    EncodeAlpha(to + kChannelRecordSize, "", 14);
  }
}

// Builds the record from the summary entry in a zeroed local buffer and copies it whole, so
// nothing of the target's old record remains.
void PlaceRebuilt(RadioDocument& doc, int i, const std::uint8_t* summary) {
  std::uint8_t* to = GetChannelRecord(doc, i);
  if (to == nullptr) return;
  std::uint8_t record[kChannelRecordSize] = {};
  const std::int64_t receive = SourceReceive(summary);
  const std::int64_t transmit = LoadU32(summary + kSummaryTransmitOffset);
  // Frequencies go from 10 Hz units to kHz: 14652000 packs as the six BCD digits 146520.
  PackBcd(record + 2, static_cast<std::int32_t>(receive / 100), 6);
  PackBcd(record + 5, static_cast<std::int32_t>(transmit / 100), 6);
  // The repeater offset in 10 Hz units: 600 kHz becomes 60000, so receive 14700000 with transmit
  // 14640000 is a minus shift; any other transmit becomes a separate transmit frequency.
  const std::int64_t offset =
      static_cast<std::int64_t>(GetRepeaterOffsetKhz(doc)) * 100;
  switch ((summary[0] >> kShiftKindShift) & 0x03) {
    case 1:
      record[8] |= receive - offset == transmit ? kOffsetMinusBit
                                                : kOffsetTxFrequencyBit;
      break;
    case 2:
      record[8] |=
          receive + offset == transmit ? kOffsetPlusBit : kOffsetTxFrequencyBit;
      break;
    case 3:
      record[8] |= kOffsetTxFrequencyBit;
      break;
    default:
      break;
  }
  // A tone missing from the table leaves byte 0 zero, which also drops the encode and decode
  // flags.
  const int tone = FindToneIndex(LoadU16(summary + kSummaryToneOffset));
  if (tone >= 0) {
    record[0] = static_cast<std::uint8_t>(
        tone | ((summary[0] & kEncodeBit) != 0 ? kToneEncodeBit : 0) |
        ((summary[0] & kDecodeBit) != 0 ? kToneDecodeBit : 0));
  }
  // The high nibble of the tune step byte is put in both nibbles of record byte 1: a step of 3
  // becomes 0x33.
  const int step = (doc.bytes[kTuneStepWordOffset + 1] >> 4) & 0x0F;
  record[1] = static_cast<std::uint8_t>(step * 0x11);
  std::memcpy(to, record, kChannelRecordSize);
  SetChannelProgrammed(doc, i, true);
  SetChannelVisible(doc, i, true);
  SetChannelScanned(doc, i, (summary[0] & kSkippedBit) == 0);
  // PlaceMergedChannels copies the alpha text entry before calling this, which is why it can be
  // read back here.
  if (IsAlphaNumericMode(doc)) {
    // The alpha text entry was copied before; it is the text to encode.
    const std::string text = GetChannelAlphaText(doc, i);
    EncodeAlpha(to + kChannelRecordSize, text, 14);
    SetRadioAlpha(doc, i, !text.empty());
  }
}

}  // namespace

// source is reset first, so the early refusals and a bad entry size leave it empty. Bytes past the
// stated size are ignored.
MergeLoadError ParseMergeSource(std::span<const std::uint8_t> file,
                                MergeSource& source) {
  source = MergeSource{};
  if (file.size() < kHeaderSize) return MergeLoadError::kNotRadioDataFile;
  static constexpr std::uint8_t kMagic[4] = {'R', 'D', 'F', 0};
  if (!std::equal(kMagic, kMagic + 4, file.begin())) {
    return MergeLoadError::kNotRadioDataFile;
  }
  const std::uint32_t size = LoadU32(file.data() + kDocumentSizeOffset);
  // A size of 65536 or more reads as not a data file; a size below the header or above the file's
  // length reads as an invalid format.
  if (size >= kMaxSourceSize) return MergeLoadError::kNotRadioDataFile;
  // A size that leaves no room for the header itself describes no tables.
  if (size < kHeaderSize || file.size() < size) {
    return MergeLoadError::kInvalidFormat;
  }
  try {
    source.bytes.assign(file.begin(), file.begin() + size);
  } catch (const std::bad_alloc&) {
    return MergeLoadError::kOutOfMemory;
  }
  const std::uint8_t* header = source.bytes.data();
  source.summary_size = LoadU16(header + kSummaryRecordSizeOffset);
  source.alpha_size = LoadU16(header + kAlphaRecordSizeOffset);
  source.comment_size = LoadU16(header + kCommentRecordSizeOffset);
  for (std::uint16_t entry_size :
       {source.summary_size, source.alpha_size, source.comment_size}) {
    if (entry_size == 0 || entry_size > kMaxEntrySize) {
      source = MergeSource{};
      return MergeLoadError::kInvalidFormat;
    }
  }
  // Only the low 16 bits of the table offsets count.
  source.summary_offset = LoadU32(header + kSummaryOffsetOffset) & 0xFFFF;
  source.alpha_offset = LoadU32(header + kAlphaOffsetOffset) & 0xFFFF;
  source.comment_offset = LoadU32(header + kCommentOffsetOffset) & 0xFFFF;

  const char* text = reinterpret_cast<const char*>(header + kModelTextOffset);
  // strnlen bounds the model text at kModelTextSize even when no NUL ends it.
  source.model_text.assign(text, strnlen(text, kModelTextSize));

  // Clip the channel count to the entries that lie inside the loaded bytes.
  int count = LoadU16(header + kChannelCountOffset);
  const std::size_t length = source.bytes.size();
  count =
      std::min(count, EntriesThatFit(length, source.summary_offset,
                                     source.summary_size, kSummaryReadSize));
  count = std::min(
      count, EntriesThatFit(length, source.alpha_offset, source.alpha_size,
                            AlphaCopyLength(source)));
  count = std::min(
      count, EntriesThatFit(length, source.comment_offset, source.comment_size,
                            CommentMatchLength(source)));

  // Verbatim needs the four-byte model tag, format version 1, the exact document size and the
  // expected image offset; only then are raw records read as a RadioDocument.
  source.verbatim =
      std::equal(header + kModelTagOffset, header + kModelTagOffset + 4,
                 reinterpret_cast<const std::uint8_t*>("FT11")) &&
      LoadU32(header + kFormatVersionOffset) == 1 && size == kDocumentSize &&
      LoadU32(header + kImageOffsetOffset) == kImageOffset;
  if (source.verbatim) {
    // Raw records exist only for the source's own channels.
    RadioDocument as_document;
    // size equals kDocumentSize here, so the loaded bytes fill the document.
    std::copy(source.bytes.begin(), source.bytes.end(),
              as_document.bytes.begin());
    count = std::min(count, GetChannelCount(as_document));
  }
  source.count = count;
  return MergeLoadError::kNone;
}

// Reads the header, checks the magic and stated size, and only then reads at most the stated size.
// A short body leaves fewer bytes than the size, which ParseMergeSource refuses as an invalid
// format.
MergeLoadError ReadMergeSourceFile(const std::string& path,
                                   MergeSource& source) {
  source = MergeSource{};
  // Only a regular file is opened: a FIFO or a device would make the read
  // wait for ever.
  const int fd = platform::OpenRegularFileForReading(path);
  if (fd < 0) return MergeLoadError::kCannotOpen;
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  const std::unique_ptr<std::FILE, Closer> file(::fdopen(fd, "rb"));
  // When fdopen fails no FILE owns the descriptor, so it is closed directly; otherwise fclose
  // through the unique_ptr closes it.
  if (!file) {
    ::close(fd);
    return MergeLoadError::kCannotOpen;
  }
  std::vector<std::uint8_t> bytes(kHeaderSize);
  if (std::fread(bytes.data(), 1, kHeaderSize, file.get()) < kHeaderSize) {
    return MergeLoadError::kNotRadioDataFile;
  }
  // Check the header before reading on, so a huge file is never read whole.
  const std::uint32_t size = LoadU32(bytes.data() + kDocumentSizeOffset);
  if (size >= kMaxSourceSize || bytes[0] != 'R' || bytes[1] != 'D' ||
      bytes[2] != 'F' || bytes[3] != 0) {
    return MergeLoadError::kNotRadioDataFile;
  }
  if (size > kHeaderSize) {
    try {
      bytes.resize(size);
    } catch (const std::bad_alloc&) {
      return MergeLoadError::kOutOfMemory;
    }
    const std::size_t body = std::fread(bytes.data() + kHeaderSize, 1,
                                        size - kHeaderSize, file.get());
    bytes.resize(kHeaderSize + body);
  }
  return ParseMergeSource(bytes, source);
}

// kNone gives an empty message.
std::string MergeLoadMessage(MergeLoadError error, std::string_view path) {
  // The words a data file's own failures have everywhere.
  const auto data_file = [path](DataFileErrorKind kind) {
    return DataFileErrorMessage({kind, std::string(path), {}});
  };
  switch (error) {
    case MergeLoadError::kCannotOpen:
      return data_file(DataFileErrorKind::kCannotOpen);
    case MergeLoadError::kNotRadioDataFile:
      return data_file(DataFileErrorKind::kNotRadioDataFile);
    case MergeLoadError::kOutOfMemory:
      return "Out of Memory";
    case MergeLoadError::kInvalidFormat:
      return data_file(DataFileErrorKind::kInvalidFormat);
    case MergeLoadError::kNone:
      break;
  }
  return {};
}

const std::uint8_t* SourceSummaryRecord(const MergeSource& source, int j) {
  return Entry(source, j, source.summary_offset, source.summary_size);
}

const std::uint8_t* SourceAlphaText(const MergeSource& source, int j) {
  return Entry(source, j, source.alpha_offset, source.alpha_size);
}

const std::uint8_t* SourceComment(const MergeSource& source, int j) {
  return Entry(source, j, source.comment_offset, source.comment_size);
}

// Reads up to the first NUL or the match limit, whichever comes first, and decodes the bytes from
// Windows-1252.
std::string SourceCommentText(const MergeSource& source, int j) {
  const std::uint8_t* comment = SourceComment(source, j);
  if (comment == nullptr) return {};
  const char* text = reinterpret_cast<const char*>(comment);
  return DecodeWindows1252(
      std::string_view(text, strnlen(text, CommentMatchLength(source))));
}

// A channel is available when its in-use bit is set and its receive frequency lies inside the
// model's band (kHz times 100 in 10 Hz units), or, when any frequency is allowed, between 60 and
// 999.995 MHz, all bounds inclusive.
bool IsSourceChannelAvailable(const MergeSource& source, int j,
                              const FrequencyRules& rules) {
  const std::uint8_t* summary = SourceSummaryRecord(source, j);
  if (summary == nullptr || (summary[0] & kInUseBit) == 0) return false;
  const std::uint32_t f = SourceReceive(summary);
  const ModelTexts& texts = TextsFor(rules.model);
  const std::uint32_t low =
      static_cast<std::uint32_t>(texts.band_low_khz) * 100;
  const std::uint32_t high =
      static_cast<std::uint32_t>(texts.band_high_khz) * 100;
  if (f >= low && f <= high) return true;
  return rules.allow_any_frequency && f >= kAnyLow && f <= kAnyHigh;
}

// Filters apply in order: availability, then the ham range, then the key. The key is cut to
// kMergeKeyLimit characters and matched anywhere in the comment, ignoring ASCII case; an empty or
// unused key passes everything.
bool IsSourceChannelSelected(const MergeSource& source, int j,
                             const MergeFilter& filter,
                             const FrequencyRules& rules) {
  if (!IsSourceChannelAvailable(source, j, rules)) return false;
  // The summary record is non-null here, since availability was checked.
  const std::uint32_t f = SourceReceive(SourceSummaryRecord(source, j));
  if (filter.ham_only && (f < kHamLow || f > kHamHigh)) return false;
  if (!filter.use_key || filter.key.empty()) return true;
  const std::string key =
      ToUpperAscii(FirstUtf8Characters(filter.key, kMergeKeyLimit));
  return ToUpperAscii(SourceCommentText(source, j)).find(key) !=
         std::string::npos;
}

int CountAvailableChannels(const MergeSource& source,
                           const FrequencyRules& rules) {
  int n = 0;
  for (int j = 1; j <= source.count; ++j) {
    if (IsSourceChannelAvailable(source, j, rules)) ++n;
  }
  return n;
}

int CountSelectedChannels(const MergeSource& source, const MergeFilter& filter,
                          const FrequencyRules& rules) {
  int n = 0;
  for (int j = 1; j <= source.count; ++j) {
    if (IsSourceChannelSelected(source, j, filter, rules)) ++n;
  }
  return n;
}

// Counts unprogrammed channels from start up to the first programmed one. Without band edges the
// last four channels are left out: with 100 channels, start 90 and all free, the run ends at 96
// and is 7 long. A start past the end gives 0.
int CountFreeChannels(const RadioDocument& doc, int start,
                      bool with_band_edges) {
  const int last = GetChannelCount(doc) - (with_band_edges ? 0 : 4);
  int k = start;
  while (k <= last && !IsChannelProgrammed(doc, k)) ++k;
  return std::max(0, k - start);
}

// On each new best the scan jumps past the run and the programmed channel after it; ties keep the
// earlier run. With no free channel at all, channel 1 is returned.
int FindLargestFreeRun(const RadioDocument& doc) {
  const int last = GetChannelCount(doc) - 4;
  int best = 0;
  int best_length = 0;
  for (int k = 1; k <= last; ++k) {
    const int length = CountFreeChannels(doc, k, false);
    if (length > best_length) {
      best = k;
      best_length = length;
      k += length;
    }
  }
  return best == 0 ? 1 : best;
}

std::string_view MergeCheckMessage(MergeCheck check) {
  switch (check) {
    case MergeCheck::kIllegalStartChannel:
      return "Illegal Start Channel";
    case MergeCheck::kNothingSelected:
      return "No memories selected for merge";
    case MergeCheck::kNoRoom:
      return "Cannot fit selected memories.\nUse lower start channel, and/or "
             "select overwrite.";
    case MergeCheck::kOk:
      break;
  }
  return {};
}

// The start must lie from 1 to count - 1. With overwrite the room is every channel from start to
// the end (100 channels, start 90: 11); without it, only the free run at start, band edges
// included.
MergeCheck CheckMerge(const RadioDocument& doc, const MergeSource& source,
                      const MergeRequest& request) {
  const int count = GetChannelCount(doc);
  if (request.start_channel < 1 || request.start_channel >= count) {
    return MergeCheck::kIllegalStartChannel;
  }
  const int selected =
      CountSelectedChannels(source, request.filter, request.rules);
  if (selected == 0) return MergeCheck::kNothingSelected;
  const int room = request.overwrite
                       ? count + 1 - request.start_channel
                       : CountFreeChannels(doc, request.start_channel, true);
  if (selected > room) return MergeCheck::kNoRoom;
  return MergeCheck::kOk;
}

// Places selected channels one after another from the start channel, overwriting whatever is
// there; the room check in CheckMerge is what keeps a merge without overwrite inside the free run.
// Text entries are copied before the record, as PlaceRebuilt reads the new alpha text. Placing
// stops at the document's last channel.
int PlaceMergedChannels(RadioDocument& doc, const MergeSource& source,
                        const MergeRequest& request) {
  // Filled only for a verbatim source, whose raw records PlaceVerbatim reads.
  RadioDocument as_document;
  if (source.verbatim) {
    std::copy(source.bytes.begin(), source.bytes.end(),
              as_document.bytes.begin());
  }
  const std::size_t alpha_length = AlphaCopyLength(source);
  const std::size_t comment_length = CommentCopyLength(source);
  int i = std::max(1, request.start_channel);
  int placed = 0;
  for (int j = 1; j <= source.count; ++j) {
    if (!IsSourceChannelSelected(source, j, request.filter, request.rules)) {
      continue;
    }
    if (i > GetChannelCount(doc)) break;
    CopyEntryText(doc, kAlphaOffset + (i - 1) * kAlphaRecordSize,
                  SourceAlphaText(source, j), alpha_length);
    CopyEntryText(doc, kCommentOffset + (i - 1) * kCommentRecordSize,
                  SourceComment(source, j), comment_length);
    if (source.verbatim) {
      PlaceVerbatim(doc, i, as_document, j);
    } else {
      PlaceRebuilt(doc, i, SourceSummaryRecord(source, j));
    }
    ++i;
    ++placed;
  }
  return placed;
}

// A failed check returns before anything changes; after placing, the operating record is
// refreshed.
MergeOutcome MergeChannels(RadioDocument& doc, const MergeSource& source,
                           const MergeRequest& request) {
  MergeOutcome outcome;
  outcome.check = CheckMerge(doc, source, request);
  if (outcome.check != MergeCheck::kOk) return outcome;
  outcome.placed = PlaceMergedChannels(doc, source, request);
  RefreshOperatingRecord(doc);
  return outcome;
}

}  // namespace memtrel
