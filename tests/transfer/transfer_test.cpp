#include "transfer/transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/transfer/transfer_fixture.h"
#include "transfer/progress.h"

namespace memtrel {
namespace {

using fakes::FakeDialog;
using platform::Answer;
using platform::Buttons;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ReverseBitsTest, MirrorsTheBitsOfAByte) {
  struct Case {
    std::uint8_t stored, wire;
  };
  const Case cases[] = {{0x01, 0x80}, {0x0F, 0xF0}, {0x00, 0x00},
                        {0xFF, 0xFF}, {0x12, 0x48}, {0xA5, 0xA5},
                        {0x40, 0x02}, {0xC3, 0xC3}, {0x37, 0xEC}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReverseBits(c.stored), c.wire) << int{c.stored};
    EXPECT_EQ(ReverseBits(c.wire), c.stored) << int{c.wire};
  }
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(ReverseBits(ReverseBits(static_cast<std::uint8_t>(b))), b);
  }
}

class ArmTransferTest : public TransferTest {
 protected:
  void SetUp() override { OpenCom1(); }
  // A dialog of our own to arm on; its procedure does nothing.
  platform::DialogProcedure procedure;
  FakeDialog dialog{ui, "DlgReadFT11", nullptr, procedure};
};

TEST_F(ArmTransferTest, ClearsThePortThenNotifiesAndStartsTheTimer) {
  app.transfer.byte_count = 700;
  app.transfer.timeout_ticks = 3;
  app.transfer.bad_data_tries = 1;
  serial.Receive({1, 2, 3});
  serial.LineError();

  ASSERT_TRUE(ArmTransfer(app, dialog));
  EXPECT_THAT(
      serial.calls,
      ElementsAre("GetError", "GetEventMask 0x3fff", "Flush transmit",
                  "Flush receive", "GetError", "Flush transmit",
                  "Flush receive", "Notify on 8 1", "SetEventMask 0x80"));
  EXPECT_EQ(serial.notified_dialog, &dialog);
  EXPECT_EQ(serial.Queued(), 0);
  EXPECT_FALSE(serial.error_pending);
  EXPECT_EQ(dialog.TimerPeriod(1), 60);
  EXPECT_EQ(app.transfer.byte_count, 0);
  EXPECT_EQ(app.transfer.timeout_ticks, 10);
  EXPECT_EQ(app.transfer.bad_data_tries, 10);
  EXPECT_THAT(ui.messages, IsEmpty());
}

TEST_F(ArmTransferTest, RefusedNotificationsCannotAccessThePort) {
  serial.refuse_notifications = true;
  EXPECT_FALSE(ArmTransfer(app, dialog));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot access communications port");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  EXPECT_EQ(ui.messages[0].buttons, Buttons::kOk);
  EXPECT_EQ(ui.messages[0].owner, &dialog);
  EXPECT_FALSE(dialog.TimerRunning(1));
  EXPECT_EQ(serial.calls.back(), "Notify on 8 1");  // no event mask, no timer
}

TEST_F(ArmTransferTest, StopEndsTimerAndNotificationsAndAsksRetryOrCancel) {
  struct Case {
    std::optional<std::string_view> message;
    std::optional<Answer> answer;
    bool result;
  };
  const Case cases[] = {{std::nullopt, std::nullopt, true},
                        {"Receive Timeout", Answer::kRetry, true},
                        {"Receive Timeout", Answer::kCancel, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ArmTransfer(app, dialog));
    serial.ClearCalls();
    ui.messages.clear();
    if (c.answer) ui.AnswerNext(*c.answer);

    EXPECT_EQ(StopTransfer(app, dialog, c.message), c.result);
    EXPECT_FALSE(dialog.TimerRunning(1));
    EXPECT_THAT(serial.calls, ElementsAre("Notify off 1 1"));
    EXPECT_EQ(serial.notified_dialog, nullptr);
    if (c.message) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, *c.message);
      EXPECT_EQ(ui.messages[0].caption, "Communications Error");
      EXPECT_EQ(ui.messages[0].buttons, Buttons::kRetryCancel);
      EXPECT_EQ(ui.messages[0].owner, &dialog);
    } else {
      EXPECT_THAT(ui.messages, IsEmpty());
    }
  }
}

}  // namespace
}  // namespace memtrel
