// SPDX-License-Identifier: GPL-3.0-or-later
// Repeaters from a repeater directory: reading the JSON (and refusing bad
// files), locations, distances, every refusal, the channels built and where
// they go, on hand-made entries and on the three sample state files.
#include "editing/repeaters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "document/channels.h"
#include "document/codecs.h"
#include "tests/editing/editing_fixture.h"
#include "tests/fakes/scratch_folder.h"

namespace memtrel::editing_tests {
namespace {

// Test position shared by every hand-made entry: Rep puts repeaters at or just north of it, so
// their distances stay a few km or less.
constexpr double kLat = 41.7;
constexpr double kLon = -71.4;
// The same point as kLat and kLon, written as text; summaries repeat this text back, so it must
// match the numbers Rep uses.
constexpr const char* kHere = "41.7,-71.4";

// Reads the whole sample file into a string. If the file cannot be opened, the result is empty,
// and the following Parse then fails its expectation with the empty-directory message.
std::string SampleText(std::string_view name) {
  std::ifstream file(std::string(MEMTREL_REPEATER_DATA_DIR) + "/" +
                     std::string(name));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A non-fatal check: a failed parse is reported but the test carries on with whatever the
// directory holds. The streamed *error is only evaluated when the expectation fails, which is
// exactly when the optional holds a message.
RepeaterDirectory Parse(std::string_view text) {
  RepeaterDirectory directory;
  const std::optional<std::string> error =
      ParseRepeaterDirectory(text, directory);
  EXPECT_FALSE(error) << *error;
  return directory;
}

// A repeater at the test's location (lat_offset degrees north of it) with
// the fields given after the defaults (a later key wins).
std::string Rep(std::string_view fields, double lat_offset = 0) {
  // Twelve significant digits instead of the default six, so latitudes such as kLat plus a small
  // offset reach the parser without being rounded.
  std::ostringstream text;
  text.precision(12);
  text << R"({"latitude":)" << kLat + lat_offset << R"(,"longitude":)" << kLon
       << R"(,"callsign":"W1AW","nearestCity":"Newington",)"
       << R"("outputFrequency":146.94,"inputFrequency":146.34,"ctcssTx":100.0)";
  // An empty fields string adds nothing, which avoids a trailing comma that would make the object
  // invalid JSON.
  if (!fields.empty()) text << "," << fields;
  text << "}";
  return text.str();
}

// Joins the entries into one JSON array. A size above 1 means something already follows "[", so
// every entry but the first gets a leading comma; no entries gives "[]".
std::string List(std::initializer_list<std::string> entries) {
  std::string text = "[";
  for (const std::string& entry : entries) {
    if (text.size() > 1) text += ",";
    text += entry;
  }
  return text + "]";
}

// A blank document with channel 1 emptied as well, so that the channels are
// filled from 1 on.
RadioDocument Empty(RadioModel model) {
  RadioDocument doc = BlankOf(model);
  // BlankOf leaves channel 1 programmed (ANewDocumentKeepsItsChannelOne finds 144000 kHz there),
  // so it is cleared here to make channel 1 the first free one.
  ClearChannel(doc, 1);
  return doc;
}

// All other request fields keep their defaults; the summary tests show the default radius is 50
// km.
RepeaterRequest Near(std::string location = kHere) {
  RepeaterRequest request;
  request.location = std::move(location);
  return request;
}

// Parses and places in one step; the Parse expectation flags any JSON mistake in a test's own
// text.
RepeaterOutcome Place(RadioDocument& doc, std::string_view json,
                    const RepeaterRequest& request = Near()) {
  return AddRepeaters(doc, Parse(json), request);
}

// --- Locations and distances ---------------------------------------------

TEST(RepeaterLocationTest, ReadsLocatorsAndDegrees) {
  struct Case {
    const char* text;
    double latitude;
    double longitude;
  };
  // Locators give the centre of their square. For FN34: F and N put the corner at -80 longitude,
  // 40 latitude; 3 and 4 add 6 and 4 degrees; the centre adds 1 and 0.5, giving -73, 44.5.
  // Subsquare letters l and p add 11/12 and 15/24 degree, plus half a subsquare. The second digit
  // pair adds steps of 1/120 and 1/240 degree, again plus a half step. Degrees allow spaces, a
  // leading plus and a bare ".5".
  const Case cases[] = {
      {"FN34", 44.5, -73.0},
      {"fn34", 44.5, -73.0},
      {"FN34lp", 44.0 + 15.5 / 24, -74.0 + 11.5 / 12},
      {"FN34LP", 44.0 + 15.5 / 24, -74.0 + 11.5 / 12},
      {"FN34lp52", 44.0 + 15.0 / 24 + 2.5 / 240, -74.0 + 11.0 / 12 + 5.5 / 120},
      {"AA00", -89.5, -179.0},
      {"RR99", 89.5, 179.0},
      {"41.82,-71.41", 41.82, -71.41},
      {" 41.82 , -71.41 ", 41.82, -71.41},
      {"-90,180", -90, 180},
      {"+5,.5", 5, 0.5},
  };
  // ASSERT stops at the first text that does not parse, so the field reads below never touch an
  // empty optional.
  for (const Case& c : cases) {
    const std::optional<GeoPoint> point = ParseLocation(c.text);
    ASSERT_TRUE(point) << c.text;
    EXPECT_NEAR(point->latitude, c.latitude, 1e-9) << c.text;
    EXPECT_NEAR(point->longitude, c.longitude, 1e-9) << c.text;
  }
}

TEST(RepeaterLocationTest, RefusesWhatIsNoLocation) {
  // Refused, among others: a locator of the wrong length, letters past R in the field or past x in
  // the subsquare, a digit where a letter belongs, latitude past 90 or longitude past 180,
  // exponents, a third number and other separators.
  for (const char* text :
       {"", "FN3", "FN345", "FN34l", "FN34lp5", "SS34", "FNA4", "FN34yx",
        "FN34lpa2", "FN34lp5212", "91,0", "0,180.5", "41.8.2,1", "1e3,5",
        "41,", ",5", "41;-71", "abc", "41,-71,3", "--4,5"}) {
    EXPECT_FALSE(ParseLocation(text)) << text;
  }
  // The message quotes the given text and names both accepted forms; RefusedRequestsChangeNothing
  // expects exactly this text for a bad location.
  EXPECT_EQ(UnknownLocationMessage("XX99"),
            "Unknown location \"XX99\": give a Maidenhead locator (FN34, "
            "FN34lp) or LATITUDE,LONGITUDE in degrees");
}

TEST(RepeaterLocationTest, GreatCircleOnTheMeanEarthRadius) {
  // One degree of a great circle.
  EXPECT_NEAR(GreatCircleKm({0, 0}, {0, 1}), 6371.0088 * 3.14159265358979 / 180,
              1e-6);
  // A degree of latitude gives the same length away from the equator.
  EXPECT_NEAR(GreatCircleKm({10, 0}, {11, 0}), 111.19508, 1e-4);
  // The same point gives exactly zero, with no rounding residue.
  EXPECT_DOUBLE_EQ(GreatCircleKm({41.7, -71.4}, {41.7, -71.4}), 0);
  // Half the world, and the same both ways.
  EXPECT_NEAR(GreatCircleKm({0, 0}, {0, 180}), 6371.0088 * 3.14159265358979,
              1e-6);
  // Exact equality: swapping the ends must not change even the last bit.
  EXPECT_DOUBLE_EQ(GreatCircleKm({41.7, -71.4}, {44.5, -73}),
                   GreatCircleKm({44.5, -73}, {41.7, -71.4}));
}

// --- Reading the directory ------------------------------------------------

TEST(RepeaterDirectoryTest, ReadsTheSamples) {
  const struct {
    const char* file;
    std::size_t count;
  } samples[] = {{"ard-vermont.json", 51},
                 {"ard-rhode-island.json", 51},
                 {"ard-idaho.json", 29}};
  for (const auto& sample : samples) {
    const RepeaterDirectory directory = Parse(SampleText(sample.file));
    EXPECT_EQ(directory.entries.size(), sample.count) << sample.file;
  }
  // The first Vermont entry, read field by field. Its ctcssRx is absent, so ctcss_rx stays unset.
  const RepeaterDirectory vermont = Parse(SampleText("ard-vermont.json"));
  const RepeaterEntry& first = vermont.entries[0];
  EXPECT_EQ(first.call, "KB1NXN");
  EXPECT_EQ(first.city, "Bellows Falls");
  EXPECT_DOUBLE_EQ(*first.output_mhz, 447.575);
  EXPECT_DOUBLE_EQ(*first.input_mhz, 442.575);
  EXPECT_DOUBLE_EQ(*first.ctcss_tx, 123.0);
  EXPECT_FALSE(first.ctcss_rx);
  EXPECT_EQ(first.operational, true);
  EXPECT_EQ(first.open, true);
  EXPECT_EQ(first.cross_tone, false);
}

TEST(RepeaterDirectoryTest, TakesNullsIntegersUnknownFieldsAndOddTexts) {
  const RepeaterDirectory directory = Parse(
      "\xEF\xBB\xBF"  // a byte order mark
      R"([{"outputFrequency":147,"inputFrequency":null,"latitude":41,)"
      R"("longitude":-71,"extra":{"a":[1,{"b":null}]},"toneMode":"TSQL",)"
      R"("callsign":" W1\tAW\u0000 ","nearestCity":"S\u00e3o Paulo"}, {}])");
  ASSERT_EQ(directory.entries.size(), 2u);
  const RepeaterEntry& entry = directory.entries[0];
  EXPECT_DOUBLE_EQ(*entry.output_mhz, 147.0);
  EXPECT_FALSE(entry.input_mhz);
  EXPECT_EQ(entry.tone_mode, "TSQL");
  EXPECT_EQ(entry.call, "W1 AW");  // control characters as spaces, trimmed
  EXPECT_EQ(entry.city, "S\xC3\xA3o Paulo");
  EXPECT_FALSE(directory.entries[1].output_mhz);
  EXPECT_TRUE(Parse("[]").entries.empty());
}

TEST(RepeaterDirectoryTest, RefusesBadFilesWithAMessage) {
  // Opens 100000 arrays, far past the 16-level limit. The expected message is the nesting one, not
  // an end-of-input error, so depth is checked while reading.
  std::string deep = "[{\"x\":";
  for (int i = 0; i < 100000; ++i) deep += "[";
  std::string noise;
  // 4096 bytes of mixed values. Only the start of the message is compared, because where the error
  // falls depends on the bytes.
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) % 256);
  const struct {
    std::string text;
    std::string message;  // the message, or its start
  } cases[] = {
      {"", "The repeater directory is empty"},
      {" \n\t ", "The repeater directory is empty"},
      {"[\n  {\"callsign\": \"W1AW\",\n", "The repeater directory is not "
                                        "valid JSON (line 3, column 1)"},
      {"[\n  {\"outputFrequency\": }\n]",
       "The repeater directory is not valid JSON (line 2, column 23)"},
      {"[{\"outputFrequency\": 1e400}]",
       "The repeater directory is not valid JSON (line 1, column 26): number "
       "overflow parsing '1e400'"},
      {"[{\"outputFrequency\": NaN}]",
       "The repeater directory is not valid JSON (line 1, column 22)"},
      {"[{}] {}", "The repeater directory is not valid JSON (line 1, column 6)"},
      {"[{\"callsign\": \"W1AW\xFF\"}]",
       "The repeater directory is not valid JSON (line 1"},
      {noise, "The repeater directory is not valid JSON"},
      {"{\"repeaters\": []}",
       "The repeater directory is not a list of repeaters (a JSON array)"},
      {"42", "The repeater directory is not a list of repeaters"},
      {"\"text\"", "The repeater directory is not a list of repeaters"},
      {"[{}, 7]", "Repeater 2 is not a JSON object"},
      {"[[]]", "Repeater 1 is not a JSON object"},
      {"[{\"outputFrequency\": \"146.94\"}]",
       "Repeater 1: \"outputFrequency\" is not a number"},
      {"[{}, {\"latitude\": true}]", "Repeater 2: \"latitude\" is not a number"},
      {"[{\"ctcssTx\": [100]}]", "Repeater 1: \"ctcssTx\" is not a number"},
      {"[{\"isOpen\": 1}]", "Repeater 1: \"isOpen\" is not true or false"},
      {"[{\"isOperational\": \"yes\"}]",
       "Repeater 1: \"isOperational\" is not true or false"},
      {"[{\"callsign\": 5}]", "Repeater 1: \"callsign\" is not a text"},
      {"[{\"toneMode\": {}}]", "Repeater 1: \"toneMode\" is not a text"},
      {deep, "The repeater directory is nested too deeply (more than 16 "
             "levels)"},
      {std::string(kMaxRepeaterDirectoryBytes + 1, ' '),
       "The repeater directory is larger than 32 MB"},
  };
  for (const auto& c : cases) {
    RepeaterDirectory directory;
    // Pre-filled with three stale entries, so the empty check below proves a refusal clears the
    // directory.
    directory.entries.resize(3);
    const std::optional<std::string> error =
        ParseRepeaterDirectory(c.text, directory);
    ASSERT_TRUE(error) << c.message;
    // Compared as a prefix, which lets cases give only the start of a long message.
    EXPECT_EQ(error->substr(0, c.message.size()), c.message);
    EXPECT_TRUE(directory.entries.empty()) << c.message;
    // Messages hold no control bytes except newline. This holds even for the random and
    // invalid-UTF-8 inputs, so raw input bytes are not echoed as control characters.
    for (char ch : *error) {
      EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20)
          << c.message;
    }
  }
}

TEST(RepeaterDirectoryTest, ReadsFilesAndRefusesWhatIsNoRegularFile) {
  fakes::ScratchFolder folder;
  const std::string path = folder.File("list.json");
  std::ofstream(path) << SampleText("ard-idaho.json");
  RepeaterDirectory directory;
  // An empty optional means success; the Idaho sample then gives its 29 entries.
  EXPECT_FALSE(ReadRepeaterDirectoryFile(path, directory));
  EXPECT_EQ(directory.entries.size(), 29u);
  // The path follows the message after a newline.
  EXPECT_EQ(ReadRepeaterDirectoryFile(folder.File("missing.json"), directory),
            "Cannot open file:\n" + folder.File("missing.json"));
  // A failed read leaves the directory empty, dropping the 29 entries of the earlier read.
  EXPECT_TRUE(directory.entries.empty());
  // An empty file name, per the test's title something that is no regular file, must produce some
  // message.
  EXPECT_TRUE(ReadRepeaterDirectoryFile(folder.File(""), directory));
  // A file too large is refused before it is read.
  const std::string big = folder.File("big.json");
  std::ofstream(big).close();
  // truncate sets the size to 100 MiB without writing any data, well past the 32 MB limit.
  ASSERT_EQ(truncate(big.c_str(), 100 << 20), 0);
  EXPECT_EQ(ReadRepeaterDirectoryFile(big, directory),
            "The repeater directory is larger than 32 MB:\n" + big);
}

// --- The rules ------------------------------------------------------------

TEST(RepeaterRulesTest, EveryRefusalInItsWords) {
  const struct {
    std::string fields;
    std::string reason;
    RepeaterRefusal refusal;
    // Cases are placed into an empty kFt11 document unless they name another model.
    RadioModel model = RadioModel::kFt11;
  } cases[] = {
      {"", "", RepeaterRefusal::kNone},
      {R"("isOperational":false)", "not operational",
       RepeaterRefusal::kNotOperational},
      // Not operational comes before closed.
      {R"("isOperational":false,"isOpen":false)", "not operational",
       RepeaterRefusal::kNotOperational},
      {R"("isOpen":false)", "closed", RepeaterRefusal::kClosed},
      {R"("outputFrequency":146.9425)", "not on a whole kHz",
       RepeaterRefusal::kNotWholeKhz},
      {R"("inputFrequency":146.3375)", "not on a whole kHz",
       RepeaterRefusal::kNotWholeKhz},
      {R"("outputFrequency":446.00625,"inputFrequency":441.00625)",
       "not on a whole kHz", RepeaterRefusal::kNotWholeKhz},
      {R"("outputFrequency":445.025,"inputFrequency":440.025)", "out of band",
       RepeaterRefusal::kOutOfBand},
      {R"("outputFrequency":0)", "out of band", RepeaterRefusal::kOutOfBand},
      {R"("outputFrequency":-146.94)", "out of band",
       RepeaterRefusal::kOutOfBand},
      {R"("outputFrequency":1e300)", "out of band",
       RepeaterRefusal::kOutOfBand},
      {R"("outputFrequency":180.001,"inputFrequency":180.001)", "out of band",
       RepeaterRefusal::kOutOfBand},
      {R"("outputFrequency":445.025,"inputFrequency":145.15)",
       "input out of band", RepeaterRefusal::kInputOutOfBand,
       RadioModel::kFt41},
      {R"("inputFrequency":445.15)", "input out of band",
       RepeaterRefusal::kInputOutOfBand},
      {R"("toneMode":"DTCS")", "DCS: this radio has CTCSS only",
       RepeaterRefusal::kDcs},
      {R"("toneMode":"Cross")", "cross tone", RepeaterRefusal::kCrossTone},
      {R"("isCrossTone":true)", "cross tone", RepeaterRefusal::kCrossTone},
      {R"("ctcssTx":146.3)", "tone 146.3 Hz is not one of this radio's tones",
       RepeaterRefusal::kUnknownTone},
      {R"("ctcssTx":1.0)", "tone 1.0 Hz is not one of this radio's tones",
       RepeaterRefusal::kUnknownTone},
      {R"("ctcssTx":110.0)", "tone 110.0 Hz is not one of this radio's tones",
       RepeaterRefusal::kUnknownTone},
      // Within 0.05 Hz is the table's tone.
      {R"("ctcssTx":100.05)", "", RepeaterRefusal::kNone},
      {R"("ctcssTx":99.95)", "", RepeaterRefusal::kNone},
      {R"("ctcssTx":100.06)", "tone 100.06 Hz is not one of this radio's tones",
       RepeaterRefusal::kUnknownTone},
      // The uplink tone of a TSQL repeater without ctcssTx is ctcssRx.
      {R"("ctcssTx":null,"toneMode":"TSQL","ctcssRx":146.3)",
       "tone 146.3 Hz is not one of this radio's tones",
       RepeaterRefusal::kUnknownTone},
      {R"("ctcssTx":null,"toneMode":"Tone","ctcssRx":146.3)", "",
       RepeaterRefusal::kNone},
  };
  // Each case gets a fresh document and exactly one candidate at distance 0.
  for (const auto& c : cases) {
    RadioDocument doc = Empty(c.model);
    const RadioDocument before = doc;
    RepeaterRequest request = Near();
    request.model = c.model;
    const RepeaterOutcome outcome =
        Place(doc, List({Rep(c.fields)}), request);
    ASSERT_EQ(outcome.candidates.size(), 1u) << c.fields;
    const RepeaterCandidate& candidate = outcome.candidates[0];
    EXPECT_EQ(candidate.refusal, c.refusal) << c.fields;
    EXPECT_EQ(candidate.reason, c.reason) << c.fields;
    const bool taken = c.refusal == RepeaterRefusal::kNone;
    EXPECT_EQ(candidate.takeable, taken) << c.fields;
    // Taken means channel 1, the first free one after Empty; refused candidates report channel 0
    // and add nothing.
    EXPECT_EQ(candidate.channel, taken ? 1 : 0) << c.fields;
    EXPECT_EQ(outcome.added, taken ? 1 : 0) << c.fields;
    if (!taken) {
      // A refused repeater must leave every byte of the document as it was.
      EXPECT_EQ(doc, before) << c.fields;
    }
  }
}

TEST(RepeaterRulesTest, ClosedRepeatersWhenAskedFor) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  RepeaterRequest request = Near();
  request.include_closed = true;
  const RepeaterOutcome outcome =
      Place(doc, List({Rep(R"("isOpen":false)")}), request);
  EXPECT_EQ(outcome.added, 1);
  // Not operational stays refused.
  const RepeaterOutcome down = Place(
      doc, List({Rep(R"("isOpen":false,"isOperational":false)")}), request);
  EXPECT_EQ(down.candidates[0].reason, "not operational");
}

TEST(RepeaterRulesTest, OnlyEntriesWithOutputAndPositionAreCandidates) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  // The first entry lacks a latitude, the second an output frequency, and the third has latitude
  // 95. None becomes a candidate, and the summary counts all three in its parenthesis.
  const RepeaterOutcome outcome = Place(
      doc, List({R"({"outputFrequency":146.94,"longitude":-71.4})",
                 R"({"latitude":41.7,"longitude":-71.4})",
                 R"({"outputFrequency":146.94,"latitude":95,"longitude":0})",
                 Rep(R"("callsign":"K1ABC")")}));
  ASSERT_EQ(outcome.candidates.size(), 1u);
  EXPECT_EQ(outcome.candidates[0].call, "K1ABC");
  EXPECT_EQ(outcome.summary,
            "1 repeater within 50 km of 41.7,-71.4: 1 added, 0 not taken (3 "
            "in the directory without a position or output frequency)");
}

TEST(RepeaterRulesTest, DistanceIsInclusiveAndNearestComesFirst) {
  // Listed far, near, out. Offsets of 0.1, 0.3 and 0.5 degrees north are about 11, 33 and 56 km.
  const std::string json =
      List({Rep(R"("callsign":"FAR")", 0.3), Rep(R"("callsign":"NEAR")", 0.1),
            Rep(R"("callsign":"OUT")", 0.5)});
  // The limit is computed with the same function and the same coordinates, so FAR lies exactly on
  // it, and its inclusion proves the comparison is at most, not less than.
  const double far_km = GreatCircleKm({kLat, kLon}, {kLat + 0.3, kLon});
  RadioDocument doc = Empty(RadioModel::kFt11);
  RepeaterRequest request = Near();
  request.within_km = far_km;
  const RepeaterOutcome outcome = Place(doc, json, request);
  // OUT, about 56 km away, is dropped; the other two come nearest first, not in listing order.
  ASSERT_EQ(outcome.candidates.size(), 2u);
  EXPECT_EQ(outcome.candidates[0].call, "NEAR");
  EXPECT_EQ(outcome.candidates[1].call, "FAR");
  EXPECT_DOUBLE_EQ(outcome.candidates[1].distance_km, far_km);
  // A distance of 0 still takes a repeater right here.
  RadioDocument here = Empty(RadioModel::kFt11);
  request.within_km = 0;
  EXPECT_EQ(Place(here, List({Rep("")}), request).added, 1);
}

TEST(RepeaterRulesTest, TiesGoByOutputFrequencyThenCallSign) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  // All three sit at distance 0, so ties are broken by output frequency: W1C at 146.0 first, then
  // W1A before W1B by call sign.
  const RepeaterOutcome outcome = Place(
      doc, List({Rep(R"("callsign":"W1B","outputFrequency":147.0,"inputFrequency":147.6)"),
                 Rep(R"("callsign":"W1C","outputFrequency":146.0,"inputFrequency":146.6)"),
                 Rep(R"("callsign":"W1A","outputFrequency":147.0,"inputFrequency":147.6)")}));
  ASSERT_EQ(outcome.candidates.size(), 3u);
  EXPECT_EQ(outcome.candidates[0].call, "W1C");
  EXPECT_EQ(outcome.candidates[1].call, "W1A");
  EXPECT_EQ(outcome.candidates[2].call, "W1B");
  // The second 147.000 is the first one again.
  EXPECT_EQ(outcome.candidates[2].reason, "already in channel 2");
}

// --- The channels built -----------------------------------------------------

struct Built {
  std::int32_t rx;
  std::int32_t tx;
  OffsetKind kind;
  int tone;
  bool encode;
  bool decode;
};

// Reads back the channel as written: frequencies, offset kind, tone index, and bits 0x40 and 0x80
// of the first record byte as encode and decode.
Built ChannelOf(const RadioDocument& doc, int k) {
  const std::uint8_t* record = GetChannelRecord(doc, k);
  return {GetReceiveKhz(record), GetTransmitKhz(doc, record),
          GetOffsetKind(record), GetToneIndex(record),
          (record[0] & 0x40) != 0, (record[0] & 0x80) != 0};
}

TEST(RepeaterChannelTest, BuildsTheChannelAsTheEditorDoes) {
  const struct {
    std::string fields;
    bool decode_asked;
    Built built;
  } cases[] = {
      // The document's offset (600 kHz) either way; the sign is not trusted.
      {R"("offsetSign":"+")", false,
       {146940, 146340, OffsetKind::kMinus, 12, true, false}},
      {R"("outputFrequency":147.0,"inputFrequency":147.6,"offsetSign":"-")",
       false, {147000, 147600, OffsetKind::kPlus, 12, true, false}},
      {R"("inputFrequency":146.94)", false,
       {146940, 146940, OffsetKind::kSimplex, 12, true, false}},
      {R"("inputFrequency":null)", false,
       {146940, 146940, OffsetKind::kSimplex, 12, true, false}},
      // Any other split is a transmit frequency.
      {R"("outputFrequency":146.44,"inputFrequency":145.44)", false,
       {146440, 145440, OffsetKind::kTxFrequency, 12, true, false}},
      // No uplink tone: index 0, no encode.
      {R"("ctcssTx":null)", false,
       {146940, 146340, OffsetKind::kMinus, 0, false, false}},
      {R"("ctcssTx":67.0)", false,
       {146940, 146340, OffsetKind::kMinus, 0, true, false}},
      {R"("ctcssTx":250.3)", false,
       {146940, 146340, OffsetKind::kMinus, 38, true, false}},
      // RX decode only when asked for and the repeater is TSQL.
      {R"("toneMode":"TSQL")", true,
       {146940, 146340, OffsetKind::kMinus, 12, true, true}},
      {R"("toneMode":"TSQL")", false,
       {146940, 146340, OffsetKind::kMinus, 12, true, false}},
      {R"("toneMode":"Tone")", true,
       {146940, 146340, OffsetKind::kMinus, 12, true, false}},
      {R"("ctcssTx":null,"ctcssRx":88.5,"toneMode":"TSQL")", true,
       {146940, 146340, OffsetKind::kMinus, 8, true, true}},
  };
  for (const auto& c : cases) {
    RadioDocument doc = Empty(RadioModel::kFt11);
    // Sets the document's repeater offset to 600 kHz, which the minus and plus cases above depend
    // on.
    SetRepeaterOffset(doc, 600);
    RepeaterRequest request = Near();
    request.decode = c.decode_asked;
    ASSERT_EQ(Place(doc, List({Rep(c.fields)}), request).added, 1) << c.fields;
    const Built built = ChannelOf(doc, 1);
    EXPECT_EQ(built.rx, c.built.rx) << c.fields;
    EXPECT_EQ(built.tx, c.built.tx) << c.fields;
    EXPECT_EQ(built.kind, c.built.kind) << c.fields;
    EXPECT_EQ(built.tone, c.built.tone) << c.fields;
    EXPECT_EQ(built.encode, c.built.encode) << c.fields;
    EXPECT_EQ(built.decode, c.built.decode) << c.fields;
    EXPECT_TRUE(IsChannelScanned(doc, 1));
    EXPECT_TRUE(IsChannelVisible(doc, 1));
    EXPECT_EQ(GetChannelRecord(doc, 1)[9] & 0x30, 0);  // page mode none
  }
}

// With a 5000 kHz offset: 443.45 to 448.45 is plus, 444.45 to 439.45 is minus, and 445.45 to
// 446.45, only 1000 kHz apart, becomes a transmit frequency of 446450.
TEST(RepeaterChannelTest, TheOffsetSettingDecidesPlusAndMinus) {
  RadioDocument doc = Empty(RadioModel::kFt41);
  SetRepeaterOffset(doc, 5000);
  RepeaterRequest request = Near();
  request.model = RadioModel::kFt41;
  ASSERT_EQ(Place(doc,
                List({Rep(R"("outputFrequency":443.45,"inputFrequency":448.45)"),
                      Rep(R"("outputFrequency":444.45,"inputFrequency":439.45)"),
                      Rep(R"("outputFrequency":445.45,"inputFrequency":446.45)")}),
                request)
                .added,
            3);
  EXPECT_EQ(ChannelOf(doc, 1).kind, OffsetKind::kPlus);
  EXPECT_EQ(ChannelOf(doc, 2).kind, OffsetKind::kMinus);
  EXPECT_EQ(ChannelOf(doc, 3).kind, OffsetKind::kTxFrequency);
  EXPECT_EQ(ChannelOf(doc, 3).tx, 446450);
}

TEST(RepeaterChannelTest, NameCommentAndTuneStep) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  // Puts tune step value 3 in the high nibble and keeps the low nibble. Channel 1's byte 1 is then
  // expected to be 0x33.
  doc.bytes[kTuneStepWordOffset + 1] =
      static_cast<std::uint8_t>((doc.bytes[kTuneStepWordOffset + 1] & 0x0F) |
                                (3 << 4));
  const RepeaterOutcome outcome = Place(
      doc,
      List({Rep(R"("callsign":"wa1-usa/r7x","nearestCity":"North Providence and Far Beyond")"),
            Rep(R"("callsign":"","nearestCity":"","outputFrequency":147.0,"inputFrequency":147.6)",
                0.01)}));
  ASSERT_EQ(outcome.added, 2);
  // The callsign is upper-cased into the alpha name WA1USA.
  EXPECT_EQ(GetChannelAlphaText(doc, 1), "WA1USA");
  // The comment is callsign, a space, then the city, cut to 31 characters: 11 + 1 + 19.
  EXPECT_EQ(GetChannelComment(doc, 1), "wa1-usa/r7x North Providence an");
  // With no callsign or city, the comment is the distance to one decimal: 0.01 degree north is
  // about 1.1 km.
  EXPECT_EQ(GetChannelComment(doc, 2), "1.1 km");
  EXPECT_EQ(GetChannelAlphaText(doc, 2), "");
  EXPECT_EQ(GetChannelRecord(doc, 1)[1], 0x33);
  EXPECT_EQ(outcome.candidates[0].channel_label, "1");
}

TEST(RepeaterChannelTest, AlphaNumericModeCodesTheNameAndHas71Channels) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  SetAlphaNumeric(doc);
  // 80 simplex repeaters from 144.000 MHz in 20 kHz steps, each 0.001 degree further north so
  // listing order is distance order. std::to_string writes six decimals, which is still a whole
  // kHz.
  std::string json = "[";
  for (int i = 0; i < 80; ++i) {
    if (i > 0) json += ",";
    json += Rep("\"outputFrequency\":" + std::to_string(144.0 + i * 0.02) +
                    ",\"inputFrequency\":null",
                i * 0.001);
  }
  json += "]";
  const RepeaterOutcome outcome = Place(doc, json);
  // Alphanumeric mode leaves 71 channels, so candidate index 71, the 72nd, finds no room.
  EXPECT_EQ(outcome.added, 71);
  EXPECT_EQ(outcome.candidates[71].reason, "no room");
  EXPECT_TRUE(HasRadioAlpha(doc, 1));
  // Channels past 71 stay untouched.
  for (int k = 72; k <= 75; ++k) EXPECT_FALSE(IsChannelProgrammed(doc, k)) << k;
  RepeaterRequest request = Near();
  request.first_channel = 72;
  // The range of the first channel follows the 71-channel limit.
  EXPECT_EQ(Place(doc, json, request).error,
            "The first channel must be between 1 and 71");
}

// --- Placement ----------------------------------------------------------------

std::string Repeaters(int n) {
  std::string json = "[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) json += ",";
    json += Rep("\"outputFrequency\":" + std::to_string(145.0 + i * 0.01) +
                    ",\"inputFrequency\":null,\"callsign\":\"R" +
                    std::to_string(i) + "\"",
                i * 0.001);
  }
  return json + "]";
}

TEST(RepeaterPlacementTest, EmptyChannelsFromTheFirstOnOnly) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  Program(doc, 5, 440000);
  Program(doc, 6, 440001);
  RepeaterRequest request = Near();
  request.first_channel = 4;
  // Starting at 4 with 5 and 6 in use gives 4, 7 and 8. Channel 5 keeps its 440000, and channel 3,
  // before the first, stays empty.
  const RepeaterOutcome outcome = Place(doc, Repeaters(3), request);
  ASSERT_EQ(outcome.added, 3);
  EXPECT_EQ(outcome.candidates[0].channel, 4);
  EXPECT_EQ(outcome.candidates[1].channel, 7);
  EXPECT_EQ(outcome.candidates[2].channel, 8);
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc, 5)), 440000);
  EXPECT_FALSE(IsChannelProgrammed(doc, 3));
}

TEST(RepeaterPlacementTest, ANewDocumentKeepsItsChannelOne) {
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  const RepeaterOutcome outcome = Place(doc, Repeaters(1));
  // Channel 1 of a blank document is in use, so the repeater lands in 2.
  EXPECT_EQ(outcome.candidates[0].channel, 2);
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc, 1)), 144000);
}

TEST(RepeaterPlacementTest, OverwriteTakesEveryOrdinaryChannel) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  Program(doc, 2, 440000);
  RepeaterRequest request = Near();
  request.overwrite = true;
  ASSERT_EQ(Place(doc, Repeaters(3), request).added, 3);
  // Channel 2 now holds R1 at 145.010 instead of 440000.
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc, 2)), 145010);
}

TEST(RepeaterPlacementTest, BandEdgeChannelsAreNeverTouched) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  RepeaterRequest request = Near();
  request.first_channel = 145;
  request.overwrite = true;
  // Channels 147 to 150 are never written, even with overwrite, so starting at 145 fits only two
  // of the four repeaters.
  const RepeaterOutcome outcome = Place(doc, Repeaters(4), request);
  EXPECT_EQ(outcome.added, 2);
  EXPECT_EQ(outcome.candidates[2].reason, "no room");
  EXPECT_EQ(outcome.candidates[3].reason, "no room");
  for (int k = 147; k <= 150; ++k) EXPECT_FALSE(IsChannelProgrammed(doc, k));
  request.first_channel = 147;
  EXPECT_EQ(Place(doc, Repeaters(1), request).error,
            "The first channel must be between 1 and 146");
  request.first_channel = 0;
  // First channel 0 is also refused, with some message.
  EXPECT_FALSE(Place(doc, Repeaters(1), request).error.empty());
}

TEST(RepeaterPlacementTest, TheMaximumCountsAddedChannels) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  RepeaterRequest request = Near();
  request.max_channels = 2;
  const RepeaterOutcome outcome =
      Place(doc, List({Rep(R"("isOpen":false)"), Rep("", 0.001),
                     Rep(R"("outputFrequency":147.0)", 0.002),
                     Rep(R"("outputFrequency":147.2)", 0.003)}),
          request);
  EXPECT_EQ(outcome.added, 2);
  EXPECT_EQ(outcome.candidates[0].reason, "closed");
  EXPECT_EQ(outcome.candidates[3].reason, "no room");
}

TEST(RepeaterPlacementTest, AChannelThatHoldsItAlreadyCounts) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  SetRepeaterOffset(doc, 600);
  // 146.940 minus 600, tone 100.0 encode, in channel 12.
  Program(doc, 12, 146940, 12 | 0x40, kOffsetMinusBit);
  // The same with encode off is another channel.
  Program(doc, 13, 147000, 12, kOffsetPlusBit);
  const RepeaterOutcome outcome = Place(
      doc, List({Rep(""), Rep(R"("outputFrequency":147.0,"inputFrequency":147.6)"),
                 Rep(R"("callsign":"AGAIN")", 0.001)}));
  // 146.940 comes before 147.000 at the same place.
  EXPECT_EQ(outcome.candidates[0].reason, "already in channel 12");
  EXPECT_EQ(outcome.candidates[1].channel, 1);
  EXPECT_EQ(outcome.candidates[2].reason, "already in channel 12");
  EXPECT_EQ(outcome.added, 1);

  // With overwrite, what channels about to be written over hold does not
  // count; what this run wrote does.
  RadioDocument over = Empty(RadioModel::kFt11);
  SetRepeaterOffset(over, 600);
  Program(over, 2, 146940, 12 | 0x40, kOffsetMinusBit);
  RepeaterRequest request = Near();
  request.overwrite = true;
  const RepeaterOutcome again =
      Place(over, List({Rep(""), Rep(R"("callsign":"AGAIN")", 0.001)}), request);
  // Channel 2 is about to be overwritten, so its copy does not count, and the first entry goes to
  // channel 1.
  EXPECT_EQ(again.candidates[0].channel, 1);
  // The second entry duplicates what this run wrote, so it is still refused.
  EXPECT_EQ(again.candidates[1].reason, "already in channel 1");
}

TEST(RepeaterPlacementTest, LeftOutEntriesAreSkipped) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  RepeaterRequest request = Near();
  // Indices into the candidate list, here the nearest repeater R0.
  request.left_out = {0};
  const RepeaterOutcome outcome = Place(doc, Repeaters(2), request);
  EXPECT_EQ(outcome.candidates[0].reason, "left out");
  // Left out is not a refusal: the candidate stays takeable but gets no channel, and R1 takes
  // channel 1.
  EXPECT_TRUE(outcome.candidates[0].takeable);
  EXPECT_EQ(outcome.candidates[1].channel, 1);
}

TEST(RepeaterPlacementTest, RefusedRequestsChangeNothing) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  const RadioDocument before = doc;
  for (const auto& [location, km, message] :
       std::initializer_list<std::tuple<std::string, double, std::string>>{
           {"XX99", 50, UnknownLocationMessage("XX99")},
           {kHere, -1, "The distance must be between 0 and 20040 km"},
           {kHere, std::nan(""), "The distance must be between 0 and 20040 km"},
       }) {
    RepeaterRequest request = Near(location);
    request.within_km = km;
    const RepeaterOutcome outcome = Place(doc, Repeaters(2), request);
    // A refused request reports the error and gives no candidates at all.
    EXPECT_EQ(outcome.error, message);
    EXPECT_TRUE(outcome.candidates.empty());
  }
  EXPECT_EQ(doc, before);
  // FN34's centre is some 300 km from the test position, so nothing is within 50 km: the summary
  // says so and the document stays unchanged.
  const RepeaterOutcome none = Place(doc, Repeaters(2), Near("FN34"));
  EXPECT_EQ(none.summary, "No repeater within 50 km of FN34");
  EXPECT_EQ(doc, before);
}

// --- The samples ----------------------------------------------------------------

TEST(RepeaterSampleTest, RhodeIslandIntoAnFt11) {
  RadioDocument doc = Empty(RadioModel::kFt11);
  SetRepeaterOffset(doc, 600);
  const RepeaterOutcome outcome =
      Place(doc, SampleText("ard-rhode-island.json"), Near("FN41gs"));
  // Every candidate is either in a channel or has its reason.
  int out_of_band = 0;
  for (const RepeaterCandidate& candidate : outcome.candidates) {
    // Exactly one of the two holds for each candidate: a channel or a reason.
    EXPECT_NE(candidate.channel != 0, !candidate.reason.empty())
        << candidate.call;
    if (candidate.reason == "out of band") ++out_of_band;
  }
  EXPECT_GT(outcome.added, 10);
  EXPECT_GT(out_of_band, 5);  // the 70 cm repeaters
  // Candidates come in non-decreasing distance over the whole sample.
  for (std::size_t i = 1; i < outcome.candidates.size(); ++i) {
    EXPECT_LE(outcome.candidates[i - 1].distance_km,
              outcome.candidates[i].distance_km);
  }
  // W1WNS on 449.9375 is on no whole kHz; the 146.440/145.440 pair is a
  // transmit frequency.
  RadioDocument ft41 = Empty(RadioModel::kFt41);
  RepeaterRequest request = Near("41.638,-71.669");
  request.model = RadioModel::kFt41;
  // A 1 km radius around one spot in the west of the sample picks out W1WNS.
  request.within_km = 1;
  const RepeaterOutcome west = Place(ft41, SampleText("ard-rhode-island.json"),
                                   request);
  ASSERT_FALSE(west.candidates.empty());
  bool saw = false;
  for (const RepeaterCandidate& candidate : west.candidates) {
    if (candidate.call == "W1WNS") {
      EXPECT_EQ(candidate.reason, "not on a whole kHz");
      // Output text keeps all four decimals; the offset is input minus output in MHz, to three
      // decimals.
      EXPECT_EQ(candidate.output, "449.9375");
      EXPECT_EQ(candidate.offset, "-5.000");
      saw = true;
    }
  }
  EXPECT_TRUE(saw);
}

TEST(RepeaterSampleTest, ReportLines) {
  RadioDocument doc = Empty(RadioModel::kFt41);
  RepeaterRequest request = Near("44.392,-72.884");
  request.model = RadioModel::kFt41;
  request.within_km = 3;
  const RepeaterOutcome outcome =
      Place(doc, SampleText("ard-vermont.json"), request);
  std::vector<std::string> lines;
  for (const RepeaterCandidate& candidate : outcome.candidates) {
    lines.push_back(RepeaterReportLine(candidate));
  }
  const std::vector<std::string> expected = {
      "   0.0 km  WB1GQR    Bolton              445.025    -299.875  110.9 "
      "  not taken: input out of band",
      "   1.5 km  KI1P      Bolton              445.075    -5.000    none  "
      "  channel 1",
      "   1.7 km  WB1GQR    Bolton              145.150    -0.600    100.0 "
      "  not taken: out of band",
  };
  EXPECT_EQ(lines, expected);
  // With three candidates the summary uses the plural and omits the parenthesis, since no entries
  // lacked a position or output frequency.
  EXPECT_EQ(outcome.summary,
            "3 repeaters within 3 km of 44.392,-72.884: 1 added, 2 not taken");
}

}  // namespace
}  // namespace memtrel::editing_tests
