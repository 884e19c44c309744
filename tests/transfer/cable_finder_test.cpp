// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/cable_finder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/fakes/fake_serial_devices.h"
#include "tests/transfer/transfer_fixture.h"

namespace memtrel {
namespace {

using fakes::FakeDialog;
using platform::SerialDevice;
using Step = CableWatch::Step;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const SerialDevice kBuiltIn{"/dev/ttyS0", "", "", ""};
const SerialDevice kCable{"/dev/ttyUSB0", "FTDI", "FT232R USB UART",
                          "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"};
const SerialDevice kOther{"/dev/ttyUSB1", "Prolific", "PL2303", ""};

std::vector<std::string> Paths(const std::vector<SerialDevice>& devices) {
  std::vector<std::string> paths;
  for (const SerialDevice& device : devices) paths.push_back(device.path);
  return paths;
}

// The watch alone, look by look, as the dialog and `memtrel ports --watch`
// drive it.
TEST(CableWatchTest, UnplugAndPlugInAgainFindsTheDeviceAtTheLookAfter) {
  // The watch starts from the devices present now, with a limit of 10 looks. In these tests Look
  // returns true exactly on the looks where the step moves on, and false when a look leaves the
  // step where it was.
  CableWatch watch({kCable, kBuiltIn}, 10);
  EXPECT_EQ(watch.step(), Step::kUnplug);
  EXPECT_FALSE(watch.Look({kCable, kBuiltIn}));

  // The cable missing from the list counts as gone, and the step moves from unplug to plug in.
  EXPECT_TRUE(watch.Look({kBuiltIn}));
  EXPECT_EQ(watch.step(), Step::kPlugIn);
  EXPECT_THAT(Paths(watch.went()), ElementsAre("/dev/ttyUSB0"));
  EXPECT_THAT(CableWatchText(watch, "", 0),
              HasSubstr("/dev/ttyUSB0 went away. Now plug the clone cable in "
                        "again."));

  // It comes back under the same name: taken one look later, when a second
  // device of the same plug would have shown too.
  EXPECT_FALSE(watch.Look({kCable, kBuiltIn}));
  EXPECT_EQ(watch.step(), Step::kPlugIn);
  EXPECT_TRUE(watch.Look({kCable, kBuiltIn}));
  EXPECT_EQ(watch.step(), Step::kFound);
  EXPECT_THAT(Paths(watch.came()), ElementsAre("/dev/ttyUSB0"));
  // The third argument shows up in the text as the COM number, 1 here.
  EXPECT_EQ(CableWatchText(watch, "", 1),
            "The clone cable is COM1: /dev/ttyUSB0 (FTDI FT232R USB UART).");
  // Finished: later looks change nothing.
  EXPECT_FALSE(watch.Look({kBuiltIn}));
  EXPECT_EQ(watch.step(), Step::kFound);
}

// The cable was never in the starting list, so a device that was not there at the start counts as
// having come, with or without an unplug first.
TEST(CableWatchTest, ACableThatWasOutIsFoundWhenPluggedInWithOrWithoutSkip) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped the unplug step" : "plugged in at once");
    CableWatch watch({kBuiltIn}, 10);
    if (skip) {
      // Skipping the unplug step moves straight to plug in, with nothing recorded as gone.
      watch.SkipUnplug();
      EXPECT_EQ(watch.step(), Step::kPlugIn);
      EXPECT_THAT(watch.went(), IsEmpty());
    }
    // Two looks in a row with kOther present are needed. The first sees it, and the second takes
    // it.
    watch.Look({kBuiltIn, kOther});
    watch.Look({kBuiltIn, kOther});
    EXPECT_EQ(watch.step(), Step::kFound);
    EXPECT_THAT(Paths(watch.came()), ElementsAre("/dev/ttyUSB1"));
  }
}

TEST(CableWatchTest, ADeviceThatComesAndGoesAtOnceIsNotTaken) {
  CableWatch watch({kBuiltIn}, 10);
  watch.SkipUnplug();
  // Seen once and gone on the next look: the half-seen device is dropped, and the watch keeps
  // waiting in plug in.
  watch.Look({kBuiltIn, kCable});  // ModemManager, a flaky contact...
  watch.Look({kBuiltIn});
  EXPECT_EQ(watch.step(), Step::kPlugIn);
  // After the drop it again needs two looks in a row before it is taken.
  watch.Look({kBuiltIn, kCable});
  watch.Look({kBuiltIn, kCable});
  EXPECT_EQ(watch.step(), Step::kFound);
}

TEST(CableWatchTest, MoreThanOneDeviceComingIsSaidAndNamed) {
  CableWatch watch({kCable}, 10);
  // The empty list makes kCable gone. Its return on the next look is only a first sighting.
  watch.Look({});
  watch.Look({kCable});
  watch.Look({kCable, kOther});  // the second arrives before the first is taken
  EXPECT_EQ(watch.step(), Step::kSeveral);
  EXPECT_THAT(CableWatchText(watch, "", 0),
              HasSubstr("More than one serial device came: /dev/ttyUSB0, "
                        "/dev/ttyUSB1."));
}

// With a limit of 4, the give-up text speaks of 2 seconds, so each look stands for half a second.
TEST(CableWatchTest, NothingChangingGivesUpAndSaysWhatItSaw) {
  struct Case {
    const char* name;
    bool unplugged;  // a device went away first
    const char* said;
  };
  const Case cases[] = {
      {"nothing went away", false,
       "Nothing changed: no serial device went away in 2 seconds.\nSerial "
       "devices now: /dev/ttyS0, /dev/ttyUSB1.\nIs the clone cable plugged "
       "into this computer?"},
      {"nothing came back", true,
       "Nothing changed: no serial device came in 2 seconds.\nSerial devices "
       "now: /dev/ttyS0.\nPlug the cable in firmly"},
  };
  // In the unplugged case the look that moved the step is not one of the four. Four more looks in
  // plug in are needed, so the limit counts looks within the current step.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CableWatch watch({kBuiltIn, kOther}, 4);  // 4 looks of half a second
    // Taking kOther away is what makes this case leave the unplug step.
    if (c.unplugged) watch.Look({kBuiltIn});
    const std::vector<SerialDevice> now =
        c.unplugged ? std::vector<SerialDevice>{kBuiltIn}
                    : std::vector<SerialDevice>{kBuiltIn, kOther};
    for (int look = 0; look < 3; ++look) EXPECT_FALSE(watch.Look(now));
    EXPECT_TRUE(watch.Look(now));
    EXPECT_EQ(watch.step(), Step::kNothing);
    // The give-up text lists the devices of the last look, so the two cases name different
    // devices.
    EXPECT_THAT(CableWatchText(watch, "", 0), HasSubstr(c.said));
  }
}

TEST(PortForDeviceTest, TheComNameTheDeviceStandsForOrTheFirstFreeOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pins;
    std::vector<SerialDevice> listed;
    int port;
  };
  // Numbered in the list: kCable is second of three, so it gets COM2 (position plus one). The last
  // case pins COM1 to COM9 all to other paths, and then no port is left and the result is 0.
  const Case cases[] = {
      {"numbered in the list", {}, {kOther, kCable, kBuiltIn}, 2},
      {"pinned by its by-id name", {{"COM5", kCable.by_id}}, {kCable}, 5},
      {"pinned by its path", {{"COM3", "/dev/ttyUSB0"}}, {kCable}, 3},
      {"its number pinned elsewhere: the first free port",
       {{"COM1", "/dev/ttyS9"}},
       {kCable, kBuiltIn},
       3},
      {"every port stands for another device",
       {{"COM1", "/dev/a"},
        {"COM2", "/dev/b"},
        {"COM3", "/dev/c"},
        {"COM4", "/dev/d"},
        {"COM5", "/dev/e"},
        {"COM6", "/dev/f"},
        {"COM7", "/dev/g"},
        {"COM8", "/dev/h"},
        {"COM9", "/dev/i"}},
       {kCable},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeProfile profile;
    // Pins are entries in the ports section, keyed by COM name, whose value is a by-id name or a
    // plain path.
    for (const auto& [key, device] : c.pins) {
      profile.Set(platform::kPortsSection, key, device);
    }
    EXPECT_EQ(PortForDevice(profile, kCable, c.listed), c.port);
  }
}

// Registers the finder dialog and lets the app list devices through the fake. At the start, the
// built-in port and the cable are present.
class FindCableTest : public TransferTest {
 protected:
  FindCableTest() {
    ui.Register(kDlgFindCableDialog);
    app.devices = &devices;
    app.help_path = "/opt/memtrel/zym11.hlp";
    devices.devices = {kBuiltIn, kCable};
  }

  // Runs the finder with script playing the user; returns its end value.
  int RunFinder(const std::function<void(FakeDialog&)>& script) {
    ui.ScriptDialog(script);
    DlgProcFindCable procedure(app);
    return ui.RunModalDialog(kFindCableTemplate, nullptr, procedure);
  }

  static std::string Text(FakeDialog& d) { return d.GetText(kFindCableText); }

  fakes::FakeSerialDevices devices;
};

TEST_F(FindCableTest, UnplugPlugInAndUseThePortPinsItAndOpensIt) {
  // Maps COM2 to the cable's path, so that opening the chosen port reaches this device in the fake
  // driver.
  serial.SetDevice("COM2", "/dev/ttyUSB0");
  const int result = RunFinder([&](FakeDialog& d) {
    EXPECT_TRUE(d.TimerRunning(kFindCableTimerId));
    // Each tick is one look, at 500 ms apart.
    EXPECT_EQ(d.TimerPeriod(kFindCableTimerId), 500);
    EXPECT_THAT(Text(d), HasSubstr("Unplug the clone cable"));
    EXPECT_THAT(
        d.control(kFindCableDevices).items,
        ElementsAre("/dev/ttyS0", "/dev/ttyUSB0  FTDI FT232R USB UART"));
    // OK stays disabled until a device is found. Skip is offered only during the unplug step, and
    // Again only once the watch has ended.
    EXPECT_FALSE(d.IsEnabled(platform::kIdOk));
    EXPECT_TRUE(d.IsEnabled(kFindCableSkip));
    EXPECT_FALSE(d.IsEnabled(kFindCableAgain));

    // The unplug is seen only on the next timer tick, not when the fake list changes.
    devices.Unplug("/dev/ttyUSB0");
    d.Tick(kFindCableTimerId);
    EXPECT_THAT(Text(d), HasSubstr("Now plug the clone cable in again."));
    EXPECT_THAT(d.control(kFindCableDevices).items, ElementsAre("/dev/ttyS0"));
    EXPECT_FALSE(d.IsEnabled(kFindCableSkip));

    devices.Plug(kCable);
    // Two ticks, because the returning device must be seen on two looks in a row.
    d.Tick(kFindCableTimerId);
    d.Tick(kFindCableTimerId);
    // Numbered after the built-in port this time: COM2.
    EXPECT_THAT(Text(d), HasSubstr("The clone cable is COM2: /dev/ttyUSB0 "
                                   "(FTDI FT232R USB UART)."));
    EXPECT_TRUE(d.IsEnabled(platform::kIdOk));
    EXPECT_TRUE(d.IsEnabled(kFindCableAgain));
    d.Click(platform::kIdOk);
  });

  // The dialog ends with the port number. On OK the port is opened once. The cable's by-id name is
  // written as the COM2 pin, and the number goes under Com in the section named by title_base.
  EXPECT_EQ(result, 2);
  EXPECT_EQ(app.port.number, 2);
  EXPECT_TRUE(IsSerialPortOpen(app));
  EXPECT_THAT(serial.OpenedNames(), ElementsAre("COM2"));
  EXPECT_EQ(profile.Get("Ports", "COM2"), kCable.by_id);
  EXPECT_EQ(profile.Get(app.texts().title_base, "Com"), "2");
  EXPECT_THAT(ui.messages, IsEmpty());
}

TEST_F(FindCableTest, APortThatDoesNotOpenKeepsThePinAndThePortAsTheyWere) {
  // COM1 is pinned and opened first, so the test can check it survives a failed switch.
  profile.Set("Ports", "COM1", "/dev/ttyS0");
  OpenCom1();
  devices.devices = {kBuiltIn};
  // COM2 reports in use, so the OK after finding the cable fails.
  serial.SetOpenResult("COM2", platform::kOpenInUse);
  serial.SetDevice("COM2", "/dev/ttyUSB0");
  int result = RunFinder([&](FakeDialog& d) {
    // The cable is not present at the start, so Skip goes straight to the plug-in step.
    d.Click(kFindCableSkip);
    devices.Plug(kCable);
    d.Tick(kFindCableTimerId);
    d.Tick(kFindCableTimerId);
    d.Click(platform::kIdOk);
    EXPECT_FALSE(d.ended());  // the message was shown; the user may retry
  });

  // The dialog did not end on the failed OK. The result is cancel, the app keeps COM1 open, and no
  // COM2 pin is written.
  EXPECT_EQ(result, platform::kDialogCancel);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_THAT(ui.messages[0].text, HasSubstr("COM2: Device in use."));
  EXPECT_EQ(app.port.number, 1);
  EXPECT_TRUE(IsSerialPortOpen(app));
  EXPECT_EQ(profile.Get("Ports", "COM2").value_or(""), "");
  EXPECT_EQ(profile.Get("Ports", "COM1"), "/dev/ttyS0");
}

TEST_F(FindCableTest, AFoundDeviceTheUserMayNotOpenSaysWhyAndTheCure) {
  // An empty list is shown as a single placeholder item.
  devices.devices = {};
  // Access denied on the path makes both the found text and the list item carry the reason and the
  // group.
  devices.DenyAccess("/dev/ttyUSB0", "dialout");
  RunFinder([&](FakeDialog& d) {
    EXPECT_THAT(d.control(kFindCableDevices).items,
                ElementsAre("(no serial device)"));
    devices.Plug(kCable);
    d.Tick(kFindCableTimerId);
    d.Tick(kFindCableTimerId);
    EXPECT_THAT(Text(d), HasSubstr("The clone cable is COM1: /dev/ttyUSB0"));
    EXPECT_THAT(Text(d),
                HasSubstr("/dev/ttyUSB0: Permission denied (the device "
                          "belongs to the group dialout).\nTo be allowed to "
                          "use serial devices: sudo usermod -aG dialout "
                          "$USER, then log out and log in again."));
    EXPECT_THAT(d.control(kFindCableDevices).items,
                ElementsAre("/dev/ttyUSB0  FTDI FT232R USB UART  [may not "
                            "open: Permission denied]"));
  });
}

TEST_F(FindCableTest, NothingChangedOrSeveralCameCanBeTriedAgain) {
  RunFinder([&](FakeDialog& d) {
    // At 500 ms a look, the 60 seconds in the text means kCableLooksToGiveUp is 120 looks.
    for (int look = 0; look < kCableLooksToGiveUp; ++look) {
      d.Tick(kFindCableTimerId);
    }
    EXPECT_THAT(Text(d), HasSubstr("no serial device went away in 60 "
                                   "seconds"));
    EXPECT_FALSE(d.IsEnabled(platform::kIdOk));
    EXPECT_TRUE(d.IsEnabled(kFindCableAgain));

    // Again starts over at the unplug step and disables itself until the next end.
    d.Click(kFindCableAgain);
    EXPECT_THAT(Text(d), HasSubstr("Unplug the clone cable"));
    EXPECT_FALSE(d.IsEnabled(kFindCableAgain));
    devices.Plug(kOther);
    // Two devices come on the same looks, so the watch ends as several, and OK stays disabled
    // because nothing was chosen.
    devices.Plug({"/dev/ttyUSB2", "", "", ""});
    d.Tick(kFindCableTimerId);
    d.Tick(kFindCableTimerId);
    EXPECT_THAT(Text(d), HasSubstr("More than one serial device came: "
                                   "/dev/ttyUSB1, /dev/ttyUSB2."));
    EXPECT_FALSE(d.IsEnabled(platform::kIdOk));

    // Help is recorded with the finder's context. Cancel leaves the port at 0 and writes nothing
    // to the profile.
    d.Click(platform::kIdHelp);
    d.Click(platform::kIdCancel);
  });
  ASSERT_EQ(ui.help_calls.size(), 1u);
  EXPECT_EQ(ui.help_calls[0].context, kFindCableHelpContext);
  EXPECT_EQ(app.port.number, 0);
  EXPECT_THAT(profile.writes, IsEmpty());
}

// The open failures keep their line and add the reason and the cure.
TEST_F(FindCableTest, OpenFailuresAddWhyAndTheCure) {
  struct Case {
    const char* name;
    const char* device;  // what COM1 stands for
    int result;
    std::string group;  // when set: the user may not open the device
    // Passed to DenyAccess. When false, the cure names dialout instead of the device's own group,
    // as the root case shows.
    bool group_may_open;
    const char* text;
  };
  const Case cases[] = {
      {"pinned to a device that is not there", "/dev/ttyUSB5",
       platform::kOpenInUse, "", false,
       "COM1: Device in use.\n\n/dev/ttyUSB5 does not exist: is the cable "
       "plugged in?"},
      {"no device at all", "", platform::kOpenInUse, "", false,
       "COM1: Device in use.\n\nNo serial device stands for COM1: is the "
       "cable plugged in?"},
      {"not in the dialout group", "/dev/ttyUSB0", platform::kOpenFailed,
       "dialout", true,
       "COM1: Cannot open port.\n\n/dev/ttyUSB0: Permission denied (the "
       "device belongs to the group dialout).\nTo be allowed to use serial "
       "devices: sudo usermod -aG dialout $USER, then log out and log in "
       "again."},
      {"another system's group", "/dev/ttyUSB0", platform::kOpenFailed, "uucp",
       true,
       "COM1: Cannot open port.\n\n/dev/ttyUSB0: Permission denied (the "
       "device belongs to the group uucp).\nTo be allowed to use serial "
       "devices: sudo usermod -aG uucp $USER, then log out and log in "
       "again."},
      {"only root may open it", "/dev/ttyUSB0", platform::kOpenFailed, "root",
       false,
       "COM1: Cannot open port.\n\n/dev/ttyUSB0: Permission denied (the "
       "device belongs to the group root).\nTo be allowed to use serial "
       "devices: sudo usermod -aG dialout $USER, then log out and log in "
       "again."},
      {"locked by another program: nothing more to say", "/dev/ttyUSB0",
       platform::kOpenInUse, "", false, "COM1: Device in use."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh fakes for each case keep one message per case. The profile is shared from the fixture.
    fakes::FakeUi ui;
    fakes::FakeSerialDriver serial;
    fakes::FakeSerialDevices devices;
    App app(ui, profile, serial);
    app.devices = &devices;
    devices.devices = {kCable};
    // An empty group means access is not denied, so only the open result decides the text.
    if (!c.group.empty())
      devices.DenyAccess(c.device, c.group, c.group_may_open);
    serial.SetDevice("COM1", c.device);
    serial.SetOpenResult("COM1", c.result);
    // The port number makes OpenSerialPort try COM1, which the fake maps to the case's device.
    app.port.number = 1;

    EXPECT_FALSE(OpenSerialPort(app, nullptr, kCloneLineSettings));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.text);
  }
}

// The port setup list annotates each COM entry with its pinned device and why it may not be
// usable.
TEST_F(FindCableTest, PortSetupMarksDevicesTheUserCannotUse) {
  devices.DenyAccess("/dev/ttyUSB0", "dialout");
  serial.SetDevice("COM1", "/dev/ttyUSB0");
  serial.SetDevice("COM2", "/dev/ttyUSB7");  // pinned, not there
  serial.SetDevice("COM3", "/dev/ttyS0");
  std::vector<std::string> items;
  ui.ScriptDialog([&](FakeDialog& d) { items = d.control(kPortList).items; });
  SetupSerialPort(app, nullptr, kCloneLineSettings);
  // Entry 0 is not checked here; COM1 starts at index 1, so at least five entries are needed
  // before indexing up to COM4.
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(items[1], "COM1  (/dev/ttyUSB0: may not open: Permission denied)");
  EXPECT_EQ(items[2], "COM2  (/dev/ttyUSB7: does not exist)");
  EXPECT_EQ(items[3], "COM3  (/dev/ttyS0)");
  // COM4 has no mapping in the fake driver and is shown as having no device.
  EXPECT_EQ(items[4], "COM4  (no device)");
}

}  // namespace
}  // namespace memtrel
