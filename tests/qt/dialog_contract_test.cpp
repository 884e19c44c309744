// SPDX-License-Identifier: GPL-3.0-or-later
// The same expectations on both dialog hosts: the scripted FakeDialog the
// behaviour tests run on, and the Qt host the program runs on. A procedure
// that passes on the fake must behave the same on screen, so every control
// operation the procedures use is checked here on both, on one small form.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_ui.h"
#include "tests/fakes/fake_ui.h"

namespace memtrel {
namespace qt {
// The test's own form, DlgHostTest, compiled in beside the program's.
std::span<const FormEntry> HostTestForms();
}  // namespace qt
namespace {

using platform::ControlKind;
using platform::Notification;

constexpr int kEdit = 101, kCheck = 102, kRadioA = 103, kRadioB = 104,
              kList = 105, kEditCombo = 106, kDropList = 107, kLabel = 108,
              kGroup = 109, kOwnerDrawn = 110, kUpperEdit = 111, kHeading = 112,
              kRadioC = 113, kRadioD = 114, kOther = 3;

// The form tests/qt/DlgHostTest.ui as a procedure would declare it.
constexpr platform::ControlSpec kHostTestControls[] = {
    {kEdit, ControlKind::kEdit, "", ""},
    {kCheck, ControlKind::kCheckBox, "&Check", ""},
    {kRadioA, ControlKind::kRadioButton, "Alpha", ""},
    {kRadioB, ControlKind::kRadioButton, "Beta", ""},
    {kList, ControlKind::kListBox, "", ""},
    {kEditCombo, ControlKind::kCombo, "", ""},
    {kDropList, ControlKind::kDropList, "", ""},
    {kLabel, ControlKind::kLabel, "Label", ""},
    {kGroup, ControlKind::kGroupBox, "Group", ""},
    {kOwnerDrawn, ControlKind::kOwnerDrawn, "", ""},
    {kUpperEdit, ControlKind::kUpperCaseEdit, "", ""},
    {kHeading, ControlKind::kLabel, "", ""},
    {kRadioC, ControlKind::kRadioButton, "Gamma", "c109"},
    {kRadioD, ControlKind::kRadioButton, "Delta", "c109"},
    {platform::kIdOk, ControlKind::kDefaultButton, "OK", ""},
    {kOther, ControlKind::kButton, "Other", ""},
};
constexpr platform::DialogSpec kHostTestDialog{"DlgHostTest",
                                               kHostTestControls};

class RecordingProcedure : public platform::DialogProcedure {
 public:
  bool OnCommand(platform::Dialog&, int id, Notification what) override {
    commands.emplace_back(id, what);
    return true;
  }
  std::vector<std::pair<int, Notification>> commands;
};

// The scripted host, in strict mode on the form's table.
class FakeHost {
 public:
  FakeHost() {
    ui_.Register(kHostTestDialog);
    dialog_ = static_cast<fakes::FakeDialog*>(
        ui_.CreateModelessDialog("DlgHostTest", nullptr, procedure));
  }
  platform::Dialog& dialog() { return *dialog_; }
  void Type(int id, std::string_view text) { dialog_->Type(id, text); }
  void Click(int id) { dialog_->Click(id); }
  void PressKey(platform::CommandKey key) { dialog_->PressKey(key); }
  bool HasFocus(int id) { return dialog_->focus() == id; }
  bool AnyControlFocused() { return dialog_->focus() != 0; }
  bool Redrawing(int id) { return dialog_->control(id).redraw; }
  // The recorded stops stand for the columns: column k after the k-th tab.
  int ColumnX(int id, int /*row*/, int column) {
    const std::vector<int>& stops = dialog_->control(id).tab_stops;
    return column == 0 ? 0 : stops.at(column - 1);
  }

  RecordingProcedure procedure;

 private:
  fakes::FakeUi ui_;
  fakes::FakeDialog* dialog_ = nullptr;
};

// The Qt host, shown offscreen; the user's part is played with real key and
// mouse events where Qt offers them.
class QtHost {
 public:
  QtHost() {
    ui_.forms().Add(qt::HostTestForms());
    dialog_ = static_cast<qt::QtDialog*>(
        ui_.CreateModelessDialog("DlgHostTest", nullptr, procedure));
    // Room for a few rows only, so that the list scrolls.
    Widget<QListWidget>(kList)->setFixedHeight(80);
    dialog_->widget()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_->widget()));
  }
  ~QtHost() {
    ui_.DestroyModelessDialog(dialog_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  platform::Dialog& dialog() { return *dialog_; }

  // Replaces the text by typing, as a user does after selecting it all.
  void Type(int id, std::string_view text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(dialog_->control(id));
    if (auto* combo = qobject_cast<QComboBox*>(dialog_->control(id))) {
      edit = combo->lineEdit();
    }
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // keyClicks knows ASCII only: a letter beyond it comes as the text of a
    // key press, as an input method sends it.
    for (QChar c :
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(edit, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
      }
    }
  }
  void Click(int id) { Widget<QAbstractButton>(id)->click(); }
  // Ctrl+C or Ctrl+V where the focus is.
  void PressKey(platform::CommandKey key) {
    QWidget* target = dialog_->widget()->focusWidget();
    if (target == nullptr) target = dialog_->widget();
    QTest::keyClick(target,
                    key == platform::CommandKey::kCopy ? Qt::Key_C : Qt::Key_V,
                    Qt::ControlModifier);
  }
  bool HasFocus(int id) { return dialog_->control(id)->hasFocus(); }
  bool AnyControlFocused() {
    QWidget* focused = dialog_->widget()->focusWidget();
    return focused != nullptr && focused != dialog_->widget();
  }
  bool Redrawing(int id) { return dialog_->control(id)->updatesEnabled(); }

  // Where the ink of column `column` starts in row `row` (the label has one
  // row), in pixels from the dialog's left edge, read from the screen.
  int ColumnX(int id, int row, int column) {
    QWidget* surface = dialog_->control(id);
    QRect rect = surface->rect();
    if (auto* list = qobject_cast<QListWidget*>(surface)) {
      surface = list->viewport();
      rect = list->visualItemRect(list->item(row));
    }
    const QImage image = surface->grab().toImage();
    rect = rect.intersected(image.rect());
    const int gap = 2 * dialog_->AverageCharWidth();
    const QColor background = image.pixelColor(rect.right() - 1, rect.top());
    int clusters = -1;
    int blank = gap;
    for (int x = rect.left(); x <= rect.right(); ++x) {
      bool ink = false;
      for (int y = rect.top(); y <= rect.bottom() && !ink; ++y) {
        const QColor pixel = image.pixelColor(x, y);
        ink = std::abs(pixel.lightness() - background.lightness()) > 80;
      }
      if (ink && blank >= gap && ++clusters == column) {
        return surface->mapTo(dialog_->widget(), QPoint(x, 0)).x();
      }
      blank = ink ? 0 : blank + 1;
    }
    ADD_FAILURE() << "no column " << column << " in control " << id;
    return -1;
  }

  RecordingProcedure procedure;

 private:
  template <typename T>
  T* Widget(int id) {
    return qobject_cast<T*>(dialog_->control(id));
  }

  qt::QtUi ui_;
  qt::QtDialog* dialog_ = nullptr;
};

template <typename Host>
class DialogContractTest : public testing::Test {
 protected:
  Host host;
  platform::Dialog& dialog = host.dialog();
};

using Hosts = testing::Types<FakeHost, QtHost>;
TYPED_TEST_SUITE(DialogContractTest, Hosts);

// Copy and paste keys reach the procedure as the commands it named, except
// in an edit with the focus, which copies and pastes its own text.
TYPED_TEST(DialogContractTest, CommandKeysSendTheirCommands) {
  platform::Dialog& d = this->dialog;
  auto& commands = this->host.procedure.commands;
  d.SetFocus(kList);
  commands.clear();  // the edit's lost focus on Qt
  this->host.PressKey(platform::CommandKey::kCopy);
  EXPECT_TRUE(commands.empty());
  d.AddCommandKey(platform::CommandKey::kCopy, kOther);
  d.AddCommandKey(platform::CommandKey::kPaste, 200);
  this->host.PressKey(platform::CommandKey::kCopy);
  this->host.PressKey(platform::CommandKey::kPaste);
  const std::vector<std::pair<int, Notification>> expected = {
      {kOther, Notification::kClicked}, {200, Notification::kClicked}};
  EXPECT_EQ(commands, expected);
  commands.clear();
  d.SetFocus(kEdit);
  this->host.PressKey(platform::CommandKey::kCopy);
  this->host.PressKey(platform::CommandKey::kPaste);
  EXPECT_TRUE(commands.empty());
}

// A row's spoken words belong to its item: they move with it when a row is
// inserted above, and go with it when it is deleted.
TYPED_TEST(DialogContractTest, ListItemsKeepTheirSpokenWords) {
  platform::Dialog& d = this->dialog;
  d.ListAdd(kList, "1\t145.000");
  d.ListAdd(kList, "2");
  d.ListSetItemSpokenText(kList, 0, "Channel 1: 145.000 MHz");
  d.ListSetItemSpokenText(kList, 1, "Channel 2: empty");
  d.ListSetItemSpokenText(kList, 5, "no such row");  // nothing happens
  EXPECT_EQ(d.ListItemText(kList, 0), "1\t145.000");
  EXPECT_EQ(d.ListItemSpokenText(kList, 0), "Channel 1: 145.000 MHz");
  d.ListInsert(kList, 0, "0");
  EXPECT_EQ(d.ListItemSpokenText(kList, 0), "");
  EXPECT_EQ(d.ListItemSpokenText(kList, 2), "Channel 2: empty");
  d.ListDelete(kList, 1);
  EXPECT_EQ(d.ListItemSpokenText(kList, 1), "Channel 2: empty");
  d.ListSetItemSpokenText(kList, 1, "");
  EXPECT_EQ(d.ListItemSpokenText(kList, 1), "");
  EXPECT_EQ(d.ListItemSpokenText(kList, 7), "");
  d.ListClear(kList);
  d.ListAdd(kList, "new");
  EXPECT_EQ(d.ListItemSpokenText(kList, 0), "");
}

TYPED_TEST(DialogContractTest, ListsAddInsertAndDeleteAsAListBoxDoes) {
  platform::Dialog& d = this->dialog;
  for (int id : {kList, kDropList, kEditCombo}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(d.ListAdd(id, "one"), 0);
    EXPECT_EQ(d.ListAdd(id, "three"), 1);
    EXPECT_EQ(d.ListInsert(id, 1, "two"), 1);
    EXPECT_EQ(d.ListInsert(id, -1, "four"), 3);
    EXPECT_EQ(d.ListInsert(id, 99, "five"), 4);  // past the end: appended
    EXPECT_EQ(d.ListCount(id), 5);
    EXPECT_EQ(d.ListItemText(id, 3), "four");
    EXPECT_EQ(d.ListItemText(id, 5), "");
    EXPECT_EQ(d.ListItemText(id, -1), "");
    // Filling a list selects nothing.
    EXPECT_EQ(d.ListSelection(id), -1);

    d.ListSelect(id, 2);
    ASSERT_EQ(d.ListSelection(id), 2);
    // Inserting never selects; the selected item keeps its selection.
    EXPECT_EQ(d.ListInsert(id, 0, "zero"), 0);
    EXPECT_EQ(d.ListSelection(id), 3);
    EXPECT_EQ(d.ListItemText(id, 3), "three");
    // Deleting a row above the selection moves it up with its item.
    d.ListDelete(id, 0);
    EXPECT_EQ(d.ListSelection(id), 2);
    // Deleting the selected row leaves no selection: no neighbour takes it.
    d.ListDelete(id, 2);
    EXPECT_EQ(d.ListSelection(id), -1);
    EXPECT_EQ(d.ListCount(id), 4);
    EXPECT_EQ(d.ListItemText(id, 2), "four");
    d.ListDelete(id, 9);  // no such row: nothing happens
    EXPECT_EQ(d.ListCount(id), 4);

    d.ListSelect(id, 7);  // out of range: no selection
    EXPECT_EQ(d.ListSelection(id), -1);
    d.ListSelect(id, 1);
    d.ListClear(id);
    EXPECT_EQ(d.ListCount(id), 0);
    EXPECT_EQ(d.ListSelection(id), -1);
  }
  // The program's own changes are never reported as the user's.
  EXPECT_TRUE(this->host.procedure.commands.empty());
}

TYPED_TEST(DialogContractTest, ComboBoxesShowTheSelectedItem) {
  platform::Dialog& d = this->dialog;
  for (int id : {kDropList, kEditCombo}) {
    SCOPED_TRACE(id);
    for (const char* item : {"Low 1", "Low 2", "High"}) d.ListAdd(id, item);
    d.ListSelect(id, 2);
    EXPECT_EQ(d.GetText(id), "High");
    d.ListSelect(id, -1);
    EXPECT_EQ(d.ListSelection(id), -1);
    EXPECT_EQ(d.GetText(id), "");
  }
  // A drop-down list's text is always one of its items: setting a text
  // selects the item of that text, without regard to case, or none.
  d.SetText(kDropList, "low 2");
  EXPECT_EQ(d.ListSelection(kDropList), 1);
  EXPECT_EQ(d.GetText(kDropList), "Low 2");
  d.SetText(kDropList, "Medium");
  EXPECT_EQ(d.ListSelection(kDropList), -1);
  EXPECT_EQ(d.GetText(kDropList), "");

  // Deleting the selected item of a drop-down list empties its text; the
  // edit part of a combo box keeps what it shows.
  d.ListSelect(kDropList, 0);
  d.ListDelete(kDropList, 0);
  EXPECT_EQ(d.ListSelection(kDropList), -1);
  EXPECT_EQ(d.GetText(kDropList), "");
  d.ListSelect(kEditCombo, 0);
  d.ListDelete(kEditCombo, 0);
  EXPECT_EQ(d.ListSelection(kEditCombo), -1);
  EXPECT_EQ(d.GetText(kEditCombo), "Low 1");
  // A combo box's text need not be an item.
  d.SetText(kEditCombo, "6");
  EXPECT_EQ(d.GetText(kEditCombo), "6");
  EXPECT_EQ(d.ListSelection(kEditCombo), -1);
  EXPECT_TRUE(this->host.procedure.commands.empty());
}

TYPED_TEST(DialogContractTest, TopRowAndRedraw) {
  platform::Dialog& d = this->dialog;
  d.SetRedraw(kList, false);
  EXPECT_FALSE(this->host.Redrawing(kList));
  for (int i = 0; i < 150; ++i) d.ListAdd(kList, "row " + std::to_string(i));
  d.SetRedraw(kList, true);
  EXPECT_TRUE(this->host.Redrawing(kList));
  EXPECT_EQ(d.ListCount(kList), 150);
  QCoreApplication::processEvents();

  EXPECT_EQ(d.ListTopIndex(kList), 0);
  d.ListSetTopIndex(kList, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.ListTopIndex(kList), 20);
  d.ListSetTopIndex(kList, 150);  // no such row: the list stays
  QCoreApplication::processEvents();
  EXPECT_EQ(d.ListTopIndex(kList), 20);
  d.ListClear(kList);
  EXPECT_EQ(d.ListTopIndex(kList), 0);
}

// Column 2 of the channel list starts at the same place in every row, and
// a heading label with the same stops at the list's left edge heads it.
TYPED_TEST(DialogContractTest, TabStopsLineColumnsUp) {
  platform::Dialog& d = this->dialog;
  const std::vector<int> stops = {100, 160};
  d.SetTabStops(kList, stops);
  d.SetTabStops(kHeading, stops);
  // Each column starts with the same letter in every row and the heading,
  // so that the ink starts at the same offset from each column's origin.
  d.ListAdd(kList, "i\tM\tT");
  d.ListAdd(kList, "WWWWWW\tM\tT");
  d.SetText(kHeading, "Ch\tMode\tTone");
  QCoreApplication::processEvents();

  auto& host = this->host;
  const int name = host.ColumnX(kList, 0, 1);
  EXPECT_EQ(host.ColumnX(kList, 1, 1), name);
  EXPECT_GT(name, host.ColumnX(kList, 1, 0));
  EXPECT_EQ(host.ColumnX(kList, 1, 2), host.ColumnX(kList, 0, 2));
  EXPECT_GT(host.ColumnX(kList, 0, 2), name);
  EXPECT_EQ(host.ColumnX(kHeading, 0, 1), name);
  EXPECT_EQ(host.ColumnX(kHeading, 0, 2), host.ColumnX(kList, 0, 2));
  // Texts are UTF-8.
  d.ListAdd(kList,
            "\xC2\xB1"
            "600\tM");
  EXPECT_EQ(d.ListItemText(kList, 2),
            "\xC2\xB1"
            "600\tM");
}

TYPED_TEST(DialogContractTest, ChecksAndRadioGroups) {
  platform::Dialog& d = this->dialog;
  d.SetChecked(kCheck, true);
  EXPECT_TRUE(d.IsChecked(kCheck));
  d.SetChecked(kCheck, false);
  EXPECT_FALSE(d.IsChecked(kCheck));

  // Radio buttons of one group exclude each other; groups are independent.
  d.SetChecked(kRadioA, true);
  d.SetChecked(kRadioC, true);
  d.SetChecked(kRadioB, true);
  EXPECT_FALSE(d.IsChecked(kRadioA));
  EXPECT_TRUE(d.IsChecked(kRadioB));
  EXPECT_TRUE(d.IsChecked(kRadioC));
  // The program may clear a checked radio button.
  d.SetChecked(kRadioB, false);
  EXPECT_FALSE(d.IsChecked(kRadioA));
  EXPECT_FALSE(d.IsChecked(kRadioB));
  EXPECT_TRUE(this->host.procedure.commands.empty());

  // The user's click checks a radio button (never clears it) and toggles a
  // check box, before the procedure hears of it.
  auto& host = this->host;
  host.Click(kRadioD);
  host.Click(kRadioD);
  EXPECT_TRUE(d.IsChecked(kRadioD));
  EXPECT_FALSE(d.IsChecked(kRadioC));
  host.Click(kCheck);
  EXPECT_TRUE(d.IsChecked(kCheck));
  host.Click(kCheck);
  EXPECT_FALSE(d.IsChecked(kCheck));
  EXPECT_EQ(host.procedure.commands, (std::vector<std::pair<int, Notification>>{
                                         {kRadioD, Notification::kClicked},
                                         {kRadioD, Notification::kClicked},
                                         {kCheck, Notification::kClicked},
                                         {kCheck, Notification::kClicked}}));
}

TYPED_TEST(DialogContractTest, EnableAndFocus) {
  platform::Dialog& d = this->dialog;
  EXPECT_TRUE(d.IsEnabled(kEdit));
  d.Enable(kEdit, false);
  EXPECT_FALSE(d.IsEnabled(kEdit));
  d.Enable(kEdit, true);
  EXPECT_TRUE(d.IsEnabled(kEdit));
  d.SetFocus(kUpperEdit);
  EXPECT_TRUE(this->host.HasFocus(kUpperEdit));
  d.SetFocus(kList);
  EXPECT_TRUE(this->host.HasFocus(kList));
  EXPECT_FALSE(this->host.HasFocus(kUpperEdit));

  // Disabling the focused control leaves the focus with the dialog, not
  // with the next control, where a key meant for the disabled one would
  // press it; disabling another control leaves the focus where it is.
  d.SetFocus(kOther);
  d.Enable(kCheck, false);
  EXPECT_TRUE(this->host.HasFocus(kOther));
  d.Enable(kOther, false);
  EXPECT_FALSE(this->host.HasFocus(kOther));
  EXPECT_FALSE(this->host.AnyControlFocused());
}

TYPED_TEST(DialogContractTest, TextLimitsCountCharacters) {
  platform::Dialog& d = this->dialog;
  auto& host = this->host;
  for (int id : {kEdit, kEditCombo}) {
    SCOPED_TRACE(id);
    d.SetTextLimit(id, 5);
    d.SetText(id, "146.5200");
    EXPECT_EQ(d.GetText(id), "146.5");
    // Five characters, ten bytes of UTF-8.
    d.SetText(id, "\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1");
    EXPECT_EQ(d.GetText(id), "\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1\xC2\xB1");
    host.Type(id, "W1AW/PORTABLE");
    EXPECT_EQ(d.GetText(id), "W1AW/");
    // A lower limit cuts the text there.
    d.SetTextLimit(id, 3);
    EXPECT_EQ(d.GetText(id), "W1A");
    // 0 lifts the limit.
    d.SetTextLimit(id, 0);
    d.SetText(id, "146.52000");
    EXPECT_EQ(d.GetText(id), "146.52000");
  }
}

TYPED_TEST(DialogContractTest, UpperCaseEditCapitalisesWhatIsTyped) {
  platform::Dialog& d = this->dialog;
  auto& host = this->host;
  host.Type(kUpperEdit, "w1aw-2");
  EXPECT_EQ(d.GetText(kUpperEdit), "W1AW-2");
  ASSERT_FALSE(host.procedure.commands.empty());
  EXPECT_EQ(host.procedure.commands.back(),
            std::pair(kUpperEdit, Notification::kChanged));
  // The limit applies to the capitals as to any text.
  d.SetTextLimit(kUpperEdit, 4);
  host.Type(kUpperEdit, "abcdef");
  EXPECT_EQ(d.GetText(kUpperEdit), "ABCD");
  // The program's own text is shown as it is set; a plain edit keeps case.
  d.SetText(kUpperEdit, "Ab");
  EXPECT_EQ(d.GetText(kUpperEdit), "Ab");
  host.Type(kEdit, "w1aw");
  EXPECT_EQ(d.GetText(kEdit), "w1aw");
}

// An edit whose text goes into a radio data file takes Windows-1252 only: a
// character it cannot hold is refused as it is typed, the rest is kept.
TYPED_TEST(DialogContractTest, Windows1252EditRefusesWhatItCannotHold) {
  platform::Dialog& d = this->dialog;
  auto& host = this->host;
  d.SetTextLimit(kEdit, 6);
  d.SetWindows1252Only(kEdit);
  host.Type(kEdit,
            "\xC3\xA9\xE2\x82\xAC\xCE\xB1"
            "b\xE6\x9D\xB1");  // é€αb東
  EXPECT_EQ(d.GetText(kEdit),
            "\xC3\xA9\xE2\x82\xAC"
            "b");
  // A new limit keeps the rule, and the rule keeps the limit.
  d.SetTextLimit(kEdit, 3);
  host.Type(kEdit, "\xCE\xB1wxyz");
  EXPECT_EQ(d.GetText(kEdit), "wxy");
  // An upper-case edit makes no capital Windows-1252 lacks: "µ" stays.
  d.SetWindows1252Only(kUpperEdit);
  host.Type(kUpperEdit, "\xC2\xB5\xC3\xA9");
  EXPECT_EQ(d.GetText(kUpperEdit), "\xC2\xB5\xC3\x89");
}

TYPED_TEST(DialogContractTest, TextsOfLabelsButtonsAndGroups) {
  platform::Dialog& d = this->dialog;
  EXPECT_EQ(d.GetText(kLabel), "Label");
  for (int id : {kEdit, kEditCombo, kLabel, kCheck, kGroup, kOther}) {
    SCOPED_TRACE(id);
    d.SetText(id, "600 KHz \xC2\xB1");
    EXPECT_EQ(d.GetText(id), "600 KHz \xC2\xB1");
  }
  // Blanks and markup are kept as they are.
  d.SetText(kGroup, " Toggles ");
  EXPECT_EQ(d.GetText(kGroup), " Toggles ");
  d.SetText(kLabel, "<b>5</b>");
  EXPECT_EQ(d.GetText(kLabel), "<b>5</b>");
  d.SetCaption("Edit Memory");
  EXPECT_EQ(d.GetCaption(), "Edit Memory");
  EXPECT_TRUE(this->host.procedure.commands.empty());
}

// Past the stops given, columns go on at the last interval; a list without
// stops has one every 32 dialog units, as a list box does.
TEST(QtTabStopsTest, StopsRepeatPastTheLastOne) {
  QtHost host;
  platform::Dialog& d = host.dialog();
  const int average = static_cast<qt::QtDialog&>(d).AverageCharWidth();
  auto pixels = [average](int units) { return (units * average + 2) / 4; };

  d.ListAdd(kList, "M\tM\tM");
  QCoreApplication::processEvents();
  EXPECT_EQ(host.ColumnX(kList, 0, 2) - host.ColumnX(kList, 0, 1), pixels(32));

  d.SetTabStops(kList, {40});
  QCoreApplication::processEvents();
  EXPECT_EQ(host.ColumnX(kList, 0, 2) - host.ColumnX(kList, 0, 1), pixels(40));

  d.SetTabStops(kList, {20, 50});
  d.ListAdd(kList, "M\tM\tM\tM");
  QCoreApplication::processEvents();
  EXPECT_EQ(host.ColumnX(kList, 1, 2) - host.ColumnX(kList, 1, 1),
            pixels(50) - pixels(20));
  EXPECT_EQ(host.ColumnX(kList, 1, 3) - host.ColumnX(kList, 1, 2),
            pixels(50) - pixels(20));
}

// The strict fake refuses ids the form does not have and operations that do
// not fit the control's kind, so a mistyped id fails the test that makes it.
TEST(StrictFakeDialogTest, MistypedIdsAndWrongKindsFail) {
  fakes::FakeUi ui;
  ui.Register(kHostTestDialog);
  RecordingProcedure procedure;
  auto* d = static_cast<fakes::FakeDialog*>(
      ui.CreateModelessDialog("DlgHostTest", nullptr, procedure));
  EXPECT_NONFATAL_FAILURE(d->SetText(150, "x"),
                          "DlgHostTest: SetText on control 150");
  EXPECT_NONFATAL_FAILURE(d->ListAdd(kEdit, "x"),
                          "ListInsert on control 101 (edit)");
  EXPECT_NONFATAL_FAILURE(d->SetChecked(kList, true),
                          "SetChecked on control 105 (list box)");
  EXPECT_NONFATAL_FAILURE(d->ListSetTopIndex(kDropList, 0),
                          "on control 107 (drop-down list)");
  EXPECT_NONFATAL_FAILURE(d->SetTextLimit(kLabel, 3), "control 108");
  EXPECT_NONFATAL_FAILURE(d->Type(kCheck, "x"), "control 102");
  EXPECT_NONFATAL_FAILURE(d->Click(kList), "control 105");

  // What fits passes quietly, and a template without a table is not checked.
  d->SetTabStops(kHeading, {40});
  d->SetTabStops(kList, {40});
  d->Enable(kOwnerDrawn, false);
  d->Repaint(kOwnerDrawn);
  platform::Dialog* loose =
      ui.CreateModelessDialog("DlgUnlisted", nullptr, procedure);
  loose->ListAdd(kEdit, "x");
  loose->SetChecked(999, true);
}

}  // namespace
}  // namespace memtrel
