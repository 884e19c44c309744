// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/serial_port.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/transfer/transfer_fixture.h"

namespace memtrel {
namespace {

using fakes::FakeDialog;
using platform::Buttons;
using platform::kIdCancel;
using platform::kIdOk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each ScriptDialog call scripts one showing of the setup dialog, and the showings take the
// scripts in the order they were queued; the two-pass tests below rely on that order.
class SerialPortTest : public TransferTest {
 protected:
  // One pass of the setup dialog: select an entry and press OK.
  void ChoosePort(int index) {
    // Index 0 of the list is "None" and index n is COMn, so ChoosePort(2) picks COM2 and
    // ChoosePort(0) closes the port.
    ui.ScriptDialog([index](FakeDialog& d) {
      d.Select(kPortList, index);
      d.Click(kIdOk);
    });
  }
  // Leaves the dialog without a choice; SetupSerialPort then reports whether a port is still open.
  void CancelSetup() {
    ui.ScriptDialog([](FakeDialog& d) { d.Click(kIdCancel); });
  }
};

// A successful open records exactly one driver open and one line-state write, then waits once for
// 200 ms; a failed open never waits.
TEST_F(SerialPortTest, OpenSetsUpTheCloneLineAndWaits) {
  app.port.number = 2;
  platform::Window owner;
  ASSERT_TRUE(OpenSerialPort(app, &owner, kCloneLineSettings));

  // The call record is the fake driver's text for each request; the open carries the port name and
  // the two sizes that OpenSerialPort passes.
  EXPECT_THAT(serial.calls, ElementsAre("Open COM2 2048 256", "SetState"));
  const int id = serial.IdOf("COM2");
  ASSERT_GE(id, 0);
  EXPECT_TRUE(IsSerialPortOpen(app));
  EXPECT_EQ(SerialPortId(app), id);
  platform::LineState expected;  // 9600, N, 8, 2, binary, RTS and DTR up
  expected.baud = 9600;
  expected.parity = platform::Parity::kNone;
  expected.data_bits = 8;
  expected.stop_bits = 2;
  expected.binary = true;
  expected.rts_disabled = false;
  expected.dtr_disabled = false;
  expected.flow_control = false;
  // The whole line state is compared, so any field that kCloneLineSettings leaves out or sets
  // differently fails here.
  EXPECT_EQ(serial.ports[id].state, expected);
  EXPECT_THAT(ui.delays, ElementsAre(200));
  EXPECT_THAT(ui.messages, IsEmpty());
}

TEST_F(SerialPortTest, PortIdZeroIsAnOpenPort) {
  // The driver's first id is 0: success is any id that is not negative.
  app.port.number = 1;
  ASSERT_TRUE(OpenSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_EQ(SerialPortId(app), 0);
}

// Port number 0 stands for "no port": nothing reaches the driver, nothing is shown, and the id
// stays at -1, the closed marker.
TEST_F(SerialPortTest, NoPortChosenOpensNothing) {
  app.port.number = 0;
  EXPECT_FALSE(OpenSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_THAT(serial.calls, IsEmpty());
  EXPECT_THAT(ui.messages, IsEmpty());
  EXPECT_EQ(SerialPortId(app), -1);
}

// Each known open result has its own text, and any other negative result, such as -12, falls back
// to "Cannot open port."; each text is prefixed with the port name.
TEST_F(SerialPortTest, OpenFailuresNameThePortAndTheReason) {
  struct Case {
    int port;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {2, platform::kOpenInUse, "COM2: Device in use."},
      {1, platform::kOpenAlreadyOpen, "COM1: Device already open."},
      {9, platform::kOpenUnsupported, "COM9: Unsupported device."},
      {3, platform::kOpenFailed, "COM3: Cannot open port."},
      {4, -12, "COM4: Cannot open port."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh fakes for each case keep one case's messages and open ports out of the next; the
    // fixture's own objects are not used in this loop.
    fakes::FakeUi ui;
    fakes::FakeProfile profile;
    fakes::FakeSerialDriver serial;
    App app(ui, profile, serial);
    app.port.number = static_cast<std::int16_t>(c.port);
    serial.SetOpenResult(PortName(c.port), c.result);
    platform::Window owner;

    EXPECT_FALSE(OpenSerialPort(app, &owner, kCloneLineSettings));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.text);
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].buttons, Buttons::kOk);
    // The error box belongs to the window passed to OpenSerialPort.
    EXPECT_EQ(ui.messages[0].owner, &owner);
    EXPECT_FALSE(IsSerialPortOpen(app));
    EXPECT_EQ(SerialPortId(app), -1);
    EXPECT_THAT(ui.delays, IsEmpty());
  }
}

// Closing first reads the line state and writes it back with RTS and DTR dropped, then closes. A
// second close with nothing open makes no call at all.
TEST_F(SerialPortTest, CloseDropsRtsAndDtrBeforeClosing) {
  OpenCom1();
  const int id = SerialPortId(app);
  CloseSerialPort(app);
  EXPECT_THAT(serial.calls, ElementsAre("GetState", "SetState", "Close"));
  EXPECT_TRUE(serial.ports[id].state.rts_disabled);
  EXPECT_TRUE(serial.ports[id].state.dtr_disabled);
  EXPECT_FALSE(serial.ports[id].open);
  EXPECT_FALSE(IsSerialPortOpen(app));
  EXPECT_EQ(SerialPortId(app), -1);

  serial.ClearCalls();
  CloseSerialPort(app);  // nothing open: nothing happens
  EXPECT_THAT(serial.calls, IsEmpty());
}

// Opening while a port is open runs the full close sequence first. calls_on_closed_ports stays 0,
// so nothing is sent to the old handle after it is closed.
TEST_F(SerialPortTest, OpeningAgainClosesTheOpenPortFirst) {
  OpenCom1();
  app.port.number = 2;
  ASSERT_TRUE(OpenSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_THAT(serial.calls, ElementsAre("GetState", "SetState", "Close",
                                        "Open COM2 2048 256", "SetState"));
  EXPECT_EQ(serial.IdOf("COM1"), -1);
  EXPECT_EQ(serial.calls_on_closed_ports, 0);
}

// The list is "None" followed by COM1 to COM9. Each COM entry shows its device after two spaces,
// or "(no device)". The preselected index equals the stored number, here 3.
TEST_F(SerialPortTest, SetupListShowsEachPortWithItsDevice) {
  serial.SetDevice("COM1", "/dev/ttyUSB0");
  serial.SetDevice("COM3", "/dev/ttyS0");
  app.port.number = 3;
  std::vector<std::string> items;
  // -2 is neither a list index nor -1, so it shows whether the script ever ran.
  int selection = -2;
  ui.ScriptDialog([&](FakeDialog& d) {
    items = d.control(kPortList).items;
    selection = d.ListSelection(kPortList);
  });
  SetupSerialPort(app, nullptr, kCloneLineSettings);

  EXPECT_THAT(ui.modal_dialogs, ElementsAre("DlgProcSetupPort"));
  EXPECT_THAT(items, ElementsAre("None", "COM1  (/dev/ttyUSB0)",
                                 "COM2  (no device)", "COM3  (/dev/ttyS0)",
                                 "COM4  (no device)", "COM5  (no device)",
                                 "COM6  (no device)", "COM7  (no device)",
                                 "COM8  (no device)", "COM9  (no device)"));
  EXPECT_EQ(selection, 3);
}

// A stored number outside 0 to 9, such as 12, preselects "None" and resets app.port.number to 0
// even though no choice is made.
TEST_F(SerialPortTest, SetupShowsNoneForANumberOutOfRange) {
  app.port.number = 12;
  int selection = -2;
  ui.ScriptDialog(
      [&](FakeDialog& d) { selection = d.ListSelection(kPortList); });
  SetupSerialPort(app, nullptr, kCloneLineSettings);
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(app.port.number, 0);
}

// OK with nothing selected shows "Invalid Port" and keeps the dialog open; the second choice,
// COM2, is then opened, and the call returns true.
TEST_F(SerialPortTest, OkWithoutSelectionSaysInvalidPortAndStays) {
  bool still_open = false;
  ui.ScriptDialog([&](FakeDialog& d) {
    d.ListSelect(kPortList, -1);
    d.Click(kIdOk);
    still_open = !d.ended();
    d.Select(kPortList, 2);
    d.Click(kIdOk);
  });
  EXPECT_TRUE(SetupSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_TRUE(still_open);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Invalid Port");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  EXPECT_EQ(ui.messages[0].buttons, Buttons::kOk);
  EXPECT_GE(serial.IdOf("COM2"), 0);
}

// A changed choice closes COM1, opens COM2 and makes one profile write: "Com" = "2" in the
// program's section.
TEST_F(SerialPortTest, ChoosingANewPortOpensItAndStoresIt) {
  OpenCom1();
  ChoosePort(2);
  EXPECT_TRUE(SetupSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_EQ(app.port.number, 2);
  EXPECT_EQ(serial.IdOf("COM1"), -1);
  EXPECT_GE(serial.IdOf("COM2"), 0);
  ASSERT_EQ(profile.writes.size(), 1u);
  EXPECT_EQ(profile.writes[0].section, "FT-11 Memtrel");
  EXPECT_EQ(profile.writes[0].key, "Com");
  EXPECT_EQ(profile.writes[0].value, "2");
}

// Choosing "None" returns false, closes the port with RTS and DTR dropped, and stores "0".
TEST_F(SerialPortTest, ChoosingNoneClosesThePortAndStoresZero) {
  OpenCom1();
  const int id = SerialPortId(app);
  ChoosePort(0);
  EXPECT_FALSE(SetupSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_FALSE(IsSerialPortOpen(app));
  EXPECT_FALSE(serial.ports[id].open);
  EXPECT_TRUE(serial.ports[id].state.rts_disabled);
  EXPECT_TRUE(serial.ports[id].state.dtr_disabled);
  ASSERT_EQ(profile.writes.size(), 1u);
  EXPECT_EQ(profile.writes[0].key, "Com");
  EXPECT_EQ(profile.writes[0].value, "0");
}

// Choosing the port that is already open still closes and reopens it. The first GetState is an
// extra read before the close sequence, the 200 ms wait comes again, and nothing is stored because
// the number did not change.
TEST_F(SerialPortTest, ChoosingTheOpenPortReopensItWithoutStoringIt) {
  OpenCom1();
  ChoosePort(1);
  EXPECT_TRUE(SetupSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_THAT(serial.calls,
              ElementsAre("GetState", "GetState", "SetState", "Close",
                          "Open COM1 2048 256", "SetState"));
  EXPECT_THAT(ui.delays, ElementsAre(200));
  EXPECT_THAT(profile.writes, IsEmpty());
}

// Cancel makes no driver call and no write. The result only says whether a port is open: true with
// COM1 open, false after it is closed.
TEST_F(SerialPortTest, CancelKeepsEverythingAsItWas) {
  OpenCom1();
  CancelSetup();
  EXPECT_TRUE(SetupSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_THAT(serial.calls, IsEmpty());
  EXPECT_THAT(profile.writes, IsEmpty());

  CloseSerialPort(app);
  CancelSetup();
  EXPECT_FALSE(SetupSerialPort(app, nullptr, kCloneLineSettings));
}

// When the new choice fails, the error is shown over the caller's window, COM1 comes back as the
// open port, and the dialog is shown again with COM1 preselected. COM1 keeps the 4800 baud set
// above and its RTS and DTR stay up. There is no wait, nothing is stored, and no call reaches a
// closed handle.
TEST_F(SerialPortTest, FailedChoiceReopensThePreviousPortAndAsksAgain) {
  OpenCom1();
  // A device state the program did not set itself, to see it come back.
  serial.OpenPort("COM1")->state.baud = 4800;
  serial.SetOpenResult("COM3", platform::kOpenFailed);
  ChoosePort(3);
  int selection_second_time = -2;
  ui.ScriptDialog([&](FakeDialog& d) {
    selection_second_time = d.ListSelection(kPortList);
    d.Click(kIdCancel);
  });
  platform::Window owner;

  EXPECT_TRUE(SetupSerialPort(app, &owner, kCloneLineSettings));
  EXPECT_THAT(ui.modal_dialogs,
              ElementsAre("DlgProcSetupPort", "DlgProcSetupPort"));
  EXPECT_THAT(Texts(), ElementsAre("COM3: Cannot open port."));
  EXPECT_EQ(selection_second_time, 1);
  EXPECT_EQ(app.port.number, 1);
  platform::Window* message_owner = ui.messages[0].owner;
  EXPECT_EQ(message_owner, &owner);

  fakes::FakeSerialDriver::Port* com1 = serial.OpenPort("COM1");
  ASSERT_NE(com1, nullptr);
  EXPECT_EQ(SerialPortId(app), serial.IdOf("COM1"));
  EXPECT_EQ(com1->state.baud, 4800);
  EXPECT_FALSE(com1->state.rts_disabled);
  EXPECT_FALSE(com1->state.dtr_disabled);
  EXPECT_THAT(ui.delays, IsEmpty());  // no wait on the way back
  EXPECT_THAT(profile.writes, IsEmpty());
  EXPECT_EQ(serial.calls_on_closed_ports, 0);
}

// With no port open, COM4 fails with "Device in use." and the second pass picks "None". The result
// is false, two dialogs were shown, and the port stays closed.
TEST_F(SerialPortTest, FailedChoiceWithNoPortOpenLeavesItClosed) {
  serial.SetOpenResult("COM4", platform::kOpenInUse);
  ChoosePort(4);
  ChoosePort(0);
  EXPECT_FALSE(SetupSerialPort(app, nullptr, kCloneLineSettings));
  EXPECT_THAT(Texts(), ElementsAre("COM4: Device in use."));
  EXPECT_EQ(ui.modal_dialogs.size(), 2u);
  // "None" after "None": the stored number did not change.
  EXPECT_THAT(profile.writes, IsEmpty());
  EXPECT_FALSE(IsSerialPortOpen(app));
}

}  // namespace
}  // namespace memtrel
