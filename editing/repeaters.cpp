// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/repeaters.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/text.h"
#include "platform/file_save.h"

namespace memtrel {

namespace {

// A directory with more entries than this is refused: it would take more
// memory than any real list needs.
constexpr std::size_t kMaxRepeaters = 200000;
// Frequencies from here on are no radio's (and would overflow in Hz).
constexpr double kHighestSaneMhz = 100000.0;
// FindToneWithin adds 1e-9 to this, so a difference that comes out a hair above 0.05 after
// floating rounding still matches; for example, 100.05 Hz is taken as the 100.0 Hz tone.
constexpr double kToneToleranceHz = 0.05;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Reading the directory.

enum class FieldType { kNumber, kBool, kText };

enum class Field {
  kNone,
  kOutput,
  kInput,
  kLatitude,
  kLongitude,
  kCtcssTx,
  kCtcssRx,
  kOperational,
  kOpen,
  kCrossTone,
  kToneMode,
  kCall,
  kCity,
};

// Ties a member name of a repeater object to the entry field it sets and the JSON type its value
// must have.
struct FieldRule {
  std::string_view key;
  Field field;
  FieldType type;
};

// Only members of a repeater object (depth 2) are looked up here, by exact name; any other member
// is skipped whatever it holds.
constexpr FieldRule kFields[] = {
    {"outputFrequency", Field::kOutput, FieldType::kNumber},
    {"inputFrequency", Field::kInput, FieldType::kNumber},
    {"latitude", Field::kLatitude, FieldType::kNumber},
    {"longitude", Field::kLongitude, FieldType::kNumber},
    {"ctcssTx", Field::kCtcssTx, FieldType::kNumber},
    {"ctcssRx", Field::kCtcssRx, FieldType::kNumber},
    {"isOperational", Field::kOperational, FieldType::kBool},
    {"isOpen", Field::kOpen, FieldType::kBool},
    {"isCrossTone", Field::kCrossTone, FieldType::kBool},
    {"toneMode", Field::kToneMode, FieldType::kText},
    {"callsign", Field::kCall, FieldType::kText},
    {"nearestCity", Field::kCity, FieldType::kText},
};

// A linear search; nullptr means an unknown member, whose value is then skipped.
const FieldRule* FindField(std::string_view key) {
  for (const FieldRule& rule : kFields) {
    if (rule.key == key) return &rule;
  }
  return nullptr;
}

// The wording of the expected type in WrongType's message.
std::string_view TypeWords(FieldType type) {
  switch (type) {
    case FieldType::kNumber:
      return "a number";
    case FieldType::kBool:
      return "true or false";
    case FieldType::kText:
      return "a text";
  }
  return {};
}

// A text from the file as the program keeps it: control characters (which
// would break a report line or a comment) as spaces, spaces trimmed, at most
// limit characters.
std::string CleanText(std::string_view text, std::size_t limit) {
  // A UTF-8 character takes at most four bytes, so limit * 4 bytes always hold at least limit
  // characters; this bounds the work on very long values before trimming.
  std::string clean(text.substr(0, std::min(text.size(), limit * 4)));
  for (char& c : clean) {
    const auto byte = static_cast<unsigned char>(c);
    // Only single-byte controls are replaced; the bytes of multi-byte UTF-8 characters are 0x80 or
    // above and stay as they are.
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  const std::size_t begin = clean.find_first_not_of(' ');
  // Empty text, or text of only spaces and controls, becomes an empty string.
  if (begin == std::string::npos) return {};
  const std::size_t end = clean.find_last_not_of(' ');
  clean = clean.substr(begin, end - begin + 1);
  return std::string(FirstUtf8Characters(clean, limit));
}

// A part of a parser message fit to show: printable ASCII only, short.
std::string PrintableDetail(std::string_view text) {
  std::string shown;
  // At most 160 bytes are shown, and each byte outside printable ASCII, including each byte of a
  // multi-byte character, is shown as '?'.
  for (char c : text.substr(0, std::min<std::size_t>(text.size(), 160))) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  return shown;
}

// Builds the entries straight from the parser's events, without a tree:
// fast, and the checks of types and nesting happen where the values are.
class DirectoryReader {
 public:
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  // The reader keeps references: the text, used only to count lines and columns on a parse error,
  // and the vector it fills must outlive it.
  DirectoryReader(std::string_view text, std::vector<RepeaterEntry>& entries)
      : text_(text), entries_(entries) {}

  // The first failure found by the callbacks, or the parser's own error; empty when neither has
  // set one.
  const std::string& error() const { return error_; }

  // A null is passed on without a type, which clears the field as if it were absent.
  bool null() { return Value(std::nullopt, {}, {}, false); }
  bool boolean(bool value) { return Value(FieldType::kBool, 0, {}, value); }
  // Integers of either sign are handled as doubles, like every other number.
  bool number_integer(number_integer_t value) {
    return Value(FieldType::kNumber, static_cast<double>(value), {}, false);
  }
  bool number_unsigned(number_unsigned_t value) {
    return Value(FieldType::kNumber, static_cast<double>(value), {}, false);
  }
  // The number's text form is ignored; only the parsed value is used.
  bool number_float(number_float_t value, const string_t& /*text*/) {
    return Value(FieldType::kNumber, value, {}, false);
  }
  bool string(string_t& value) {
    return Value(FieldType::kText, 0, value, false);
  }
  bool binary(binary_t& /*value*/) { return Fail("binary data"); }

  // Objects and arrays both go through Open and Close, which keep the depth and the checks of what
  // may be nested where.
  bool start_object(std::size_t /*size*/) { return Open(true); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t /*size*/) { return Open(false); }
  bool end_array() { return Close(); }

  // Keys deeper than depth 2 leave field_ alone; Value ignores anything deeper, and Close clears
  // field_ when a nested value ends.
  bool key(string_t& key) {
    if (depth_ == 2) field_ = FindField(key);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& /*token*/,
                   const nlohmann::detail::exception& problem) {
    // The parser's own words, without its prefix and its count of lines
    // (counted here in the same way for every kind of error).
    std::string_view detail = problem.what();
    std::size_t cut = detail.find("] ");
    if (cut != std::string_view::npos) detail.remove_prefix(cut + 2);
    if (detail.substr(0, 11) == "parse error") {
      cut = detail.find(": ");
      if (cut != std::string_view::npos) detail.remove_prefix(cut + 2);
    }
    const std::size_t end = std::min(position, text_.size());
    const std::string_view before = text_.substr(0, end);
    const std::size_t line =
        1 + static_cast<std::size_t>(
                std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n');
    const std::size_t column =
        line_start == std::string_view::npos ? end : end - line_start - 1;
    error_ = "The repeater directory is not valid JSON (line " +
             std::to_string(line) + ", column " +
             std::to_string(std::max<std::size_t>(column, 1)) +
             "): " + PrintableDetail(detail);
    return false;
  }

 private:
  // entries_.size() is the 1-based number of the current repeater, because its entry is appended
  // as soon as its object opens.
  std::string EntryName() const {
    return "Repeater " + std::to_string(entries_.size());
  }

  // Keeps the first message only, so a later failure cannot hide the cause.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  bool NotAnArray() {
    return Fail("The repeater directory is not a list of repeaters (a JSON "
                "array)");
  }

  // The element that is not an object has no entry yet, hence the + 1.
  bool NotAnObject() {
    return Fail("Repeater " + std::to_string(entries_.size() + 1) +
                " is not a JSON object");
  }

  bool WrongType(const FieldRule& rule) {
    return Fail(EntryName() + ": \"" + std::string(rule.key) +
                "\" is not " + std::string(TypeWords(rule.type)));
  }

  // At the top level only an array is accepted. Each element of that array must be an object, and
  // it gets its entry after the limit check, so the vector never grows past kMaxRepeaters. A known
  // member whose value is an object or array is a type error, while an unknown member may hold
  // nested values up to the nesting limit. The depth is raised before it is compared, so the limit
  // counts this level too.
  bool Open(bool object) {
    if (depth_ == 0 && object) return NotAnArray();
    if (depth_ == 1) {
      if (!object) return NotAnObject();
      if (entries_.size() >= kMaxRepeaters) {
        return Fail("The repeater directory holds more than " +
                    std::to_string(kMaxRepeaters) + " repeaters");
      }
      entries_.emplace_back();
    }
    if (depth_ == 2 && field_ != nullptr) return WrongType(*field_);
    if (++depth_ > kMaxRepeaterNesting) {
      return Fail("The repeater directory is nested too deeply (more than " +
                  std::to_string(kMaxRepeaterNesting) + " levels)");
    }
    return true;
  }

  // Clearing field_ makes sure a key's field never applies to a value that comes after a nested
  // value has closed.
  bool Close() {
    --depth_;
    field_ = nullptr;
    return true;
  }

  // Used for a null value, so a null that follows an earlier value of the same key clears that
  // value.
  static void Forget(RepeaterEntry& entry, Field field) {
    switch (field) {
      case Field::kOutput:
        entry.output_mhz.reset();
        break;
      case Field::kInput:
        entry.input_mhz.reset();
        break;
      case Field::kLatitude:
        entry.latitude.reset();
        break;
      case Field::kLongitude:
        entry.longitude.reset();
        break;
      case Field::kCtcssTx:
        entry.ctcss_tx.reset();
        break;
      case Field::kCtcssRx:
        entry.ctcss_rx.reset();
        break;
      case Field::kOperational:
        entry.operational.reset();
        break;
      case Field::kOpen:
        entry.open.reset();
        break;
      case Field::kCrossTone:
        entry.cross_tone.reset();
        break;
      case Field::kToneMode:
        entry.tone_mode.clear();
        break;
      case Field::kCall:
        entry.call.clear();
        break;
      case Field::kCity:
        entry.city.clear();
        break;
      case Field::kNone:
        break;
    }
  }

  // A scalar value; type is empty for null.
  bool Value(std::optional<FieldType> type, double number,
             std::string_view text, bool flag) {
    // A scalar at the top level is refused as a non-list, and a scalar element of the list is
    // refused as a non-object.
    if (depth_ == 0) return NotAnArray();
    if (depth_ == 1) return NotAnObject();
    // Values inside nested containers, and values of unknown members, are skipped.
    if (depth_ > 2 || field_ == nullptr) return true;
    const FieldRule& rule = *field_;
    // Cleared at once, so each key sets at most one value; a repeated key sets its field again,
    // and the last value wins.
    field_ = nullptr;
    RepeaterEntry& entry = entries_.back();
    if (!type) {  // null: as if the field were missing
      Forget(entry, rule.field);
      return true;
    }
    // A value of the wrong type ends the whole read, not just this repeater.
    if (*type != rule.type) return WrongType(rule);
    switch (rule.field) {
      case Field::kOutput:
        entry.output_mhz = number;
        break;
      case Field::kInput:
        entry.input_mhz = number;
        break;
      case Field::kLatitude:
        entry.latitude = number;
        break;
      case Field::kLongitude:
        entry.longitude = number;
        break;
      case Field::kCtcssTx:
        entry.ctcss_tx = number;
        break;
      case Field::kCtcssRx:
        entry.ctcss_rx = number;
        break;
      case Field::kOperational:
        entry.operational = flag;
        break;
      case Field::kOpen:
        entry.open = flag;
        break;
      case Field::kCrossTone:
        entry.cross_tone = flag;
        break;
      case Field::kToneMode:
        // The tone mode is cleaned under the call sign's limit.
        entry.tone_mode = CleanText(text, kRepeaterCallLimit);
        break;
      case Field::kCall:
        entry.call = CleanText(text, kRepeaterCallLimit);
        break;
      case Field::kCity:
        entry.city = CleanText(text, kRepeaterCityLimit);
        break;
      case Field::kNone:
        break;
    }
    return true;
  }

  std::string_view text_;
  std::vector<RepeaterEntry>& entries_;
  // The number of containers open around the parser: 1 inside the list, 2 inside a repeater
  // object.
  int depth_ = 0;
  // The rule of the last known member key at depth 2 whose value has not yet come.
  const FieldRule* field_ = nullptr;
  std::string error_;
};

// ---------------------------------------------------------------------------
// Locations.

std::string_view Trim(std::string_view text) {
  // Removes only spaces and tabs, at both ends.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// A decimal number as typed ("-71.41", "+41", "41."), read without the
// locale (a user's decimal comma must not change what "41.5" means).
std::optional<double> ParseDegrees(std::string_view text) {
  // Takes one optional sign, digits and at most one point; no exponent or grouping. For example,
  // "-71.41" builds 71, adds 0.4 and 0.01, then negates. Text with no digits ("", ".", "+") and
  // text with more than 15 digits give nothing.
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  double scale = 1;
  bool point = false;
  int digits = 0;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 15) return std::nullopt;
      if (point) {
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

// The text is split at its first comma; a second comma lands in the longitude part and fails there
// as a non-digit. Each part is trimmed by ParseDegrees, and the bounds of ±90 and ±180 are
// inclusive.
std::optional<GeoPoint> ParseLatitudeLongitude(std::string_view text) {
  const std::size_t comma = text.find(',');
  const std::optional<double> latitude = ParseDegrees(text.substr(0, comma));
  const std::optional<double> longitude = ParseDegrees(text.substr(comma + 1));
  if (!latitude || !longitude || std::abs(*latitude) > 90 ||
      std::abs(*longitude) > 180) {
    return std::nullopt;
  }
  return GeoPoint{*latitude, *longitude};
}

// Letters are taken in either case, and pairs at 10 divisions take digits. For example, "FN34": F
// = 5 and N = 13 give longitude -180 + 5·20 = -80 and latitude -90 + 13·10 = 40; then 3 and 4 at 2
// by 1 degrees give -74 and 44. The centre of that last square, 44.5 and -73, is returned.
std::optional<GeoPoint> ParseLocator(std::string_view text) {
  if (text.size() != 4 && text.size() != 6 && text.size() != 8) {
    return std::nullopt;
  }
  // Each pair divides the square of the pair before: 18 fields of 20 by 10
  // degrees, 10 squares, 24 subsquares, 10 extended squares.
  constexpr int kDivisions[] = {18, 10, 24, 10};
  double longitude = -180;
  double latitude = -90;
  double width = 360;
  double height = 180;
  for (std::size_t pair = 0; pair * 2 < text.size(); ++pair) {
    const int divisions = kDivisions[pair];
    width /= divisions;
    height /= divisions;
    int values[2];
    for (int i = 0; i < 2; ++i) {
      const char c = text[pair * 2 + i];
      int value = -1;
      if (divisions == 10) {
        if (c >= '0' && c <= '9') value = c - '0';
      } else {
        const char upper = ToUpperAscii(c);
        if (upper >= 'A' && upper < 'A' + divisions) value = upper - 'A';
      }
      if (value < 0) return std::nullopt;
      values[i] = value;
    }
    longitude += values[0] * width;
    latitude += values[1] * height;
  }
  return GeoPoint{latitude + height / 2, longitude + width / 2};
}

// ---------------------------------------------------------------------------
// Ranking and placing.

double Radians(double degrees) { return degrees * kPi / 180.0; }

// A frequency of the directory in Hz; nothing when it is no frequency at all
// (negative, zero or absurdly high).
std::optional<std::int64_t> FrequencyHz(double mhz) {
  // The negated test also turns away NaN; for example, 146.94 MHz rounds to 146940000 Hz.
  if (!(mhz > 0 && mhz < kHighestSaneMhz)) return std::nullopt;
  return std::llround(mhz * 1e6);
}

// "100.0", "146.3", "123.45": hertz with one decimal at least.
std::string FormatHz(double hz) {
  // Values of 1e9 or more, and NaN or infinity, are shown with %g. Otherwise two decimals are
  // printed and one trailing zero is dropped: 100.00 gives "100.0", 146.30 gives "146.3" and
  // 123.45 stays as it is.
  char text[48];
  if (!(std::abs(hz) < 1e9)) {
    std::snprintf(text, sizeof text, "%g", hz);
    return text;
  }
  std::snprintf(text, sizeof text, "%.2f", hz);
  std::string shown = text;
  if (shown.back() == '0') shown.pop_back();
  return shown;
}

// "50", "12.5": a distance as typed back.
std::string FormatKm(double km) {
  // A whole number loses its ".0", so 50.0 gives "50" while 12.5 stays "12.5".
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", km);
  std::string shown = text;
  if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) {
    shown.resize(shown.size() - 2);
  }
  return shown;
}

// Always one decimal, for comments and reports ("12.3 km").
std::string FormatDistance(double km) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f km", km);
  return text;
}

// The table holds tenths of a hertz, hence the division by 10.0. The first table entry within the
// tolerance wins, and -1 means none is.
int FindToneWithin(double hz) {
  for (int i = 0; i < kToneCount; ++i) {
    if (std::abs(kCtcssToneTable[i] / 10.0 - hz) <= kToneToleranceHz + 1e-9) {
      return i;
    }
  }
  return -1;
}

// The name a channel gets: the call sign's letters and digits in capitals,
// the first six.
std::string ChannelName(std::string_view call) {
  // Characters other than letters and digits are dropped and do not count toward the limit; for
  // example, "w1abc/r" gives "W1ABCR".
  std::string name;
  for (char c : call) {
    const char upper = ToUpperAscii(c);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) {
      name += upper;
      if (name.size() == static_cast<std::size_t>(kAlphaTextLimit)) break;
    }
  }
  return name;
}

// Call sign, city and distance are joined by single spaces, and any empty part is left out with
// its space; for example, "W1ABC Boston 12.3 km".
std::string ChannelComment(const RepeaterCandidate& candidate) {
  std::string comment = candidate.call;
  if (!candidate.city.empty()) {
    if (!comment.empty()) comment += ' ';
    comment += candidate.city;
  }
  if (!comment.empty()) comment += ' ';
  comment += FormatDistance(candidate.distance_km);
  return comment;
}

// kUnknownTone and kAlreadyIn give no words, because their callers always pass their own reason.
std::string_view RefusalWords(RepeaterRefusal refusal) {
  switch (refusal) {
    case RepeaterRefusal::kNotOperational:
      return "not operational";
    case RepeaterRefusal::kClosed:
      return "closed";
    case RepeaterRefusal::kNotWholeKhz:
      return "not on a whole kHz";
    case RepeaterRefusal::kOutOfBand:
      return "out of band";
    case RepeaterRefusal::kInputOutOfBand:
      return "input out of band";
    case RepeaterRefusal::kDcs:
      return "DCS: this radio has CTCSS only";
    case RepeaterRefusal::kCrossTone:
      return "cross tone";
    case RepeaterRefusal::kNoRoom:
      return "no room";
    case RepeaterRefusal::kLeftOut:
      return "left out";
    case RepeaterRefusal::kUnknownTone:
    case RepeaterRefusal::kAlreadyIn:
    case RepeaterRefusal::kNone:
      break;
  }
  return {};
}

// A given reason replaces the default words of the refusal.
void Refuse(RepeaterCandidate& candidate, RepeaterRefusal refusal,
            std::string reason = {}) {
  candidate.refusal = refusal;
  candidate.reason =
      reason.empty() ? std::string(RefusalWords(refusal)) : std::move(reason);
}

// What a takeable candidate becomes, and how to recognise it in a channel.
struct PlannedChannel {
  EditorValues values;
  // Receive and transmit frequencies in kHz.
  std::int32_t rx = 0;
  std::int32_t tx = 0;
  OffsetKind kind = OffsetKind::kSimplex;
  // Index 0 with encode false when the repeater needs no tone.
  int tone_index = 0;
  bool encode = false;
};

// One directory candidate while the run works on it; output_mhz breaks distance ties, and plan is
// filled only for a takeable candidate.
struct Working {
  RepeaterCandidate candidate;
  double output_mhz = 0;  // for the ties
  PlannedChannel plan;
};

// Fills the report fields of a candidate and checks the rules about the
// repeater itself (1 to 6); a takeable one gets its planned channel.
void Examine(const RepeaterEntry& entry, const RepeaterRequest& request,
             const RadioDocument& doc, Working& working) {
  // The report fields are filled before any refusal, so refused candidates are still reported in
  // full.
  RepeaterCandidate& candidate = working.candidate;
  candidate.call = entry.call;
  candidate.city = entry.city;
  // Dereferencing is fine here, because AddRepeaters keeps only entries with an output frequency.
  const std::optional<std::int64_t> output_hz = FrequencyHz(*entry.output_mhz);
  // A missing input frequency means the repeater listens on its output (simplex).
  const std::optional<std::int64_t> input_hz =
      entry.input_mhz ? FrequencyHz(*entry.input_mhz) : output_hz;
  // An output that is no frequency is shown as the raw number.
  candidate.output = output_hz ? FormatHzAsMhz(*output_hz)
                               : FormatHz(*entry.output_mhz);
  if (!output_hz || !input_hz) {
    candidate.offset = "?";
  } else if (*input_hz == *output_hz) {
    candidate.offset = "simplex";
  } else {
    candidate.offset = (*input_hz > *output_hz ? "+" : "") +
                       FormatHzAsMhz(*input_hz - *output_hz);
  }
  // The tone the radio sends up.
  std::optional<double> uplink = entry.ctcss_tx;
  if (!uplink && entry.tone_mode == "TSQL") uplink = entry.ctcss_rx;
  const bool dcs = entry.tone_mode == "DTCS";
  // Comparing the optional to true makes a missing cross-tone field count as false.
  const bool cross = entry.tone_mode == "Cross" || entry.cross_tone == true;
  candidate.tone = dcs ? "DCS" : cross ? "cross" : uplink ? FormatHz(*uplink)
                                                          : "none";

  // 1..6, in their order.
  if (entry.operational == false) {
    return Refuse(candidate, RepeaterRefusal::kNotOperational);
  }
  if (entry.open == false && !request.include_closed) {
    return Refuse(candidate, RepeaterRefusal::kClosed);
  }
  // Only values that are frequencies are checked here; for example, 146.9405 MHz is 146940500 Hz,
  // which leaves 500 and is refused.
  if ((output_hz && *output_hz % 1000 != 0) ||
      (input_hz && *input_hz % 1000 != 0)) {
    return Refuse(candidate, RepeaterRefusal::kNotWholeKhz);
  }
  // Directory frequencies are always held to the model's bands, whatever the user's any-frequency
  // setting.
  const FrequencyRules rules{request.model, false};
  const auto in_band = [&rules](const std::optional<std::int64_t>& hz) {
    // An input or output that is no frequency counts as out of band.
    return hz && PassesFrequencyTest(static_cast<std::int32_t>(*hz / 1000),
                                     rules);
  };
  if (!in_band(output_hz)) return Refuse(candidate, RepeaterRefusal::kOutOfBand);
  if (!in_band(input_hz)) {
    return Refuse(candidate, RepeaterRefusal::kInputOutOfBand);
  }
  if (dcs) return Refuse(candidate, RepeaterRefusal::kDcs);
  if (cross) return Refuse(candidate, RepeaterRefusal::kCrossTone);
  int tone_index = -1;
  // With no uplink tone the repeater is takeable and gets no tone.
  if (uplink) {
    tone_index = FindToneWithin(*uplink);
    if (tone_index < 0) {
      return Refuse(candidate, RepeaterRefusal::kUnknownTone,
                    "tone " + FormatHz(*uplink) +
                        " Hz is not one of this radio's tones");
    }
  }
  candidate.takeable = true;

  PlannedChannel& plan = working.plan;
  plan.rx = static_cast<std::int32_t>(*output_hz / 1000);
  const std::int32_t input = static_cast<std::int32_t>(*input_hz / 1000);
  // The offset is read from the working copy. For example, with output 146940 kHz, input 146340
  // kHz and an offset of 600, the kind is minus; any other difference becomes an explicit transmit
  // frequency.
  const std::int32_t offset = GetRepeaterOffsetKhz(doc);
  if (input == plan.rx) {
    plan.kind = OffsetKind::kSimplex;
  } else if (input - plan.rx == offset) {
    plan.kind = OffsetKind::kPlus;
  } else if (plan.rx - input == offset) {
    plan.kind = OffsetKind::kMinus;
  } else {
    plan.kind = OffsetKind::kTxFrequency;
  }
  plan.tx = input;
  plan.tone_index = tone_index < 0 ? 0 : tone_index;
  plan.encode = tone_index >= 0;
  EditorValues& values = plan.values;
  values.receive = FormatFrequency(plan.rx);
  values.transmit = FormatFrequency(input);
  values.offset = plan.kind;
  values.tone_index = plan.tone_index;
  values.encode = plan.encode;
  // Decode is set only when the request asks for it, a tone is sent and the mode is TSQL.
  values.decode =
      request.decode && plan.encode && entry.tone_mode == "TSQL";
  values.page = PageMode::kNone;
  values.skip = false;
  values.mask = false;
  values.alpha = ChannelName(candidate.call);
  values.comment = ChannelComment(candidate);
}

// What makes two channels the same repeater: the receive frequency, the
// offset kind, the worked-out transmit frequency, the tone and its encode.
struct ChannelKey {
  std::int32_t rx = 0;
  std::int32_t tx = 0;
  OffsetKind kind = OffsetKind::kSimplex;
  int tone_index = 0;
  bool encode = false;
  // Two keys are equal only when all five members match.
  bool operator==(const ChannelKey&) const = default;
};

ChannelKey KeyOf(const PlannedChannel& plan) {
  return {plan.rx, plan.tx, plan.kind, plan.tone_index, plan.encode};
}

// The key of channel k, or nothing when it is empty.
std::optional<ChannelKey> KeyOf(const RadioDocument& doc, int k) {
  // An empty channel gives nothing, so it never equals a planned key.
  if (!IsChannelProgrammed(doc, k)) return std::nullopt;
  const std::uint8_t* record = GetChannelRecord(doc, k);
  return ChannelKey{GetReceiveKhz(record), GetTransmitKhz(doc, record),
                    GetOffsetKind(record), GetToneIndex(record),
                    (record[0] & 0x40) != 0};
}

}  // namespace

std::optional<std::string> ParseRepeaterDirectory(
    std::string_view text, RepeaterDirectory& directory) {
  // The directory is emptied first and again after a failed parse, so on any error it holds no
  // entries; a success returns nothing, a failure its message.
  directory = RepeaterDirectory{};
  // The size is checked before parsing; the limit is shown in MB by shifting out 20 bits.
  if (text.size() > kMaxRepeaterDirectoryBytes) {
    return "The repeater directory is larger than " +
           std::to_string(kMaxRepeaterDirectoryBytes >> 20) + " MB";
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return std::string("The repeater directory is empty");
  }
  DirectoryReader reader(text, directory.entries);
  // The reader's callbacks build the entries, and the first callback that returns false stops the
  // parse.
  const bool read = nlohmann::json::sax_parse(text.begin(), text.end(),
                                              &reader);
  if (!read) {
    directory = RepeaterDirectory{};
    // A generic message covers a failed parse that left no message of its own.
    return reader.error().empty()
               ? std::string("The repeater directory could not be read")
               : reader.error();
  }
  return std::nullopt;
}

// The size from fstat is checked before anything is read, so an oversized file is refused unread.
// The loop continues after short reads, and an early end of file shrinks the text to what arrived.
// Each error path closes the descriptor first.
std::optional<std::string> ReadRepeaterDirectoryFile(
    const std::string& path, RepeaterDirectory& directory) {
  directory = RepeaterDirectory{};
  const int fd = platform::OpenRegularFileForReading(path);
  if (fd < 0) return "Cannot open file:\n" + path;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return "Cannot open file:\n" + path;
  }
  if (static_cast<std::uint64_t>(status.st_size) >
      kMaxRepeaterDirectoryBytes) {
    ::close(fd);
    return "The repeater directory is larger than " +
           std::to_string(kMaxRepeaterDirectoryBytes >> 20) + " MB:\n" + path;
  }
  std::string text;
  text.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    if (got < 0) {
      ::close(fd);
      return "Cannot read file:\n" + path;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(done);
  return ParseRepeaterDirectory(text, directory);
}

// A comma selects the latitude,longitude form; anything else is tried as a locator.
std::optional<GeoPoint> ParseLocation(std::string_view text) {
  text = Trim(text);
  if (text.find(',') != std::string_view::npos) {
    return ParseLatitudeLongitude(text);
  }
  return ParseLocator(text);
}

std::string UnknownLocationMessage(std::string_view text) {
  return "Unknown location \"" + PrintableDetail(Trim(text)) +
         "\": give a Maidenhead locator (FN34, FN34lp) or "
         "LATITUDE,LONGITUDE in degrees";
}

std::optional<double> ParseDistanceKm(std::string_view text) {
  text = Trim(text);
  // Signs are refused here because ParseDegrees would take one; the upper bound is inclusive.
  if (text.empty() || text.front() == '-' || text.front() == '+') {
    return std::nullopt;
  }
  const std::optional<double> km = ParseDegrees(text);
  if (!km || *km > kMaxRepeaterDistanceKm) return std::nullopt;
  return km;
}

double GreatCircleKm(GeoPoint a, GeoPoint b) {
  const double dlat = Radians(b.latitude - a.latitude);
  const double dlon = Radians(b.longitude - a.longitude);
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(Radians(a.latitude)) *
                       std::cos(Radians(b.latitude)) * std::sin(dlon / 2) *
                       std::sin(dlon / 2);
  // The clamp keeps asin inside its domain when rounding pushes sqrt(h) past 1 for nearly opposite
  // points.
  return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

// The request is checked in this order: location, distance, first channel, channel count. Any
// failure returns only the error, with no candidates and the document untouched. The negated
// distance test also refuses NaN. The ordinary channels end four before the channel count.
RepeaterOutcome AddRepeaters(RadioDocument& doc,
                             const RepeaterDirectory& directory,
                             const RepeaterRequest& request) {
  RepeaterOutcome outcome;
  const std::optional<GeoPoint> near = ParseLocation(request.location);
  if (!near) {
    outcome.error = UnknownLocationMessage(request.location);
    return outcome;
  }
  if (!(request.within_km >= 0 &&
        request.within_km <= kMaxRepeaterDistanceKm)) {
    outcome.error = kRepeaterDistanceMessage;
    return outcome;
  }
  const int last_ordinary = GetChannelCount(doc) - 4;
  if (request.first_channel < 1 || request.first_channel > last_ordinary) {
    outcome.error = "The first channel must be between 1 and " +
                    std::to_string(last_ordinary);
    return outcome;
  }
  if (request.max_channels < 0) {
    outcome.error = "The number of channels must not be negative";
    return outcome;
  }

  // The candidates, nearest first.
  std::vector<Working> working;
  std::size_t without_position = 0;
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const RepeaterEntry& entry = directory.entries[i];
    // An entry without an output frequency or a valid position is only counted, for the summary.
    if (!entry.output_mhz || !entry.latitude || !entry.longitude ||
        std::abs(*entry.latitude) > 90 || std::abs(*entry.longitude) > 180) {
      ++without_position;
      continue;
    }
    const double km =
        GreatCircleKm(*near, {*entry.latitude, *entry.longitude});
    // The negated test also drops a NaN distance.
    if (!(km <= request.within_km)) continue;
    Working& next = working.emplace_back();
    next.candidate.entry = i;
    next.candidate.distance_km = km;
    next.output_mhz = *entry.output_mhz;
  }
  // Ties fall back to output frequency, then call sign, then directory order, so the ranking is
  // total and the same on every run.
  std::sort(working.begin(), working.end(),
            [&directory](const Working& a, const Working& b) {
              if (a.candidate.distance_km != b.candidate.distance_km) {
                return a.candidate.distance_km < b.candidate.distance_km;
              }
              if (a.output_mhz != b.output_mhz) {
                return a.output_mhz < b.output_mhz;
              }
              const std::string& call_a = directory.entries[a.candidate.entry].call;
              const std::string& call_b = directory.entries[b.candidate.entry].call;
              if (call_a != call_b) return call_a < call_b;
              return a.candidate.entry < b.candidate.entry;
            });

  // Each in turn into the working copy, so that the channels this run adds
  // count as holding their repeaters.
  RadioDocument work = doc;
  const FrequencyRules rules{request.model, false};
  int next_slot = request.first_channel;
  // The channels' keys, read once and kept up to date as channels are
  // written (a directory has thousands of candidates).
  const int count = GetChannelCount(work);
  // Index 0 is unused; the table covers every channel, including the four past the ordinary ones,
  // so a repeater already held there counts too.
  std::vector<std::optional<ChannelKey>> held(count + 1);
  for (int k = 1; k <= count; ++k) held[k] = KeyOf(work, k);
  for (Working& item : working) {
    RepeaterCandidate& candidate = item.candidate;
    // Every candidate is examined, even once room has run out, so the report gives each one's
    // details and reason.
    Examine(directory.entries[candidate.entry], request, work, item);
    if (!candidate.takeable) continue;
    // The left-out list is checked after Examine, so it only relabels candidates that would
    // otherwise be taken.
    if (std::find(request.left_out.begin(), request.left_out.end(),
                  candidate.entry) != request.left_out.end()) {
      Refuse(candidate, RepeaterRefusal::kLeftOut);
      continue;
    }
    // 7. With overwrite the channels from the next slot on are about to be
    // written over, so what they hold now does not count.
    const ChannelKey key = KeyOf(item.plan);
    int holder = 0;
    // The lowest channel holding the same key is named. Channels written earlier in this run lie
    // below next_slot, so a repeater listed twice is refused the second time, even with overwrite.
    for (int k = 1; k <= count && holder == 0; ++k) {
      const bool to_be_overwritten =
          request.overwrite && k >= next_slot && k <= last_ordinary;
      if (!to_be_overwritten && held[k] == key) holder = k;
    }
    if (holder != 0) {
      Refuse(candidate, RepeaterRefusal::kAlreadyIn,
             "already in channel " + GetChannelLabel(work, holder));
      continue;
    }
    // 8.
    while (next_slot <= last_ordinary && !request.overwrite &&
           IsChannelProgrammed(work, next_slot)) {
      ++next_slot;
    }
    // A maximum of 0 means no limit; once room or the maximum runs out, each later takeable
    // candidate is refused with no room.
    if (next_slot > last_ordinary ||
        (request.max_channels > 0 && outcome.added >= request.max_channels)) {
      Refuse(candidate, RepeaterRefusal::kNoRoom);
      continue;
    }
    const EditorOutcome written =
        ApplyEditorValues(work, next_slot, item.plan.values, rules);
    // A refusal by the channel editor is reported as out of band.
    if (written.refused) {
      Refuse(candidate, RepeaterRefusal::kOutOfBand);
      continue;
    }
    // The written channel's key is stored at once, so later candidates see it as held.
    held[next_slot] = KeyOf(work, next_slot);
    candidate.channel = next_slot;
    candidate.channel_label = GetChannelLabel(work, next_slot);
    ++outcome.added;
    ++next_slot;
  }
  if (outcome.added > 0) {
    // The operating record is refreshed in the copy before it replaces the document.
    RefreshOperatingRecord(work);
    doc = work;
  }

  // Every candidate within range is moved out in ranked order, taken or not.
  outcome.candidates.reserve(working.size());
  for (Working& item : working) {
    outcome.candidates.push_back(std::move(item.candidate));
  }
  // Reads, for example, "50 km of FN34".
  const std::string where = FormatKm(request.within_km) + " km of " +
                            std::string(PrintableDetail(Trim(request.location)));
  if (outcome.candidates.empty()) {
    outcome.summary = "No repeater within " + where;
  } else {
    const std::size_t found = outcome.candidates.size();
    // Every candidate found and not added counts as not taken, whatever its reason.
    outcome.summary =
        std::to_string(found) + (found == 1 ? " repeater" : " repeaters") +
        " within " + where + ": " + std::to_string(outcome.added) +
        " added, " + std::to_string(found - outcome.added) + " not taken";
  }
  if (without_position > 0) {
    outcome.summary += " (" + std::to_string(without_position) +
                       " in the directory without a position or output "
                       "frequency)";
  }
  return outcome;
}

// Cells are padded by UTF-8 character count, so text with non-ASCII letters still lines up; text
// longer than its cell is not cut and pushes the later columns right.
std::string RepeaterReportLine(const RepeaterCandidate& candidate) {
  const auto padded = [](std::string_view text, std::size_t width) {
    std::string cell(text);
    const std::size_t count = CountUtf8Characters(text);
    if (count < width) cell.append(width - count, ' ');
    return cell;
  };
  char distance[32];
  std::snprintf(distance, sizeof distance, "%6.1f km", candidate.distance_km);
  std::string line = distance;
  line += "  " + padded(candidate.call, 8);
  line += "  " + padded(candidate.city, 18);
  line += "  " + padded(candidate.output, 9);
  line += "  " + padded(candidate.offset, 8);
  line += "  " + padded(candidate.tone, 6);
  line += "  ";
  line += candidate.channel != 0 ? "channel " + candidate.channel_label
                                 : "not taken: " + candidate.reason;
  return line;
}

}  // namespace memtrel
