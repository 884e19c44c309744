// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/radio_document.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace memtrel {
namespace {

using testing::HexBytes;

// One row of a factory image: the byte offset of the row within the clone image and exactly 16
// bytes written as two-digit hex pairs separated by single spaces.
struct HexRow {
  std::size_t offset;
  const char* bytes;
};

// The factory images as rows of 16 bytes; every row not listed is all 0xFF.
const HexRow kFt11Rows[] = {
    {0, "10 00 00 00 06 00 54 FF 01 0F FF FF F0 80 10 0C"},
    {16, "00 00 00 00 00 00 00 00 00 10 00 10 FF FF FF FF"},
    {32, "FF FF FF FF FF FF F8 D1 14 40 00 14 80 00 01 3F"},
    {48, "08 00 14 40 00 14 40 00 00 00 00 80 90 7C 01 00"},
    {64, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {80, "00 00 00 00 00 00 FF FF 80 00 00 00 00 00 00 00"},
    {96, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF"},
    {128, "08 00 14 40 00 14 40 00 00 00 08 00 14 40 00 14"},
    {144, "40 00 00 00 08 00 14 40 00 14 40 00 00 00 FF FF"},
    {176, "FF FF FF FF 8D 6F 6D CC CC CC FF FF FF FF FF FF"},
    {240, "C2 32 16 49 BC DE 0C CC 31 11 CC CC CC CC CC CC"},
    {368, "FF FF FF FF FF FF FF FF FF FF FF FF 3F 8D 80 80"},
    {384, "1F 3F FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
    {432, "FF FF FF FF FF FF FF FF 5A AF FF FF FF FF FF FF"},
    {448, "FF FF FF FF FF FF FF FF FF FF FF FF 5A A0 AA A0"},
    {464, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {480, "00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF"},
    {496, "08 00 14 40 00 14 40 00 00 00 FF FF FF FF FF FF"},
    {784, "20 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
};
// The FT-41 image uses the same row form but lists a different set of rows: it has rows from 512
// to 656 that the FT-11 table lacks, and it has no rows at 176 or 240.
const HexRow kFt41Rows[] = {
    {0, "10 00 00 00 50 00 54 FF 01 5F FF FF F0 80 10 05"},
    {16, "00 00 00 00 00 00 00 00 00 10 00 10 FF FF FF FF"},
    {32, "FF FF FF FF FF FF FC F0 43 00 00 45 00 00 53 0F"},
    {48, "08 55 43 00 00 43 00 00 00 00 00 D5 90 7C 01 00"},
    {64, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {80, "00 00 00 00 00 00 FF FF 80 00 00 00 00 00 00 00"},
    {96, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF"},
    {128, "08 55 43 00 00 43 00 00 00 00 08 55 43 00 00 43"},
    {144, "00 00 00 00 08 55 43 00 00 43 00 00 00 00 FF FF"},
    {368, "FF FF FF FF FF FF FF FF FF FF FF FF 3F 8D 11 2E"},
    {384, "1C CC FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
    {432, "FF FF FF FF FF FF FF FF 5A AF FF FF FF FF FF FF"},
    {448, "FF FF FF FF FF FF FF FF FF FF FF FF AA AF AA A0"},
    {464, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {480, "00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF"},
    {496, "08 55 43 00 00 43 00 00 00 00 FF FF FF FF FF FF"},
    {512, "FF FF FF FF 08 22 14 41 00 14 40 00 40 00 FF FF"},
    {528, "FF FF FF FF FF FF FF FF 08 22 14 59 00 14 60 00"},
    {544, "40 00 FF FF FF FF FF FF FF FF FF FF 08 22 14 40"},
    {560, "00 14 40 00 00 00 FF FF FF FF FF FF FF FF FF FF"},
    {576, "08 22 14 60 00 14 40 00 00 00 FF FF FF FF FF FF"},
    {592, "FF FF FF FF C8 22 14 51 00 14 50 00 40 00 FF FF"},
    {608, "FF FF FF FF FF FF FF FF C8 22 14 54 00 14 40 00"},
    {624, "00 10 FF FF FF FF FF FF FF FF FF FF 08 22 14 56"},
    {640, "00 14 40 00 00 10 FF FF FF FF FF FF FF FF FF FF"},
    {656, "08 22 14 56 00 14 40 00 00 10 FF FF FF FF FF FF"},
};

// Builds the expected clone image by starting from kImageSize bytes of 0xFF and copying each
// listed row over it at its offset. Every offset plus 16 must stay within kImageSize.
std::vector<std::uint8_t> ExpectedImage(const HexRow* rows, std::size_t n) {
  std::vector<std::uint8_t> image(kImageSize, 0xFF);
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::uint8_t> row = HexBytes(rows[i].bytes);
    // HexBytes gives one byte per hex pair, so a row string with a missing or extra pair shows up
    // here as a size other than 16.
    EXPECT_EQ(row.size(), 16u);
    std::copy(row.begin(), row.end(), image.begin() + rows[i].offset);
  }
  return image;
}

// The header bytes 0..79 of a blank document, little-endian.
std::vector<std::uint8_t> ExpectedHeader(const char* tag, const char* text) {
  // The header opens with four fixed bytes, the same for both models.
  std::vector<std::uint8_t> header = {0x52, 0x44, 0x46, 0x00};
  // Exactly four characters of the tag are copied, with no terminator, so "FT11" fills bytes 4..7.
  header.insert(header.end(), tag, tag + 4);
  // Bytes 8..15 hold two 32-bit little-endian numbers that are the same for both models.
  const std::vector<std::uint8_t> numbers = HexBytes("01 00 00 00 9A 26 00 00");
  header.insert(header.end(), numbers.begin(), numbers.end());
  // The model text sits in a zero-padded 40-byte field at bytes 16..55. The texts used here are 11
  // characters, so bytes 27..55 stay zero.
  std::vector<std::uint8_t> model_text(40, 0);
  std::copy(text, text + std::string(text).size(), model_text.begin());
  header.insert(header.end(), model_text.begin(), model_text.end());
  // The last 24 bytes, 56..79, are the same for both models. The sizes add up as 4 + 4 + 8 + 40 +
  // 24 = 80, which the size assertion in the test checks.
  const std::vector<std::uint8_t> directory = HexBytes(
      "96 00 0C 00 07 00 20 00 B4 00 00 00 C0 0F 00 00 DA 13 00 00 BC 07 00 "
      "00");
  header.insert(header.end(), directory.begin(), directory.end());
  return header;
}

// One parameter set for the blank-document test: the model, the tag and model text expected in its
// header, and the table of rows its default image must match.
struct BlankCase {
  RadioModel model;
  const char* tag;
  const char* text;
  const HexRow* rows;
  std::size_t row_count;
};

// GoogleTest finds this overload and prints just the tag in failure messages and parameter
// listings, rather than a raw byte dump of the struct.
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.tag; }

class BlankDocumentTest : public ::testing::TestWithParam<BlankCase> {};

// Checks the whole document layout in order: the 80 header bytes, zeros up to kImageOffset, the
// default image, and zeros from kReservedOffset to kDocumentSize.
TEST_P(BlankDocumentTest, MatchesHeaderAndDefaultImage) {
  const BlankCase& c = GetParam();
  RadioDocument doc;
  doc.bytes.fill(0xA5);  // everything must be written, nothing left over
  BlankDocument(doc, c.model);

  const std::vector<std::uint8_t> header = ExpectedHeader(c.tag, c.text);
  ASSERT_EQ(header.size(), 80u);
  EXPECT_EQ(
      std::vector<std::uint8_t>(doc.bytes.begin(), doc.bytes.begin() + 80),
      header);
  // Every byte between the header and the image must be zero. The earlier 0xA5 fill makes any byte
  // BlankDocument skipped show up here.
  for (std::size_t i = 80; i < kImageOffset; ++i) {
    ASSERT_EQ(doc.bytes[i], 0) << "offset " << i;
  }
  EXPECT_EQ(
      std::vector<std::uint8_t>(doc.bytes.begin() + kImageOffset,
                                doc.bytes.begin() + kImageOffset + kImageSize),
      ExpectedImage(c.rows, c.row_count));
  // The tail from kReservedOffset to the end must also be cleared.
  for (std::size_t i = kReservedOffset; i < kDocumentSize; ++i) {
    ASSERT_EQ(doc.bytes[i], 0) << "offset " << i;
  }

  // Cross-checks DefaultImage against the same bytes, reached through doc.Image(), so the
  // library's table and this test's row table must agree.
  const CloneImage& image = DefaultImage(c.model);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), doc.Image()));
  EXPECT_EQ(GetDocumentComment(doc), "");
}

// The name generator turns the tags into the parameter names FT11 and FT41. GoogleTest accepts
// only alphanumeric names, which these tags are.
INSTANTIATE_TEST_SUITE_P(
    BothModels, BlankDocumentTest,
    ::testing::Values(BlankCase{RadioModel::kFt11, "FT11", "Yaesu FT-11",
                                kFt11Rows, std::size(kFt11Rows)},
                      BlankCase{RadioModel::kFt41, "FT41", "Yaesu FT-41",
                                kFt41Rows, std::size(kFt41Rows)}),
    [](const auto& info) { return std::string(info.param.tag); });

// Per these cases, only the text after the last '/' or '\\' decides the model, and a folder name
// never counts. Examples are "/home/radio4/zym11" giving kFt11 and "ft41-memtrel" giving kFt41. A
// path with no separator, an empty path, or one ending in a separator gives kFt11.
TEST(RadioModelTest, ChosenFromTheFileNameOnly) {
  struct Case {
    const char* path;
    RadioModel model;
  };
  const Case cases[] = {
      {"/usr/bin/zym41", RadioModel::kFt41},
      {"/usr/bin/zym11", RadioModel::kFt11},
      {"/usr/bin/zym", RadioModel::kFt11},
      // A '4' in a folder name does not count.
      {"/home/radio4/zym11", RadioModel::kFt11},
      {"C:\\RADIO4\\ZYM11.EXE", RadioModel::kFt11},
      {"C:\\RADIO\\ZYM41.EXE", RadioModel::kFt41},
      {"/opt/memtrel/bin/ft41-memtrel", RadioModel::kFt41},
      // No separator at all: FT-11, whatever the name.
      {"zym41", RadioModel::kFt11},
      {"", RadioModel::kFt11},
      {"/usr/bin/", RadioModel::kFt11},
  };
  // The path goes into each failure message, so a failing case can be told apart from the others.
  for (const Case& c : cases) {
    EXPECT_EQ(SelectRadioModel(c.path), c.model) << c.path;
  }
}

// The name the program was started by: a bare command name, as PATH or a
// desktop entry starts it, is a file name like any other.
TEST(RadioModelTest, ChosenFromTheNameItWasStartedBy) {
  // Unlike SelectRadioModel, this function treats a bare name with no separator as the file name
  // itself. So "zym41" gives kFt41 here but kFt11 in the path test above, while "zym41/" leaves an
  // empty file name and gives kFt11.
  struct Case {
    const char* started_as;
    RadioModel model;
  };
  const Case cases[] = {
      {"zym41", RadioModel::kFt41},
      {"zym11", RadioModel::kFt11},
      {"./zym41", RadioModel::kFt41},
      {"../bin4/zym11", RadioModel::kFt11},
      {"/usr/local/bin/zym41", RadioModel::kFt41},
      {"ZYM41.EXE", RadioModel::kFt41},
      {"zym41/", RadioModel::kFt11},
      {"", RadioModel::kFt11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectRadioModelByName(c.started_as), c.model) << c.started_as;
  }
}

// Pins every text of each model exactly as the code returns it, including the letter case of each
// product string, so changing any spelling fails this test.
TEST(RadioModelTest, TextsOfEachModel) {
  const ModelTexts& ft11 = TextsFor(RadioModel::kFt11);
  EXPECT_EQ(ft11.model_tag, "FT11");
  EXPECT_EQ(ft11.model_text, "Yaesu FT-11");
  EXPECT_EQ(ft11.title_base, "FT-11 Memtrel");
  EXPECT_EQ(ft11.short_name, "FT-11");
  EXPECT_EQ(ft11.help_file, "zym11.hlp");
  EXPECT_EQ(ft11.about_caption, "About Yaesu FT-11R Memtrel");
  EXPECT_EQ(ft11.about_product, "Yaesu Ft-11R Memtrel");

  const ModelTexts& ft41 = TextsFor(RadioModel::kFt41);
  EXPECT_EQ(ft41.model_tag, "FT41");
  EXPECT_EQ(ft41.model_text, "Yaesu FT-41");
  EXPECT_EQ(ft41.title_base, "FT-41 Memtrel");
  EXPECT_EQ(ft41.short_name, "FT-41");
  EXPECT_EQ(ft41.help_file, "zym41.hlp");
  EXPECT_EQ(ft41.about_caption, "About Yaesu FT-41R Memtrel");
  EXPECT_EQ(ft41.about_product, "Yaesu FT-41R Memtrel");
}

// The document starts as an FT-11 blank with a changed image, format version and comment. After
// stamping it as an FT-41 it must equal an FT-41 blank carrying the same image and comment. So the
// stamp restores the tag, version and model text and keeps the comment and image.
TEST(StampHeaderTest, RewritesOnlyTagVersionAndText) {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  RadioDocument expected;
  BlankDocument(expected, RadioModel::kFt41);
  // As after a receive: some other model's header, a received image.
  std::fill(doc.Image(), doc.Image() + kImageSize, 0x3C);
  std::fill(expected.Image(), expected.Image() + kImageSize, 0x3C);
  // A version of 7 differs from the blank's value, so the equality check proves StampHeader
  // rewrites the version field.
  WriteU32(doc, kFormatVersionOffset, 7);
  SetDocumentComment(doc, "kept");
  SetDocumentComment(expected, "kept");

  StampHeader(doc, RadioModel::kFt41);
  EXPECT_EQ(doc, expected);
}

// The document is used without BlankDocument, and only the bytes written here are checked.
TEST(FieldHelpersTest, LittleEndianAndFixedTexts) {
  RadioDocument doc;
  WriteU32(doc, 8, 0x12345678);
  EXPECT_EQ(
      HexBytes("78 56 34 12"),
      std::vector<std::uint8_t>(doc.bytes.begin() + 8, doc.bytes.begin() + 12));
  // An unaligned read at offset 9 takes bytes 0x56 then 0x34 low byte first, giving 0x3456.
  EXPECT_EQ(ReadU16(doc, 9), 0x3456);
  EXPECT_EQ(ReadU32(doc, 8), 0x12345678u);

  // The comment keeps at most 79 characters and always a terminator.
  const std::string long_text(100, 'c');
  // Filling with 0xEE makes any byte the setter leaves alone visible after the terminator.
  doc.bytes.fill(0xEE);
  SetDocumentComment(doc, long_text);
  // 100 characters are cut to the first 79, and the byte after them must be zero.
  EXPECT_EQ(GetDocumentComment(doc), std::string(79, 'c'));
  EXPECT_EQ(doc.bytes[kDocumentCommentOffset + 79], 0);
  // "Club repeaters" is 14 characters, so every byte from 14 to the end of the field must be zero.
  // This means the setter clears the rest of the field, not just one terminator byte.
  SetDocumentComment(doc, "Club repeaters");
  EXPECT_EQ(GetDocumentComment(doc), "Club repeaters");
  for (std::size_t i = 14; i < kDocumentCommentSize; ++i) {
    ASSERT_EQ(doc.bytes[kDocumentCommentOffset + i], 0) << i;
  }
  // A field with no terminator reads to its end, not beyond.
  doc.bytes.fill('x');
  // The 40-byte model text field is read in full and stops at its own end.
  EXPECT_EQ(ReadFixedText(doc, kModelTextOffset, kModelTextSize),
            std::string(40, 'x'));
}

}  // namespace
}  // namespace memtrel
