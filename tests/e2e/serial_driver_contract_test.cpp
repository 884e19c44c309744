// SPDX-License-Identifier: GPL-3.0-or-later
// The same expectations on both serial drivers: the scripted fake the
// transfer's many tests run on, and the Qt driver the program runs on, here
// over a pseudo-terminal whose master end plays the radio. What the transfer
// relies on and passes on the fake must hold on the real port.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/dialog.h"
#include "platform/qt/qt_serial_driver.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"

namespace memtrel {
namespace {

using platform::Queue;

// Byte i is i*7+seed, wrapped to 8 bits, so neighbouring bytes always differ and a lost or swapped
// byte shows. For example, seed 3 gives 3, 10, 17, and i=37 gives 262, which wraps to 6.
std::vector<std::uint8_t> Pattern(std::size_t n, int seed) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  }
  return bytes;
}

// Runs the event loop for a while.
void Spin(int milliseconds) {
  // A nested loop quit by a single-shot timer, so queued signals and the driver's notifications
  // are delivered while the test waits.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Keeps every bit set the driver posts, in order; Got is true when any one posting carried the
// asked bit, so several bits posted together still count.
class RecordingListener : public platform::SerialListener {
 public:
  void PostSerialNotification(int bits) override { posted.push_back(bits); }
  bool Got(int bit) const {
    for (int bits : posted) {
      if (bits & bit) return true;
    }
    return false;
  }
  std::vector<int> posted;
};

// The fake: the far end is its scripting.
class FakeLine {
 public:
  // Lets ALineErrorStopsTheReadAtItsPlace skip the driver whose far end cannot make a line error.
  static constexpr bool kHasLineErrors = true;
  platform::SerialDriver& driver() { return driver_; }
  int Open() { return driver_.Open("COM1", 2048, 256); }
  // The fake's open is scripted to give kOpenInUse, the same answer the Qt driver must give for a
  // path that does not exist.
  void MakeAbsent() { driver_.SetOpenResult("COM1", platform::kOpenInUse); }
  // Another program takes the device; false when it could not.
  bool HoldElsewhere() {
    // On the fake, taking the device always works, so this is always true.
    driver_.SetOpenResult("COM1", platform::kOpenInUse);
    return true;
  }
  // After this, the contract test expects the next Open of COM1 to give a valid id.
  void ReleaseElsewhere() { driver_.SetOpenResult("COM1", 0); }
  void FarSends(const std::vector<std::uint8_t>& bytes) {
    driver_.Receive(bytes);
  }
  // The fake does not wait, so n is ignored and all bytes written so far are returned.
  std::vector<std::uint8_t> FarReceives(std::size_t /*n*/) {
    return driver_.Sent();
  }
  void PullCable() { driver_.LoseDevice("COM1"); }
  void FarLineError() { driver_.LineError(); }
  // Nothing to wait for: the line-error test reads the fake's listener and queues straight after
  // scripting, with no event loop turn.
  void Settle() {}

 private:
  fakes::FakeSerialDriver driver_;
};

// The Qt driver on a pseudo-terminal pinned to COM1.
class PtyLine {
 public:
  static constexpr bool kHasLineErrors = false;
  // The slave path comes from ptsname only when open, grant and unlock all succeed. Otherwise
  // device_ stays empty, COM1 maps to an empty path, and the tests' ASSERT_GE on Open fails.
  PtyLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      device_ = ptsname(master_);
    }
    profile_.Set("Ports", "COM1", device_);
  }
  ~PtyLine() {
    // The second driver is dropped before the master closes, so its handle on the slave is gone
    // first.
    other_.reset();
    if (master_ >= 0) close(master_);
  }
  platform::SerialDriver& driver() { return driver_; }
  int Open() { return driver_.Open("COM1", 2048, 256); }
  // A path next to the real slave that does not exist; the contract counts it as in use.
  void MakeAbsent() { profile_.Set("Ports", "COM1", device_ + "-gone"); }
  // A second QtSerialDriver with its own profile opens the same slave, as another program would.
  // The result is false when that open failed.
  bool HoldElsewhere() {
    other_profile_.Set("Ports", "COM1", device_);
    other_ = std::make_unique<qt::QtSerialDriver>(other_profile_, "Ports");
    other_id_ = other_->Open("COM1", 2048, 256);
    return other_id_ >= 0;
  }
  void ReleaseElsewhere() {
    // Only an id from a successful open is closed. Resetting it to -1 makes a repeat call do
    // nothing, while other_ lives on until the destructor.
    if (other_ && other_id_ >= 0) other_->Close(other_id_);
    other_id_ = -1;
  }
  void FarSends(const std::vector<std::uint8_t>& bytes) {
    // A failed ASSERT here returns only from this helper; the calling test carries on and is
    // marked failed.
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // What the program sent, waiting up to a second for n bytes.
  std::vector<std::uint8_t> FarReceives(std::size_t n) {
    // Each pass runs the event loop so the driver can push its writes out, then polls the master
    // for 10 ms. It reads no more than is still missing: with n=48 and 16 ready it takes 16, then
    // asks for 32. On timeout the short result fails the comparison.
    std::vector<std::uint8_t> got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < n && clock.elapsed() < 1000) {
      QCoreApplication::processEvents();
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      std::uint8_t chunk[256];
      const ssize_t r =
          read(master_, chunk, std::min(sizeof chunk, n - got.size()));
      if (r > 0) got.insert(got.end(), chunk, chunk + r);
    }
    return got;
  }
  // Closing the master hangs up the slave the driver holds. Using -1 keeps the destructor and
  // later helpers off the closed descriptor.
  void PullCable() {
    close(master_);
    master_ = -1;
  }
  void FarLineError() {}
  // The port hears of the far end through the event loop.
  void Settle() { Spin(150); }

 private:
  int master_ = -1;
  std::string device_;
  fakes::FakeProfile profile_;
  // Members are built in declaration order, so profile_ exists before driver_ takes a reference to
  // it, and it is destroyed after driver_.
  qt::QtSerialDriver driver_{profile_, "Ports"};
  fakes::FakeProfile other_profile_;
  std::unique_ptr<qt::QtSerialDriver> other_;
  int other_id_ = -1;
};

// Each typed test gets a fresh Line, so a port left open or lost in one test never reaches the
// next.
template <typename Line>
class SerialDriverContractTest : public testing::Test {
 protected:
  // Reads until n bytes came or a second passed, running the event loop as
  // the transfer's ticks do.
  std::vector<std::uint8_t> ReadUpTo(int id, std::size_t n) {
    std::vector<std::uint8_t> got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < n && clock.elapsed() < 1000) {
      // At most 5 ms of events per pass lets the Qt driver take in bytes. Read then returns what
      // it holds, 0 when nothing is there, and never more than is still missing. Negative results
      // are ignored until the one-second deadline.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::uint8_t chunk[4096];
      const int r = driver.Read(id, chunk, static_cast<int>(n - got.size()));
      if (r > 0) got.insert(got.end(), chunk, chunk + r);
    }
    return got;
  }

  Line line;
  // Declared after line so line is already built when driver() binds the reference.
  platform::SerialDriver& driver = line.driver();
};

using Lines = testing::Types<FakeLine, PtyLine>;
TYPED_TEST_SUITE(SerialDriverContractTest, Lines);

TYPED_TEST(SerialDriverContractTest, AnAbsentDeviceIsInUse) {
  this->line.MakeAbsent();
  EXPECT_EQ(this->line.Open(), platform::kOpenInUse);
}

// The order matters: held elsewhere, then released, then a second open by the same driver, then
// close and reopen. The last steps show that a closed id has no state.
TYPED_TEST(SerialDriverContractTest, ABusyDeviceIsInUseUntilReleased) {
  ASSERT_TRUE(this->line.HoldElsewhere());
  EXPECT_EQ(this->line.Open(), platform::kOpenInUse);
  this->line.ReleaseElsewhere();
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  EXPECT_EQ(this->line.Open(), platform::kOpenAlreadyOpen)
      << "a second open in this program";
  this->driver.Close(id);
  const int again = this->line.Open();
  EXPECT_GE(again, 0) << "closing releases the port";
  this->driver.Close(again);
  platform::LineState state;
  EXPECT_FALSE(this->driver.GetState(again, state)) << "a closed port";
}

TYPED_TEST(SerialDriverContractTest, LineSettingsAreKept) {
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  platform::LineState wanted;
  // The string stands for 9600 baud, no parity, 8 data bits and 2 stop bits, and each field is
  // read back.
  ASSERT_TRUE(platform::ParseLineSettings("9600,N,8,2", wanted));
  ASSERT_TRUE(this->driver.SetState(id, wanted));
  platform::LineState now;
  ASSERT_TRUE(this->driver.GetState(id, now));
  EXPECT_EQ(now.baud, 9600);
  EXPECT_EQ(now.data_bits, 8);
  EXPECT_EQ(now.parity, platform::Parity::kNone);
  EXPECT_EQ(now.stop_bits, 2);
  this->driver.Close(id);
}

TYPED_TEST(SerialDriverContractTest, BytesGoBothWaysInOrderWithoutWaiting) {
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  std::uint8_t nothing[8];
  // Read must return at once with 0, not block, while nothing has arrived.
  EXPECT_EQ(this->driver.Read(id, nothing, 8), 0) << "nothing has come yet";

  const std::vector<std::uint8_t> out = Pattern(48, 3);
  // Two writes of 16 and 32 bytes must reach the far end as one 48-byte run, in order.
  EXPECT_EQ(this->driver.Write(id, out.data(), 16), 16);
  EXPECT_EQ(this->driver.Write(id, out.data() + 16, 32), 32);
  EXPECT_EQ(this->line.FarReceives(out.size()), out);

  const std::vector<std::uint8_t> in = Pattern(300, 5);
  this->line.FarSends(in);
  EXPECT_EQ(this->ReadUpTo(id, in.size()), in);
  this->driver.Close(id);
}

TYPED_TEST(SerialDriverContractTest, WakesTheListenerOnceEnoughBytesWait) {
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  RecordingListener listener;
  // Exactly 8 bytes are sent, matching the 8 passed here.
  ASSERT_TRUE(this->driver.EnableNotification(id, &listener, 8, 1));
  this->line.FarSends(Pattern(8, 1));
  this->line.Settle();
  EXPECT_TRUE(listener.Got(platform::kSerialReceive));

  // Switched off, the port wakes nobody.
  ASSERT_TRUE(this->driver.EnableNotification(id, nullptr, 1, 1));
  // Postings from the first send are cleared, so only those made after switching off are counted.
  listener.posted.clear();
  this->line.FarSends(Pattern(8, 2));
  this->line.Settle();
  EXPECT_EQ(listener.posted, std::vector<int>{});
  this->driver.Close(id);
}

TYPED_TEST(SerialDriverContractTest, FlushingTheReceiveQueueDropsWhatWaits) {
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  this->line.FarSends(Pattern(20, 9));
  // The received bytes must reach the driver before the flush; otherwise bytes still in transit
  // would arrive afterwards and Read would not give 0.
  this->line.Settle();
  this->driver.Flush(id, Queue::kReceive);
  this->driver.Flush(id, Queue::kTransmit);
  std::uint8_t buffer[32];
  EXPECT_EQ(this->driver.Read(id, buffer, 32), 0);

  // The port works on after the flush.
  const std::vector<std::uint8_t> after = Pattern(10, 4);
  this->line.FarSends(after);
  EXPECT_EQ(this->ReadUpTo(id, after.size()), after);
  this->driver.Close(id);
}

TYPED_TEST(SerialDriverContractTest, ADeviceGoneMidReadIsToldOnceAndStaysGone) {
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  RecordingListener listener;
  // With the line-error event enabled, the loss is reported through the event mask as well as
  // IsDeviceLost.
  this->driver.SetEventMask(id, platform::kEventLineError);
  ASSERT_TRUE(this->driver.EnableNotification(id, &listener, 8, 1));
  this->line.FarSends(Pattern(16, 2));
  // Only 10 of 16 bytes are taken, leaving 6 unread when the device goes. Read at the later check
  // must still give 0.
  EXPECT_EQ(this->ReadUpTo(id, 10).size(), 10u);
  EXPECT_FALSE(this->driver.IsDeviceLost(id));

  this->line.PullCable();
  this->line.Settle();
  EXPECT_TRUE(this->driver.IsDeviceLost(id));
  EXPECT_TRUE(listener.Got(platform::kSerialEvent));
  EXPECT_EQ(this->driver.GetEventMask(id, platform::kEventLineError),
            platform::kEventLineError);
  // The first GetError after the loss is non-zero; the second must be 0.
  EXPECT_NE(this->driver.GetError(id), 0);
  EXPECT_EQ(this->driver.GetError(id), 0) << "told once";
  std::uint8_t buffer[16];
  EXPECT_EQ(this->driver.Read(id, buffer, 16), 0);
  EXPECT_FALSE(this->driver.EnableNotification(id, &listener, 8, 1))
      << "a lost port cannot be armed again";
  EXPECT_TRUE(this->driver.IsDeviceLost(id)) << "until it is closed";
  this->driver.Close(id);
}

TYPED_TEST(SerialDriverContractTest, ADeviceGoneMidWriteRefusesTheNextWrites) {
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  const std::vector<std::uint8_t> block = Pattern(16, 6);
  ASSERT_EQ(this->driver.Write(id, block.data(), 16), 16);
  EXPECT_EQ(this->line.FarReceives(16), block);

  this->line.PullCable();
  this->line.Settle();
  // After the loss, Write gives a negative count instead of accepting bytes.
  EXPECT_LT(this->driver.Write(id, block.data(), 16), 0);
  EXPECT_TRUE(this->driver.IsDeviceLost(id));
  this->driver.Close(id);
}

TYPED_TEST(SerialDriverContractTest, ALineErrorStopsTheReadAtItsPlace) {
  if (!TypeParam::kHasLineErrors) {
    GTEST_SKIP() << "a pseudo-terminal has no line errors";
  }
  const int id = this->line.Open();
  ASSERT_GE(id, 0);
  RecordingListener listener;
  this->driver.SetEventMask(id, platform::kEventLineError);
  ASSERT_TRUE(this->driver.EnableNotification(id, &listener, 64, 1));
  this->line.FarSends(Pattern(4, 1));
  this->line.FarLineError();
  this->line.FarSends(Pattern(2, 8));

  // No Settle is needed: only the fake runs this test.
  EXPECT_TRUE(listener.Got(platform::kSerialEvent));
  EXPECT_EQ(this->driver.GetEventMask(id, platform::kEventLineError),
            platform::kEventLineError);
  EXPECT_EQ(this->driver.GetEventMask(id, platform::kEventLineError), 0u)
      << "the event is cleared once read";
  std::uint8_t buffer[16];
  // Reads stop at the error: first the 4 bytes before it, then -1 for the error, then the 2 bytes
  // after it.
  EXPECT_EQ(this->driver.Read(id, buffer, 16), 4) << "up to the error";
  EXPECT_EQ(this->driver.Read(id, buffer, 16), -1) << "the error itself";
  EXPECT_NE(this->driver.GetError(id), 0);
  EXPECT_EQ(this->driver.GetError(id), 0) << "cleared once read";
  EXPECT_EQ(this->driver.Read(id, buffer, 16), 2) << "and the line goes on";
  this->driver.Close(id);
}

}  // namespace
}  // namespace memtrel
