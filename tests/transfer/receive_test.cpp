// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/receive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/transfer/transfer_fixture.h"

namespace memtrel {
namespace {

using fakes::FakeDialog;
using platform::Answer;
using platform::Buttons;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + from, bytes.begin() + to);
}

class ReceiveTest : public TransferTest {
 public:
  void SetUp() override {
    OpenCom1();
    app.help_path = "/opt/memtrel/zym11.hlp";
    received.fill(0xEE);
  }

  bool Run(std::function<void(FakeDialog&)> script) {
    ui.ScriptDialog(std::move(script));
    return ReceiveFromRadio(app, &owner, received.data());
  }
  // Runs the dialog on a procedure of the test's own, so that the script can
  // look at the reception's state through procedure().
  bool RunOwn(std::function<void(FakeDialog&)> script) {
    DlgProcReadFT11 own(app, received.data());
    procedure_ = &own;
    ui.ScriptDialog(std::move(script));
    const int result = ui.RunModalDialog(kReceiveTemplate, &owner, own);
    procedure_ = nullptr;
    return result == platform::kDialogOk;
  }
  DlgProcReadFT11& procedure() { return *procedure_; }
  const TransferCounters& counters() {
    return procedure_->receiver().counters();
  }

  // Bytes arriving from the radio, and the wake-ups they cause.
  void Arrive(FakeDialog& d, const Bytes& bytes) {
    serial.Receive(bytes);
    d.DeliverSerial();
  }
  void Noise(FakeDialog& d) {
    serial.LineError();
    d.DeliverSerial();
  }
  void Ticks(FakeDialog& d, int count) {
    for (int i = 0; i < count; ++i) TickBoth(d);
  }

  platform::Window owner;
  DlgProcReadFT11* procedure_ = nullptr;
  CloneImage image = CountingImage();
  Bytes wire = WireImage(image);
  CloneImage received;
};

TEST_F(ReceiveTest, ImageArrivingInPiecesIsStoredUnreversed) {
  int percent_half_way = -1;
  int repaints = 0;
  bool centered = false;
  int focus = 0;
  const bool ok = RunOwn([&](FakeDialog& d) {
    centered = d.centered() > 0;
    focus = d.focus();
    // Odd-sized pieces, some below the notification threshold (only the
    // timer collects those).
    Arrive(d, Slice(wire, 0, 5));
    TickBoth(d);
    Arrive(d, Slice(wire, 5, 1016));
    percent_half_way = procedure().progress().percent;
    Arrive(d, Slice(wire, 1016, 2030));
    Arrive(d, Slice(wire, 2030, 2033));
    TickBoth(d);
    repaints = d.control(kProgressControl).repaints;
  });

  EXPECT_TRUE(ok);
  EXPECT_EQ(received, image);
  EXPECT_THAT(ui.modal_dialogs, ElementsAre("DlgReadFT11"));
  EXPECT_TRUE(centered);
  EXPECT_EQ(focus, platform::kIdCancel);
  EXPECT_EQ(percent_half_way, 50);
  EXPECT_GT(repaints, 0);
  EXPECT_THAT(ui.messages, IsEmpty());
  EXPECT_EQ(serial.calls.back(), "Notify off 1 1");
  EXPECT_EQ(serial.calls_on_closed_ports, 0);
}

TEST_F(ReceiveTest, ChecksumByteReadAloneCompletesTheImage) {
  // 2032 bytes 0x01 go over the wire as 0x80; their sum 2032 mod 256 = 0xF0
  // travels as 0x0F.
  Bytes ones(2032, 0x80);
  bool ended_without_checksum = true;
  const bool ok = Run([&](FakeDialog& d) {
    Arrive(d, ones);
    Ticks(d, 3);
    ended_without_checksum = d.ended();
    serial.Receive({0x0F});  // one byte: no notification, the timer reads it
    TickBoth(d);
  });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(ended_without_checksum);
  CloneImage all_ones;
  all_ones.fill(0x01);
  EXPECT_EQ(received, all_ones);
}

TEST_F(ReceiveTest, BytesAfterTheChecksumAreLeftUnread) {
  Bytes more = wire;
  more.insert(more.end(), {0x11, 0x22, 0x33});
  EXPECT_TRUE(Run([&](FakeDialog& d) { Arrive(d, more); }));
  EXPECT_EQ(received, image);
  EXPECT_EQ(serial.Queued(), 3);
}

TEST_F(ReceiveTest, WaitsForTheRadioWithoutTimeLimit) {
  bool ended_while_waiting = true;
  const bool ok = Run([&](FakeDialog& d) {
    Ticks(d, 1000);  // a minute of 60 ms ticks
    ended_while_waiting = d.ended();
    Arrive(d, wire);
  });
  EXPECT_FALSE(ended_while_waiting);
  EXPECT_TRUE(ok);
  EXPECT_THAT(ui.messages, IsEmpty());
}

TEST_F(ReceiveTest, SilenceOfTenTicksAfterDataIsATimeout) {
  bool ended_after_nine = true;
  Run([&](FakeDialog& d) {
    Arrive(d, Slice(wire, 0, 100));
    Ticks(d, 9);
    ended_after_nine = !ui.messages.empty();
    TickBoth(d);
  });
  EXPECT_FALSE(ended_after_nine);
  EXPECT_THAT(Texts(), ElementsAre("Receive Timeout"));
}

TEST_F(ReceiveTest, DataKeepsTheTimeoutAway) {
  // Nine silent ticks between pieces of 8 bytes (each wakes the dialog); the
  // last piece carries the checksum byte too.
  const bool ok = Run([&](FakeDialog& d) {
    std::size_t at = 0;
    for (; at + 9 < wire.size(); at += 8) {
      Ticks(d, 9);
      Arrive(d, Slice(wire, at, at + 8));
    }
    Ticks(d, 9);
    Arrive(d, Slice(wire, at, wire.size()));
  });
  EXPECT_TRUE(ok);
  EXPECT_THAT(ui.messages, IsEmpty());
}

// Each failure of a reception asks Retry or Cancel. Retry starts over at byte
// 0 on a re-armed port, so a good image sent afterwards is received; Cancel
// ends the dialog as failed.
TEST_F(ReceiveTest, FailuresAskRetryOrCancel) {
  struct Case {
    const char* name;
    std::function<void(ReceiveTest&, FakeDialog&)> provoke;
    const char* message;
  };
  const Case cases[] = {
      {"timeout",
       [](ReceiveTest& t, FakeDialog& d) {
         t.Arrive(d, Slice(t.wire, 0, 500));
         t.Ticks(d, 10);
       },
       "Receive Timeout"},
      {"checksum",
       [](ReceiveTest& t, FakeDialog& d) {
         Bytes bad = t.wire;
         bad.back() ^= 0x01;
         t.Arrive(d, bad);
       },
       "Receive Checksum Failed"},
      {"corrupt byte",
       [](ReceiveTest& t, FakeDialog& d) {
         Bytes bad = t.wire;
         bad[1000] ^= 0x10;
         t.Arrive(d, bad);
       },
       "Receive Checksum Failed"},
      {"line noise",
       [](ReceiveTest& t, FakeDialog& d) {
         for (int i = 0; i < 10; ++i) t.Noise(d);
       },
       "Bad Receive Data"},
  };
  for (const Case& c : cases) {
    for (Answer answer : {Answer::kRetry, Answer::kCancel}) {
      SCOPED_TRACE(std::string(c.name) +
                   (answer == Answer::kRetry ? " retry" : " cancel"));
      ui.messages.clear();
      serial.ClearCalls();
      received.fill(0xEE);
      ui.AnswerNext(answer);
      bool timer_after_message = true;
      platform::Window* dialog = nullptr;
      const bool ok = Run([&](FakeDialog& d) {
        dialog = &d;
        c.provoke(*this, d);
        timer_after_message = d.TimerRunning(kTransferTimerId);
        if (d.ended()) return;
        // The radio is started again after Retry.
        Arrive(d, wire);
      });

      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.message);
      EXPECT_EQ(ui.messages[0].caption, "Communications Error");
      EXPECT_EQ(ui.messages[0].buttons, Buttons::kRetryCancel);
      EXPECT_EQ(ui.messages[0].owner, dialog);
      EXPECT_THAT(serial.calls, Contains("Notify off 1 1"));
      if (answer == Answer::kRetry) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(timer_after_message);  // armed again
        EXPECT_EQ(received, image);
      } else {
        EXPECT_FALSE(ok);
        EXPECT_FALSE(timer_after_message);
        EXPECT_EQ(serial.calls.back(), "Notify off 1 1");
      }
    }
  }
}

TEST_F(ReceiveTest, CheckedImageEndsItsWakeUpEvenAfterRetry) {
  // One wake-up for the last bytes and a line error together: once the image
  // is complete and its checksum has failed, Retry re-arms the port and the
  // line-error half of the wake-up is not looked at any more.
  Bytes bad = wire;
  bad.back() ^= 0x01;
  ui.AnswerNext(Answer::kRetry);
  bool go_on = true;
  std::vector<std::string> calls;
  const bool ok = RunOwn([&](FakeDialog& d) {
    serial.Receive(bad);
    serial.ClearCalls();
    go_on = procedure().receiver().Notify(platform::kSerialReceive |
                                          platform::kSerialEvent);
    calls = serial.calls;
    Arrive(d, wire);
  });
  EXPECT_FALSE(go_on);
  EXPECT_THAT(calls,
              ElementsAre("Notify off 1 1", "GetError", "GetEventMask 0x3fff",
                          "Flush transmit", "Flush receive", "GetError",
                          "Flush transmit", "Flush receive", "Notify on 8 1",
                          "SetEventMask 0x80"));
  EXPECT_THAT(Texts(), ElementsAre("Receive Checksum Failed"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(received, image);
}

TEST_F(ReceiveTest, NineLineErrorsBeforeTheFirstByteAreTolerated) {
  const bool ok = Run([&](FakeDialog& d) {
    for (int i = 0; i < 9; ++i) {
      Noise(d);
      TickBoth(d);  // the tick meets the error in the queue as well
    }
    Arrive(d, wire);
  });
  EXPECT_TRUE(ok);
  EXPECT_THAT(ui.messages, IsEmpty());
  EXPECT_EQ(received, image);
}

TEST_F(ReceiveTest, LineErrorAfterOneByteStartsOverAtByteZero) {
  const bool ok = RunOwn([&](FakeDialog& d) {
    serial.Receive({0x55});  // a stray byte while the radio starts up
    TickBoth(d);
    ASSERT_EQ(counters().byte_count, 1);
    Noise(d);
    EXPECT_EQ(counters().byte_count, 0);
    EXPECT_EQ(counters().bad_data_tries, 9);
    Arrive(d, wire);
    TickBoth(d);  // the first read after the error meets it in the queue
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(received, image);
}

TEST_F(ReceiveTest, LineErrorsOnceDataFlowsAreIgnored) {
  const bool ok = RunOwn([&](FakeDialog& d) {
    Arrive(d, Slice(wire, 0, 2));
    TickBoth(d);
    for (int i = 0; i < 5; ++i) Noise(d);
    EXPECT_EQ(counters().byte_count, 2);
    Arrive(d, Slice(wire, 2, wire.size()));
    Ticks(d, 5);  // each error in the queue costs one read
  });
  EXPECT_TRUE(ok);
  EXPECT_THAT(ui.messages, IsEmpty());
  EXPECT_EQ(received, image);
}

TEST_F(ReceiveTest, PortThatCannotNotifyEndsTheDialog) {
  serial.refuse_notifications = true;
  bool script_ran = false;
  EXPECT_FALSE(Run([&](FakeDialog&) { script_ran = true; }));
  EXPECT_FALSE(script_ran);
  EXPECT_THAT(Texts(), ElementsAre("Cannot access communications port"));
}

TEST_F(ReceiveTest, PortThatCannotNotifyAfterRetryEndsTheDialog) {
  ui.AnswerNext(Answer::kRetry);
  bool ended = false;
  EXPECT_FALSE(Run([&](FakeDialog& d) {
    Arrive(d, Slice(wire, 0, 100));
    serial.refuse_notifications = true;
    Ticks(d, 10);
    ended = d.ended();
  }));
  EXPECT_TRUE(ended);
  EXPECT_THAT(Texts(), ElementsAre("Receive Timeout",
                                   "Cannot access communications port"));
  EXPECT_EQ(ui.messages[1].caption, "Error");
}

// A pulled cable ends the reception at once, whether or not data had begun:
// nothing more can come, and neither the silence limit (which does not run
// before the first byte) nor the line-error count would ever say so.
TEST_F(ReceiveTest, DeviceThatGoesAwayEndsTheReceptionAtOnce) {
  for (std::size_t arrived : {std::size_t{0}, std::size_t{1000}}) {
    SCOPED_TRACE(arrived);
    ui.messages.clear();
    bool ended_after_one_tick = false;
    bool timer_running = true;
    EXPECT_FALSE(Run([&](FakeDialog& d) {
      if (arrived > 0) Arrive(d, Slice(wire, 0, arrived));
      serial.LoseDevice("COM1");
      d.DeliverSerial();
      TickBoth(d);
      ended_after_one_tick = d.ended();
      timer_running = d.TimerRunning(kTransferTimerId);
    }));
    EXPECT_TRUE(ended_after_one_tick);
    EXPECT_FALSE(timer_running);
    EXPECT_EQ(serial.notified_dialog, nullptr);
    ASSERT_EQ(ui.messages.size(), 1u) << "told once, with no Retry";
    EXPECT_EQ(ui.messages[0].text, kReceiveDeviceLostText);
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].buttons, Buttons::kOk);
    serial.ports[SerialPortId(app)].lost = false;  // plugged in for the next
  }
}

TEST_F(ReceiveTest, CancelAndCloseStopTheTransferFirst) {
  for (bool close : {false, true}) {
    serial.ClearCalls();
    bool timer_running = true;
    EXPECT_FALSE(Run([&](FakeDialog& d) {
      Arrive(d, Slice(wire, 0, 300));
      if (close) {
        d.Close();
      } else {
        d.Click(platform::kIdCancel);
      }
      timer_running = d.TimerRunning(kTransferTimerId);
    }));
    EXPECT_FALSE(timer_running);
    EXPECT_EQ(serial.calls.back(), "Notify off 1 1");
    EXPECT_EQ(serial.notified_dialog, nullptr);
    EXPECT_THAT(ui.messages, IsEmpty());
  }
}

TEST_F(ReceiveTest, HelpOpensItsTopic) {
  Run([&](FakeDialog& d) { d.Click(platform::kIdHelp); });
  ASSERT_EQ(ui.help_calls.size(), 1u);
  EXPECT_EQ(ui.help_calls[0].file, "/opt/memtrel/zym11.hlp");
  EXPECT_EQ(ui.help_calls[0].command, platform::HelpCommand::kContext);
  EXPECT_EQ(ui.help_calls[0].context, 102);
}

}  // namespace
}  // namespace memtrel
