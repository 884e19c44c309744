// SPDX-License-Identifier: GPL-3.0-or-later
// A destroyed modeless dialog is gone at once: its procedure, often an object
// on the caller's stack, may die right after the destroy call, so no timer
// tick, serial notification, focus change or paint may reach it afterwards.
// The procedures here are freed right after the destroy; under the address
// sanitizer (its own small test program, cheap to build that way) a late event
// is a use after free, and without it the shared log shows the late call.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_ui.h"

namespace memtrel::qt {
// The test's own form, DlgHostTest, compiled in beside the program's.
std::span<const FormEntry> HostTestForms();
namespace {

using platform::Notification;

constexpr int kEdit = 101;
constexpr int kUpperEdit = 111;
constexpr int kTimer = 7;

// Writes every handler call into a log that outlives the procedure.
class LoggingProcedure : public platform::DialogProcedure {
 public:
  explicit LoggingProcedure(std::vector<std::string>& log) : log_(log) {}
  bool OnCommand(platform::Dialog&, int id, Notification) override {
    log_.push_back("command " + std::to_string(id));
    return true;
  }
  void OnTimer(platform::Dialog& dialog, int timer_id) override {
    log_.push_back("timer " + std::to_string(timer_id));
    if (on_timer) on_timer(dialog);
  }
  void OnSerial(platform::Dialog&, int bits) override {
    log_.push_back("serial " + std::to_string(bits));
  }
  void OnClose(platform::Dialog&) override { log_.push_back("close"); }
  bool OnPaint(platform::Dialog&, int id, platform::Canvas&) override {
    log_.push_back("paint " + std::to_string(id));
    return false;
  }

  std::function<void(platform::Dialog&)> on_timer;

 private:
  std::vector<std::string>& log_;
};

// Lets the event loop run long enough for a 1 ms timer to fire many times.
void RunEvents(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class DialogLifetimeTest : public testing::Test {
 protected:
  DialogLifetimeTest() { ui.forms().Add(HostTestForms()); }

  // A shown dialog with a running 1 ms timer, a serial notification waiting
  // in the queue, and the keyboard focus in an edit (hiding it moves the
  // focus, which a live dialog reports as a lost focus).
  QtDialog* OpenBusyDialog(platform::Window* owner,
                           platform::DialogProcedure& procedure) {
    auto* dialog = static_cast<QtDialog*>(
        ui.CreateModelessDialog("DlgHostTest", owner, procedure));
    if (dialog == nullptr) return nullptr;
    dialog->widget()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->widget()));
    dialog->control(kEdit)->setFocus();
    dialog->StartTimer(kTimer, 1);
    dialog->PostSerialNotification(platform::kSerialReceive);
    return dialog;
  }

  QtUi ui;
  std::vector<std::string> log;
};

TEST_F(DialogLifetimeTest, NothingReachesTheProcedureOnceTheDialogIsDestroyed) {
  auto procedure = std::make_unique<LoggingProcedure>(log);
  QtDialog* dialog = OpenBusyDialog(nullptr, *procedure);
  ASSERT_NE(dialog, nullptr);
  QPointer<QWidget> window = dialog->widget();
  log.clear();  // what it painted while it lived

  ui.DestroyModelessDialog(dialog);
  // Destroyed from outside its own handlers, the window goes at once.
  EXPECT_TRUE(window.isNull());
  procedure.reset();
  RunEvents(60);

  EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(DialogLifetimeTest, DestroyedFromItsOwnTimerItLivesUntilTheHandlerEnds) {
  auto procedure = std::make_unique<LoggingProcedure>(log);
  std::string text_after_destroy;
  procedure->on_timer = [&](platform::Dialog& dialog) {
    ui.DestroyModelessDialog(&dialog);
    // The handler may still use its dialog after asking for its end.
    dialog.SetText(kUpperEdit, "still here");
    text_after_destroy = dialog.GetText(kUpperEdit);
  };
  QtDialog* dialog = OpenBusyDialog(nullptr, *procedure);
  ASSERT_NE(dialog, nullptr);
  QPointer<QWidget> window = dialog->widget();

  QElapsedTimer clock;
  clock.start();
  while (std::find(log.begin(), log.end(), "timer 7") == log.end() &&
         clock.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ASSERT_FALSE(log.empty());
  ASSERT_EQ(log.back(), "timer 7");
  EXPECT_EQ(text_after_destroy, "still here");
  const std::vector<std::string> at_destroy = log;
  // The procedure goes as soon as its dialog is destroyed; the dialog's
  // window follows from the event loop.
  procedure.reset();
  RunEvents(60);

  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(log, at_destroy);
}

TEST_F(DialogLifetimeTest, ADialogWhoseOwnerIsDestroyedHearsNothingMore) {
  std::vector<std::string> owner_log;
  LoggingProcedure owner_procedure(owner_log);
  QtDialog* owner = OpenBusyDialog(nullptr, owner_procedure);
  ASSERT_NE(owner, nullptr);
  auto procedure = std::make_unique<LoggingProcedure>(log);
  QtDialog* owned = OpenBusyDialog(owner, *procedure);
  ASSERT_NE(owned, nullptr);
  QPointer<QWidget> owned_window = owned->widget();
  log.clear();
  owner_log.clear();

  // The owner takes its owned window along; what is left of that dialog
  // stays quiet until the program destroys it as well.
  ui.DestroyModelessDialog(owner);
  EXPECT_TRUE(owned_window.isNull());
  RunEvents(30);
  EXPECT_EQ(log, std::vector<std::string>{});
  ui.DestroyModelessDialog(owned);
  procedure.reset();
  RunEvents(30);

  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(owner_log, std::vector<std::string>{});
}

}  // namespace
}  // namespace memtrel::qt
