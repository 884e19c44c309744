// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/csv_channels.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/panel_model.h"
#include "document/radio_data_file.h"
#include "document/settings.h"
#include "editing/text_helpers.h"
#include "platform/file_save.h"

namespace memtrel {

namespace {

// The radio's 5 kHz grid in Hz; CheckFrequency refuses any frequency not divisible by it.
constexpr std::int64_t kGridHz = 5000;
// The UTF-8 byte order mark, which ParseCsv drops from the start of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The tune steps by index, as the format writes them (kHz).
constexpr const char* kTuneStepTexts[] = {"5.00",  "10.00", "12.50", "15.00",
                                          "20.00", "25.00", "50.00"};

// Only spaces and tabs are trimmed. The blank-record test, header names and every field read
// through Field use this.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number of units written with up to `decimals` places as an
// integer count of 10^-decimals units. Places beyond those must be zeros,
// else exact is false (the value then holds the cut number); with round, they
// are rounded to the nearest unit instead and the value counts as exact (a
// spreadsheet writes 146.52 as 146.5200000000001). Nothing for a text that is
// no plain non-negative decimal number.
struct Decimal {
  std::int64_t value = 0;
  bool exact = true;
};
std::optional<Decimal> ParseDecimal(std::string_view text, int decimals,
                                    bool round = false) {
  text = Trim(text);
  Decimal result;
  std::size_t i = 0;
  int whole_digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // At most nine whole digits, so value times 10^6 stays far inside int64 for the six places
    // read here.
    if (++whole_digits > 9) return std::nullopt;
    result.value = result.value * 10 + (text[i] - '0');
  }
  int places = 0;
  std::int64_t fraction = 0;
  bool round_up = false;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // The first `decimals` digits build fraction. "146.52" with 6 places gives 146 and 52 over 2
      // places, scaled below to 146520000.
      if (places < decimals) {
        fraction = fraction * 10 + (text[i] - '0');
        ++places;
      } else if (round) {
        // The first place beyond the units decides.
        if (places == decimals) round_up = text[i] >= '5';
        // After the first extra place has decided the rounding, later digits are skipped.
        // "146.5249995" keeps 524999, its seventh digit 5 rounds up, and the value becomes
        // 146525000.
        places = decimals + 1;
      } else if (text[i] != '0') {
        // Without rounding, "146.5200001" at 6 places keeps 146520000 but marks it inexact.
        result.exact = false;
      }
    }
    // Brings the counter back from decimals + 1 after rounding, so the scaling below is right.
    places = std::min(places, decimals);
  }
  // Text left after the number (e.g. "146.52 MHz") or a lone "." gives nothing, while "5." passes
  // as 5 units.
  if (i != text.size() || (whole_digits == 0 && places == 0)) {
    return std::nullopt;
  }
  for (int p = places; p < decimals; ++p) fraction *= 10;
  std::int64_t scale = 1;
  for (int p = 0; p < decimals; ++p) scale *= 10;
  // Rounding up adds one unit in the last place, and plain addition carries: "0.9999995" gives
  // 999999 + 1 = 1000000.
  result.value = result.value * scale + fraction + (round_up ? 1 : 0);
  return result;
}

// "146.520000": kHz as MHz with six decimals.
std::string FormatMhz6(std::int64_t khz) {
  // Appends three zeros to FormatFrequency's kHz text to reach the six places the export writes.
  return FormatFrequency(khz) + "000";
}

// The panel's caption for the stored power, where the nibble names a level:
// an even nibble other than the three low levels names none (the panel
// shows it as "High" and would store it as such).
std::string PowerText(const RadioDocument& doc) {
  const PanelSetting& power = *FindPanelSetting("transmit-power");
  const std::string text = PanelSettingText(doc, power);
  // The last choice's caption is taken as the high level. When that caption shows but the stored
  // value's low bit is clear, the power column is left empty.
  const bool high = text == power.choices.back().caption;
  if (high && (GetTransmitPower(doc) & 0x01) == 0) return "";
  return text;
}

std::string Field(const std::vector<std::string>& fields, int column) {
  // A negative column (a name FindCsvColumns did not find) or a row shorter than the header reads
  // as "". Every step therefore treats a missing column as an empty field.
  if (column < 0 || static_cast<std::size_t>(column) >= fields.size()) {
    return {};
  }
  return std::string(Trim(fields[column]));
}

// A receive or transmit frequency in Hz that the radio can hold: in the
// band the rules allow and on the 5 kHz grid. An empty reason means it can.
std::string CheckFrequency(std::int64_t hz, bool exact,
                           const FrequencyRules& rules, std::string_view what) {
  // The 999999 kHz bound is tested before the int32 cast, so the cast is in range. Dividing to kHz
  // drops sub-kHz Hz, which the grid test below still sees.
  const std::int64_t khz = hz / 1000;
  if (khz > 999999 ||
      !PassesFrequencyTest(static_cast<std::int32_t>(khz), rules)) {
    const ModelTexts& texts = TextsFor(rules.model);
    return std::string(what) + " " + FormatHzAsMhz(hz) +
           " MHz is outside the " + std::string(texts.short_name) + "'s band";
  }
  // A reading with digits beyond the Hz also counts as off the grid. 146.5225 MHz is 146522500 Hz,
  // which leaves 2500 over 5000 and is refused.
  if (!exact || hz % kGridHz != 0) {
    return std::string(what) + " " + FormatHzAsMhz(hz) +
           " MHz is not on the radio's 5 kHz steps";
  }
  return {};
}

// The tone index of a tone field, or a reason.
std::optional<int> ToneIndexOf(std::string_view text, std::string& reason) {
  // Read as the channel editor reads a typed tone.
  const int index = FindToneByHzText(Trim(text));
  // A negative index means the text names no tone in the table.
  if (index < 0) {
    reason = "tone \"" + std::string(Trim(text)) +
             "\" is not in the radio's tone table";
    return std::nullopt;
  }
  return index;
}

// Tabs separate the columns when the first line has tabs and no comma.
char Separator(std::string_view text) {
  // Only the first line, normally the header, decides. "Location\tName" gives tab; "Name\tA,B"
  // gives comma.
  const std::string_view first_line =
      text.substr(0, text.find_first_of("\r\n"));
  const bool tabs = first_line.find('\t') != std::string_view::npos &&
                    first_line.find(',') == std::string_view::npos;
  return tabs ? '\t' : ',';
}

// Drops any warnings gathered before the refusal, so the report shows only the refusal's reason.
CsvRowResult Refuse(CsvRowResult result, std::string reason) {
  result.imported = false;
  result.reasons.assign(1, std::move(reason));
  return result;
}

}  // namespace

// ---- Plain CSV ----

CsvReadError ParseCsv(std::string_view text, std::vector<CsvRecord>& records,
                      char separator) {
  records.clear();
  // The size and NUL checks cover the whole text before any parsing.
  if (text.size() > kMaxCsvFileSize) return CsvReadError::kTooLarge;
  if (text.find('\0') != std::string_view::npos) return CsvReadError::kNotText;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<CsvRecord> out;
  CsvRecord record;
  std::string field;
  // line counts physical lines, while record.line holds the line where the current record began. A
  // quoted field spanning several lines keeps its record's first line.
  int line = 1;
  record.line = 1;
  bool quoted = false;         // inside a quoted field
  bool field_started = false;  // the field holds something (or was quoted)
  const auto end_field = [&]() -> bool {
    // One field more than kMaxCsvFields fails the whole read, not just the row.
    if (record.fields.size() >= kMaxCsvFields) return false;
    record.fields.push_back(std::move(field));
    field.clear();
    field_started = false;
    return true;
  };
  const auto end_record = [&]() {
    // Records whose fields are all blank after trimming, such as empty lines or ",,,", are dropped
    // and do not count toward the row limit.
    const bool blank =
        std::all_of(record.fields.begin(), record.fields.end(),
                    [](const std::string& f) { return Trim(f).empty(); });
    if (!blank) out.push_back(std::move(record));
    record = CsvRecord{};
    // line has already moved past the line end, so this is the next record's first line.
    record.line = line;
    // The header sits in out too, hence the + 1: a header plus kMaxCsvRows rows passes, one row
    // more fails.
    return out.size() <= kMaxCsvRows + 1;  // the header and the rows
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool line_end = c == '\n' || c == '\r';
    // CRLF counts as one line end.
    const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (quoted) {
      if (c == '"') {
        // Inside quotes, a doubled quote is one literal quote and a single quote closes the field.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
        // Line ends inside a quoted field stay in the field. The CR of a CRLF is not counted, so
        // the pair advances line once.
        if (line_end && !crlf) ++line;
      }
      continue;
    }
    // A quote opens a quoted field only at the field's start, and any blanks before it are
    // dropped: ` "a,b"` reads as a,b, while ab"c keeps its quote as text.
    if (c == '"' && Trim(field).empty() && !field_started) {
      field.clear();
      quoted = true;
      field_started = true;
    } else if (c == separator) {
      if (!end_field()) return CsvReadError::kTooManyFields;
    } else if (line_end) {
      // Skips the LF of a CRLF, so the pair ends one record rather than one plus a blank one.
      if (crlf) ++i;
      ++line;
      if (!end_field()) return CsvReadError::kTooManyFields;
      if (!end_record()) return CsvReadError::kTooManyRows;
    } else {
      // Text after a closing quote is kept, as lenient readers do.
      field += c;
      // field_started is set by a non-blank character or an opening quote. A field holding only
      // blanks can therefore still open a quote.
      if (c != ' ' && c != '\t') field_started = true;
    }
  }
  // An unclosed quote at the end refuses the whole text, not only its last record.
  if (quoted) return CsvReadError::kUnterminatedQuote;
  // A last line without a line end still makes its record.
  if (!field.empty() || field_started || !record.fields.empty()) {
    if (!end_field()) return CsvReadError::kTooManyFields;
    if (!end_record()) return CsvReadError::kTooManyRows;
  }
  // records is replaced only on success; after an error it stays cleared.
  records = std::move(out);
  return CsvReadError::kNone;
}

std::string CsvField(std::string_view text) {
  // Hi, "x" becomes "Hi, ""x""", while a plain name is written as it stands.
  const bool needs_quotes =
      text.find_first_of(",\"\r\n") != std::string_view::npos ||
      (!text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                         text.front() == '\t' || text.back() == '\t'));
  if (!needs_quotes) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// ---- Export ----

std::string WriteChannelsCsv(const RadioDocument& doc, int first, int last) {
  std::string out(kCsvHeader);
  out += '\n';
  // The tune step and the power are radio-wide, so every row carries the same two texts. A step
  // index outside the table writes an empty column.
  const int step = GetTuneStep(doc);
  const std::string step_text =
      step >= 0 && step < static_cast<int>(std::size(kTuneStepTexts))
          ? kTuneStepTexts[step]
          : "";
  const std::string power = PowerText(doc);
  // A last of 0 or below means through the channel count, and a first below 1 starts at 1.
  if (last <= 0) last = GetChannelCount(doc);
  for (int k = std::max(first, 1); k <= last; ++k) {
    if (!IsChannelProgrammed(doc, k)) continue;
    const std::optional<EditorValues> values = ReadEditorValues(doc, k, 0);
    const std::uint8_t* record = GetChannelRecord(doc, k);
    // A channel whose editor values or record cannot be read is skipped, like an empty one.
    if (!values || record == nullptr) continue;
    const std::int32_t rx = GetReceiveKhz(record);
    std::string duplex;
    std::int64_t offset_khz = 0;
    switch (values->offset) {
      case OffsetKind::kMinus:
        duplex = "-";
        offset_khz = GetRepeaterOffsetKhz(doc);
        break;
      case OffsetKind::kPlus:
        duplex = "+";
        offset_khz = GetRepeaterOffsetKhz(doc);
        break;
      // For split, the Offset column carries the transmit frequency itself, which ReadDuplex reads
      // back the same way.
      case OffsetKind::kTxFrequency:
        duplex = "split";
        offset_khz = GetTransmitKhz(doc, record);
        break;
      case OffsetKind::kSimplex:
        break;
    }
    // The radio keeps one tone for both directions; both columns carry it
    // so that a channel without encode or decode keeps its tone too.
    const std::string tone_text = FormatToneTenths(
        kCtcssToneTable[std::clamp(values->tone_index, 0, kToneCount - 1)]);
    // Encode and decode give TSQL, encode alone gives Tone, and decode alone gives Cross with
    // ->Tone. With neither, Tone stays empty, but both tone columns still carry the tone.
    std::string tone;
    std::string cross = "Tone->Tone";
    if (values->encode && values->decode) {
      tone = "TSQL";
    } else if (values->encode) {
      tone = "Tone";
    } else if (values->decode) {
      tone = "Cross";
      cross = "->Tone";
    }
    // The DTCS codes, DTCS polarity and the FM mode are fixed texts. CheckMode and ReadTone accept
    // them on import, since the radio has CTCSS tones and FM only.
    const std::string fields[] = {GetChannelLabel(doc, k),
                                  values->alpha,
                                  FormatMhz6(rx),
                                  duplex,
                                  FormatMhz6(offset_khz),
                                  tone,
                                  tone_text,
                                  tone_text,
                                  "023",
                                  "NN",
                                  "023",
                                  cross,
                                  "FM",
                                  step_text,
                                  values->skip ? "S" : "",
                                  power,
                                  values->comment,
                                  "",
                                  "",
                                  "",
                                  ""};
    bool first = true;
    for (const std::string& field : fields) {
      if (!first) out += ',';
      first = false;
      out += CsvField(field);
    }
    out += '\n';
  }
  return out;
}

// ---- Import ----

CsvColumns FindCsvColumns(const std::vector<std::string>& header) {
  // Each header cell is trimmed and compared without regard to case. Only members still below 0
  // are set, so a repeated name keeps its first column, and a name absent from the header leaves
  // its member negative.
  CsvColumns columns;
  const struct {
    std::string_view name;
    int CsvColumns::*member;
  } kNames[] = {
      {"Location", &CsvColumns::location},
      {"Name", &CsvColumns::name},
      {"Frequency", &CsvColumns::frequency},
      {"Duplex", &CsvColumns::duplex},
      {"Offset", &CsvColumns::offset},
      {"Tone", &CsvColumns::tone},
      {"rToneFreq", &CsvColumns::rtone},
      {"cToneFreq", &CsvColumns::ctone},
      {"CrossMode", &CsvColumns::cross_mode},
      {"Mode", &CsvColumns::mode},
      {"Skip", &CsvColumns::skip},
      {"Comment", &CsvColumns::comment},
  };
  for (std::size_t i = 0; i < header.size(); ++i) {
    for (const auto& entry : kNames) {
      // The first column of a name counts.
      if (columns.*entry.member < 0 &&
          EqualsIgnoringAsciiCase(Trim(header[i]), entry.name)) {
        columns.*entry.member = static_cast<int>(i);
      }
    }
  }
  return columns;
}

namespace {

// The steps of ConvertCsvRow, in its order. Each reads its columns into
// result.values, adds what it changed to result.reasons, and gives the
// reason when the row is to be refused.
using Refusal = std::optional<std::string>;

// Receive frequency: readable, in the band, on the grid.
Refusal ReadReceive(const std::vector<std::string>& fields,
                    const CsvColumns& columns, const FrequencyRules& rules,
                    CsvRowResult& result, std::int64_t& rx_hz) {
  const std::string frequency = Field(fields, columns.frequency);
  // Rounding mode turns a spreadsheet's float tail into the nearest Hz.
  const std::optional<Decimal> rx = ParseDecimal(frequency, 6, true);
  if (!rx) {
    return frequency.empty()
               ? "no frequency"
               : "frequency \"" + frequency + "\" is not a number of MHz";
  }
  // The band is tested before the grid, so an out-of-band frequency reports the band even when it
  // is also off the grid.
  if (std::string reason =
          CheckFrequency(rx->value, rx->exact, rules, "frequency");
      !reason.empty()) {
    return reason;
  }
  rx_hz = rx->value;
  // rx_hz is on the 5 kHz grid here, so dividing by 1000 loses nothing.
  result.values.receive =
      FormatFrequency(static_cast<std::int32_t>(rx_hz / 1000));
  return std::nullopt;
}

// Mode: the radios do FM only.
Refusal CheckMode(const std::vector<std::string>& fields,
                  const CsvColumns& columns) {
  const std::string mode = Field(fields, columns.mode);
  // An empty Mode passes; FM and NFM match without regard to case.
  if (!mode.empty() && !EqualsIgnoringAsciiCase(mode, "FM") &&
      !EqualsIgnoringAsciiCase(mode, "NFM")) {
    return "mode " + mode + ": the radio works in FM only";
  }
  return std::nullopt;
}

// Duplex and offset: the radio's repeater offset either way, else a separate
// transmit frequency.
Refusal ReadDuplex(const std::vector<std::string>& fields,
                   const CsvColumns& columns, std::int32_t repeater_offset_khz,
                   const FrequencyRules& rules, std::int64_t rx_hz,
                   CsvRowResult& result) {
  EditorValues& values = result.values;
  const std::string duplex = Field(fields, columns.duplex);
  const std::string offset_text = Field(fields, columns.offset);
  std::optional<Decimal> offset = ParseDecimal(offset_text, 6, true);
  // An empty Offset counts as an exact 0. A "+" or "-" row with no offset therefore transmits on
  // its receive frequency, unless the radio's repeater offset is itself 0.
  if (offset_text.empty()) offset = Decimal{};
  const std::int64_t repeater_hz =
      static_cast<std::int64_t>(repeater_offset_khz) * 1000;
  if (duplex.empty()) {
    values.offset = OffsetKind::kSimplex;
  } else if (duplex == "+" || duplex == "-") {
    if (!offset) return "offset \"" + offset_text + "\" is not a number of MHz";
    const bool plus = duplex == "+";
    // With a 600 kHz repeater offset, Duplex "-" and Offset 0.600000 give kMinus and no transmit
    // frequency. Offset 1.000 with "+" on 146.52 gives 147.52, which is stored as a separate
    // transmit frequency with a warning if it is in band.
    if (offset->exact && offset->value == repeater_hz) {
      values.offset = plus ? OffsetKind::kPlus : OffsetKind::kMinus;
      return std::nullopt;
    }
    const std::int64_t tx_hz =
        plus ? rx_hz + offset->value : rx_hz - offset->value;
    // A "-" offset larger than the receive frequency is refused here.
    if (tx_hz < 0) return "offset " + offset_text + " MHz goes below 0 MHz";
    if (std::string reason =
            CheckFrequency(tx_hz, offset->exact, rules, "transmit frequency");
        !reason.empty()) {
      return reason;
    }
    values.offset = OffsetKind::kTxFrequency;
    values.transmit = FormatFrequency(static_cast<std::int32_t>(tx_hz / 1000));
    result.reasons.push_back(
        "offset " + duplex + FormatHzAsMhz(offset->value) +
        " MHz differs from the radio's repeater offset " +
        FormatHzAsMhz(repeater_hz) +
        " MHz: imported as a separate transmit frequency " +
        FormatHzAsMhz(tx_hz) + " MHz");
  } else if (EqualsIgnoringAsciiCase(duplex, "split")) {
    // For split, Offset holds the transmit frequency itself, so an empty one is refused rather
    // than read as 0.
    if (!offset || offset_text.empty()) {
      return "transmit frequency \"" + offset_text +
             "\" is not a number of MHz";
    }
    if (std::string reason = CheckFrequency(offset->value, offset->exact, rules,
                                            "transmit frequency");
        !reason.empty()) {
      return reason;
    }
    values.offset = OffsetKind::kTxFrequency;
    values.transmit =
        FormatFrequency(static_cast<std::int32_t>(offset->value / 1000));
  } else if (EqualsIgnoringAsciiCase(duplex, "off")) {
    return "receive only (Duplex off): the radio has no receive-only "
           "channels";
  } else {
    return "unknown Duplex \"" + duplex + "\"";
  }
  return std::nullopt;
}

// The editor's 9.95 MHz warning for a separate transmit frequency.
void WarnOfLargeOffset(std::int64_t rx_hz, CsvRowResult& result) {
  // Only a separate transmit frequency can draw this warning; plus and minus use the radio's own
  // offset.
  if (result.values.offset != OffsetKind::kTxFrequency) return;
  const std::int64_t tx_khz = ParseFrequency(result.values.transmit);
  // The distance is taken in kHz against kMaxSupportedOffsetKhz. This is a warning only: the row
  // is still imported.
  if (std::llabs(tx_khz - rx_hz / 1000) > kMaxSupportedOffsetKhz) {
    result.reasons.push_back(
        "transmit offset greater than 9.95 MHz, which the radio does not "
        "support");
  }
}

// Tone: the radio has one tone that it encodes, decodes or both.
Refusal ReadTone(const std::vector<std::string>& fields,
                 const CsvColumns& columns, EditorValues& values) {
  const std::string tone = Field(fields, columns.tone);
  const std::string rtone = Field(fields, columns.rtone);
  const std::string ctone = Field(fields, columns.ctone);
  std::string reason;
  std::optional<int> index;
  // With no Tone mode no flag is set. rToneFreq, else cToneFreq, supplies an index that is kept
  // anyway; if neither is readable the index is -1 and no reason is given.
  if (tone.empty()) {
    // No tone in use; keep the written tone when the radio has it.
    std::string ignored;
    index = ToneIndexOf(rtone, ignored);
    if (!index) index = ToneIndexOf(ctone, ignored);
    values.tone_index = index.value_or(-1);
    return std::nullopt;
  }
  if (EqualsIgnoringAsciiCase(tone, "Tone")) {
    // Tone encodes the rToneFreq tone, while TSQL takes cToneFreq for both directions.
    index = ToneIndexOf(rtone, reason);
    values.encode = true;
  } else if (EqualsIgnoringAsciiCase(tone, "TSQL")) {
    index = ToneIndexOf(ctone, reason);
    values.encode = values.decode = true;
  } else if (EqualsIgnoringAsciiCase(tone, "DTCS") ||
             EqualsIgnoringAsciiCase(tone, "DTCS-R")) {
    return "DTCS: the radio has CTCSS tones only";
  } else if (EqualsIgnoringAsciiCase(tone, "Cross")) {
    std::string cross = Field(fields, columns.cross_mode);
    // An empty CrossMode is taken as Tone->Tone. Any mode naming DTCS is refused before the exact
    // matches below.
    if (cross.empty()) cross = "Tone->Tone";
    if (ToUpperAscii(cross).find("DTCS") != std::string::npos) {
      return "DTCS: the radio has CTCSS tones only";
    }
    if (EqualsIgnoringAsciiCase(cross, "Tone->Tone")) {
      index = ToneIndexOf(rtone, reason);
      std::string decode_reason;
      const std::optional<int> decode = ToneIndexOf(ctone, decode_reason);
      // An unreadable rToneFreq gives its own reason. A readable rToneFreq with an unreadable
      // cToneFreq gives the decode reason. Two readable tones that differ are refused, since the
      // radio keeps one tone.
      if (index && !decode) {
        reason = decode_reason;
        index.reset();
      } else if (index && *decode != *index) {
        return "different encode and decode tones (" + rtone + ", " + ctone +
               "): the radio has one tone";
      }
      values.encode = values.decode = true;
    } else if (EqualsIgnoringAsciiCase(cross, "Tone->")) {
      index = ToneIndexOf(rtone, reason);
      values.encode = true;
    } else if (EqualsIgnoringAsciiCase(cross, "->Tone")) {
      index = ToneIndexOf(ctone, reason);
      values.decode = true;
    } else {
      return "cross mode \"" + cross + "\" is not one the radio has";
    }
  } else {
    return "unknown Tone \"" + tone + "\"";
  }
  // Flags set above do not matter on a refusal, since ConvertCsvRow drops the whole row.
  if (!index) return reason;
  values.tone_index = *index;
  return std::nullopt;
}

// Name: what the radio's alpha set shows of it.
void ReadName(const std::vector<std::string>& fields, const CsvColumns& columns,
              CsvRowResult& result) {
  const std::string name = Field(fields, columns.name);
  // The name is reduced by AlphaTableText, upper-cased, encoded and decoded again, so alpha holds
  // exactly what the stored field gives back.
  std::string alpha = ToUpperAscii(AlphaTableText(name));
  std::uint8_t field[kChannelRecordSize] = {};
  const bool shown = EncodeAlpha(field, alpha, 14);
  AlphaText decoded{};
  DecodeAlpha(decoded, field);
  const std::string stored = decoded.data();
  // Warns when encoding reports the name cannot be shown, or when AlphaTableText returned fewer
  // bytes than the name has.
  if (!shown || AlphaTableText(name).size() < name.size()) {
    result.reasons.push_back("name \"" + name +
                             "\" is more than the radio can show: stored as "
                             "\"" +
                             stored + "\"");
  }
  result.values.alpha = stored;
}

// Comment: one line of at most the editor's length.
void ReadComment(const std::vector<std::string>& fields,
                 const CsvColumns& columns, CsvRowResult& result) {
  std::string comment = Field(fields, columns.comment);
  // A quoted field may carry line ends and other control characters, which
  // become spaces.
  bool controls = false;
  // Every byte below 0x20, and 0x7F, becomes a space before the length is counted.
  for (char& c : comment) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      c = ' ';
      controls = true;
    }
  }
  if (controls) {
    result.reasons.push_back(
        "line ends or control characters in the comment replaced by spaces");
  }
  // The length is counted in UTF-8 characters, not bytes, so a multi-byte character counts once.
  if (CountUtf8Characters(comment) > kCommentTextLimit) {
    comment = std::string(FirstUtf8Characters(comment, kCommentTextLimit));
    result.reasons.push_back("comment cut to " +
                             std::to_string(kCommentTextLimit) + " characters");
  }
  // The file holds comments in Windows-1252: a character it cannot hold is
  // stored as '?', and the report says so.
  if (const std::string refused = FirstNonWindows1252Character(comment);
      !refused.empty()) {
    const std::string stored = AsWindows1252Field(comment, kCommentTextLimit);
    result.reasons.push_back("comment \"" + comment + "\" holds \"" + refused +
                             "\", which a radio data file cannot hold: "
                             "stored as \"" +
                             stored + "\"");
    comment = stored;
  }
  result.values.comment = comment;
}

}  // namespace

CsvRowResult ConvertCsvRow(const std::vector<std::string>& fields,
                           const CsvColumns& columns,
                           std::int32_t repeater_offset_khz,
                           const FrequencyRules& rules) {
  CsvRowResult result;
  std::int64_t rx_hz = 0;
  // The steps run in order and stop at the first refusal. ReadDuplex needs the rx_hz that
  // ReadReceive sets, so the order matters.
  Refusal refusal = ReadReceive(fields, columns, rules, result, rx_hz);
  if (!refusal) refusal = CheckMode(fields, columns);
  if (!refusal) {
    refusal =
        ReadDuplex(fields, columns, repeater_offset_khz, rules, rx_hz, result);
  }
  if (!refusal) {
    // The large-offset warning is added before the tone step, but a tone refusal then discards it
    // through Refuse.
    WarnOfLargeOffset(rx_hz, result);
    refusal = ReadTone(fields, columns, result.values);
  }
  if (refusal) return Refuse(std::move(result), std::move(*refusal));
  // Only "S", in either case, sets skip; any other text clears it.
  result.values.skip =
      EqualsIgnoringAsciiCase(Field(fields, columns.skip), "S");
  // Name and comment never refuse a row; they only add warnings.
  ReadName(fields, columns, result);
  ReadComment(fields, columns, result);
  result.imported = true;
  return result;
}

CsvReadError ReadChannelsCsv(std::string_view text, const RadioDocument& target,
                             const FrequencyRules& rules, CsvImport& import,
                             int room) {
  import = CsvImport{};
  // Spreadsheets on Windows write their 8-bit character set: a file that is
  // no UTF-8 text is read as Windows-1252, and the report says so.
  const bool windows1252 = !IsUtf8Text(text);
  // decoded owns the converted text, and text views it afterwards, so decoded must outlive every
  // use of text.
  std::string decoded;
  if (windows1252) {
    decoded = DecodeWindows1252(text);
    text = decoded;
  }
  std::vector<CsvRecord> records;
  if (const CsvReadError error = ParseCsv(text, records, Separator(text));
      error != CsvReadError::kNone) {
    return error;
  }
  // The first record is the header; a text with no records has none and is reported as having no
  // Frequency column.
  if (records.empty()) return CsvReadError::kNoFrequencyColumn;
  const CsvColumns columns = FindCsvColumns(records.front().fields);
  if (columns.frequency < 0) return CsvReadError::kNoFrequencyColumn;

  // The staging document: target's model, channel mode and radio-wide
  // values, so that the editor's rules give what they would give in target.
  RadioDocument staging;
  BlankDocument(staging, rules.model);
  if (IsAlphaNumericMode(target)) SwitchAlphaNumericMode(staging);
  // The repeater offset is copied from target so that ConvertCsvRow's plus/minus matching uses
  // target's offset.
  SetRepeaterOffset(staging, GetRepeaterOffsetKhz(target));
  SetTuneStep(staging, GetTuneStep(target));
  const int channels = GetChannelCount(staging);
  // room limits how many rows fit from a paste point; 0 or below means the whole staging document.
  // With room 10 and 146 channels, capacity is 10, and the eleventh good row is refused "(10)".
  const int capacity = room > 0 ? std::min(room, channels) : channels;

  // import stays the empty CsvImport set at the top on every error return; it is filled only at
  // the end.
  CsvImport result;
  result.read_as_windows1252 = windows1252;
  int next = 1;
  // r starts at 1 to skip the header. rows counts every non-blank data row, whether taken or not.
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    ++result.rows;
    CsvRowResult row = ConvertCsvRow(record.fields, columns,
                                     GetRepeaterOffsetKhz(staging), rules);
    if (row.imported && next > capacity) {
      row.imported = false;
      row.reasons.assign(
          1, capacity < channels
                 ? "more channels than fit from the selected channel on (" +
                       std::to_string(capacity) + ")"
                 : "more channels than the radio holds (" +
                       std::to_string(capacity) + ")");
    }
    if (row.imported) {
      // Rows go into staging at next, from 1 upwards. A refused apply leaves next unchanged, so
      // the following row takes the same channel.
      const EditorOutcome outcome =
          ApplyEditorValues(staging, next, row.values, rules);
      if (outcome.refused) {
        row.imported = false;
        row.reasons.assign(1, std::string(kInvalidReceiveText));
      } else {
        ++next;
      }
    }
    // Rows imported without any warning get no report.
    if (!row.imported || !row.reasons.empty()) {
      CsvRowReport report;
      report.line = record.line;
      report.location = Field(record.fields, columns.location);
      report.frequency = Field(record.fields, columns.frequency);
      report.imported = row.imported;
      for (const std::string& reason : row.reasons) {
        if (!report.reason.empty()) report.reason += "; ";
        report.reason += reason;
      }
      result.reports.push_back(std::move(report));
    }
  }
  // next - 1 is the number of channels written.
  result.imported = next - 1;
  RefreshOperatingRecord(staging);
  BuildChannelSummary(staging);
  // The staging bytes are parsed as a merge source, which result.source carries to the caller.
  if (ParseMergeSource(staging.bytes, result.source) != MergeLoadError::kNone) {
    return CsvReadError::kNotText;  // cannot happen for a blank document
  }
  result.source.model_text = "CSV channel list";
  import = std::move(result);
  return CsvReadError::kNone;
}

CsvReadError ReadChannelsCsvFile(const std::string& path,
                                 const RadioDocument& target,
                                 const FrequencyRules& rules,
                                 CsvImport& import) {
  import = CsvImport{};
  // A FIFO or a device would make a plain read wait forever.
  const int fd = platform::OpenRegularFileForReading(path);
  if (fd < 0) return CsvReadError::kCannotOpen;
  std::string text;
  char buffer[65536];
  bool failed = false;
  // Reads until end of file or until the text exceeds kMaxCsvFileSize. The oversized text then
  // gets kTooLarge from ParseCsv without the rest being read.
  while (text.size() <= kMaxCsvFileSize) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // A read error fails the whole file, even after some data has arrived.
  if (failed) return CsvReadError::kCannotOpen;
  return ReadChannelsCsv(text, target, rules, import);
}

std::string CsvReadMessage(CsvReadError error, std::string_view path) {
  const std::string file(path);
  switch (error) {
    case CsvReadError::kCannotOpen:
      return CannotOpenFileMessage(file);
    case CsvReadError::kTooLarge:
      return "The file is too large for a channel list:\n" + file;
    case CsvReadError::kNotText:
      return "Not a text file:\n" + file;
    case CsvReadError::kUnterminatedQuote:
      return "A quoted field is not closed before the end of the file:\n" +
             file;
    case CsvReadError::kTooManyFields:
      return "A line has too many columns:\n" + file;
    case CsvReadError::kTooManyRows:
      return "The file has more than " + std::to_string(kMaxCsvRows) +
             " channels:\n" + file;
    case CsvReadError::kNoFrequencyColumn:
      return "Not a CSV channel list (no Frequency column):\n" + file;
    case CsvReadError::kNone:
      break;
  }
  // kNone gives "".
  return {};
}

std::string FormatCsvRowReport(const CsvRowReport& report) {
  std::string text = "Line " + std::to_string(report.line) + " (";
  if (!report.location.empty()) text += "location " + report.location + ", ";
  text += report.frequency.empty() ? "no frequency" : report.frequency;
  text += report.imported ? "): imported, " : "): not imported, ";
  text += report.reason;
  return text;
}

}  // namespace memtrel
