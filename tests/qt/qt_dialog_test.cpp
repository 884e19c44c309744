// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog host on a small form with one control of each kind: controls
// found by id, the program's changes reaching the widgets without being
// reported back, the user's actions reaching the procedure, and the ways a
// modal dialog ends.
#include "platform/qt/qt_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qt/help_window.h"
#include "platform/qt/qt_ui.h"

namespace memtrel::qt {
// The test's own form, DlgHostTest, compiled in beside the program's.
std::span<const FormEntry> HostTestForms();
namespace {

using platform::Notification;

// The Qt Ui with the test's form among its templates.
class HostUi : public QtUi {
 public:
  HostUi() { forms().Add(HostTestForms()); }
};

constexpr int kEdit = 101, kCheck = 102, kList = 105, kEditCombo = 106,
              kDropList = 107, kLabel = 108, kGroup = 109, kOwnerDrawn = 110,
              kOther = 3;

// Records every handler call; tests hook in behaviour where they need it.
class RecordingProcedure : public platform::DialogProcedure {
 public:
  void OnInit(platform::Dialog& dialog) override {
    init_size = dialog.ControlSize(kOwnerDrawn);
    if (on_init) on_init(dialog);
  }
  bool OnCommand(platform::Dialog& dialog, int id, Notification what) override {
    commands.emplace_back(id, what);
    checked_at_click = dialog.IsChecked(kCheck);
    if (on_command) return on_command(dialog, id, what);
    return false;
  }
  void OnTimer(platform::Dialog& dialog, int timer_id) override {
    ticks.push_back(timer_id);
    if (on_timer) on_timer(dialog, timer_id);
  }
  void OnClose(platform::Dialog& dialog) override {
    ++closes;
    DialogProcedure::OnClose(dialog);
  }
  bool OnPaint(platform::Dialog&, int id, platform::Canvas& canvas) override {
    painted.push_back(id);
    const auto size = canvas.ClientSize();
    canvas.FillRect({0, 0, size.width, size.height}, platform::kBlue);
    canvas.Polyline({{0, 0}, {size.width - 1, 0}}, platform::kBlack);
    return true;
  }
  void OnSerial(platform::Dialog&, int bits) override {
    serial.push_back(bits);
  }

  std::function<void(platform::Dialog&)> on_init;
  std::function<bool(platform::Dialog&, int, Notification)> on_command;
  std::function<void(platform::Dialog&, int)> on_timer;
  std::vector<std::pair<int, Notification>> commands;
  std::vector<int> ticks, painted, serial;
  int closes = 0;
  bool checked_at_click = false;
  platform::Size init_size;
};

// A modeless, top-level instance of the form for tests that act on it
// directly.
class DialogHostTest : public testing::Test {
 protected:
  void SetUp() override {
    dialog = ui.CreateModelessDialog("DlgHostTest", nullptr, procedure);
    ASSERT_NE(dialog, nullptr);
    host = static_cast<QtDialog*>(dialog);
    root = host->widget();
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  }
  void TearDown() override {
    if (dialog != nullptr) ui.DestroyModelessDialog(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <typename T>
  T* Widget(int id) {
    auto* widget = qobject_cast<T*>(host->control(id));
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
  }

  HostUi ui;
  RecordingProcedure procedure;
  platform::Dialog* dialog = nullptr;
  QtDialog* host = nullptr;
  QWidget* root = nullptr;
};

// What the contract suite (dialog_contract_test.cpp) cannot see on the fake:
// the texts reach the very widgets, a label never reads its text as markup,
// the caption is the window's title, and an id without a control reads empty.
TEST_F(DialogHostTest, TextsReachTheWidgetsThemselves) {
  dialog->SetText(kEdit, "146.520");
  dialog->SetText(kGroup, " Toggles ");
  dialog->SetText(kLabel, "<b>5</b>");
  EXPECT_EQ(Widget<QLineEdit>(kEdit)->text(), "146.520");
  EXPECT_EQ(Widget<QGroupBox>(kGroup)->title(), " Toggles ");
  EXPECT_EQ(Widget<QLabel>(kLabel)->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog->GetText(kLabel), "<b>5</b>");
  EXPECT_EQ(dialog->GetText(999), "");  // no such control

  // A limit refuses a key that would make the text longer.
  dialog->SetTextLimit(kEdit, 7);
  auto* edit = Widget<QLineEdit>(kEdit);
  edit->setFocus();
  edit->end(false);
  QTest::keyClicks(edit, "0");
  EXPECT_EQ(edit->text(), "146.520");

  dialog->SetCaption("Edit Memory");
  EXPECT_EQ(root->windowTitle(), "Edit Memory");
  EXPECT_EQ(dialog->GetCaption(), "Edit Memory");
}

// A paste longer than the room left keeps the part that fits, as an edit box
// with a limit does; a key typed at the limit changes nothing. The limit
// counts characters, so a letter outside the basic plane is one.
TEST_F(DialogHostTest, PasteIsCutToTheRoomLeftInALimitedEdit) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one letter
  struct Case {
    const char* name;
    QString before;
    int cursor;
    QString pasted;
    QString after;
  };
  const Case cases[] = {
      {"at the end", "AB", 2, "CDEFGHIJ", "ABCDEF"},
      {"at the start", "AB", 0, "XYZWVU", "XYZWAB"},
      {"in the middle", "ABCD", 2, "xyz", "ABxyCD"},
      {"letters of two units", "", 0, face.repeated(8), face.repeated(6)},
      {"no room at all", "ABCDEF", 3, "xyz", "ABCDEF"},
  };
  auto* edit = Widget<QLineEdit>(kEdit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->SetTextLimit(kEdit, 6);
    dialog->SetText(kEdit, c.before.toStdString());
    edit->setFocus();
    edit->setCursorPosition(c.cursor);
    procedure.commands.clear();
    QApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QString::fromStdString(dialog->GetText(kEdit)), c.after);
    // The procedure hears of a change only when something went in.
    EXPECT_EQ(procedure.commands.empty(), c.after == c.before);
  }
  dialog->SetText(kEdit, "ABCDEF");
  edit->setCursorPosition(6);
  procedure.commands.clear();
  QTest::keyClick(edit, Qt::Key_G);
  EXPECT_EQ(dialog->GetText(kEdit), "ABCDEF");
  EXPECT_TRUE(procedure.commands.empty());
}

// The row a list draws as current is the selected row: a list filled with
// nothing selected that takes the focus shows its first row selected, and
// the first key acts on what is shown.
TEST_F(DialogHostTest, ListTakingTheFocusSelectsTheRowItShows) {
  auto* list = Widget<QListWidget>(kList);
  for (const char* text : {"one", "two", "three"}) dialog->ListAdd(kList, text);
  ASSERT_EQ(dialog->ListSelection(kList), -1);
  list->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_TRUE(list->hasFocus());
  EXPECT_EQ(dialog->ListSelection(kList), 0);
  for (int row = 0; row < list->count(); ++row) {
    EXPECT_EQ(list->item(row)->isSelected(), row == list->currentRow()) << row;
  }
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(dialog->ListSelection(kList), 1);
  // The program's own choice is what the list shows and what keys move on.
  dialog->ListSelect(kList, 2);
  EXPECT_EQ(list->currentRow(), 2);
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(dialog->ListSelection(kList), 1);
  // Deleting the selected row leaves neither a selection nor a cursor row.
  dialog->ListDelete(kList, 1);
  EXPECT_EQ(dialog->ListSelection(kList), -1);
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_TRUE(list->selectedItems().isEmpty());
}

// Scrolling over a dialog must not change the setting under the mouse: a
// combo box takes the wheel only while it has the focus.
// A list box whose template takes a range of rows (contiguous selection, as
// the channel list's): Shift with the arrows, Page Down and the mouse extend
// the selection from where it started, Ctrl+A selects every row, and the
// program's range is what the keys extend from.
TEST_F(DialogHostTest, ListTakesARangeWithShiftAndCtrlA) {
  auto* list = Widget<QListWidget>(kList);
  list->setSelectionMode(QAbstractItemView::ContiguousSelection);
  for (int i = 0; i < 30; ++i) {
    dialog->ListAdd(kList, "row " + std::to_string(i));
  }
  // Five rows in view, so that Page Down moves by a few.
  list->setFixedHeight(list->sizeHintForRow(0) * 5 + 2 * list->frameWidth());
  QCoreApplication::processEvents();
  list->setFocus(Qt::TabFocusReason);
  dialog->ListSelect(kList, 3);
  EXPECT_EQ(dialog->ListSelectedRange(kList), platform::ListRange({3, 3}));
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(dialog->ListSelectedRange(kList), platform::ListRange({3, 5}));
  EXPECT_EQ(dialog->ListSelection(kList), 5);
  QTest::keyClick(list, Qt::Key_PageDown, Qt::ShiftModifier);
  const platform::ListRange paged = dialog->ListSelectedRange(kList);
  EXPECT_EQ(paged.first, 3);
  EXPECT_GT(paged.last, 6);
  QTest::keyClick(list, Qt::Key_Up);  // no Shift: one row again
  EXPECT_EQ(dialog->ListSelectedRange(kList).first,
            dialog->ListSelectedRange(kList).last);
  // Shift+click extends from the row the program selected.
  dialog->ListSelect(kList, 1);
  const QRect row3 = list->visualItemRect(list->item(3));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    row3.center());
  EXPECT_EQ(dialog->ListSelectedRange(kList), platform::ListRange({1, 3}));
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(dialog->ListSelectedRange(kList), platform::ListRange({0, 29}));
  // The program's range, the keys' row on its first row.
  procedure.commands.clear();
  dialog->ListSelectRange(kList, 10, 12);
  EXPECT_EQ(dialog->ListSelectedRange(kList), platform::ListRange({10, 12}));
  EXPECT_EQ(dialog->ListSelection(kList), 10);
  EXPECT_TRUE(procedure.commands.empty());  // never reported as the user's
  dialog->ListSelectRange(kList, 12, 40);
  EXPECT_EQ(dialog->ListSelectedRange(kList), platform::ListRange());
}

TEST_F(DialogHostTest, WheelChangesAComboBoxOnlyWithTheFocus) {
  auto wheel_down = [](QWidget* widget) {
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
  };
  for (int id : {kDropList, kEditCombo}) {
    SCOPED_TRACE(id);
    for (const char* item : {"one", "two", "three"}) dialog->ListAdd(id, item);
    dialog->ListSelect(id, 0);
    auto* combo = Widget<QComboBox>(id);
    Widget<QLineEdit>(kEdit)->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));

    wheel_down(combo);
    EXPECT_EQ(dialog->ListSelection(id), 0);
    EXPECT_FALSE(combo->hasFocus());

    combo->setFocus();
    wheel_down(combo);
    EXPECT_EQ(dialog->ListSelection(id), 1);
  }
}

TEST_F(DialogHostTest, UserActionsReachTheProcedure) {
  auto* edit = Widget<QLineEdit>(kEdit);
  edit->setFocus();
  QTest::keyClicks(edit, "14");
  ASSERT_EQ(procedure.commands.size(), 2u);
  EXPECT_EQ(procedure.commands[0], std::pair(kEdit, Notification::kChanged));

  // Moving on from the edit reports its lost focus.
  procedure.commands.clear();
  Widget<QComboBox>(kDropList)->setFocus();
  ASSERT_FALSE(procedure.commands.empty());
  EXPECT_EQ(procedure.commands[0], std::pair(kEdit, Notification::kLostFocus));

  // A check box has toggled itself by the time its click arrives.
  procedure.commands.clear();
  Widget<QCheckBox>(kCheck)->click();
  ASSERT_EQ(procedure.commands.size(), 1u);
  EXPECT_EQ(procedure.commands[0], std::pair(kCheck, Notification::kClicked));
  EXPECT_TRUE(procedure.checked_at_click);

  // Choosing in a drop-down list with the keyboard.
  dialog->ListAdd(kDropList, "Low 1");
  dialog->ListAdd(kDropList, "High");
  dialog->ListSelect(kDropList, 0);
  procedure.commands.clear();
  QTest::keyClick(Widget<QComboBox>(kDropList), Qt::Key_Down);
  ASSERT_EQ(procedure.commands.size(), 1u);
  EXPECT_EQ(procedure.commands[0],
            std::pair(kDropList, Notification::kSelectionChanged));
  EXPECT_EQ(dialog->ListSelection(kDropList), 1);

  // Typing into an editable combo box is a change of its text.
  procedure.commands.clear();
  auto* combo = Widget<QComboBox>(kEditCombo);
  combo->setFocus();
  QTest::keyClicks(combo->lineEdit(), "5");
  ASSERT_FALSE(procedure.commands.empty());
  EXPECT_EQ(procedure.commands.back(),
            std::pair(kEditCombo, Notification::kChanged));
  // The text is what was typed: "6" means 6 MHz, not the listed "600 KHz",
  // and Enter does not add it to the list.
  dialog->ListAdd(kEditCombo, "600 KHz");
  dialog->ListAdd(kEditCombo, "1 MHz");
  combo->lineEdit()->clear();
  QTest::keyClicks(combo->lineEdit(), "6");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog->GetText(kEditCombo), "6");
  EXPECT_EQ(dialog->ListCount(kEditCombo), 2);
  // The combo box and its edit share the focus: leaving is reported once.
  procedure.commands.clear();
  edit->setFocus();
  EXPECT_EQ(std::count(procedure.commands.begin(), procedure.commands.end(),
                       std::pair(kEditCombo, Notification::kLostFocus)),
            1);

  // Clicking and double-clicking list rows.
  for (int i = 0; i < 3; ++i)
    dialog->ListAdd(kList, "row " + std::to_string(i));
  auto* list = Widget<QListWidget>(kList);
  procedure.commands.clear();
  const QPoint row1 = list->visualItemRect(list->item(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row1);
  EXPECT_EQ(dialog->ListSelection(kList), 1);
  auto has = [&](int id, Notification what) {
    return std::find(procedure.commands.begin(), procedure.commands.end(),
                     std::pair(id, what)) != procedure.commands.end();
  };
  EXPECT_TRUE(has(kList, Notification::kSelectionChanged));
  EXPECT_TRUE(has(kList, Notification::kDoubleClicked));
}

TEST_F(DialogHostTest, FocusSelectsTheWholeEditText) {
  dialog->SetText(kEdit, "146.520");
  dialog->SetFocus(kEdit);
  EXPECT_TRUE(Widget<QLineEdit>(kEdit)->hasFocus());
  EXPECT_EQ(Widget<QLineEdit>(kEdit)->selectedText(), "146.520");
}

TEST_F(DialogHostTest, TimersTickByIdUntilStopped) {
  procedure.on_timer = [](platform::Dialog& d, int id) {
    if (id == 7) d.StopTimer(7);
  };
  ASSERT_TRUE(dialog->StartTimer(7, 10));
  ASSERT_TRUE(dialog->StartTimer(8, 10));
  QTRY_VERIFY(std::count(procedure.ticks.begin(), procedure.ticks.end(), 8) >=
              3);
  dialog->StopTimer(8);
  EXPECT_EQ(std::count(procedure.ticks.begin(), procedure.ticks.end(), 7), 1);
  const auto seen = procedure.ticks.size();
  QTest::qWait(50);
  EXPECT_EQ(procedure.ticks.size(), seen);
}

TEST_F(DialogHostTest, SerialNotificationsArriveQueued) {
  dialog->PostSerialNotification(platform::kSerialReceive);
  dialog->PostSerialNotification(platform::kSerialEvent);
  EXPECT_TRUE(procedure.serial.empty()) << "never inside the caller";
  QCoreApplication::processEvents();
  EXPECT_EQ(procedure.serial, (std::vector<int>{platform::kSerialReceive,
                                                platform::kSerialEvent}));
}

TEST_F(DialogHostTest, SerialNotificationsToAGoneDialogAreDropped) {
  dialog->PostSerialNotification(platform::kSerialReceive);
  ui.DestroyModelessDialog(dialog);
  dialog = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(procedure.serial.empty());
}

TEST_F(DialogHostTest, OwnerDrawnControlIsPaintedByTheProcedure) {
  auto* button = Widget<QPushButton>(kOwnerDrawn);
  const platform::Size size = dialog->ControlSize(kOwnerDrawn);
  EXPECT_EQ(size.width, button->width());
  EXPECT_EQ(size.height, button->height());
  // Laid out before OnInit, so the progress bar can be measured there.
  EXPECT_GE(procedure.init_size.width, 120);
  EXPECT_GE(procedure.init_size.height, 24);

  procedure.painted.clear();
  dialog->Repaint(kOwnerDrawn);
  QImage image = button->grab().toImage();
  EXPECT_FALSE(procedure.painted.empty());
  EXPECT_EQ(procedure.painted.front(), kOwnerDrawn);
  const int x = image.width() / 2, y = image.height() / 2;
  EXPECT_EQ(image.pixelColor(x, y), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(x, 0), QColor(0, 0, 0));
}

// --- modal runs ---

TEST(ModalDialogTest, EndValueOfEachWayOut) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> act;
    int expected_command;  // 0: none
    int expected_result;
  };
  const std::vector<Case> cases = {
      // Escape is the Cancel command even though the form has no button 2;
      // this procedure ends on it with 2.
      {"escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
       platform::kIdCancel, 2},
      // Enter presses the default button (OK, 1).
      {"enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
       platform::kIdOk, 1},
      {"click", [](QWidget* w) { w->findChild<QPushButton*>("c3")->click(); },
       kOther, 3},
      // The close button asks the procedure; the default ends with -1.
      {"close", [](QWidget* w) { w->close(); }, 0, platform::kDialogCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostUi ui;
    RecordingProcedure procedure;
    procedure.on_command = [](platform::Dialog& d, int id, Notification) {
      d.End(id);
      return true;
    };
    procedure.on_init = [&](platform::Dialog& d) {
      QWidget* window = static_cast<QtDialog&>(d).widget();
      QTimer::singleShot(0, window, [window, &c] { c.act(window); });
    };
    EXPECT_EQ(ui.RunModalDialog("DlgHostTest", nullptr, procedure),
              c.expected_result);
    if (c.expected_command != 0) {
      ASSERT_FALSE(procedure.commands.empty());
      EXPECT_EQ(procedure.commands.back().first, c.expected_command);
    } else {
      EXPECT_EQ(procedure.closes, 1);
    }
  }
}

// Without a SetFocus of the procedure's, the keyboard starts on the first
// field in Tab order with its text selected, so that typing replaces it;
// a procedure's own choice stands.
TEST(ModalDialogTest, OpensOnTheFirstFieldWithItsTextSelected) {
  for (const bool procedure_chooses : {false, true}) {
    SCOPED_TRACE(procedure_chooses);
    HostUi ui;
    RecordingProcedure procedure;
    QString focused;
    bool selected = false;
    procedure.on_init = [&](platform::Dialog& d) {
      d.SetText(kEdit, "146.520");
      if (procedure_chooses) d.SetFocus(kEditCombo);
      QWidget* window = static_cast<QtDialog&>(d).widget();
      QTimer::singleShot(0, window, [&, window] {
        QWidget* now = window->focusWidget();
        focused = now != nullptr ? now->objectName() : QString();
        auto* edit = qobject_cast<QLineEdit*>(now);
        selected = edit != nullptr && edit->selectedText() == edit->text();
        d.End(0);
      });
    };
    EXPECT_EQ(ui.RunModalDialog("DlgHostTest", nullptr, procedure), 0);
    if (procedure_chooses) {
      // The edit part of the combo box holds the keyboard for it.
      EXPECT_NE(focused, QStringLiteral("c101"));
    } else {
      EXPECT_EQ(focused, QStringLiteral("c101"));
      EXPECT_TRUE(selected);
    }
  }
}

TEST(ModalDialogTest, ProcedureDecidesOnClose) {
  // A procedure that ignores the close button keeps the dialog open.
  struct Stubborn : RecordingProcedure {
    void OnClose(platform::Dialog&) override { ++closes; }
  } procedure;
  procedure.on_init = [](platform::Dialog& d) {
    QWidget* window = static_cast<QtDialog&>(d).widget();
    QTimer::singleShot(0, window, [window, &d] {
      window->close();
      EXPECT_TRUE(window->isVisible());
      d.End(5);
    });
  };
  HostUi ui;
  EXPECT_EQ(ui.RunModalDialog("DlgHostTest", nullptr, procedure), 5);
  EXPECT_EQ(procedure.closes, 1);
}

TEST(ModalDialogTest, EndDuringInitNeverShowsAndMissingTemplateCancels) {
  HostUi ui;
  RecordingProcedure procedure;
  bool shown = false;
  procedure.on_init = [&](platform::Dialog& d) {
    shown = static_cast<QtDialog&>(d).widget()->isVisible();
    d.End(0);
  };
  EXPECT_EQ(ui.RunModalDialog("DlgHostTest", nullptr, procedure), 0);
  EXPECT_FALSE(shown);

  RecordingProcedure unused;
  EXPECT_EQ(ui.RunModalDialog("DlgNoSuchTemplate", nullptr, unused),
            platform::kDialogCancel);
  EXPECT_EQ(ui.CreateModelessDialog("DlgNoSuchTemplate", nullptr, unused),
            nullptr);
}

TEST(ModalDialogTest, NestedDialogOwnedByItsParentDialog) {
  HostUi ui;
  RecordingProcedure inner, outer;
  QWidget* inner_parent = nullptr;
  QWidget* outer_window = nullptr;
  int inner_result = 99;
  inner.on_init = [&](platform::Dialog& d) {
    inner_parent = static_cast<QtDialog&>(d).widget()->parentWidget();
    d.End(4);
  };
  outer.on_init = [&](platform::Dialog& d) {
    outer_window = static_cast<QtDialog&>(d).widget();
    inner_result = ui.RunModalDialog("DlgHostTest", &d, inner);
    d.End(0);
  };
  EXPECT_EQ(ui.RunModalDialog("DlgHostTest", nullptr, outer), 0);
  EXPECT_EQ(inner_result, 4);
  EXPECT_EQ(inner_parent, outer_window);
}

// The keyboard is never lost: when a message box is answered with a key,
// the dialog the user worked in is active again with the control it had,
// whether the box belonged to that dialog or to the window under it (as the
// merge's messages belong to the main window), and when that dialog closes,
// its owner is active with its control.
TEST(ModalDialogTest, KeyboardGoesBackToTheOwnerAfterABoxAndAfterADialog) {
  HostUi ui;
  RecordingProcedure inner, outer;
  QtDialog* outer_host = nullptr;
  QWidget* outer_root = nullptr;
  QWidget* inner_root = nullptr;
  std::vector<QWidget*> active_after_box;
  std::vector<QString> focus_after_box;
  QWidget* active_after_dialog = nullptr;
  QString focus_after_dialog;
  std::vector<platform::Answer> answers;
  // The focused control's name when it is a control of window, else "".
  auto focus_in = [](QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && window->isAncestorOf(focus) ? focus->objectName()
                                                           : QString();
  };
  auto focus_and_wait = [](QtDialog& d, int id) {
    QWidget* root = d.widget();
    EXPECT_TRUE(QTest::qWaitForWindowActive(root));
    d.SetFocus(id);
    QCoreApplication::processEvents();
  };
  // Answers the next message box with Enter, as the user does.
  auto answer_next_box_with_enter = [] {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isActiveWindow()) return;
      poll->stop();
      poll->deleteLater();
      QTest::keyClick(box, Qt::Key_Return);
    });
    poll->start();
  };
  inner.on_init = [&](platform::Dialog& d) {
    auto& host = static_cast<QtDialog&>(d);
    inner_root = host.widget();
    QTimer::singleShot(0, [&, &host = host] {
      focus_and_wait(host, 111);
      for (platform::Dialog* owner :
           {static_cast<platform::Dialog*>(&host),
            static_cast<platform::Dialog*>(outer_host)}) {
        answer_next_box_with_enter();
        answers.push_back(ui.ShowMessage(
            owner, "Warning: far too far", "FT-11 Memtrel",
            platform::Icon::kInformation, platform::Buttons::kOk));
        QTest::qWait(50);
        active_after_box.push_back(QApplication::activeWindow());
        focus_after_box.push_back(focus_in(inner_root));
      }
      host.End(1);
    });
  };
  outer.on_init = [&](platform::Dialog& d) {
    auto& host = static_cast<QtDialog&>(d);
    outer_host = &host;
    outer_root = host.widget();
    QTimer::singleShot(0, [&, &host = host] {
      focus_and_wait(host, kEdit);
      ui.RunModalDialog("DlgHostTest", &host, inner);
      QTest::qWait(50);
      active_after_dialog = QApplication::activeWindow();
      focus_after_dialog = focus_in(outer_root);
      host.End(0);
    });
  };
  EXPECT_EQ(ui.RunModalDialog("DlgHostTest", nullptr, outer), 0);
  ASSERT_NE(inner_root, nullptr);
  ASSERT_EQ(answers.size(), 2u);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "box of the dialog" : "box of the window under it");
    EXPECT_EQ(answers[i], platform::Answer::kOk);
    EXPECT_EQ(active_after_box[i], inner_root);
    EXPECT_EQ(focus_after_box[i], "c111");
  }
  EXPECT_EQ(active_after_dialog, outer_root);
  EXPECT_EQ(focus_after_dialog, "c101");
}

// The help window opens wholly inside the part of the screen panels leave
// free, however large its first size.
TEST(HelpWindowPlaceTest, OpensWhollyOnTheScreen) {
  ShowHelp(platform::HelpBook{}, platform::HelpCommand::kContents, 0);
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("memtrel_help_window")) window = w;
  }
  ASSERT_NE(window, nullptr);
  const QRect area = window->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window->frameGeometry()))
      << window->frameGeometry().x() << "," << window->frameGeometry().y()
      << " " << window->frameGeometry().width() << "x"
      << window->frameGeometry().height() << " in " << area.width() << "x"
      << area.height();
  ShowHelp(platform::HelpBook{}, platform::HelpCommand::kQuit, 0);
}

// Clicks a button the way the user does: through the window system, where a
// window blocked by a modal dialog takes no input.
void UserClick(QWidget* button) {
  QWidget* window = button->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    button->mapTo(window, button->rect().center()));
}

QWidget* HelpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("memtrel_help_window")) return w;
  }
  return nullptr;
}

// The Help button of a dialog opens the help window beside it. While the
// dialog waits for its answer, its owner takes no input, but the help window
// does: the user reads help there before answering the dialog.
TEST(ModalDialogTest, HelpOpenedFromADialogTakesTheUsersClicks) {
  HostUi ui;
  RecordingProcedure owner_procedure, procedure;
  platform::Dialog* owner =
      ui.CreateModelessDialog("DlgHostTest", nullptr, owner_procedure);
  ASSERT_NE(owner, nullptr);
  QWidget* owner_window = static_cast<QtDialog*>(owner)->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(owner_window));

  std::string topic_after_click;
  procedure.on_init = [&](platform::Dialog& d) {
    QWidget* window = static_cast<QtDialog&>(d).widget();
    QTimer::singleShot(0, window, [&, window] {
      UserClick(owner_window->findChild<QPushButton*>("c3"));
      ui.Show("zym11.hlp", platform::HelpCommand::kContext, 102);
      QWidget* help = HelpWindow();
      ASSERT_NE(help, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
      UserClick(help->findChild<QPushButton*>("help_contents"));
      topic_after_click = help->findChild<QTextBrowser*>("help_browser")
                              ->source()
                              .fileName()
                              .toStdString();
      UserClick(window->findChild<QPushButton*>("c3"));
    });
  };
  procedure.on_command = [](platform::Dialog& d, int id, Notification what) {
    if (what == Notification::kClicked) d.End(id);
    return true;
  };
  EXPECT_EQ(ui.RunModalDialog("DlgHostTest", owner, procedure), kOther);
  EXPECT_EQ(topic_after_click, "contents.html");
  // The owner's button took no click (its edit may report the lost focus).
  for (const auto& [id, what] : owner_procedure.commands) {
    EXPECT_NE(what, Notification::kClicked) << "control " << id;
  }

  ShowHelp(platform::HelpBook{}, platform::HelpCommand::kQuit, 0);
  ui.DestroyModelessDialog(owner);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace memtrel::qt

namespace memtrel::qt {
namespace {

// The send dialog's template name: a long name is shortened in the middle
// and the dialog keeps its size; the program still reads the whole text.
// F1 is the dialog's Help button.
TEST(DialogHostFormsTest, LongTemplateNameKeepsTheDialogSizeAndF1IsHelp) {
  QtUi ui;
  RecordingProcedure procedure;
  platform::Dialog* dialog =
      ui.CreateModelessDialog("DlgWriteFT11", nullptr, procedure);
  ASSERT_NE(dialog, nullptr);
  auto* host = static_cast<QtDialog*>(dialog);
  QWidget* root = host->widget();
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  const QSize size = root->size();
  auto* label = qobject_cast<QLabel*>(host->control(104));
  ASSERT_NE(label, nullptr);

  const std::string name =
      "my-radio-with-all-the-repeaters-of-the-county-and-the-next-one-"
      "as-of-december.rdf";
  dialog->SetText(104, name);
  dialog->SetToolTip(104, "/home/me/radios/" + name);
  QApplication::processEvents();
  EXPECT_EQ(root->size(), size);
  EXPECT_EQ(dialog->GetText(104), name);
  EXPECT_TRUE(label->text().startsWith("my-radio"));
  EXPECT_TRUE(label->text().endsWith("december.rdf"));
  EXPECT_LT(label->text().size(), static_cast<qsizetype>(name.size()));
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
            label->contentsRect().width());
  EXPECT_EQ(label->toolTip().toStdString(), "/home/me/radios/" + name);

  // A short name stands as it is.
  dialog->SetText(104, "t.rdf");
  EXPECT_EQ(label->text(), "t.rdf");

  QTest::keyClick(root, Qt::Key_F1);
  ASSERT_FALSE(procedure.commands.empty());
  EXPECT_EQ(procedure.commands.back(),
            std::make_pair(platform::kIdHelp, Notification::kClicked));
  ui.DestroyModelessDialog(dialog);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace memtrel::qt
