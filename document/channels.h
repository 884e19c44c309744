// SPDX-License-Identifier: GPL-3.0-or-later
// The channel model: numbering in the two channel-count modes, record
// locations, the per-channel bit maps, the VFO and call channel records, the
// CTCSS tone table, and the operations on channels. Everything lives in the
// document; nothing here keeps state.
#ifndef MEMTREL_DOCUMENT_CHANNELS_H_
#define MEMTREL_DOCUMENT_CHANNELS_H_

#include <array>
#include <cstdint>
#include <string>

#include "document/radio_document.h"

namespace memtrel {

// Document offsets of the channel areas.
inline constexpr std::size_t kSettingsOffset = 1980;        // image 0..15
inline constexpr std::size_t kRepeaterOffsetOffset = 1984;  // 4 BCD digits, kHz
inline constexpr std::size_t kTuneStepWordOffset = 1988;  // high nibble of 1989
inline constexpr std::size_t kModeFlagsOffset = 1994;     // bit 0x40: A/N mode
inline constexpr std::uint8_t kAlphaNumericBit = 0x40;
inline constexpr std::size_t kOperatingRecordOffset = 2028;
// Operating mode flags: 0x20 memory mode, 0x40 call channel mode.
inline constexpr std::size_t kOperatingModeOffset = 2038;
inline constexpr std::uint8_t kMemoryModeBit = 0x20;
inline constexpr std::uint8_t kCallModeBit = 0x40;
inline constexpr std::size_t kVfoSelectOffset = 2039;  // 0x80: VFO A
inline constexpr std::uint8_t kVfoABit = 0x80;
inline constexpr std::size_t kCurrentChannelOffset = 2042;
inline constexpr std::size_t kVisibleMapOffset = 2044;
inline constexpr std::size_t kRadioAlphaMapOffset = 2055;
inline constexpr std::size_t kScanMapOffset = 2068;
inline constexpr std::size_t kVfoAOffset = 2108;
inline constexpr std::size_t kVfoBOffset = 2118;
inline constexpr std::size_t kCallChannelOffset = 2128;
inline constexpr std::size_t kProgrammedMapOffset = 2444;
inline constexpr std::size_t kChannelRecordsOffset = 2476;
inline constexpr std::size_t kChannelRecordSize = 10;

// The channel record's ten bytes: byte 0 the tone index with its encode
// and decode bits, byte 1 the tune step, 2..4 the receive and 5..7 the
// transmit frequency (BCD, kHz), byte 8 the offset kind, byte 9 the page
// mode. The accessors below read them; nothing else does.
inline constexpr std::uint8_t kToneIndexBits = 0x3F;
inline constexpr std::uint8_t kToneEncodeBit = 0x40;
inline constexpr std::uint8_t kToneDecodeBit = 0x80;
// ChannelRecord byte 8 offset-kind bits.
inline constexpr std::uint8_t kOffsetMinusBit = 0x10;
inline constexpr std::uint8_t kOffsetPlusBit = 0x20;
inline constexpr std::uint8_t kOffsetTxFrequencyBit = 0x40;
// ChannelRecord byte 9 page-mode bits.
inline constexpr std::uint8_t kPageModeBits = 0x30;
inline constexpr int kPageModeShift = 4;

inline constexpr int kToneCount = 39;
inline constexpr std::array<std::uint16_t, kToneCount> kCtcssToneTable = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,
    948,  974,  1000, 1035, 1072, 1109, 1148, 1188, 1230, 1273,
    1318, 1365, 1413, 1462, 1514, 1567, 1622, 1679, 1738, 1799,
    1862, 1928, 2035, 2107, 2181, 2257, 2336, 2418, 2503};

// 150, or 75 in A/N mode.
int GetChannelCount(const RadioDocument& doc);
bool IsAlphaNumericMode(const RadioDocument& doc);
bool IsValidChannel(const RadioDocument& doc, int k);

// Channel k's 10-byte record, or nullptr for an invalid k. In A/N mode the
// radio alpha field of channel k lies 10 bytes after its record.
std::uint8_t* GetChannelRecord(RadioDocument& doc, int k);
const std::uint8_t* GetChannelRecord(const RadioDocument& doc, int k);

// "1".."146", "L1", "L2", "U1", "U2"; empty for an invalid k.
std::string GetChannelLabel(const RadioDocument& doc, int k);

bool IsChannelProgrammed(const RadioDocument& doc, int k);
bool IsChannelScanned(const RadioDocument& doc, int k);
bool IsChannelVisible(const RadioDocument& doc, int k);
void SetChannelProgrammed(RadioDocument& doc, int k, bool on);
void SetChannelScanned(RadioDocument& doc, int k, bool on);
void SetChannelVisible(RadioDocument& doc, int k, bool on);
bool HasRadioAlpha(const RadioDocument& doc, int k);
void SetRadioAlpha(RadioDocument& doc, int k, bool on);

// The program's alpha text (at most 6 characters) and comment (at most 31),
// read and written as UTF-8; the file holds them in Windows-1252, one byte a
// character (a character it cannot hold is written as '?': check the text
// with FirstNonWindows1252Character before).
std::string GetChannelAlphaText(const RadioDocument& doc, int k);
void SetChannelAlphaText(RadioDocument& doc, int k, std::string_view text);
std::string GetChannelComment(const RadioDocument& doc, int k);
void SetChannelComment(RadioDocument& doc, int k, std::string_view text);

void ClearChannel(RadioDocument& doc, int k);
// Makes channel a a copy of channel b.
void CopyChannel(RadioDocument& doc, int a, int b);
// Makes channel a of doc a copy of channel b of source (a document in the
// same channel mode; source may be doc itself): record, bits, radio alpha
// bit and field, name and comment.
void CopyChannelFrom(RadioDocument& doc, int a, const RadioDocument& source,
                     int b);
void SwapChannels(RadioDocument& doc, int a, int b);
void RefreshOperatingRecord(RadioDocument& doc);
// Rebuilds the channel summary table; returns the channel count.
int BuildChannelSummary(RadioDocument& doc);
// After a receive: in A/N mode every channel whose radio alpha bit is set gets
// its alpha text decoded from the radio-coded field, so the two forms agree.
void DecodeRadioAlphaTexts(RadioDocument& doc);
// The first index whose tone equals tenths_hz exactly, or -1.
int FindToneIndex(int tenths_hz);

// Decoded view of a ChannelRecord, used for display.
enum class OffsetKind { kSimplex = 0, kMinus = 1, kPlus = 2, kTxFrequency = 3 };
OffsetKind GetOffsetKind(const std::uint8_t* record);
enum class PageMode { kNone = 0, kPage = 1, kTriggerPage = 2, kCode = 3 };
PageMode GetPageMode(const std::uint8_t* record);
// Sets the page mode, leaving the rest of byte 9.
void SetPageMode(std::uint8_t* record, PageMode mode);
int GetToneIndex(const std::uint8_t* record);
bool IsToneEncoded(const std::uint8_t* record);  // TX Encode
bool IsToneDecoded(const std::uint8_t* record);  // RX Decode
std::int32_t GetReceiveKhz(const std::uint8_t* record);
// The transmit frequency the record's bytes 5..7 hold (a separate transmit
// frequency as it was typed; see GetTransmitKhz for the worked-out one).
std::int32_t GetStoredTransmitKhz(const std::uint8_t* record);
// The worked-out transmit frequency: receive -/+ the repeater offset, the
// stored transmit frequency, or the receive frequency for simplex.
std::int32_t GetTransmitKhz(const RadioDocument& doc,
                            const std::uint8_t* record);
std::int32_t GetRepeaterOffsetKhz(const RadioDocument& doc);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_CHANNELS_H_
