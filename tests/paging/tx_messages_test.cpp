// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/tx_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/paging/paging_test_support.h"

namespace memtrel {
namespace {

using paging_tests::ByteMask;
using paging_tests::NoisyDocument;
using paging_tests::OnlyMaskedChanged;
using paging_tests::PagingDialogTest;

using Field = std::array<std::uint8_t, 6>;

// Message k counts from 1 and owns six bytes in the table, so message 5 starts 6 × 4 = 24 bytes
// past kTxMessageTableOffset.
constexpr std::size_t MessageOffset(int k) {
  return kTxMessageTableOffset + 6 * static_cast<std::size_t>(k - 1);
}

// Reads the six bytes straight from the document rather than through the accessors, so a test
// compares the exact encoding a store left behind.
Field StoredField(const RadioDocument& doc, int k) {
  Field field;
  for (std::size_t i = 0; i < field.size(); ++i) {
    field[i] = doc.bytes[MessageOffset(k) + i];
  }
  return field;
}

// Writes the raw bytes only and leaves the present map alone, so a test can give a message bytes
// while marking it unused.
void SetField(RadioDocument& doc, int k, const Field& field) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    doc.bytes[MessageOffset(k) + i] = field[i];
  }
}

// A store of row k may change only its six field bytes and its one flag in the present map. For k
// = 10 the flag is byte (10 − 1) / 8 = 1, bit 0x80 >> 1 = 0x40.
ByteMask MessageMask(int k) {
  ByteMask mask;
  mask.Bytes(MessageOffset(k), 6).MapBit(kTxMessagePresentMapOffset, k);
  return mask;
}

// A cleared message is expected to read back as six of these bytes.
constexpr Field kFiller = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
constexpr Field kCq = {0x2F, 0x1D, 0xCC, 0xCC, 0xCC, 0xCC};  // 'C' 2,F 'Q' 1,D

// Number 0 is expected to reach message 10. The present bit, the field and the text all land
// there.
TEST(TxMessageAccessorsTest, NumbersOutsideOneToTenReadAndWriteNothing) {
  RadioDocument doc = NoisyDocument();
  SetTxMessagePresent(doc, 0, true);
  PutTxMessage(doc, 0, "CQ");
  EXPECT_TRUE(TxMessagePresent(doc, 10));
  // Message 10 is bit 0x40 of the map's second byte.
  EXPECT_NE(doc.bytes[kTxMessagePresentMapOffset + 1] & 0x40, 0);
  EXPECT_EQ(StoredField(doc, 10), kCq);
  EXPECT_EQ(GetTxMessage(doc, 10), "CQ");

  // The snapshot is taken after the writes with 0, so the final comparison covers only the calls
  // with −1, 11 and 12.
  const RadioDocument before = doc;
  for (int k : {-1, 11, 12}) {
    SetTxMessagePresent(doc, k, true);
    PutTxMessage(doc, k, "CQ");
    EXPECT_FALSE(TxMessagePresent(doc, k));
    EXPECT_EQ(GetTxMessage(doc, k), "");
    EXPECT_EQ(StoreTxMessageRow(doc, k, "CQ").message,
              PagingMessage::kNoSuchEntry);
  }
  EXPECT_EQ(doc, before);
}

// Each case starts message 5 from the given bytes and flag. It then checks the changed report, the
// flag, the six bytes, the shown text and that nothing outside message 5's mask moved. Text equal
// to what is stored counts as no change. Empty or all-space text clears a message only if it was
// in use.
TEST(StoreTxMessageRowTest, StoresTheTextAsTheRadioKeepsIt) {
  struct Case {
    const char* name;
    bool present;  // before
    Field field;   // before
    const char* text;
    bool changed;
    bool a_present;
    Field a_field;
    const char* shown;  // GetTxMessage afterwards
  };
  // In the cases where the message stays unused, these bytes must come through untouched.
  constexpr Field kOld = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  const Case cases[] = {
      {"new message", false, kOld, "CQ", true, true, kCq, "CQ"},
      {"lower case", false, kOld, "cq", true, true, kCq, "CQ"},
      {"same message", true, kCq, "CQ", false, true, kCq, "CQ"},
      {"cleared", true, kCq, "", true, false, kFiller, ""},
      {"spaces only clear", true, kCq, "   ", true, false, kFiller, ""},
      {"empty, never used", false, kOld, "", false, false, kOld, nullptr},
      {"spaces, never used", false, kOld, "  ", false, false, kOld, nullptr},
      // Outside the set: stored as "-" (1,0), every time the same bytes.
      {"AB!", false, kOld, "AB!", true, true,
       Field{0x2D, 0x2E, 0x10, 0xCC, 0xCC, 0xCC}, "AB-"},
      {"AB! again", true, Field{0x2D, 0x2E, 0x10, 0xCC, 0xCC, 0xCC}, "AB!",
       false, true, Field{0x2D, 0x2E, 0x10, 0xCC, 0xCC, 0xCC}, "AB-"},
      // One "-" for a letter beyond ASCII, not one per byte.
      {"UTF-8", false, kOld, "CAF\xC3\x89X", true, true,
       Field{0x2F, 0x2D, 0x3F, 0x10, 0x9E, 0xCC}, "CAF-X"},
      {"seven characters", false, kOld, "1234567", true, true,
       Field{0x12, 0x34, 0x56, 0xCC, 0xCC, 0xCC}, "123456"},
      {"spaces kept inside and after", false, kOld, "A B ", true, true,
       Field{0x2D, 0x1F, 0x2E, 0x1F, 0xCC, 0xCC}, "A B "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioDocument doc = NoisyDocument();
    SetField(doc, 5, c.field);
    SetTxMessagePresent(doc, 5, c.present);
    const RadioDocument before = doc;
    const RowResult result = StoreTxMessageRow(doc, 5, c.text);
    EXPECT_TRUE(result.accepted());
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(TxMessagePresent(doc, 5), c.a_present);
    EXPECT_EQ(StoredField(doc, 5), c.a_field);
    // A null `shown` skips the view check for messages left unused.
    if (c.shown != nullptr) {
      EXPECT_EQ(ViewTxMessage(doc, 5), c.shown);
    }
    EXPECT_TRUE(OnlyMaskedChanged(before, doc, MessageMask(5)));
  }
}

// The present flag alone decides what is shown. GetTxMessage still decodes bytes that
// ViewTxMessage hides.
TEST(TxMessageViewTest, AMessageNotInUseShowsNothingWhateverItsBytes) {
  RadioDocument doc = NoisyDocument();
  SetField(doc, 2, kCq);
  SetTxMessagePresent(doc, 2, false);
  EXPECT_EQ(ViewTxMessage(doc, 2), "");
  EXPECT_EQ(GetTxMessage(doc, 2), "CQ");
  // Leftover bytes of the radio's own image decode to "-" where they hold no
  // character, never past six.
  SetField(doc, 3, Field{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  SetTxMessagePresent(doc, 3, true);
  EXPECT_EQ(ViewTxMessage(doc, 3), "------");
}

class TxMessagesDialogTest : public PagingDialogTest {};

// Controls 201 to 210 hold messages 1 to 10, each limited to six characters. Message 2 has bytes
// but is unused, so its control is empty. OK with nothing edited must leave the document and
// app.changed as they were.
TEST_F(TxMessagesDialogTest,
       OpensWithMessagesInUseAndOkWithoutChangesKeepsAll) {
  SetField(app.document, 1, kCq);
  SetTxMessagePresent(app.document, 1, true);
  SetField(app.document, 2, kCq);
  SetTxMessagePresent(app.document, 2, false);
  SetField(app.document, 10, Field{0x2D, 0x2E, 0x10, 0xCC, 0xCC, 0xCC});
  SetTxMessagePresent(app.document, 10, true);
  const RadioDocument before = app.document;
  // The script runs while EditTxMessages has the dialog open.
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    EXPECT_EQ(d.control(201).text, "CQ");
    EXPECT_EQ(d.control(202).text, "");
    EXPECT_EQ(d.control(210).text, "AB-");
    for (int id = 201; id <= 210; ++id) EXPECT_EQ(d.control(id).limit, 6);
    EXPECT_EQ(d.centered(), 1);
    d.Click(platform::kIdOk);
    EXPECT_EQ(d.result(), platform::kDialogOk);
  });
  EditTxMessages(app);
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);
}

// Cancel must drop the typed text. OK then stores each edited row: 201 gets new text, 205 is
// cleared to filler, and 210 keeps "QRZ?" with its "?" shown as "-".
TEST_F(TxMessagesDialogTest, OkStoresEveryRowAndCancelNone) {
  SetField(app.document, 5, kCq);
  SetTxMessagePresent(app.document, 5, true);
  const RadioDocument before = app.document;

  ui.ScriptDialog([](fakes::FakeDialog& d) {
    d.Type(201, "HELLO");
    d.Type(205, "");
    d.Click(platform::kIdCancel);
  });
  EditTxMessages(app);
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);

  ui.ScriptDialog([](fakes::FakeDialog& d) {
    d.Type(201, "HELLO");
    d.Type(205, "");
    d.Type(210, "QRZ?");
    d.Click(platform::kIdOk);
  });
  EditTxMessages(app);
  EXPECT_TRUE(app.changed);
  EXPECT_EQ(ViewTxMessage(app.document, 1), "HELLO");
  EXPECT_EQ(ViewTxMessage(app.document, 5), "");
  EXPECT_EQ(StoredField(app.document, 5), kFiller);
  EXPECT_EQ(ViewTxMessage(app.document, 10), "QRZ-");
  // The mask covers the three rows edited, so a write to any other row or flag fails the test.
  ByteMask mask = MessageMask(1);
  mask.Bytes(MessageOffset(5), 6)
      .MapBit(kTxMessagePresentMapOffset, 5)
      .Bytes(MessageOffset(10), 6)
      .MapBit(kTxMessagePresentMapOffset, 10);
  EXPECT_TRUE(OnlyMaskedChanged(before, app.document, mask));
}

// The Help button is expected to open help once, at context 101.
TEST_F(TxMessagesDialogTest, HelpOpensItsTopic) {
  ui.ScriptDialog([](fakes::FakeDialog& d) { d.Click(platform::kIdHelp); });
  EditTxMessages(app);
  ASSERT_EQ(ui.help_calls.size(), 1u);
  EXPECT_EQ(ui.help_calls[0].context, 101);
}

}  // namespace
}  // namespace memtrel
