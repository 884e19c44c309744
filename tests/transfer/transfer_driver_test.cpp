// SPDX-License-Identifier: GPL-3.0-or-later
// Receiver and Sender driven without a dialog, as the command line drives
// them: what they report to their observer (progress, retries, the outcome
// with its message) and what they ask of their host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/transfer/transfer_fixture.h"
#include "transfer/receive.h"
#include "transfer/send.h"

namespace memtrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

// Host and observer in one: a timer the test ticks, wake-ups kept until the
// test delivers them, and a record of every report.
class Driver : public TransferHost,
               public TransferObserver,
               public platform::SerialListener {
 public:
  bool StartTimer(int timer_id, int milliseconds) override {
    timer = timer_id;
    period = milliseconds;
    return true;
  }
  void StopTimer(int timer_id) override {
    if (timer == timer_id) timer = 0;
  }
  platform::SerialListener& SerialTarget() override { return *this; }
  void PostSerialNotification(int bits) override { pending.push_back(bits); }

  void OnProgress(const TransferProgress& p) override {
    percents.push_back(p.percent);
    last = p;
  }
  bool OnRetry(std::string_view message) override {
    retries.emplace_back(message);
    if (retry_answers.empty()) return false;
    const bool answer = retry_answers.front();
    retry_answers.pop_front();
    return answer;
  }
  void OnFinished(const TransferResult& result) override {
    results.push_back(result);
  }

  int timer = 0;
  int period = 0;
  std::deque<int> pending;
  std::vector<int> percents;
  TransferProgress last;
  std::deque<bool> retry_answers;  // what OnRetry says, in turn; then no
  std::vector<std::string> retries;
  std::vector<TransferResult> results;
};

class TransferDriverTest : public TransferTest {
 protected:
  void SetUp() override {
    OpenCom1();
    received.fill(0xEE);
  }

  // Delivers the wake-ups posted so far.
 public:
  void Deliver() {
    while (!driver.pending.empty()) {
      const int bits = driver.pending.front();
      driver.pending.pop_front();
      receiver.Notify(bits);
    }
  }

  Driver driver;
  CloneImage image = CountingImage();
  Bytes wire = WireImage(image);
  CloneImage received;
  Receiver receiver{app, driver, driver, received.data()};
};

TEST_F(TransferDriverTest, ReceiveReportsProgressAndEndsDone) {
  ASSERT_TRUE(receiver.Start());
  EXPECT_EQ(driver.timer, kTransferTimerId);
  EXPECT_EQ(driver.period, 60);
  EXPECT_EQ(serial.notified_dialog, &driver);

  serial.Receive(Bytes(wire.begin(), wire.begin() + 1016));
  Deliver();
  EXPECT_EQ(driver.last.done, 1016);
  EXPECT_EQ(driver.last.total, 2033);
  EXPECT_EQ(driver.last.percent, 50);
  serial.Receive(Bytes(wire.begin() + 1016, wire.end()));
  Deliver();

  EXPECT_EQ(driver.percents.front(), 0);  // reported when armed
  EXPECT_EQ(driver.percents.back(), 100);
  ASSERT_EQ(driver.results.size(), 1u);
  EXPECT_EQ(driver.results[0].outcome, TransferOutcome::kDone);
  EXPECT_EQ(driver.results[0].message, "");
  EXPECT_EQ(received, image);
  EXPECT_EQ(driver.timer, 0);
  EXPECT_EQ(serial.notified_dialog, nullptr);
  EXPECT_TRUE(receiver.finished());
  // Nothing more comes from a finished transfer.
  EXPECT_FALSE(receiver.Tick());
  receiver.Cancel();
  EXPECT_EQ(driver.results.size(), 1u);
}

// Each failure is offered for a retry once, with the window's message; a
// declined retry ends the transfer as failed with that message, an accepted
// one starts over on a re-armed port.
TEST_F(TransferDriverTest, FailuresAreOfferedForRetryThenEndFailed) {
  struct Case {
    const char* message;
    void (*fail)(TransferDriverTest& t);
  };
  const Case cases[] = {
      {"Receive Checksum Failed",
       [](TransferDriverTest& t) {
         Bytes bad = t.wire;
         bad.back() ^= 0x01;
         t.serial.Receive(bad);
         t.Deliver();
       }},
      {"Receive Timeout",
       [](TransferDriverTest& t) {
         t.serial.Receive(Bytes(t.wire.begin(), t.wire.begin() + 100));
         t.Deliver();
         for (int i = 0; i < 10; ++i) t.receiver.Tick();
       }},
      {"Bad Receive Data",
       [](TransferDriverTest& t) {
         for (int i = 0; i < 10; ++i) {
           t.serial.LineError();
           t.Deliver();
         }
       }},
  };
  for (bool retry : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.message) + (retry ? ", retried" : ""));
      driver = Driver();
      received.fill(0xEE);
      if (retry) driver.retry_answers = {true};
      ASSERT_TRUE(receiver.Start());
      c.fail(*this);
      EXPECT_THAT(driver.retries, ElementsAre(c.message));
      // The port is stopped while the question is out.
      if (!retry) {
        ASSERT_EQ(driver.results.size(), 1u);
        EXPECT_EQ(driver.results[0].outcome, TransferOutcome::kFailed);
        EXPECT_EQ(driver.results[0].message, c.message);
        EXPECT_TRUE(driver.results[0].retry_declined);
        EXPECT_EQ(driver.timer, 0);
        EXPECT_EQ(serial.notified_dialog, nullptr);
        continue;
      }
      EXPECT_THAT(driver.results, IsEmpty());
      EXPECT_EQ(receiver.counters().byte_count, 0);
      EXPECT_EQ(driver.timer, kTransferTimerId);
      serial.Receive(wire);
      Deliver();
      ASSERT_EQ(driver.results.size(), 1u);
      EXPECT_EQ(driver.results[0].outcome, TransferOutcome::kDone);
      EXPECT_EQ(received, image);
    }
  }
}

TEST_F(TransferDriverTest, PortThatRefusesNotificationsFailsAtOnce) {
  serial.refuse_notifications = true;
  EXPECT_FALSE(receiver.Start());
  ASSERT_EQ(driver.results.size(), 1u);
  EXPECT_EQ(driver.results[0].outcome, TransferOutcome::kFailed);
  EXPECT_EQ(driver.results[0].message, "Cannot access communications port");
  EXPECT_FALSE(driver.results[0].retry_declined);  // not yet seen by anyone
  EXPECT_THAT(driver.retries, IsEmpty());
  EXPECT_EQ(driver.timer, 0);

  Sender sender(app, driver, driver, image.data());
  EXPECT_FALSE(sender.Start());
  ASSERT_EQ(driver.results.size(), 2u);
  EXPECT_EQ(driver.results[1].message, "Cannot access communications port");
}

TEST_F(TransferDriverTest, CancelEndsOnceAsCancelled) {
  ASSERT_TRUE(receiver.Start());
  serial.Receive(Bytes(wire.begin(), wire.begin() + 300));
  Deliver();
  receiver.Cancel();
  receiver.Cancel();
  ASSERT_EQ(driver.results.size(), 1u);
  EXPECT_EQ(driver.results[0].outcome, TransferOutcome::kCancelled);
  EXPECT_EQ(driver.timer, 0);
  EXPECT_EQ(serial.notified_dialog, nullptr);
  // Wake-ups that were still on their way change nothing.
  serial.Receive(Bytes(wire.begin() + 300, wire.end()));
  EXPECT_FALSE(receiver.Notify(platform::kSerialReceive));
  EXPECT_EQ(driver.results.size(), 1u);
}

TEST_F(TransferDriverTest, SendWritesABlockATickOnlyAfterBegin) {
  Sender sender(app, driver, driver, image.data());
  ASSERT_TRUE(sender.Start());
  EXPECT_EQ(driver.timer, kTransferTimerId);
  for (int i = 0; i < 3; ++i) sender.Tick();  // before Begin: nothing
  EXPECT_THAT(serial.writes, IsEmpty());

  sender.Begin();
  for (int i = 0; i < 127; ++i) sender.Tick();
  EXPECT_EQ(serial.writes.size(), 127u);
  EXPECT_EQ(driver.last.done, 2032);
  EXPECT_EQ(driver.last.percent, 100);
  EXPECT_THAT(driver.results, IsEmpty());  // the checksum is still to go

  sender.Tick();
  ASSERT_EQ(serial.writes.size(), 128u);
  EXPECT_EQ(serial.writes.back().bytes,
            Bytes{ReverseBits(ImageChecksum(image.data(), 2032))});
  ASSERT_EQ(driver.results.size(), 1u);
  EXPECT_EQ(driver.results[0].outcome, TransferOutcome::kDone);
  EXPECT_EQ(driver.timer, 0);
  EXPECT_EQ(serial.notified_dialog, nullptr);
  sender.Tick();
  EXPECT_EQ(serial.writes.size(), 128u);  // nothing after the end

  // The radio has nothing to say during a send: what comes is dropped.
  serial.Receive({1, 2, 3});
  sender.Notify(platform::kSerialReceive);
  EXPECT_EQ(serial.Queued(), 0);
}

}  // namespace
}  // namespace memtrel
