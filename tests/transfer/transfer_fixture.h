// SPDX-License-Identifier: GPL-3.0-or-later
// The application state on the scripted platform, with a port that opens, and
// helpers that put clone images on the wire the way the radio does.
#ifndef MEMTREL_TESTS_TRANSFER_TRANSFER_FIXTURE_H_
#define MEMTREL_TESTS_TRANSFER_TRANSFER_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/radio_document.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "tests/fakes/fake_ui.h"
#include "transfer/dialog_controls.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel {

class TransferTest : public ::testing::Test {
 public:
  // Strict mode: a control id a dialog does not have fails the test.
  TransferTest() {
    for (const platform::DialogSpec* table :
         {&kDlgProcSetupPortDialog, &kDlgReadFT11Dialog, &kDlgWriteFT11Dialog,
          &kDlgWriteFT11DoneDialog}) {
      ui.Register(*table);
    }
  }

  // Opens COM1 and forgets the calls that took, so tests see only their own.
  void OpenCom1() {
    app.port.number = 1;
    ASSERT_TRUE(OpenSerialPort(app, nullptr, kCloneLineSettings));
    serial.ClearCalls();
    ui.delays.clear();
  }

  // Ticks the dialog's 60 ms timer; the driver records writes per tick.
  void TickBoth(fakes::FakeDialog& dialog) {
    ++serial.tick;
    dialog.Tick(kTransferTimerId);
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& m : ui.messages) captions.push_back(m.caption);
    return captions;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages) texts.push_back(m.text);
    return texts;
  }

  fakes::FakeUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app{ui, profile, serial};
};

// The stored image as the radio sends it: every byte bit-reversed, then the
// bit-reversed checksum (or the one given).
inline std::vector<std::uint8_t> WireImage(const CloneImage& image) {
  std::vector<std::uint8_t> wire;
  for (std::uint8_t b : image) wire.push_back(ReverseBits(b));
  wire.push_back(
      ReverseBits(ImageChecksum(image.data(), static_cast<int>(image.size()))));
  return wire;
}

// An image whose bytes all differ from their neighbours, so that a byte read
// into the wrong place shows.
inline CloneImage CountingImage() {
  CloneImage image;
  for (std::size_t i = 0; i < image.size(); ++i) {
    image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  }
  return image;
}

}  // namespace memtrel

#endif  // MEMTREL_TESTS_TRANSFER_TRANSFER_FIXTURE_H_
