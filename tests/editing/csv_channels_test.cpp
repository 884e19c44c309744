// SPDX-License-Identifier: GPL-3.0-or-later
// CSV channel lists: the row conversion, the file variants found in the wild,
// the round trip through export and import, hostile files, and the window's
// two commands on the scripted platform.
#include "editing/csv_channels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/settings.h"
#include "editing/csv_channels_dialog.h"
#include "tests/editing/editing_fixture.h"
#include "tests/fakes/scratch_folder.h"

namespace memtrel::editing_tests {
namespace {

using fakes::FakeDialog;

// The rules most tests pass: the FT-11 model with the second field false.
// BandFollowsModelAndAllowAnyFrequency shows that this keeps rows to the model's own band, while
// true lets a UHF frequency through.
constexpr FrequencyRules kFt11{RadioModel::kFt11, false};

// A row of the full layout from column values by name.
std::vector<std::string> Row(const std::map<std::string, std::string>& values) {
  // Splits kCsvHeader at its commas into column names. Each given value then goes at its name's
  // index. Names the caller leaves out stay empty strings, and keys that are not header names are
  // dropped. For example, {{"Frequency", "146.52"}} gives a row as wide as the header with only
  // the Frequency field filled.
  std::vector<std::string> header;
  std::stringstream names{std::string(kCsvHeader)};
  for (std::string name; std::getline(names, name, ',');) {
    header.push_back(name);
  }
  std::vector<std::string> row(header.size());
  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto it = values.find(header[i]);
    if (it != values.end()) row[i] = it->second;
  }
  return row;
}

// Splits the header the same way as Row and lets FindCsvColumns map it. Rows built by Row
// therefore line up with this column map when passed to ConvertCsvRow.
CsvColumns FullColumns() {
  std::vector<std::string> header;
  std::stringstream names{std::string(kCsvHeader)};
  for (std::string name; std::getline(names, name, ',');) {
    header.push_back(name);
  }
  return FindCsvColumns(header);
}

// What a channel is, as far as a CSV list can carry it.
struct ChannelView {
  // Receive and transmit frequencies in kHz, as GetReceiveKhz and GetTransmitKhz return them.
  std::int32_t rx = 0;
  std::int32_t tx = 0;
  OffsetKind offset = OffsetKind::kSimplex;
  int tone = 0;
  bool encode = false, decode = false, skip = false;
  std::string alpha, comment;
  // The defaulted comparison checks every field, so a whole channel list compares in one
  // EXPECT_EQ.
  bool operator==(const ChannelView&) const = default;
};

// Lets gtest print a ChannelView when a comparison fails. The offset kind prints as its integer
// value, and each flag prints only when set.
std::ostream& operator<<(std::ostream& out, const ChannelView& c) {
  return out << c.rx << "/" << c.tx << " kind " << static_cast<int>(c.offset)
             << " tone " << c.tone << (c.encode ? " enc" : "")
             << (c.decode ? " dec" : "") << (c.skip ? " skip" : "") << " '"
             << c.alpha << "' '" << c.comment << "'";
}

// Walks channels 1 to GetChannelCount and skips unprogrammed ones. The result lists programmed
// channels in order but not their numbers, so two documents compare equal when their programmed
// channels match in sequence.
std::vector<ChannelView> Channels(const RadioDocument& doc) {
  std::vector<ChannelView> out;
  for (int k = 1; k <= GetChannelCount(doc); ++k) {
    if (!IsChannelProgrammed(doc, k)) continue;
    const std::uint8_t* r = GetChannelRecord(doc, k);
    // Dereferences the result without a check, so it relies on a programmed channel always reading
    // back.
    const EditorValues v = *ReadEditorValues(doc, k, 0);
    // The tone as the editor shows it: a stored index beyond the table (the
    // default image's band edges) is the first tone there too.
    out.push_back({GetReceiveKhz(r), GetTransmitKhz(doc, r), GetOffsetKind(r),
                   v.tone_index, v.encode, v.decode, v.skip, v.alpha,
                   v.comment});
  }
  return out;
}

// Imports text into doc from channel 1 on, overwriting.
CsvImport ImportInto(RadioDocument& doc, std::string_view text,
                     FrequencyRules rules = kFt11) {
  // Only reads, then merges. EXPECT rather than ASSERT lets a failed read still return the import,
  // so the caller's own checks report too.
  CsvImport import;
  EXPECT_EQ(ReadChannelsCsv(text, doc, rules, import), CsvReadError::kNone);
  MergeRequest request;
  request.start_channel = 1;
  // Starting at channel 1 with overwrite replaces the channel a blank document already holds,
  // instead of placing rows after it.
  request.overwrite = true;
  request.rules = rules;
  EXPECT_EQ(MergeChannels(doc, import.source, request).check, MergeCheck::kOk);
  return import;
}

TEST(CsvRowTest, EachDuplexToneAndReason) {
  // Repeater offset 600 kHz, FT-11 band 100..180 MHz.
  struct Case {
    // The fields of each case. Rows that are refused check only the reason text, and the fields
    // after reason apply only to imported rows.
    std::string what;
    std::map<std::string, std::string> row;
    bool imported;
    // Matched as a substring of all reasons joined, so a case names just the telling part of the
    // text.
    std::string reason;  // a part of the joined reasons; "" for none
    OffsetKind offset = OffsetKind::kSimplex;
    // An empty value skips the transmit check, and a tone of -1 skips the tone check. Encode and
    // decode are checked for every imported row, so their false defaults are expectations too.
    std::string transmit = "";
    int tone = -1;
    bool encode = false, decode = false;
  };
  // Tone indexes looked up by tenths of a hertz: 1000 is the 100.0 Hz tone and 885 the 88.5 Hz
  // tone.
  const int t100 = FindToneIndex(1000);
  const int t885 = FindToneIndex(885);
  // How the expected values follow from the rows. Plus or minus 0.6 MHz equals the 600 kHz offset
  // passed below, so it stays a plus or minus channel. Plus 1.0 MHz does not: 147.3 + 1.0 gives a
  // separate 148.300 transmit frequency. Minus 5.0 from 100.0 gives 95.000, below the band.
  // 146.5125 MHz is 146512.5 kHz, not a multiple of 5. Tone takes its tone from rToneFreq and TSQL
  // from cToneFreq. "W1AW-10" is cut to six characters, and 40 comment characters to 31.
  const Case cases[] = {
      {"simplex", {{"Frequency", "146.520000"}}, true, ""},
      {"plus",
       {{"Frequency", "146.94"}, {"Duplex", "+"}, {"Offset", "0.6"}},
       true,
       "",
       OffsetKind::kPlus},
      {"minus",
       {{"Frequency", "146.94"}, {"Duplex", "-"}, {"Offset", "0.600000"}},
       true,
       "",
       OffsetKind::kMinus},
      {"other offset becomes a transmit frequency",
       {{"Frequency", "147.3"}, {"Duplex", "+"}, {"Offset", "1.000000"}},
       true,
       "separate transmit frequency 148.300",
       OffsetKind::kTxFrequency,
       "148.300"},
      {"split",
       {{"Frequency", "146.52"}, {"Duplex", "split"}, {"Offset", "147.0"}},
       true,
       "",
       OffsetKind::kTxFrequency,
       "147.000"},
      {"split out of band",
       {{"Frequency", "146.52"}, {"Duplex", "split"}, {"Offset", "446.0"}},
       false,
       "transmit frequency 446.000 MHz is outside"},
      {"minus below band",
       {{"Frequency", "100.0"}, {"Duplex", "-"}, {"Offset", "5.0"}},
       false,
       "transmit frequency 95.000 MHz is outside"},
      {"receive only",
       {{"Frequency", "146.52"}, {"Duplex", "off"}},
       false,
       "receive only"},
      {"unknown duplex",
       {{"Frequency", "146.52"}, {"Duplex", "x"}},
       false,
       "unknown Duplex"},
      {"out of band",
       {{"Frequency", "446.000000"}},
       false,
       "outside the FT-11's band"},
      {"off the grid",
       {{"Frequency", "146.5125"}},
       false,
       "146.5125 MHz is not on the radio's 5 kHz steps"},
      {"off the grid by a hertz",
       {{"Frequency", "146.520001"}},
       false,
       "146.520001 MHz is not on the radio's 5 kHz steps"},
      // A spreadsheet's binary fractions (see below).
      {"a spreadsheet's offset",
       {{"Frequency", "146.94"}, {"Duplex", "-"}, {"Offset", "0.5999999999"}},
       true,
       "",
       OffsetKind::kMinus},
      {"no frequency", {{"Name", "X"}}, false, "no frequency"},
      {"not a number", {{"Frequency", "1e2"}}, false, "not a number"},
      {"tone",
       {{"Frequency", "146.52"},
        {"Tone", "Tone"},
        {"rToneFreq", "100.0"},
        {"cToneFreq", "88.5"}},
       true,
       "",
       OffsetKind::kSimplex,
       "",
       t100,
       true,
       false},
      {"tone squelch",
       {{"Frequency", "146.52"},
        {"Tone", "TSQL"},
        {"rToneFreq", "100.0"},
        {"cToneFreq", "88.5"}},
       true,
       "",
       OffsetKind::kSimplex,
       "",
       t885,
       true,
       true},
      {"no tone keeps the written one",
       {{"Frequency", "146.52"}, {"rToneFreq", "100.0"}},
       true,
       "",
       OffsetKind::kSimplex,
       "",
       t100},
      {"no tone ignores a strange one",
       {{"Frequency", "146.52"}, {"rToneFreq", "33.3"}},
       true,
       ""},
      {"decode only",
       {{"Frequency", "146.52"},
        {"Tone", "Cross"},
        {"CrossMode", "->Tone"},
        {"cToneFreq", "88.5"}},
       true,
       "",
       OffsetKind::kSimplex,
       "",
       t885,
       false,
       true},
      {"encode only cross",
       {{"Frequency", "146.52"},
        {"Tone", "Cross"},
        {"CrossMode", "Tone->"},
        {"rToneFreq", "100.0"}},
       true,
       "",
       OffsetKind::kSimplex,
       "",
       t100,
       true,
       false},
      {"same tone both ways",
       {{"Frequency", "146.52"},
        {"Tone", "Cross"},
        {"CrossMode", "Tone->Tone"},
        {"rToneFreq", "88.5"},
        {"cToneFreq", "88.50"}},
       true,
       "",
       OffsetKind::kSimplex,
       "",
       t885,
       true,
       true},
      {"two tones",
       {{"Frequency", "146.52"},
        {"Tone", "Cross"},
        {"CrossMode", "Tone->Tone"},
        {"rToneFreq", "88.5"},
        {"cToneFreq", "100.0"}},
       false,
       "different encode and decode tones"},
      {"tone not in the table",
       {{"Frequency", "146.52"}, {"Tone", "Tone"}, {"rToneFreq", "159.8"}},
       false,
       "tone \"159.8\" is not in the radio's tone table"},
      {"DTCS", {{"Frequency", "146.52"}, {"Tone", "DTCS"}}, false, "DTCS"},
      {"cross DTCS",
       {{"Frequency", "146.52"}, {"Tone", "Cross"}, {"CrossMode", "DTCS->"}},
       false,
       "DTCS"},
      {"unknown tone",
       {{"Frequency", "146.52"}, {"Tone", "CTCSS"}},
       false,
       "unknown Tone"},
      {"AM",
       {{"Frequency", "146.52"}, {"Mode", "AM"}},
       false,
       "mode AM: the radio works in FM only"},
      {"NFM", {{"Frequency", "146.52"}, {"Mode", "NFM"}}, true, ""},
      {"name outside the alpha set",
       {{"Frequency", "146.52"}, {"Name", "a_b"}},
       true,
       "name \"a_b\" is more than the radio can show: stored as \"A-B\""},
      {"long name",
       {{"Frequency", "146.52"}, {"Name", "W1AW-10"}},
       true,
       "stored as \"W1AW-1\""},
      {"comment on two lines",
       {{"Frequency", "146.52"}, {"Comment", "a\nb\tc"}},
       true,
       "control characters in the comment replaced by spaces"},
      {"long comment",
       {{"Frequency", "146.52"}, {"Comment", std::string(40, 'c')}},
       true,
       "comment cut to 31"},
  };
  // SCOPED_TRACE tags any failure with the case's name, since every case runs through the same
  // checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 600 is the repeater offset in kHz that decides whether a Duplex and Offset pair stays plus
    // or minus.
    const CsvRowResult result =
        ConvertCsvRow(Row(c.row), FullColumns(), 600, kFt11);
    EXPECT_EQ(result.imported, c.imported);
    std::string reasons;
    // Reasons are joined with "|". A non-empty expectation can then match any one of them, and an
    // empty one demands that no reason was given at all.
    for (const std::string& r : result.reasons) reasons += r + "|";
    if (c.reason.empty()) {
      EXPECT_EQ(reasons, "");
    } else {
      EXPECT_NE(reasons.find(c.reason), std::string::npos) << reasons;
    }
    // A refused row's values carry nothing to check.
    if (!c.imported) continue;
    EXPECT_EQ(result.values.offset, c.offset);
    if (!c.transmit.empty()) {
      EXPECT_EQ(result.values.transmit, c.transmit);
    }
    if (c.tone >= 0) {
      EXPECT_EQ(result.values.tone_index, c.tone);
    }
    EXPECT_EQ(result.values.encode, c.encode);
    EXPECT_EQ(result.values.decode, c.decode);
  }
}

// A spreadsheet writes 146.52 as 146.5200000000001: a value within a
// fraction of a hertz of a step is that step, one a hertz off is not.
TEST(CsvRowTest, SpreadsheetFractionsOfAHertzReadAsTheStep) {
  // The arithmetic behind each case. 146.5200004 MHz is 0.4 Hz above 146.520 and reads as that
  // step. 146.9999995 is 0.5 Hz below 147 and rounds up to 147.000. 146.5200005 rounds to
  // 146.520001, a whole hertz off the grid, so it is refused. 146.519999 is a hertz below and
  // refused as well.
  const struct {
    const char* frequency;
    const char* receive;  // "" when refused
  } cases[] = {
      {"146.5200000000001", "146.520"},
      {"146.5199999999999", "146.520"},
      {"146.5200004", "146.520"},
      {"146.9999995", "147.000"},
      {"146.5200005", ""},  // rounds to 146.520001
      {"146.519999", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    const CsvRowResult result = ConvertCsvRow(Row({{"Frequency", c.frequency}}),
                                              FullColumns(), 600, kFt11);
    // An empty receive string marks a case expected to be refused.
    EXPECT_EQ(result.imported, *c.receive != '\0');
    if (result.imported) {
      EXPECT_EQ(result.values.receive, c.receive);
    } else {
      // A refused case must give exactly one reason, the steps one, so an off-grid value is not
      // also reported as something else.
      ASSERT_EQ(result.reasons.size(), 1u);
      EXPECT_NE(result.reasons[0].find("5 kHz steps"), std::string::npos);
    }
  }
}

TEST(CsvRowTest, BandFollowsModelAndAllowAnyFrequency) {
  const CsvColumns columns = FullColumns();
  // 446.025 MHz lies outside the FT-11's band.
  const auto uhf = Row({{"Frequency", "446.025"}});
  EXPECT_FALSE(ConvertCsvRow(uhf, columns, 600, kFt11).imported);
  // The same row is accepted with the FT-41 model, so the band comes from the rules' model.
  EXPECT_TRUE(
      ConvertCsvRow(uhf, columns, 600, {RadioModel::kFt41, false}).imported);
  // With the second field true, the FT-11 also accepts it.
  EXPECT_TRUE(
      ConvertCsvRow(uhf, columns, 600, {RadioModel::kFt11, true}).imported);
  // Any frequency still ends at 999.995 MHz and starts at 60 MHz.
  EXPECT_FALSE(ConvertCsvRow(Row({{"Frequency", "50.0"}}), columns, 600,
                             {RadioModel::kFt11, true})
                   .imported);
}

TEST(CsvParseTest, QuotesLineEndsAndBlankLines) {
  std::vector<CsvRecord> records;
  ASSERT_EQ(ParseCsv("\xEF\xBB\xBF"
                     "a,b\r\n\r\n  \n\"x,1\",\"say \"\"hi\"\"\"\r"
                     "\"two\nlines\",\n,\n3,\"\"",
                     records),
            CsvReadError::kNone);
  // Only four records survive: the empty line, the space-only line and the line of a bare comma
  // give none.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"x,1", "say \"hi\""}));
  // A record's line is where it starts. The mark and the skipped lines do not shift the count.
  EXPECT_EQ(records[1].line, 4);
  EXPECT_EQ(records[2].fields, (std::vector<std::string>{"two\nlines", ""}));
  EXPECT_EQ(records[2].line, 5);
  EXPECT_EQ(records[3].fields, (std::vector<std::string>{"3", ""}));
  EXPECT_EQ(records[3].line, 8);

  // Each value written by CsvField, then followed by a second field, parses back to itself. This
  // covers commas, quotes, a leading space, a newline and the empty field. The ",z" keeps the
  // empty case from being a blank line that would be skipped.
  for (const char* field : {"plain", "a,b", "say \"hi\"", " pad", "x\ny", ""}) {
    ASSERT_EQ(ParseCsv(CsvField(field) + ",z", records), CsvReadError::kNone);
    ASSERT_EQ(records.size(), 1u) << field;
    EXPECT_EQ(records[0].fields.at(0), field);
  }
}

// The same two channels written the ways files in the wild write them.
TEST(CsvImportTest, FileVariantsGiveTheSameChannels) {
  // Two rows in the full layout. The first is minus 600 kHz, encoding 100.0 Hz. The second is tone
  // squelch on 88.5 Hz, skipped, with a comment holding a quoted comma.
  const std::string full =
      std::string(kCsvHeader) +
      "\n1,RPT,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,"
      "5.00,,High,club,,,,\n"
      "2,,147.300000,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,"
      "High,\"a, b\",,,,\n";
  // The variants number their rows differently, starting at 1 or 0, and the last has no Location
  // column at all. They still match, because Channels ignores channel numbers and ImportInto
  // always starts at channel 1.
  const std::string variants[] = {
      full,
      // Byte-order mark, CRLF, blank lines.
      "\xEF\xBB\xBF" + std::string(kCsvHeader) +
          "\r\n\r\n0,RPT,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,023,"
          "Tone->Tone,FM,5.00,,High,club,,,,\r\n\r\n1,,147.300000,,0.000000,"
          "TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,High,\"a, b\",,,,"
          "\r\n",
      // Older layout: no RxDtcsCode, CrossMode, Power nor the last four.
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,"
      "DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment\n"
      "0,RPT,146.94,-,0.6,Tone,100.0,88.5,023,NN,FM,5,,club\n"
      "1,,147.3,,0,TSQL,88.5,88.5,023,NN,FM,5,S,\"a, b\"",
      // Other order, other case, unknown columns, quoted everything.
      "\"comment\",\"EXTRA\",\"frequency\",\"name\",\"tone\",\"ctonefreq\","
      "\"rtonefreq\",\"duplex\",\"offset\",\"skip\"\n"
      "\"club\",\"?\",\"146.94\",\"RPT\",\"Tone\",\"88.5\",\"100.0\",\"-\","
      "\"0.6\",\"\"\n"
      "\"a, b\",\"\",\"147.3\",\"\",\"TSQL\",\"88.5\",\"88.5\",\"\",\"\","
      "\"S\"\n",
  };
  // The expectation is the full layout's own import, so each variant is checked against it rather
  // than against fixed values.
  RadioDocument expected = BlankOf(RadioModel::kFt11);
  // With an offset of 600 kHz, "-" and 0.6 give a minus channel rather than a separate transmit
  // frequency. Every document here gets the same offset.
  memtrel::SetRepeaterOffset(expected, 600);
  ImportInto(expected, full);
  ASSERT_EQ(Channels(expected).size(), 2u);
  // Shows that the quoted comma reached the comment whole, since every variant is compared with
  // this document.
  EXPECT_EQ(Channels(expected)[1].comment, "a, b");
  for (const std::string& text : variants) {
    SCOPED_TRACE(text);
    RadioDocument doc = BlankOf(RadioModel::kFt11);
    memtrel::SetRepeaterOffset(doc, 600);
    const CsvImport import = ImportInto(doc, text);
    // Each variant has two data rows. Blank lines and the header are not counted.
    EXPECT_EQ(import.rows, 2);
    EXPECT_TRUE(import.reports.empty());
    EXPECT_EQ(Channels(doc), Channels(expected));
  }
}

// Every kind of channel survives export and import into a blank document.
TEST(CsvImportTest, RoundTripKeepsEveryKindOfChannel) {
  // Runs every combination of alpha mode and model. The trace number is the model times 10 plus
  // the mode flag, so each run is tagged apart.
  for (const bool alpha_numeric : {false, true}) {
    for (const RadioModel model : {RadioModel::kFt11, RadioModel::kFt41}) {
      SCOPED_TRACE(static_cast<int>(model) * 10 + alpha_numeric);
      // Frequencies are written as kHz above a base in each model's band. The repeater offset is
      // 600 kHz for the FT-11 and 5000 kHz for the other model.
      const std::int32_t base = model == RadioModel::kFt11 ? 146000 : 440000;
      RadioDocument doc = BlankOf(model);
      memtrel::SetRepeaterOffset(doc, model == RadioModel::kFt11 ? 600 : 5000);
      // With tune step 2, the export's step column reads 12.50, which is checked after the export.
      SetTuneStep(doc, 2);
      if (alpha_numeric) {
        ASSERT_EQ(SwitchAlphaNumericMode(doc), AlphaNumericSwitch::kSwitchedOn);
      }
      const FrequencyRules rules{model, false};
      // Channel, receive kHz above base, tone, encode, decode, offset kind,
      // transmit kHz above base, skip, alpha text, comment.
      const auto values = [base](int rx, int tone, bool encode, bool decode,
                                 OffsetKind kind, int tx, bool skip,
                                 std::string alpha, std::string comment) {
        EditorValues v;
        v.receive = FormatFrequency(base + rx);
        v.transmit = FormatFrequency(base + tx);
        v.tone_index = tone;
        v.encode = encode;
        v.decode = decode;
        v.offset = kind;
        v.skip = skip;
        v.alpha = std::move(alpha);
        v.comment = std::move(comment);
        return v;
      };
      using enum OffsetKind;
      // Channel 4 is left empty, and the last channel and the one three below it are used. The
      // export then has a gap and rows at the top of the range.
      const struct {
        int k;
        EditorValues v;
      } channels[] = {
          {1, values(520, -1, false, false, kSimplex, 0, false, "", "")},
          {2, values(940, 12, true, false, kMinus, 0, false, "RPT(+)",
                     "Club, \"north\"")},
          {3, values(100, 38, true, true, kPlus, 0, true, "", "")},
          {5,
           values(5, 0, false, true, kTxFrequency, 3005, false, "SPLIT", "")},
          {6, values(15, 20, false, false, kSimplex, 0, false, "", "")},
          {GetChannelCount(doc) - 3,
           values(200, -1, false, false, kSimplex, 0, false, "", "low edge")},
          {GetChannelCount(doc),
           values(300, -1, false, false, kSimplex, 0, false, "UP", "")},
      };
      for (const auto& c : channels) {
        // Every value here must be accepted as it stands, or the round trip would compare against
        // a channel that was never written.
        ASSERT_FALSE(ApplyEditorValues(doc, c.k, c.v, rules).refused) << c.k;
      }
      // The blank document starts with channel 1 programmed. Clearing it and applying again builds
      // channel 1 from a cleared record, like the other channels.
      ClearChannel(doc, 1);  // the blank document's own channel
      ASSERT_FALSE(ApplyEditorValues(doc, 1, channels[0].v, rules).refused);
      const std::string text = WriteChannelsCsv(doc);
      // Some rows are written with labels instead of plain numbers: one row labelled L1 has no
      // name. The last channel, named UP, is written as U2.
      EXPECT_NE(text.find("\nL1,,"), std::string::npos);  // labels written
      EXPECT_NE(text.find("\nU2,UP,"), std::string::npos);
      EXPECT_NE(text.find(",12.50,"), std::string::npos);  // the tune step

      RadioDocument copy = BlankOf(model);
      // The copy gets the same offset, tune step and alpha mode. Plus and minus kinds depend on
      // the offset, so a different offset would change the channels read back.
      memtrel::SetRepeaterOffset(copy, GetRepeaterOffsetKhz(doc));
      SetTuneStep(copy, 2);
      if (alpha_numeric) SwitchAlphaNumericMode(copy);
      const CsvImport import = ImportInto(copy, text, rules);
      EXPECT_TRUE(import.reports.empty());
      EXPECT_EQ(Channels(copy), Channels(doc));
      // The radio shows the names too, not only the list.
      if (alpha_numeric) {
        // Channel 2 carries the name RPT(+), so with the mode on, the name must also reach the
        // radio's own alpha store.
        EXPECT_TRUE(HasRadioAlpha(copy, 2));
      }
    }
  }
}

// The Power column names the radio-wide level where the stored nibble names
// one: an even nibble other than the three low levels names none.
TEST(CsvExportTest, PowerColumnNamesTheStoredLevel) {
  // In this table, the odd nibbles 1, 3 and 9 read High. 2, 4 and 8 read Low 1, Low 2 and Low 3,
  // and 0, 6 and 14 read empty.
  const struct {
    std::uint8_t nibble;
    const char* text;
  } cases[] = {{0, ""}, {1, "High"},  {2, "Low 1"}, {3, "High"}, {4, "Low 2"},
               {6, ""}, {8, "Low 3"}, {9, "High"},  {14, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.nibble});
    // The blank document holds one programmed channel, so the export is a header plus one row.
    // Power is the sixteenth column, index 15.
    RadioDocument doc = BlankOf(RadioModel::kFt11);  // channel 1 programmed
    SetTransmitPower(doc, c.nibble);
    std::vector<CsvRecord> records;
    ASSERT_EQ(ParseCsv(WriteChannelsCsv(doc), records), CsvReadError::kNone);
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].fields.at(15), "Power");
    EXPECT_EQ(records[1].fields.at(15), c.text);
  }
}

TEST(CsvImportTest, RowsBeyondTheRadiosChannelsAreListed) {
  std::string text = "Frequency\n";
  for (int i = 0; i < 152; ++i) text += "146.52\n";
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  CsvImport import;
  ASSERT_EQ(ReadChannelsCsv(text, doc, kFt11, import), CsvReadError::kNone);
  EXPECT_EQ(import.imported, 150);
  ASSERT_EQ(import.reports.size(), 2u);
  EXPECT_EQ(import.reports[0].line, 152);
  EXPECT_FALSE(import.reports[0].imported);
  EXPECT_EQ(FormatCsvRowReport(import.reports[1]),
            "Line 153 (146.52): not imported, more channels than the radio "
            "holds (150)");
}

// CSV files are UTF-8; the document holds Windows-1252. A comment keeps 31
// characters whatever their bytes, a character the file cannot hold is
// stored as '?' with a word, and a file that is no UTF-8 is read as
// Windows-1252 with one word for the whole file.
TEST(CsvImportTest, CommentsAreWindows1252InTheDocument) {
  // Thirty-one é characters take 62 bytes in UTF-8 but 31 bytes of E9 in Windows-1252. They fit
  // the 31-character limit only because characters are counted, not UTF-8 bytes.
  std::string accents;
  for (int i = 0; i < 31; ++i) accents += "\xC3\xA9";
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  CsvImport import = ImportInto(
      doc, "Frequency,Comment\n146.52," + accents + "\n146.54,Club \xCE\xB1\n");
  EXPECT_FALSE(import.read_as_windows1252);
  // Reads the first comment record's raw bytes, which show the Windows-1252 form stored in the
  // document.
  EXPECT_EQ(ReadFixedText(doc, kCommentOffset, kCommentRecordSize),
            std::string(31, '\xE9'));
  // α (bytes CE B1) has no Windows-1252 form. It becomes '?', and that row gets the only report.
  EXPECT_EQ(GetChannelComment(doc, 2), "Club ?");
  ASSERT_EQ(import.reports.size(), 1u);
  EXPECT_EQ(FormatCsvRowReport(import.reports[0]),
            "Line 3 (146.54): imported, comment \"Club \xCE\xB1\" holds "
            "\"\xCE\xB1\", which a radio data file cannot hold: stored as "
            "\"Club ?\"");

  // E9 and 80 as a spreadsheet on Windows writes them.
  doc = BlankOf(RadioModel::kFt11);
  import =
      ImportInto(doc, "Frequency,Comment\n146.52,caf\xE9\n146.54,5 \x80\n");
  // E9 and 80 on their own are not valid UTF-8, so the whole file is read as Windows-1252. No row
  // gets a report of its own.
  EXPECT_TRUE(import.read_as_windows1252);
  EXPECT_TRUE(import.reports.empty());
  // GetChannelComment returns UTF-8. E9 comes back as é, and 80 comes back as the euro sign
  // U+20AC.
  EXPECT_EQ(GetChannelComment(doc, 1), "caf\xC3\xA9");
  EXPECT_EQ(GetChannelComment(doc, 2), "5 \xE2\x82\xAC");
  // The document itself holds the single byte E9.
  EXPECT_EQ(ReadFixedText(doc, kCommentOffset, kCommentRecordSize), "caf\xE9");
}

// The first line decides the separator: tabs when it has tabs and no comma
// (a spreadsheet's copied cells), else commas; the other character is then
// part of a field.
TEST(CsvImportTest, TabsSeparateWhenTheHeaderHasNoComma) {
  // The second case quotes a tab inside a tab-separated field. The third has a comma header, so
  // its tab is part of the field. In both, the tab is stored as a space like any control
  // character. The fourth shows that a byte-order mark does not hide the header's tabs.
  const struct {
    const char* text;
    const char* comment;
  } cases[] = {
      {"Frequency\tComment\n146.52\tclub, north\n", "club, north"},
      {"Frequency\tComment\r\n146.52\t\"a\tb\"\r\n", "a b"},
      {"Frequency,Comment\n146.52,a\tb\n", "a b"},
      {"\xEF\xBB\xBF"
       "Frequency\tSkip\tComment\n146.52\tS\tx\n",
       "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RadioDocument doc = BlankOf(RadioModel::kFt11);
    const CsvImport import = ImportInto(doc, c.text);
    EXPECT_EQ(import.imported, 1);
    ASSERT_EQ(Channels(doc).size(), 1u);
    EXPECT_EQ(Channels(doc)[0].rx, 146520);
    EXPECT_EQ(Channels(doc)[0].comment, c.comment);
  }
}

// Hostile and broken files: no crash, and a refused file imports nothing.
TEST(CsvImportTest, HostileFilesAreRefusedWhole) {
  // How each case is refused. "146.52,FM" is taken as the header, and it has no Frequency column.
  // A header followed by 2000 commas has 2001 fields. More than kMaxCsvRows blank lines followed
  // by one row passes, because blank lines are not rows. kMaxCsvRows + 1 real rows do not pass.
  const struct {
    std::string text;
    CsvReadError error;
  } cases[] = {
      {"", CsvReadError::kNoFrequencyColumn},
      {"\n\n ,, \n", CsvReadError::kNoFrequencyColumn},
      {"Location,Name\n1,A\n", CsvReadError::kNoFrequencyColumn},
      {"146.52,FM\n146.52,FM\n", CsvReadError::kNoFrequencyColumn},
      {"Frequency,Name\n146.52,\"open", CsvReadError::kUnterminatedQuote},
      {"Frequency\n146.52\n\"", CsvReadError::kUnterminatedQuote},
      {std::string("Frequency\n146.5") + '\0' + "2\n", CsvReadError::kNotText},
      {"Frequency" + std::string(2000, ',') + "\n",
       CsvReadError::kTooManyFields},
      {"Frequency\n" + std::string(kMaxCsvRows + 1, '\n') + "1\n",
       CsvReadError::kNone},  // blank lines do not count
      {[] {
         std::string t = "Frequency\n";
         for (std::size_t i = 0; i <= kMaxCsvRows; ++i) t += "1\n";
         return t;
       }(),
       CsvReadError::kTooManyRows},
      {std::string(kMaxCsvFileSize + 1, 'F'), CsvReadError::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    RadioDocument doc = BlankOf(RadioModel::kFt11);
    // ReadChannelsCsv is called alone here, without MergeChannels. The document must therefore
    // stay as it was even for the accepted case.
    const RadioDocument before = doc;
    CsvImport import;
    EXPECT_EQ(ReadChannelsCsv(c.text, doc, kFt11, import), c.error);
    // A refused file must leave the import empty, not holding the rows read before the fault.
    if (c.error != CsvReadError::kNone) {
      EXPECT_EQ(import.source.count, 0);
      EXPECT_EQ(import.imported, 0);
      EXPECT_TRUE(import.reports.empty());
    }
    EXPECT_EQ(doc, before);
  }

  // Rows of noise and odd values: each row is refused or imported on its
  // own, never crashing.
  std::uint32_t seed = 7;
  // A fixed seed makes the 300 noise files the same on every run. Only the upper bits of the state
  // are returned.
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  // The pieces include an over-long number, a negative, half-written decimals, nan, stray quotes
  // and separators, newlines, bytes that are not UTF-8, and a location label.
  const char* pieces[] = {"146.52", "99999999999999999999",
                          "-1",     "1.",
                          ".5",     "nan",
                          "Tone",   "Cross",
                          "+",      "split",
                          "\"",     ",",
                          "\n",     "\xff\xfe",
                          "S",      "->Tone",
                          "88.5",   "0.6",
                          "",       "L1"};
  for (int round = 0; round < 300; ++round) {
    std::string text = std::string(kCsvHeader) + "\n";
    // Each file has 0 to 199 pieces after the full header, with a comma after about one piece in
    // three.
    const int length = static_cast<int>(next() % 200);
    for (int i = 0; i < length; ++i) {
      text += pieces[next() % std::size(pieces)];
      if (next() % 3 == 0) text += ',';
    }
    RadioDocument doc = BlankOf(RadioModel::kFt11);
    CsvImport import;
    const CsvReadError error = ReadChannelsCsv(text, doc, kFt11, import);
    // A refused file must hold no source channels. An accepted one imports at most the FT-11's 150
    // channels, and every report must give a reason.
    if (error != CsvReadError::kNone) {
      EXPECT_EQ(import.source.count, 0);
      continue;
    }
    EXPECT_LE(import.imported, 150);
    for (const CsvRowReport& report : import.reports) {
      EXPECT_FALSE(report.reason.empty());
    }
  }
}

TEST(CsvImportTest, ReadsFilesAndRefusesWhatIsNoFile) {
  fakes::ScratchFolder folder;
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  CsvImport import;
  // A missing file and a folder both give kCannotOpen.
  EXPECT_EQ(ReadChannelsCsvFile(folder.File("missing.csv"), doc, kFt11, import),
            CsvReadError::kCannotOpen);
  EXPECT_EQ(ReadChannelsCsvFile(folder.path().string(), doc, kFt11, import),
            CsvReadError::kCannotOpen);
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is read. The header plus kMaxCsvFileSize newlines passes the size limit, so the file is
  // refused by size even though its content is only blank lines.
  std::ofstream(folder.File("big.csv")) << "Frequency\n"
                                        << std::string(kMaxCsvFileSize, '\n');
  EXPECT_EQ(ReadChannelsCsvFile(folder.File("big.csv"), doc, kFt11, import),
            CsvReadError::kTooLarge);
  std::ofstream(folder.File("ok.csv")) << "Frequency\n146.52\n";
  EXPECT_EQ(ReadChannelsCsvFile(folder.File("ok.csv"), doc, kFt11, import),
            CsvReadError::kNone);
  // After the refusals, the same import object still reports the valid file's one row.
  EXPECT_EQ(import.imported, 1);
  EXPECT_EQ(CsvReadMessage(CsvReadError::kCannotOpen, "/x.csv"),
            "Cannot open file:\n/x.csv");
}

// The window's commands on the scripted platform.
class CsvCommandTest : public EditingTest {
 protected:
  // Sets the fake window as the application's main window. It is a member, so it lives as long as
  // the test.
  void SetUp() override {
    EditingTest::SetUp();
    app_.main_window = &window_;
  }
  // Binary mode keeps the bytes as given, with no line-end translation. The returned path goes
  // straight into a scripted file choice.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fakes::FakeMainWindow window_;
  fakes::ScratchFolder folder_;
};

TEST_F(CsvCommandTest, ImportListsRefusedRowsThenMerges) {
  // Three rows: Home is importable, Air is refused for AM, and Pmr at 446.00625 MHz is refused
  // too.
  const std::string path =
      Write("in.csv",
            "Location,Name,Frequency,Mode,Comment\n"
            "1,Home,146.52,FM,home\n2,Air,120.5,AM,\n3,Pmr,446.00625,FM,\n");
  // With channel 1 already programmed, the merge dialog proposes channel 2 as the start.
  Program(app_.document, 1, 145000);
  ui_.ChooseFile(platform::FileChoice{path, "in.csv"});
  ui_.ScriptDialog([&](FakeDialog& d) {
    // The report came first.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(d.GetText(kMergeRadioType), "Radio Type: CSV channel list");
    EXPECT_EQ(d.GetText(kMergeAvailable), "1");
    EXPECT_EQ(d.GetText(kMergeStart), "2");
    d.Click(platform::kIdOk);
  });
  ImportChannelsCsv(app_);
  // No message is added after the merge.
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string& text = ui_.messages[0].text;
  EXPECT_NE(text.find("1 of 3 channels can be imported; 2 cannot."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Line 3 (location 2, 120.5): not imported, mode AM"),
            std::string::npos);
  EXPECT_NE(text.find("Line 4 (location 3, 446.00625): not imported"),
            std::string::npos);
  EXPECT_EQ(ui_.modal_dialogs, std::vector<std::string>{"DlgMergeMem"});
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(app_.document, 2)), 146520);
  // The name "Home" is stored in capitals.
  EXPECT_EQ(GetChannelAlphaText(app_.document, 2), "HOME");
  EXPECT_EQ(GetChannelComment(app_.document, 2), "home");
}

TEST_F(CsvCommandTest, ImportStopsOnARefusedFileOrNothingToImport) {
  // Three calls. A file with an open quote stops with an error. A file whose only row is refused
  // shows a report but no merge dialog. The third call has no scripted file choice.
  const RadioDocument before = app_.document;
  ui_.ChooseFile(
      platform::FileChoice{Write("bad.csv", "Frequency\n\"146.52"), "bad.csv"});
  ImportChannelsCsv(app_);
  ui_.ChooseFile(platform::FileChoice{
      Write("none.csv", "Frequency,Mode\n146.52,AM\n"), "none.csv"});
  ImportChannelsCsv(app_);
  ImportChannelsCsv(app_);  // file dialog cancelled
  ASSERT_EQ(ui_.messages.size(), 2u);
  // rfind at position 0 checks that the message starts with this text.
  EXPECT_EQ(ui_.messages[0].text.rfind("A quoted field is not closed", 0), 0u);
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
  EXPECT_NE(ui_.messages[1].text.find("0 of 1 channels"), std::string::npos);
  EXPECT_TRUE(ui_.modal_dialogs.empty());
  // None of the three calls may change the document or mark it changed.
  EXPECT_EQ(app_.document, before);
  EXPECT_FALSE(app_.changed);
}

TEST_F(CsvCommandTest, ExportWritesTheChosenFile) {
  Program(app_.document, 3, 146520);
  SetChannelAlphaText(app_.document, 3, "HOME");
  const std::string path = folder_.File("out.csv");
  ui_.ChooseFile(platform::FileChoice{path, "out.csv"});
  ExportChannelsCsv(app_);
  EXPECT_TRUE(ui_.messages.empty());
  ASSERT_EQ(ui_.file_dialogs.size(), 1u);
  EXPECT_TRUE(ui_.file_dialogs[0].save);
  // Export asks through a save dialog that confirms overwriting.
  EXPECT_TRUE(ui_.file_dialogs[0].options.confirm_overwrite);
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file back, so its bytes can be compared with what WriteChannelsCsv gives for
  // the same document.
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, WriteChannelsCsv(app_.document));
  // Channel 3 is exported with its number, its name and six decimals of MHz.
  EXPECT_NE(written.find("\n3,HOME,146.520000,"), std::string::npos);

  // A path in folders that do not exist cannot be created. The message gives the path and the
  // system's reason on separate lines.
  ui_.ChooseFile(platform::FileChoice{folder_.File("no/such/dir/x.csv"), "x"});
  ExportChannelsCsv(app_);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Cannot create file:\n" +
                                      folder_.File("no/such/dir/x.csv") +
                                      "\nNo such file or directory");

  // Clears the messages so the next check counts only the write failure's message.
  ui_.messages.clear();
  // /dev/full opens but refuses writes with "no space left on device", so this checks the write
  // error rather than the create error.
  ui_.ChooseFile(platform::FileChoice{"/dev/full", "full"});
  ExportChannelsCsv(app_);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The system's reason on a line of its own, as for a file not created.
  EXPECT_EQ(ui_.messages[0].text,
            "Error writing file:\n/dev/full\nNo space left on device");
}

}  // namespace
}  // namespace memtrel::editing_tests
