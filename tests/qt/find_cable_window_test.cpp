// SPDX-License-Identifier: GPL-3.0-or-later
// The cable finder on the Qt host: its own timer watches the scripted device
// list, and the longest answer it gives (a device found that the user may
// not open, with the cure) is shown whole, not cut off.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_ui.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_devices.h"
#include "tests/fakes/fake_serial_driver.h"
#include "transfer/cable_finder.h"

namespace memtrel::qt {
namespace {

constexpr int kWaitMs = 5000;

TEST(FindCableWindowTest, TheTimerWatchesAndTheWholeAnswerIsShown) {
  QtUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  fakes::FakeSerialDevices devices;
  App app{ui, profile, serial};
  app.devices = &devices;
  devices.DenyAccess("/dev/ttyUSB0", "dialout");
  DlgProcFindCable procedure(app);
  auto* dialog = static_cast<QtDialog*>(
      ui.CreateModelessDialog(kFindCableTemplate, nullptr, procedure));
  ASSERT_NE(dialog, nullptr);
  auto* text = dialog->widget()->findChild<QLabel*>("c101");
  auto* list = dialog->widget()->findChild<QListWidget*>("c102");
  auto* use = dialog->widget()->findChild<QPushButton*>("c1");
  ASSERT_TRUE(text && list && use);

  procedure.OnCommand(*dialog, kFindCableSkip,
                      platform::Notification::kClicked);
  devices.Plug({"/dev/ttyUSB0", "Silicon Labs",
                "CP2102 USB to UART Bridge Controller", ""});
  ASSERT_TRUE(QTest::qWaitFor([&] { return use->isEnabled(); }, kWaitMs));
  EXPECT_TRUE(text->text().contains("sudo usermod -aG dialout $USER"));
  EXPECT_EQ(list->count(), 1);
  // The layout gave the label the height its wrapped lines need.
  QCoreApplication::processEvents();
  EXPECT_LE(text->heightForWidth(text->width()), text->height());
  EXPECT_GE(list->width(), list->sizeHintForColumn(0));

  ui.DestroyModelessDialog(dialog);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace memtrel::qt
