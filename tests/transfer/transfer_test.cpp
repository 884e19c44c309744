// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/transfer/transfer_fixture.h"
#include "transfer/progress.h"
#include "transfer/receive.h"
#include "transfer/send.h"

namespace memtrel {
namespace {

using fakes::FakeDialog;
using platform::Answer;
using platform::Buttons;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A byte maps to its mirror image: 0x12 (00010010) becomes 0x48 (01001000), and 0x37 (00110111)
// becomes 0xEC (11101100). Symmetric patterns such as 0xA5, 0xC3, 0x00 and 0xFF map to themselves,
// and each pair is checked in both directions.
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
  // Reversing twice gives back every one of the 256 byte values.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(ReverseBits(ReverseBits(static_cast<std::uint8_t>(b))), b);
  }
}

// Runs a transfer on a dialog of our own whose procedure does nothing.
class DialogHost : public TransferHost {
 public:
  explicit DialogHost(FakeDialog& dialog) : dialog_(dialog) {}
  bool StartTimer(int timer_id, int milliseconds) override {
    return dialog_.StartTimer(timer_id, milliseconds);
  }
  void StopTimer(int timer_id) override { dialog_.StopTimer(timer_id); }
  platform::SerialListener& SerialTarget() override { return dialog_; }

 private:
  FakeDialog& dialog_;
};

// Each test starts with COM1 open and its setup calls cleared. The procedure does nothing, so only
// the arming code acts on the dialog.
class ArmTransferTest : public TransferTest {
 protected:
  void SetUp() override { OpenCom1(); }
  platform::DialogProcedure procedure;
  FakeDialog dialog{ui, "DlgReadFT11", nullptr, procedure};
  DialogHost host{dialog};
  TransferCounters counters;
};

// Leftover counters, three queued bytes and a pending line error are all cleared by arming. The
// recorded calls read the error and flush both directions twice before notifications and the event
// mask are set. Timer 1 then runs every 60 ms, and the counters restart at 0 bytes, 10 timeout
// ticks and 10 bad-data tries.
TEST_F(ArmTransferTest, ClearsThePortThenNotifiesAndStartsTheTimer) {
  counters.byte_count = 700;
  counters.timeout_ticks = 3;
  counters.bad_data_tries = 1;
  serial.Receive({1, 2, 3});
  serial.LineError();

  ASSERT_TRUE(ArmTransfer(app, host, counters));
  EXPECT_THAT(
      serial.calls,
      ElementsAre("GetError", "GetEventMask 0x3fff", "Flush transmit",
                  "Flush receive", "GetError", "Flush transmit",
                  "Flush receive", "Notify on 8 1", "SetEventMask 0x80"));
  EXPECT_EQ(serial.notified_dialog, &dialog);
  EXPECT_EQ(serial.Queued(), 0);
  EXPECT_FALSE(serial.error_pending);
  EXPECT_EQ(dialog.TimerPeriod(1), 60);
  EXPECT_EQ(counters.byte_count, 0);
  EXPECT_EQ(counters.timeout_ticks, 10);
  EXPECT_EQ(counters.bad_data_tries, 10);
  EXPECT_THAT(ui.messages, IsEmpty());
}

// When the driver refuses notifications, arming stops right there: no event mask is set and no
// timer is started.
TEST_F(ArmTransferTest, RefusedNotificationsCannotAccessThePort) {
  serial.refuse_notifications = true;
  EXPECT_FALSE(ArmTransfer(app, host, counters));
  EXPECT_FALSE(dialog.TimerRunning(1));
  EXPECT_EQ(serial.calls.back(), "Notify on 8 1");  // no event mask, no timer

  // The dialogs tell the user, then end as failed.
  for (const char* name : {"DlgReadFT11", "DlgWriteFT11"}) {
    SCOPED_TRACE(name);
    ui.messages.clear();
    CloneImage buffer{};
    DlgProcReadFT11 receive(app, buffer.data());
    DlgProcWriteFT11 send(app, buffer.data());
    // The procedure is picked by name, so the same checks run on both the receive and the send
    // dialog; both are built on each pass, but only one is used.
    platform::DialogProcedure& p =
        std::string_view(name) == "DlgReadFT11"
            ? static_cast<platform::DialogProcedure&>(receive)
            : static_cast<platform::DialogProcedure&>(send);
    FakeDialog d{ui, name, nullptr, p};
    d.Init();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot access communications port");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].buttons, Buttons::kOk);
    EXPECT_EQ(ui.messages[0].owner, &d);
    EXPECT_FALSE(d.TimerRunning(1));
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.result(), platform::kDialogCancel);
  }
}

// A cable pulled out since the port was opened leaves a dead handle, even
// once the cable is back: arming opens the same port afresh, once.
TEST_F(ArmTransferTest, PortWhoseDeviceWentAwayIsOpenedAgainOnce) {
  // A device name is set so that the failure message later on can name it.
  serial.SetDevice("COM1", "/dev/ttyUSB0");
  const int lost_id = SerialPortId(app);
  serial.LoseDevice("COM1");

  // The cable is back: a new handle on COM1, armed as usual.
  ASSERT_TRUE(ArmTransfer(app, host, counters));
  EXPECT_FALSE(serial.ports[lost_id].open);
  EXPECT_TRUE(IsSerialPortOpen(app));
  EXPECT_NE(SerialPortId(app), lost_id);
  EXPECT_EQ(serial.OpenPort("COM1"), &serial.ports[SerialPortId(app)]);
  EXPECT_EQ(serial.notified_dialog, &dialog);
  EXPECT_EQ(serial.ports[SerialPortId(app)].state.stop_bits, 2);
  // Reopening waits the same 200 ms as a normal open.
  EXPECT_THAT(ui.delays, ElementsAre(200)) << "the cable powers up again";
  // Stopping here lets the second phase arm again from a stopped state.
  StopTransfer(app, host);

  // Still out: one try, then a message that says which port and what to do.
  serial.opens_fail_after_loss = true;
  serial.LoseDevice("COM1");
  serial.ClearCalls();
  std::string failure;
  EXPECT_FALSE(ArmTransfer(app, host, counters, &failure));
  // A port that still fails is opened only once, not in a loop.
  EXPECT_EQ(std::count(serial.calls.begin(), serial.calls.end(),
                       "Open COM1 2048 256"),
            1);
  EXPECT_FALSE(dialog.TimerRunning(1));
  // rfind with position 0 tests that the text starts with the generic message; the port, its
  // device and the advice follow after the line break.
  EXPECT_EQ(failure.rfind("Cannot access communications port\n", 0), 0u)
      << failure;
  EXPECT_NE(failure.find("COM1 (/dev/ttyUSB0)"), std::string::npos);
  EXPECT_NE(failure.find("Plug the cable in"), std::string::npos);
  EXPECT_EQ(app.port.number, 1) << "the choice of port stays";
}

// With no message, only the stop is checked. With a message, the answer queued for the message box
// decides the result: Retry gives true and Cancel gives false.
TEST_F(ArmTransferTest,
       StopEndsTimerAndNotificationsAndDialogAsksRetryOrCancel) {
  struct Case {
    std::optional<std::string_view> message;
    std::optional<Answer> answer;
    bool result;
  };
  const Case cases[] = {{std::nullopt, std::nullopt, true},
                        {"Receive Timeout", Answer::kRetry, true},
                        {"Receive Timeout", Answer::kCancel, false}};
  for (const Case& c : cases) {
    // Each case arms again because the previous case stopped the transfer.
    ASSERT_TRUE(ArmTransfer(app, host, counters));
    serial.ClearCalls();
    ui.messages.clear();
    if (c.answer) ui.AnswerNext(*c.answer);

    StopTransfer(app, host);
    if (c.message) {
      EXPECT_EQ(AskTransferRetry(app, dialog, *c.message), c.result);
    }
    EXPECT_FALSE(dialog.TimerRunning(1));
    // Stopping makes exactly one driver call, turning notifications off, and also stops timer 1.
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
