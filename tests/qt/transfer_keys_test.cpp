// SPDX-License-Identifier: GPL-3.0-or-later
// The send dialog on the Qt host, worked with the keyboard: once "OK" has
// started the send, the keys that press buttons must not cancel it by
// pressing whichever button the focus moved to; Cancel stays reachable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cstddef>

#include "document/radio_document.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_ui.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"

namespace memtrel::qt {
namespace {

constexpr int kWaitMs = 3000;

class SendDialogKeysTest : public ::testing::Test {
 protected:
  SendDialogKeysTest() {
    app.port.number = 1;
    EXPECT_TRUE(OpenSerialPort(app, nullptr, kCloneLineSettings));
    app.use_template = false;
    image.fill(0x5A);
  }

  // Opens the send dialog and gives it the keyboard.
  QtDialog* Open(DlgProcWriteFT11& procedure) {
    auto* dialog = static_cast<QtDialog*>(
        ui.CreateModelessDialog(kSendTemplate, nullptr, procedure));
    if (dialog == nullptr) return nullptr;
    dialog->widget()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog->widget()));
    return dialog;
  }

  void Close(QtDialog* dialog) {
    ui.DestroyModelessDialog(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A key pressed as a user presses it: delivered to whatever holds the
  // keyboard focus in the dialog's window.
  static void Press(QtDialog* dialog, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->window(), dialog->widget());
    QTest::keyClick(target, key);
    QCoreApplication::processEvents();
  }

  bool WaitForWrites(std::size_t count) {
    return QTest::qWaitFor([&] { return serial.writes.size() >= count; },
                           kWaitMs);
  }

  QtUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app{ui, profile, serial};
  CloneImage image{};
};

TEST_F(SendDialogKeysTest, KeysThatPressButtonsDoNotCancelASendInProgress) {
  enum class End { kEscape, kClickCancel };
  for (End end : {End::kEscape, End::kClickCancel}) {
    SCOPED_TRACE(end == End::kEscape ? "Escape" : "click on Cancel");
    serial.writes.clear();
    DlgProcWriteFT11 procedure(app, image.data());
    QtDialog* dialog = Open(procedure);
    ASSERT_NE(dialog, nullptr);

    // Enter presses the default button, "OK": the send starts.
    Press(dialog, Qt::Key_Return);
    ASSERT_TRUE(procedure.sender().sending());
    ASSERT_TRUE(WaitForWrites(2));

    // OK is disabled now; pressing it again, or Space on what holds the
    // focus, does nothing.
    struct Key {
      Qt::Key key;
      const char* name;
    };
    for (Key key :
         {Key{Qt::Key_Return, "Return"}, Key{Qt::Key_Enter, "Enter"},
          Key{Qt::Key_Space, "Space"}, Key{Qt::Key_Return, "Return again"}}) {
      SCOPED_TRACE(key.name);
      Press(dialog, key.key);
      EXPECT_FALSE(dialog->ended());
      EXPECT_FALSE(procedure.sender().finished());
    }
    const std::size_t written = serial.writes.size();
    EXPECT_TRUE(WaitForWrites(written + 2)) << "the send goes on";

    if (end == End::kEscape) {
      Press(dialog, Qt::Key_Escape);
    } else {
      auto* cancel = qobject_cast<QPushButton*>(dialog->control(2));
      ASSERT_NE(cancel, nullptr);
      EXPECT_TRUE(cancel->isEnabled());
      QTest::mouseClick(cancel, Qt::LeftButton);
    }
    EXPECT_TRUE(dialog->ended());
    EXPECT_TRUE(procedure.sender().finished());
    EXPECT_LT(procedure.sender().counters().byte_count,
              static_cast<int>(kImageSize));
    Close(dialog);
  }
}

}  // namespace
}  // namespace memtrel::qt
