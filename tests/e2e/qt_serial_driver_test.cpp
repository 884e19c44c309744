// SPDX-License-Identifier: GPL-3.0-or-later
// The QSerialPort driver against a pseudo-terminal: the far side is the
// master end, written and read directly.
#include "platform/qt/qt_serial_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/dialog.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_ui.h"
#include "tests/fakes/run_as_user.h"

namespace memtrel::qt {
namespace {

using platform::kOpenAlreadyOpen;
using platform::kOpenFailed;
using platform::kOpenInUse;
using platform::kOpenUnsupported;

// The master end of a pseudo-terminal; its device path is the port.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      device_ = ptsname(master_);
    }
  }
  ~Pty() { CloseMaster(); }
  const std::string& device() const { return device_; }
  void Write(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // What the program sent, waiting up to a second for n bytes.
  std::vector<std::uint8_t> Read(std::size_t n) {
    std::vector<std::uint8_t> got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < n && clock.elapsed() < 1000) {
      QCoreApplication::processEvents();
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      std::uint8_t chunk[256];
      ssize_t r = read(master_, chunk, std::min(sizeof chunk, n - got.size()));
      if (r > 0) got.insert(got.end(), chunk, chunk + r);
    }
    return got;
  }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string device_;
};

// Runs the event loop, idle between events, for a while.
void Spin(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Reads until n bytes came or a second passed, running the event loop as the
// dialogs' ticks do.
std::vector<std::uint8_t> Drain(QtSerialDriver& driver, int id, std::size_t n) {
  std::vector<std::uint8_t> got;
  QElapsedTimer clock;
  clock.start();
  while (got.size() < n && clock.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::uint8_t chunk[4096];
    int r = driver.Read(id, chunk, static_cast<int>(sizeof chunk));
    if (r > 0) got.insert(got.end(), chunk, chunk + r);
  }
  return got;
}

std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

class QtSerialDriverTest : public ::testing::Test {
 protected:
  QtSerialDriverTest() : driver_(profile_, "Ports") {}
  void Pin(const std::string& port, const std::string& device) {
    profile_.Set("Ports", port, device);
  }
  int OpenPty(const std::string& port = "COM1") {
    Pin(port, pty_.device());
    return driver_.Open(port, 2048, 256);
  }

  fakes::FakeProfile profile_;
  QtSerialDriver driver_;
  Pty pty_;
};

TEST_F(QtSerialDriverTest, PinnedPseudoTerminalCarriesBytesBothWaysInOrder) {
  ASSERT_FALSE(pty_.device().empty());
  int id = OpenPty("COM3");
  ASSERT_GE(id, 0);
  EXPECT_EQ(driver_.DeviceFor("com3"), pty_.device());

  platform::LineState state;
  ASSERT_TRUE(driver_.GetState(id, state));
  EXPECT_EQ(state, platform::LineState{});  // 9600 8N2, RTS and DTR on

  // Setting the modem lines is impossible on a pseudo-terminal; the state
  // is taken all the same, and closing drops them.
  platform::LineState dropped = state;
  dropped.rts_disabled = dropped.dtr_disabled = true;
  EXPECT_TRUE(driver_.SetState(id, dropped));

  std::vector<std::uint8_t> out = Pattern(16);
  driver_.Write(id, out.data(), 16);
  EXPECT_EQ(pty_.Read(16), out);

  // A whole transfer queued before anyone reads is kept, in order, and no
  // read ever waits.
  std::vector<std::uint8_t> in = Pattern(2033);
  pty_.Write(in);
  EXPECT_EQ(Drain(driver_, id, in.size()), in);
  std::uint8_t byte = 0;
  EXPECT_EQ(driver_.Read(id, &byte, 1), 0);
  EXPECT_EQ(driver_.GetError(id), 0);  // a pseudo-terminal has no line errors
  driver_.Close(id);
}

TEST_F(QtSerialDriverTest, WakesTheDialogOnceEnoughBytesWait) {
  int id = OpenPty();
  ASSERT_GE(id, 0);
  fakes::FakeUi ui;
  platform::DialogProcedure procedure;
  fakes::FakeDialog dialog(ui, "DlgReadFT11", nullptr, procedure);
  ASSERT_TRUE(driver_.EnableNotification(id, &dialog, 8, 1));

  pty_.Write(Pattern(5));
  Spin(150);
  EXPECT_TRUE(dialog.pending_serial().empty()) << "5 bytes are below 8";

  pty_.Write(Pattern(3));
  Spin(150);
  ASSERT_FALSE(dialog.pending_serial().empty());
  EXPECT_EQ(dialog.pending_serial().back() & platform::kSerialReceive,
            platform::kSerialReceive);

  // Switched off: nothing more, though bytes keep coming.
  ASSERT_TRUE(driver_.EnableNotification(id, nullptr, 1, 1));
  std::size_t posted = dialog.pending_serial().size();
  pty_.Write(Pattern(20));
  Spin(150);
  EXPECT_EQ(dialog.pending_serial().size(), posted);

  // Flushing the receive queue discards all of it.
  driver_.Flush(id, platform::Queue::kReceive);
  std::uint8_t buffer[64];
  EXPECT_EQ(driver_.Read(id, buffer, 64), 0);
  driver_.Close(id);
}

// A dialog of the window is a QObject; one that went away without switching
// its notifications off (the program quit during a transfer) must never be
// woken again. Under AddressSanitizer a late wake-up would be caught here.
class QObjectDialog : public QObject, public fakes::FakeDialog {
 public:
  using fakes::FakeDialog::FakeDialog;
};

TEST_F(QtSerialDriverTest, ADialogThatWentAwayIsNotWoken) {
  int id = OpenPty();
  ASSERT_GE(id, 0);
  fakes::FakeUi ui;
  platform::DialogProcedure procedure;
  auto dialog =
      std::make_unique<QObjectDialog>(ui, "DlgReadFT11", nullptr, procedure);
  ASSERT_TRUE(driver_.EnableNotification(id, dialog.get(), 8, 1));
  dialog.reset();

  pty_.Write(Pattern(64));
  Spin(150);
  std::uint8_t out[16] = {};
  driver_.Write(id, out, 16);
  Spin(150);
  EXPECT_EQ(Drain(driver_, id, 64).size(), 64u);
  driver_.Close(id);
}

TEST_F(QtSerialDriverTest, OpenFailuresAreTold) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string file = dir.path().toStdString() + "/plain";
  std::ofstream(file) << "not a device";

  struct Case {
    const char* what;
    std::string name;
    std::string pinned;
    int expected;
  };
  const std::vector<Case> cases = {
      {"absent device", "COM1", dir.path().toStdString() + "/gone", kOpenInUse},
      {"no device behind the number", "COM99", "", kOpenInUse},
      {"character device that is no terminal", "COM1", "/dev/null",
       kOpenUnsupported},
      {"regular file", "COM1", file, kOpenUnsupported},
      {"directory", "COM1", dir.path().toStdString(), kOpenUnsupported},
      {"not a port name", "LPT1", "", kOpenUnsupported},
      {"no number", "COM", "", kOpenUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakeProfile profile;
    if (!c.pinned.empty()) profile.Set("Ports", c.name, c.pinned);
    QtSerialDriver driver(profile, "Ports");
    EXPECT_EQ(driver.Open(c.name, 2048, 256), c.expected);
  }
}

TEST_F(QtSerialDriverTest, PermissionDeniedIsNotInUse) {
  ASSERT_EQ(chmod(pty_.device().c_str(), 0), 0);
  // Root opens any device: the open runs as an unprivileged user.
  EXPECT_TRUE(fakes::RunAsUnprivilegedUser([&]() -> std::string {
    const int result = OpenPty();
    if (result == kOpenFailed) return {};
    return "open gave " + std::to_string(result);
  }));
}

TEST_F(QtSerialDriverTest, ADeviceOpensOnceInThisProgramAndIsLockedForOthers) {
  int id = OpenPty("COM1");
  ASSERT_GE(id, 0);
  // The same device under another number, and under another path to it.
  Pin("COM2", pty_.device());
  EXPECT_EQ(driver_.Open("COM2", 2048, 256), kOpenAlreadyOpen);
  QTemporaryDir dir;
  std::string link = dir.path().toStdString() + "/cable";
  ASSERT_EQ(symlink(pty_.device().c_str(), link.c_str()), 0);
  Pin("COM4", link);
  EXPECT_EQ(driver_.Open("COM4", 2048, 256), kOpenAlreadyOpen);

  // Another program holding it: in use.
  fakes::FakeProfile other_profile;
  other_profile.Set("Ports", "COM1", pty_.device());
  QtSerialDriver other(other_profile, "Ports");
  EXPECT_EQ(other.Open("COM1", 2048, 256), kOpenInUse);

  driver_.Close(id);
  int again = other.Open("COM1", 2048, 256);
  EXPECT_GE(again, 0) << "closing releases the device";
  other.Close(again);
}

TEST_F(QtSerialDriverTest, ADeviceThatDisappearsIsALineErrorNotACrash) {
  int id = OpenPty();
  ASSERT_GE(id, 0);
  fakes::FakeUi ui;
  platform::DialogProcedure procedure;
  fakes::FakeDialog dialog(ui, "DlgReadFT11", nullptr, procedure);
  driver_.SetEventMask(id, platform::kEventLineError);
  ASSERT_TRUE(driver_.EnableNotification(id, &dialog, 8, 1));
  pty_.Write(Pattern(3));
  Spin(50);
  EXPECT_FALSE(driver_.IsDeviceLost(id));

  pty_.CloseMaster();  // the cable is pulled
  Spin(200);
  EXPECT_TRUE(driver_.IsDeviceLost(id)) << "and stays so until closed";
  ASSERT_FALSE(dialog.pending_serial().empty());
  EXPECT_EQ(dialog.pending_serial().back(), platform::kSerialEvent);
  EXPECT_EQ(driver_.GetEventMask(id, platform::kEventLineError),
            platform::kEventLineError);
  EXPECT_NE(driver_.GetError(id), 0);
  EXPECT_EQ(driver_.GetError(id), 0) << "reported once";

  std::uint8_t buffer[16];
  EXPECT_EQ(driver_.Read(id, buffer, 16), 0);
  EXPECT_LT(driver_.Write(id, buffer, 16), 0);
  EXPECT_FALSE(driver_.EnableNotification(id, &dialog, 8, 1))
      << "a new transfer cannot be armed on a lost device";
  // The wake-ups stop: the dead handle is not polled any more.
  std::size_t posted = dialog.pending_serial().size();
  Spin(200);
  EXPECT_EQ(dialog.pending_serial().size(), posted);
  driver_.Close(id);
  platform::LineState state;
  EXPECT_FALSE(driver_.GetState(id, state));
}

TEST(QtSerialDriverPorts, UsbAdaptersComeFirstThenTheRestByName) {
  struct Case {
    std::vector<std::string> listed;
    std::vector<std::string> numbered;
  };
  const std::vector<Case> cases = {
      {{"/dev/ttyS1", "/dev/ttyUSB10", "/dev/ttyS0", "/dev/ttyACM0",
        "/dev/ttyUSB2"},
       {"/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyS0",
        "/dev/ttyS1"}},
      {{"/dev/ttyS0"}, {"/dev/ttyS0"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QtSerialDriver::OrderPorts(c.listed), c.numbered);
  }
}

TEST(QtSerialDriverPorts, PinnedDevicesWinAndOddNamesStandForNothing) {
  fakes::FakeProfile profile;
  profile.Set("Ports", "COM2", "/dev/ttyUSB7");
  QtSerialDriver driver(profile, "Ports");
  EXPECT_EQ(driver.DeviceFor("COM2"), "/dev/ttyUSB7");
  EXPECT_EQ(driver.DeviceFor("COM99"), "");
  for (const char* name : {"", "COM", "COM0", "COMX", "LPT2", "COM-1"}) {
    EXPECT_EQ(driver.DeviceFor(name), "") << name;
  }
}

}  // namespace
}  // namespace memtrel::qt

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
