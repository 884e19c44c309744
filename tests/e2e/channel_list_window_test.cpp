// SPDX-License-Identifier: GPL-3.0-or-later
// The channel list and the channel editor on the real Qt host, offscreen: a
// script selects a row, presses Edit, types a new receive frequency into the
// editor, presses OK there and in the list, and checks the line on screen and
// the document the list committed; Ctrl+C and Ctrl+V in the list through
// the system clipboard; and a range of rows taken with Shift and the keys,
// moved, sorted through the Sort dialog and selected whole with Ctrl+A.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/radio_document.h"
#include "editing/channel_editor.h"
#include "editing/channel_list.h"
#include "editing/channel_list_dialog.h"
#include "editing/channel_sort_dialog.h"
#include "editing/csv_channels.h"
#include "platform/qt/qt_ui.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"

namespace memtrel::qt {
namespace {

constexpr int kDeadlineMs = 20000;
constexpr int kPollMs = 20;

QWidget* VisibleWindow(const QString& caption) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == caption) return widget;
  }
  return nullptr;
}

template <typename Widget>
Widget* Control(QWidget* dialog, int id) {
  return dialog == nullptr
             ? nullptr
             : dialog->findChild<Widget*>(QStringLiteral("c%1").arg(id));
}

// A click on the next turn of whichever event loop runs, so that a modal
// dialog it opens does not block the script's timer.
void PostClick(QPushButton* button) {
  QTimer::singleShot(0, button, [button] { button->click(); });
}

// Programs channel k through the editor's rules.
void Program(RadioDocument& doc, int k, const std::string& rx) {
  EditorValues values;
  values.receive = rx;
  values.tone_index = 0;
  ASSERT_FALSE(ApplyEditorValues(doc, k, values, {}).refused);
}

TEST(ChannelListWindowTest, EditFromTheListChangesTheLineAndTheDocument) {
  QtUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app(ui, profile, serial);
  BlankDocument(app.document, RadioModel::kFt11);
  Program(app.document, 1, "146.94");
  Program(app.document, 5, "146.52");
  const RadioDocument before = app.document;

  struct Step {
    const char* waits_for;
    std::function<bool()> poll;
  };
  QWidget* list_window = nullptr;
  QString line_before_ok;
  QStringList unexpected;
  const std::vector<Step> steps = {
      {"the list",
       [&] {
         list_window = VisibleWindow("Memory Channels");
         auto* list = Control<QListWidget>(list_window, kListChannels);
         if (list == nullptr || list->count() != GetChannelCount(before)) {
           return false;
         }
         list->setCurrentRow(4);  // channel 5
         PostClick(Control<QPushButton>(list_window, kListEdit));
         return true;
       }},
      {"the editor",
       [&] {
         QWidget* editor = VisibleWindow("Edit Memory Channel 5");
         auto* receive = Control<QLineEdit>(editor, 105);
         auto* ok = Control<QPushButton>(editor, 1);
         if (receive == nullptr || ok == nullptr) return false;
         if (receive->text() != "146.520") {
           unexpected << "editor opened with " + receive->text();
         }
         receive->setFocus();
         receive->selectAll();
         receive->setText("147.5");
         PostClick(ok);
         return true;
       }},
      {"the list again",
       [&] {
         if (VisibleWindow("Edit Memory Channel 5") != nullptr) return false;
         auto* list = Control<QListWidget>(list_window, kListChannels);
         if (QApplication::activeModalWidget() != list_window) return false;
         line_before_ok = list->item(4)->text();
         if (list->currentRow() != 4) unexpected << "row 5 lost its selection";
         PostClick(Control<QPushButton>(list_window, kListOk));
         return true;
       }},
  };

  std::size_t next = 0;
  QTimer poll;
  poll.setInterval(kPollMs);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // A message box would mean the edit was refused: note it and close it.
    if (auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      unexpected << box->text();
      box->close();
      return;
    }
    if (next < steps.size() && steps[next].poll()) ++next;
  });
  poll.start();
  bool timed_out = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    timed_out = true;
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  deadline.start(kDeadlineMs);

  const int result = ShowChannelList(app);
  poll.stop();
  deadline.stop();

  ASSERT_FALSE(timed_out) << "stuck waiting for "
                          << (next < steps.size() ? steps[next].waits_for
                                                  : "the end");
  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join("\n").toStdString();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(line_before_ok.toStdString(), "5\t147.500\t\t\t\t\t");
  // OK of the list committed the edit, and only the edit.
  EXPECT_TRUE(app.changed);
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(app.document, 5)), 147500);
  EXPECT_EQ(FormatChannelListLine(app.document, 5), "5\t147.500\t\t\t\t\t");
  for (int k = 1; k <= GetChannelCount(before); ++k) {
    if (k == 5) continue;
    EXPECT_EQ(FormatChannelListLine(app.document, k),
              FormatChannelListLine(before, k));
  }
}

// Ctrl+C and Ctrl+V pressed in the list go through the system clipboard:
// the copy is the export's header and row, offered as text and as CSV, and
// the paste places the channel, which OK commits.
TEST(ChannelListWindowTest, CtrlCAndCtrlVGoThroughTheSystemClipboard) {
  QtUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app(ui, profile, serial);
  BlankDocument(app.document, RadioModel::kFt11);
  Program(app.document, 5, "146.52");
  const RadioDocument before = app.document;
  QGuiApplication::clipboard()->clear();

  QStringList unexpected;
  QString copied;
  QString copied_csv;
  bool done = false;
  QTimer poll;
  poll.setInterval(kPollMs);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      unexpected << box->text();
      box->close();
      return;
    }
    QWidget* window = VisibleWindow("Memory Channels");
    auto* list = Control<QListWidget>(window, kListChannels);
    if (done || list == nullptr || list->count() == 0) return;
    done = true;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) unexpected << "not active";
    list->setFocus();
    list->setCurrentRow(4);  // channel 5
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    copied = QGuiApplication::clipboard()->text();
    if (data != nullptr) copied_csv = QString::fromUtf8(data->data("text/csv"));
    list->setCurrentRow(9);  // channel 10
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    PostClick(Control<QPushButton>(window, kListOk));
  });
  poll.start();
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    unexpected << "timed out";
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  deadline.start(kDeadlineMs);
  ShowChannelList(app);
  poll.stop();
  deadline.stop();

  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join("\n").toStdString();
  const std::string expected = WriteChannelsCsv(before, 5, 5);
  EXPECT_EQ(copied.toStdString(), expected);
  EXPECT_EQ(copied_csv.toStdString(), expected);
  EXPECT_EQ(expected.rfind(std::string(kCsvHeader) + "\n5,,146.520000,", 0),
            0u);
  EXPECT_TRUE(app.changed);
  EXPECT_EQ(FormatChannelListLine(app.document, 10), "10\t146.520\t\t\t\t\t");
}

// Shift+Down twice from channel 2 takes channels 2-4; Move Down carries them
// to 3-5 with the selection; Sort... on the selection by frequency,
// descending, turns them round; Ctrl+A selects every row.
TEST(ChannelListWindowTest, ARangeTakenWithShiftMovesAndSorts) {
  QtUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app(ui, profile, serial);
  BlankDocument(app.document, RadioModel::kFt11);
  for (int k = 1; k <= 6; ++k) {
    Program(app.document, k, std::to_string(146 + k) + ".0");
  }

  QStringList unexpected;
  QList<int> rows_after_move, rows_after_sort, rows_after_all;
  int stage = 0;
  QTimer poll;
  poll.setInterval(kPollMs);
  const auto rows = [](QListWidget* list) {
    QList<int> selected;
    for (QListWidgetItem* item : list->selectedItems()) {
      selected << list->row(item);
    }
    std::sort(selected.begin(), selected.end());
    return selected;
  };
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      unexpected << box->text();
      box->close();
      return;
    }
    QWidget* window = VisibleWindow("Memory Channels");
    auto* list = Control<QListWidget>(window, kListChannels);
    if (list == nullptr || list->count() == 0) return;
    if (stage == 0) {
      stage = 1;
      window->activateWindow();
      if (!QTest::qWaitForWindowActive(window)) unexpected << "not active";
      list->setFocus();
      list->setCurrentRow(1);  // channel 2
      QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
      QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
      Control<QPushButton>(window, kListMoveDown)->click();
      rows_after_move = rows(list);
      PostClick(Control<QPushButton>(window, kListSort));
      return;
    }
    QWidget* sort = VisibleWindow("Sort Channels");
    if (stage == 1 && sort != nullptr) {
      stage = 2;
      auto* selection = Control<QRadioButton>(sort, kSortSelection);
      if (selection == nullptr || !selection->isChecked() ||
          selection->text() != "&Selection (3-5)") {
        unexpected << "the selection is not offered";
      }
      Control<QRadioButton>(sort, kSortDescending)->click();
      PostClick(Control<QPushButton>(sort, platform::kIdOk));
      return;
    }
    if (stage == 2 && sort == nullptr &&
        QApplication::activeModalWidget() == window) {
      stage = 3;
      rows_after_sort = rows(list);
      list->setFocus();
      QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
      rows_after_all = rows(list);
      PostClick(Control<QPushButton>(window, kListOk));
    }
  });
  poll.start();
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    unexpected << "timed out at stage " + QString::number(stage);
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  deadline.start(kDeadlineMs);
  ShowChannelList(app);
  poll.stop();
  deadline.stop();

  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join("\n").toStdString();
  EXPECT_EQ(rows_after_move, QList<int>({2, 3, 4}));
  EXPECT_EQ(rows_after_sort, QList<int>({2, 3, 4}));
  EXPECT_EQ(rows_after_all.size(), GetChannelCount(app.document));
  // 148-150 moved down by one (151 up to channel 2), then turned round.
  const int expected_mhz[] = {147, 151, 150, 149, 148, 152};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(GetReceiveKhz(GetChannelRecord(app.document, k)),
              expected_mhz[k - 1] * 1000)
        << k;
  }
}

}  // namespace
}  // namespace memtrel::qt
