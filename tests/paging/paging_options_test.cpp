// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/paging_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/paging/paging_test_support.h"

namespace memtrel {
namespace {

using paging_tests::ByteMask;
using paging_tests::NoisyDocument;
using paging_tests::OnlyMaskedChanged;
using paging_tests::PagingDialogTest;

// Every bit the paging options own; nothing else may ever change.
ByteMask OptionsMask() {
  // The mask covers bits 0x80, 0x20, 0x08, 0x02 and 0x01 of the flags byte, the whole Page Alert
  // high nibble, and bit 0x02 of the message receive byte.
  ByteMask mask;
  mask.Bits(kPagingFlagsOffset, 0xAB)
      .Bits(kPageAlertOffset, 0xF0)
      .Bits(kMessageReceiveOffset, 0x02);
  return mask;
}

// The nibble replaces only the high half of the byte, and the low half is kept.
void SetPageAlertNibble(RadioDocument& doc, int nibble) {
  doc.bytes[kPageAlertOffset] = static_cast<std::uint8_t>(
      nibble << 4 | (doc.bytes[kPageAlertOffset] & 0x0F));
}

class PageOptionsDialogTest : public PagingDialogTest {
 protected:
  // Opens the dialog, lets act play the user, presses OK.
  void RunWithOk(const std::function<void(fakes::FakeDialog&)>& act) {
    ui.ScriptDialog([act](fakes::FakeDialog& d) {
      // Controls 101 to 104 and 107 are made auto-checking, so a Click in act toggles their check
      // mark the way EachControlOwnsItsBit needs.
      for (int id : {101, 102, 103, 104, 107}) d.SetAutoCheck(id);
      act(d);
      d.Click(platform::kIdOk);
      EXPECT_EQ(d.result(), platform::kDialogOk);
    });
    EditPagingOptions(app);
  }
};

// The list shows the lowest set bit among 0x2, 0x4 and 0x8, or Off when none is set, and OK stores
// that choice as a single bit; for example 0x5 shows "3 Rings" and stores 0x4, while 0x0 shows Off
// and stores 0x1.
TEST_F(PageOptionsDialogTest, PageAlertReadsTheFirstRingBitAndStoresOneBit) {
  struct Case {
    int nibble;
    int shown;   // list position
    int stored;  // nibble after OK
  };
  const Case cases[] = {
      {0x0, 0, 0x1}, {0x1, 0, 0x1}, {0x2, 1, 0x2}, {0x4, 2, 0x4}, {0x8, 3, 0x8},
      {0x5, 2, 0x4}, {0x6, 1, 0x2}, {0xC, 2, 0x4}, {0x9, 3, 0x8}, {0xF, 1, 0x2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("nibble " + std::to_string(c.nibble));
    app.document = NoisyDocument();
    SetPageAlertNibble(app.document, c.nibble);
    app.changed = false;
    const RadioDocument before = app.document;
    RunWithOk([&](fakes::FakeDialog& d) {
      EXPECT_EQ(
          d.control(kPageAlertList).items,
          (std::vector<std::string>{"Off", "1 Ring", "3 Rings", "5 Rings"}));
      EXPECT_EQ(d.ListSelection(kPageAlertList), c.shown);
    });
    // OK rewrites the high nibble only, so the low nibble must stay as it was.
    EXPECT_EQ(app.document.bytes[kPageAlertOffset] >> 4, c.stored);
    EXPECT_EQ(app.document.bytes[kPageAlertOffset] & 0x0F,
              before.bytes[kPageAlertOffset] & 0x0F);
    // changed is set only when the stored nibble differs from the old one, for example 0x0
    // becoming 0x1, and not when 0x2 stays 0x2.
    EXPECT_EQ(app.changed, c.stored != c.nibble)
        << "untouched controls store what they show";
    EXPECT_TRUE(OnlyMaskedChanged(before, app.document, OptionsMask()));
  }
}

TEST_F(PageOptionsDialogTest,
       OkWithoutChangesKeepsTheDocumentForEveryBitState) {
  // Both states of every option bit, on a single-bit Page Alert nibble.
  for (std::uint8_t flags : {0x00, 0xFF, 0xAB, 0x54}) {
    app.document = NoisyDocument();
    app.document.bytes[kPagingFlagsOffset] = flags;
    app.document.bytes[kMessageReceiveOffset] = flags;
    SetPageAlertNibble(app.document, 0x8);
    app.changed = false;
    const RadioDocument before = app.document;
    RunWithOk([](fakes::FakeDialog&) {});
    EXPECT_EQ(app.document, before);
    EXPECT_FALSE(app.changed);
  }
}

TEST_F(PageOptionsDialogTest, EachControlOwnsItsBit) {
  struct Case {
    int control;
    std::size_t offset;
    std::uint8_t bit;
    bool checked_when_set;
  };
  // Each check box maps to one bit, but Automatic message display is inverted: it shows checked
  // when bit 0x08 is clear.
  const Case cases[] = {
      {kOneTouchPagingCheck, kPagingFlagsOffset, 0x20, true},
      {kLongPageDelayCheck, kPagingFlagsOffset, 0x80, true},
      {kAnswerBackCheck, kPagingFlagsOffset, 0x02, true},
      {kAutoMessageDisplayCheck, kPagingFlagsOffset, 0x08, false},  // inverted
      {kMessageReceiveCheck, kMessageReceiveOffset, 0x02, true},
  };
  for (const Case& c : cases) {
    for (bool set : {false, true}) {
      SCOPED_TRACE("control " + std::to_string(c.control) +
                   (set ? " bit set" : " bit clear"));
      app.document = NoisyDocument();
      // A single-bit nibble keeps OK from rewriting Page Alert, so the clicked bit is the only
      // possible change.
      SetPageAlertNibble(app.document, 0x2);
      std::uint8_t& byte = app.document.bytes[c.offset];
      byte = static_cast<std::uint8_t>(set ? byte | c.bit : byte & ~c.bit);
      const RadioDocument before = app.document;
      RunWithOk([&](fakes::FakeDialog& d) {
        EXPECT_EQ(d.control(c.control).checked, set == c.checked_when_set);
        d.Click(c.control);
      });
      // XOR with the old byte equals the bit, which means exactly that bit flipped and no other.
      EXPECT_EQ(app.document.bytes[c.offset] ^ before.bytes[c.offset], c.bit);
      EXPECT_TRUE(OnlyMaskedChanged(before, app.document,
                                    ByteMask().Bits(c.offset, c.bit)));
    }
  }
}

// Bit 0x01 set selects "Do not store"; choosing "New overwrites" must clear it, and clearing the
// list selection must store Off, nibble 0x1, in place of 0x4.
TEST_F(PageOptionsDialogTest, RxMessageMemoryRadioButtonsAndNoSelection) {
  app.document = NoisyDocument();
  app.document.bytes[kPagingFlagsOffset] |= 0x01;
  SetPageAlertNibble(app.document, 0x4);
  const RadioDocument before = app.document;
  RunWithOk([](fakes::FakeDialog& d) {
    EXPECT_TRUE(d.control(kDoNotStoreRadio).checked);
    EXPECT_FALSE(d.control(kNewOverwritesRadio).checked);
    d.control(kDoNotStoreRadio).checked = false;
    d.control(kNewOverwritesRadio).checked = true;
    d.ListSelect(kPageAlertList, -1);
  });
  EXPECT_EQ(app.document.bytes[kPagingFlagsOffset] & 0x01, 0);
  EXPECT_EQ(app.document.bytes[kPageAlertOffset] >> 4, 0x1)
      << "no selection stores Off";
  EXPECT_TRUE(app.changed);
  EXPECT_TRUE(OnlyMaskedChanged(
      before, app.document,
      ByteMask().Bits(kPagingFlagsOffset, 0x01).Bits(kPageAlertOffset, 0xF0)));
}

// Both Cancel and the window's close discard the edits made in their runs, and Help, clicked once,
// opens context 109.
TEST_F(PageOptionsDialogTest,
       CancelAndCloseKeepTheDocumentAndHelpOpensItsTopic) {
  const RadioDocument before = app.document;
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    d.control(kAnswerBackCheck).checked = !d.control(kAnswerBackCheck).checked;
    d.Click(platform::kIdHelp);
    d.Click(platform::kIdCancel);
  });
  EditPagingOptions(app);
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    d.ListSelect(kPageAlertList, 3);
    d.Close();
  });
  EditPagingOptions(app);
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);
  ASSERT_EQ(ui.help_calls.size(), 1u);
  EXPECT_EQ(ui.help_calls[0].context, 109);
}

// Each named value may change only its own masked bits, whatever the byte held before, and must
// read back under the same value name; Page Alert values are single bits 0x1 to 0x8 in the high
// nibble, and "on" for automatic message display clears 0x08.
TEST(PagingOptionByNameTest, EachValueSetsOnlyItsBitsAndReadsBack) {
  struct Case {
    const char* name;
    const char* value;
    std::size_t offset;
    std::uint8_t mask;
    std::uint8_t bits;  // the masked bits afterwards
  };
  const Case cases[] = {
      {"one-touch-paging", "on", kPagingFlagsOffset, 0x20, 0x20},
      {"one-touch-paging", "off", kPagingFlagsOffset, 0x20, 0x00},
      {"long-page-tx-delay", "on", kPagingFlagsOffset, 0x80, 0x80},
      {"long-page-tx-delay", "off", kPagingFlagsOffset, 0x80, 0x00},
      {"rx-message-memory", "do-not-store-when-full", kPagingFlagsOffset, 0x01,
       0x01},
      {"rx-message-memory", "new-overwrites-oldest", kPagingFlagsOffset, 0x01,
       0x00},
      {"message-receive-enable", "on", kMessageReceiveOffset, 0x02, 0x02},
      {"message-receive-enable", "off", kMessageReceiveOffset, 0x02, 0x00},
      {"automatic-message-display", "on", kPagingFlagsOffset, 0x08, 0x00},
      {"automatic-message-display", "off", kPagingFlagsOffset, 0x08, 0x08},
      {"answer-back", "on", kPagingFlagsOffset, 0x02, 0x02},
      {"answer-back", "off", kPagingFlagsOffset, 0x02, 0x00},
      {"page-alert", "off", kPageAlertOffset, 0xF0, 0x10},
      {"page-alert", "1-ring", kPageAlertOffset, 0xF0, 0x20},
      {"page-alert", "3-rings", kPageAlertOffset, 0xF0, 0x40},
      {"page-alert", "5-rings", kPageAlertOffset, 0xF0, 0x80},
  };
  for (const Case& c : cases) {
    for (std::uint8_t start : {0x00, 0xFF, 0x5A}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.value);
      RadioDocument doc = NoisyDocument();
      // The start value overwrites the whole byte, which for the Page Alert cases also sets the
      // starting nibble; 0x5A, for instance, starts it at 0x5.
      doc.bytes[c.offset] = start;
      const RadioDocument before = doc;
      EXPECT_EQ(SetPagingOption(doc, c.name, c.value),
                SetOptionResult::kStored);
      EXPECT_EQ(doc.bytes[c.offset] & c.mask, c.bits);
      EXPECT_TRUE(
          OnlyMaskedChanged(before, doc, ByteMask().Bits(c.offset, c.mask)));
      const std::optional<PagingOptionValue> read =
          GetPagingOption(doc, c.name);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->name, c.value);
    }
  }
}

TEST(PagingOptionByNameTest, NamesMatchTheDialogAndUnknownOnesAreRefused) {
  RadioDocument doc = NoisyDocument();
  SetPageAlertNibble(doc, 0x5);
  const RadioDocument before = doc;
  // An unknown option, an unknown value, and a ring count missing from the list are each refused
  // with their own result, and none of them stores anything.
  EXPECT_EQ(SetPagingOption(doc, "page-beep", "on"),
            SetOptionResult::kUnknownOption);
  EXPECT_EQ(SetPagingOption(doc, "answer-back", "yes"),
            SetOptionResult::kUnknownValue);
  EXPECT_EQ(SetPagingOption(doc, "page-alert", "2-rings"),
            SetOptionResult::kUnknownValue);
  EXPECT_FALSE(GetPagingOption(doc, "page-beep").has_value());
  EXPECT_EQ(doc, before);

  // Case does not matter; setting one option is the dialog's OK with that
  // choice changed, which stores the two-bit Page Alert nibble 0x5 it shows
  // as "3 Rings" as that choice's single bit 0x4, beside the changed option.
  EXPECT_EQ(SetPagingOption(doc, "Answer-Back", "ON"),
            SetOptionResult::kStored);
  EXPECT_EQ(doc.bytes[kPageAlertOffset] >> 4, 0x4);
  EXPECT_EQ(GetPagingOption(doc, "page-alert")->caption, "3 Rings");
  EXPECT_EQ(doc.bytes[kPagingFlagsOffset] & 0x02, 0x02);

  std::vector<std::string> captions;
  // The option list runs in the dialog's order with the dialog's captions.
  for (const PagingOptionInfo& option : PagingOptionList()) {
    captions.emplace_back(option.caption);
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{
                "One Touch paging", "Long page TX delay", "RX Message Memory",
                "Message receive enable", "Automatic message display",
                "Answer back", "Page Alert"}));
}

}  // namespace
}  // namespace memtrel
