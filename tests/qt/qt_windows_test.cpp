// SPDX-License-Identifier: GPL-3.0-or-later
// The windows beside the settings panel: modeless dialogs in windows of their
// own that never touch the panel, the main window disabled while such a
// dialog stays usable, and the output window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/radio_document.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_output_window.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_care.h"
#include "shell/file_commands.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"

namespace memtrel::qt {
// The test's own form, DlgHostTest, compiled in beside the program's.
std::span<const FormEntry> HostTestForms();
namespace {

using platform::Notification;

constexpr int kHostButton = 3;  // a push button of DlgHostTest

struct CountingWindowProcedure : platform::MainWindowProcedure {
  void OnCommand(int command) override { commands.push_back(command); }
  void OnClose() override { ++closes; }
  std::vector<int> commands;
  int closes = 0;
};

struct ClickRecorder : platform::DialogProcedure {
  bool OnCommand(platform::Dialog&, int id, Notification what) override {
    if (what == Notification::kClicked) clicks.push_back(id);
    return true;
  }
  std::vector<int> clicks;
};

// Clicks through the window system, as the user does: a disabled window
// takes nothing.
void UserClickAt(QWidget* widget, QPoint where) {
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    widget->mapTo(window, where));
}
void UserClick(QWidget* widget) {
  UserClickAt(widget, widget->rect().center());
}

QWidget* WidgetOfDialog(platform::Dialog* dialog) {
  return static_cast<QtDialog*>(dialog)->widget();
}

// The program as start-up leaves it, on the real main window and the real
// settings panel, with a blank document.
class PanelOnQtTest : public testing::Test {
 protected:
  void SetUp() override {
    ui.forms().Add(HostTestForms());
    app.main_window =
        ui.CreateMainWindow("FT-11 Memtrel", MainMenu(), window_procedure);
    app.panel = ui.CreatePanel("DlgMain", app.main_window, panel_procedure);
    ASSERT_NE(app.panel, nullptr);
    app.main_window->FitToPanel(*app.panel);
    NewDocument(app);
    app.main_window->Show();
    window = ui.main_window();
    panel_widget = WidgetOfDialog(app.panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QtUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app{ui, profile, serial};
  CountingWindowProcedure window_procedure;
  DlgProcMain panel_procedure{app};
  QtMainWindow* window = nullptr;
  QWidget* panel_widget = nullptr;
};

TEST_F(PanelOnQtTest, ModelessDialogComesAndGoesAndThePanelStillStores) {
  EXPECT_EQ(window->centralWidget(), panel_widget);
  // The panel is one of a kind: a second one is refused, the first stays.
  DlgProcMain second_procedure{app};
  EXPECT_EQ(ui.CreatePanel("DlgMain", app.main_window, second_procedure),
            nullptr);
  EXPECT_EQ(window->centralWidget(), panel_widget);

  ClickRecorder printing_procedure;
  platform::Dialog* printing = ui.CreateModelessDialog(
      "DlgHostTest", app.main_window, printing_procedure);
  ASSERT_NE(printing, nullptr);
  QPointer<QWidget> printing_widget = WidgetOfDialog(printing);
  // A window of its own above the main window, never its client area.
  EXPECT_TRUE(printing_widget->isWindow());
  EXPECT_EQ(printing_widget->parentWidget(), window);
  EXPECT_EQ(window->centralWidget(), panel_widget);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(printing_widget));
  // At its template's size, centred over the panel (the client area).
  EXPECT_EQ(printing_widget->size(), printing_widget->sizeHint());
  // Centred over the panel (the client area); a top that would lie above
  // the screen is 0.
  const QPoint panel_centre =
      panel_widget->mapToGlobal(panel_widget->rect().center());
  const QRect frame = printing_widget->frameGeometry();
  EXPECT_NEAR(frame.x(), std::max(0, panel_centre.x() - frame.width() / 2), 2);
  EXPECT_NEAR(frame.y(), std::max(0, panel_centre.y() - frame.height() / 2), 2);

  // The user types a comment into the panel while the dialog is open.
  auto* comment = panel_widget->findChild<QLineEdit*>("c106");
  ASSERT_NE(comment, nullptr);
  comment->selectAll();
  QTest::keyClicks(comment, "HILLTOP REPEATER");

  ui.DestroyModelessDialog(printing);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(printing_widget.isNull());
  EXPECT_EQ(window->centralWidget(), panel_widget);
  EXPECT_TRUE(panel_widget->isVisible());

  StorePanelSettings(app);
  EXPECT_EQ(GetDocumentComment(app.document), "HILLTOP REPEATER");
  EXPECT_TRUE(app.changed);
}

// A comment written by another program in its own 8-bit character set is
// no UTF-8 text: the box shows it with a replacement character, and only an
// edit may replace the stored bytes.
TEST_F(PanelOnQtTest, CommentIsWindows1252InTheFileAndUnicodeInTheBox) {
  // A file holding E9 in its comment shows an "é" and keeps its bytes.
  const std::string stored = "Caf\xE9 repeaters";
  const auto file_bytes = [this] {
    return ReadFixedText(app.document, kDocumentCommentOffset,
                         kDocumentCommentSize);
  };
  WriteFixedText(app.document, kDocumentCommentOffset, kDocumentCommentSize,
                 stored);
  ShowPanelSettings(app);
  auto* comment = panel_widget->findChild<QLineEdit*>("c106");
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->text(), QString::fromUtf8("Caf\u00e9 repeaters"));
  app.changed = false;
  StorePanelSettings(app);
  EXPECT_EQ(file_bytes(), stored);
  EXPECT_FALSE(app.changed);

  comment->selectAll();
  comment->insert(QString::fromUtf8("Caf\u00e9"));  // as typed or pasted
  // A Greek letter is refused where it is typed or pasted.
  comment->insert(QString::fromUtf8("\u03b1"));
  EXPECT_EQ(comment->text(), QString::fromUtf8("Caf\u00e9"));
  StorePanelSettings(app);
  EXPECT_EQ(file_bytes(), "Caf\xE9");
  EXPECT_EQ(GetDocumentComment(app.document), "Caf\xC3\xA9");
  EXPECT_TRUE(app.changed);

  // What was stored shows and stores as it is.
  ShowPanelSettings(app);
  app.changed = false;
  StorePanelSettings(app);
  EXPECT_EQ(GetDocumentComment(app.document), "Caf\xC3\xA9");
  EXPECT_FALSE(app.changed);
}

TEST_F(PanelOnQtTest, DisabledMainWindowTakesNoInputWhileItsDialogsDo) {
  auto* lock = panel_widget->findChild<QCheckBox*>("c107");
  ASSERT_NE(lock, nullptr);
  // The box itself, not the stretched label beside it.
  const QPoint box(lock->height() / 2, lock->height() / 2);
  const bool was_checked = lock->isChecked();

  ClickRecorder before_procedure, after_procedure, on_panel_procedure;
  platform::Dialog* before =
      ui.CreateModelessDialog("DlgHostTest", app.main_window, before_procedure);
  app.main_window->Enable(false);
  // Opened while the window is disabled (the print loop's order), or owned
  // by the panel: usable all the same.
  platform::Dialog* after =
      ui.CreateModelessDialog("DlgHostTest", app.main_window, after_procedure);
  platform::Dialog* on_panel =
      ui.CreateModelessDialog("DlgHostTest", app.panel, on_panel_procedure);
  for (platform::Dialog* dialog : {before, after, on_panel}) {
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOfDialog(dialog)));
  }

  UserClickAt(lock, box);
  QTest::keyClick(lock, Qt::Key_Space);
  EXPECT_EQ(lock->isChecked(), was_checked);
  QMenuBar* menu_bar = window->menuBar();
  UserClickAt(menu_bar,
              menu_bar->actionGeometry(menu_bar->actions().first()).center());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  window->close();  // the title bar's close button
  EXPECT_EQ(window_procedure.closes, 0);

  for (platform::Dialog* dialog : {before, after, on_panel}) {
    UserClick(WidgetOfDialog(dialog)->findChild<QPushButton*>("c3"));
  }
  EXPECT_EQ(before_procedure.clicks, std::vector<int>{kHostButton});
  EXPECT_EQ(after_procedure.clicks, std::vector<int>{kHostButton});
  EXPECT_EQ(on_panel_procedure.clicks, std::vector<int>{kHostButton});

  // Enabled again, the panel takes the same click.
  app.main_window->Enable(true);
  UserClickAt(lock, box);
  EXPECT_NE(lock->isChecked(), was_checked);
  for (platform::Dialog* dialog : {before, after, on_panel}) {
    ui.DestroyModelessDialog(dialog);
  }
}

TEST_F(PanelOnQtTest, OutputWindowHoldsScrollsAndSurvivesTheUsersClose) {
  platform::OutputWindow* output =
      ui.CreateOutputWindow("Debug", app.main_window);
  ASSERT_NE(output, nullptr);
  auto* qt_output = static_cast<QtOutputWindow*>(output);
  QPointer<QWidget> output_widget = qt_output;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qt_output));
  EXPECT_TRUE(qt_output->isWindow());
  EXPECT_EQ(qt_output->parentWidget(), window);
  EXPECT_EQ(qt_output->windowTitle(), "Debug");
  EXPECT_NE(qt_output->minimumSize(), qt_output->maximumSize());
  QListWidget* list = qt_output->list();
  // Fixed pitch: narrow and wide letters take the same room.
  const QFontMetrics metrics(list->font());
  EXPECT_EQ(metrics.horizontalAdvance("iiii"),
            metrics.horizontalAdvance("WWWW"));

  // Far more lines than fit: the newest is in view.
  for (int i = 0; i < 300; ++i) output->AddLine("line " + std::to_string(i));
  QCoreApplication::processEvents();
  ASSERT_EQ(output->LineCount(), 300);
  EXPECT_TRUE(list->viewport()->rect().intersects(
      list->visualItemRect(list->item(299))));
  EXPECT_FALSE(
      list->viewport()->rect().intersects(list->visualItemRect(list->item(0))));

  output->DeleteFirstLine();
  EXPECT_EQ(output->LineCount(), 299);
  EXPECT_EQ(output->Line(0), "line 1");
  EXPECT_EQ(output->Line(298), "line 299");
  EXPECT_EQ(output->Line(299), "");
  EXPECT_EQ(output->Line(-1), "");
  output->Clear();
  EXPECT_EQ(output->LineCount(), 0);
  output->DeleteFirstLine();  // nothing to delete
  EXPECT_EQ(output->LineCount(), 0);

  // Disabling the main window leaves the output window usable.
  app.main_window->Enable(false);
  EXPECT_TRUE(qt_output->isEnabled());
  app.main_window->Enable(true);

  // The user closes it: hidden with its lines gone; the next line brings it
  // back holding just that line.
  output->AddLine("before close");
  qt_output->close();
  EXPECT_FALSE(qt_output->isVisible());
  EXPECT_EQ(output->LineCount(), 0);
  output->AddLine("after close");
  EXPECT_TRUE(qt_output->isVisible());
  EXPECT_EQ(output->LineCount(), 1);
  EXPECT_EQ(output->Line(0), "after close");

  ui.DestroyOutputWindow(output);
  EXPECT_TRUE(output_widget.isNull());
  ui.DestroyOutputWindow(output);  // already gone: nothing happens
}

TEST(OutputWindowTest, AWindowWhoseOwnerWentIsForgottenNotDestroyedTwice) {
  QtUi ui;
  ui.forms().Add(HostTestForms());
  ClickRecorder procedure;
  platform::Dialog* owner =
      ui.CreateModelessDialog("DlgHostTest", nullptr, procedure);
  ASSERT_NE(owner, nullptr);
  platform::OutputWindow* output = ui.CreateOutputWindow("Debug", owner);
  ASSERT_NE(output, nullptr);
  QPointer<QWidget> output_widget = static_cast<QtOutputWindow*>(output);
  ui.DestroyModelessDialog(owner);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(output_widget.isNull());
  ui.DestroyOutputWindow(output);  // must not touch the freed window
  // An output window without an owner lives until the program ends.
  EXPECT_NE(ui.CreateOutputWindow("Debug", nullptr), nullptr);
}

// A line of the hex listing is wider than a quarter of the screen: the
// window grows to the left until the whole line is in view, never past the
// screen, and a short line leaves it as it is.
TEST(OutputWindowTest, WidensToShowAWholeLine) {
  QtUi ui;
  auto* output =
      static_cast<QtOutputWindow*>(ui.CreateOutputWindow("Debug", nullptr));
  ASSERT_NE(output, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(output));
  const QRect area = output->screen()->availableGeometry();
  const QRect start = output->geometry();
  output->AddLine("short");
  EXPECT_EQ(output->geometry(), start);

  const std::string hex =
      "7E0: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF";
  for (int i = 0; i < 100; ++i) output->AddLine(hex);  // the scroll bar shows
  QCoreApplication::processEvents();
  QListWidget* list = output->list();
  const QFontMetrics metrics(list->font());
  EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(hex)),
            list->viewport()->width());
  EXPECT_EQ(output->geometry().right(), start.right());
  EXPECT_EQ(output->geometry().top(), start.top());

  output->AddLine(std::string(2000, 'W'));
  EXPECT_LE(output->geometry().width(), area.width());
  EXPECT_GE(output->geometry().left(), area.left());
  ui.DestroyOutputWindow(output);
}

// A window goes where its whole frame is inside the free part of the screen:
// a place past an edge moves in, a size larger than the area is cut to it.
TEST(WindowPlaceTest, FrameIsMovedAndCutToFitTheArea) {
  QWidget window(nullptr, Qt::Window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect area(50, 40, 600, 500);
  struct Case {
    const char* name;
    QRect wanted;
    QRect placed;
  };
  const Case cases[] = {
      {"fits", {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"past the bottom", {100, 400, 300, 200}, {100, 340, 300, 200}},
      {"past the right edge", {500, 100, 300, 200}, {350, 100, 300, 200}},
      {"above and left of it", {0, 0, 300, 200}, {50, 40, 300, 200}},
      {"taller than the area", {100, 100, 300, 800}, {100, 40, 300, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFrameInside(&window, c.wanted, area);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.frameGeometry(), c.placed);
  }
}

}  // namespace
}  // namespace memtrel::qt
