// SPDX-License-Identifier: GPL-3.0-or-later
// Builds every dialog template from the compiled-in forms, as the dialog
// host does, and checks the controls the dialog procedures address by id:
// that each exists once, has the kind the procedure expects, the exact text,
// sits in the right group box, and that the texts fit their controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/channel_editor_dialog.h"
#include "editing/channel_list_dialog.h"
#include "editing/channel_sort_dialog.h"
#include "editing/merge_dialog.h"
#include "editing/repeaters_dialog.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/tx_messages.h"
#include "platform/controls.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/form_registry.h"
#include "shell/diagnostics.h"
#include "shell/main_window.h"
#include "shell/panel.h"
#include "shell/print.h"
#include "transfer/dialog_controls.h"

namespace memtrel {
namespace {

std::unique_ptr<QWidget> LoadTemplate(const QString& name) {
  const std::string template_name = name.toStdString();
  std::unique_ptr<QWidget> widget(qt::FormRegistry().Build(template_name));
  EXPECT_TRUE(widget) << "no template " << template_name;
  return widget;
}

using platform::ControlKind;
using platform::ControlSpec;
using platform::DialogSpec;

// Every dialog's control table. A new dialog is checked by adding its table.
const DialogSpec kDialogSpecs[] = {
    kDlgMainDialog,     kDlgAboutDialog,     kDlgProcSetupPortDialog,
    kDlgReadFT11Dialog, kDlgWriteFT11Dialog, kDlgWriteFT11DoneDialog,
    kEditMemoryDialog,  kEditVfoDialog,      kListMemoryDialog,
    kMergeMemDialog,    kPageCodesDialog,    kTxMessagesDialog,
    kPageOptionsDialog, kAutoDialDialog,     kPrintingDialog,
    kDebugEditDialog,   kDlgFindCableDialog, kRepeatersDialog,
    kSortChannelsDialog,
};

struct ControlCase {
  std::string_view dialog;
  ControlSpec control;
};

std::vector<ControlCase> AllControls() {
  std::vector<ControlCase> cases;
  for (const DialogSpec& dialog : kDialogSpecs) {
    for (const ControlSpec& control : dialog.controls) {
      cases.push_back({dialog.template_name, control});
    }
  }
  return cases;
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A control's text as the user reads it: the '&' that marks the Alt+letter
// mnemonic is not part of it ("&&" shows one '&').
QString Shown(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Each control a procedure addresses exists once, with its kind, its text
// and its group.
void CheckControl(const ControlCase& c) {
  auto dialog = LoadTemplate(ToQString(c.dialog));
  ASSERT_TRUE(dialog);
  const QString name = QStringLiteral("c%1").arg(c.control.id);
  const QString text = Shown(ToQString(c.control.text));
  // The dialog host finds controls by name: a second control of that name
  // would take the procedure's commands away from the first.
  ASSERT_EQ(dialog->findChildren<QWidget*>(name).size(), 1);
  QWidget* control = dialog->findChild<QWidget*>(name);

  switch (c.control.kind) {
    case ControlKind::kLabel: {
      auto* label = qobject_cast<QLabel*>(control);
      ASSERT_TRUE(label);
      EXPECT_EQ(Shown(label->text()), text);
      break;
    }
    case ControlKind::kButton:
    case ControlKind::kDefaultButton: {
      auto* button = qobject_cast<QPushButton*>(control);
      ASSERT_TRUE(button);
      EXPECT_EQ(Shown(button->text()), text);
      EXPECT_EQ(button->isDefault(),
                c.control.kind == ControlKind::kDefaultButton);
      EXPECT_FALSE(button->property("ownerDraw").toBool());
      EXPECT_TRUE(button->isEnabled());
      break;
    }
    case ControlKind::kCheckBox: {
      auto* box = qobject_cast<QCheckBox*>(control);
      ASSERT_TRUE(box);
      EXPECT_EQ(Shown(box->text()), text);
      EXPECT_FALSE(box->isTristate());
      break;
    }
    case ControlKind::kRadioButton: {
      auto* button = qobject_cast<QRadioButton*>(control);
      ASSERT_TRUE(button);
      EXPECT_EQ(Shown(button->text()), text);
      EXPECT_TRUE(button->autoExclusive());
      break;
    }
    case ControlKind::kEdit:
    case ControlKind::kUpperCaseEdit: {
      auto* edit = qobject_cast<QLineEdit*>(control);
      ASSERT_TRUE(edit);
      EXPECT_EQ(edit->text(), text);
      EXPECT_FALSE(edit->isReadOnly());
      // The dialog host turns typed letters into capitals by this property.
      EXPECT_EQ(edit->property("upperCase").toBool(),
                c.control.kind == ControlKind::kUpperCaseEdit);
      break;
    }
    case ControlKind::kListBox: {
      auto* list = qobject_cast<QListWidget*>(control);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->count(), 0);
      // The channel list takes a range of rows, as one block (Shift and
      // Ctrl+A); every other list box one row.
      const bool takes_range = c.dialog == kListMemoryTemplate &&
                               c.control.id == kListChannels;
      EXPECT_EQ(list->selectionMode(),
                takes_range ? QAbstractItemView::ContiguousSelection
                            : QAbstractItemView::SingleSelection);
      break;
    }
    case ControlKind::kDropList:
    case ControlKind::kCombo: {
      auto* combo = qobject_cast<QComboBox*>(control);
      ASSERT_TRUE(combo);
      EXPECT_EQ(combo->isEditable(), c.control.kind == ControlKind::kCombo);
      // The procedures fill the lists when the dialog opens; items in the
      // template would show up twice.
      EXPECT_EQ(combo->count(), 0);
      break;
    }
    case ControlKind::kGroupBox: {
      auto* group = qobject_cast<QGroupBox*>(control);
      ASSERT_TRUE(group);
      EXPECT_EQ(Shown(group->title()), text);
      EXPECT_FALSE(group->isCheckable());
      break;
    }
    case ControlKind::kOwnerDrawn: {
      // The owner-drawn controls are the transfer dialogs' progress bars.
      auto* button = qobject_cast<QPushButton*>(control);
      ASSERT_TRUE(button);
      EXPECT_TRUE(button->property("ownerDraw").toBool());
      EXPECT_FALSE(button->isEnabled());
      EXPECT_FALSE(button->isDefault());
      EXPECT_TRUE(button->text().isEmpty());
      EXPECT_GE(button->minimumWidth(), 200);
      EXPECT_GE(button->minimumHeight(), 16);
      break;
    }
  }

  QGroupBox* enclosing = nullptr;
  for (QWidget* w = control->parentWidget(); w && w != dialog.get();
       w = w->parentWidget()) {
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
      enclosing = group;
      break;
    }
  }
  if (!c.control.group.empty()) {
    ASSERT_TRUE(enclosing) << "expected inside " << c.control.group;
    EXPECT_EQ(enclosing->objectName(), ToQString(c.control.group));
  } else {
    EXPECT_FALSE(enclosing)
        << "inside " << enclosing->objectName().toStdString();
  }
}

struct DialogCase {
  const char* name;
  bool is_dialog;  // a QDialog, or a plain widget (the main panel)
  const char* caption;
};

const DialogCase kDialogs[] = {
    {"DlgMain", false, ""},
    {"DlgAbout", true, "About Yaesu FT-11R Memtrel"},
    {"DlgProcSetupPort", true, "Setup Port"},
    {"DlgFindCable", true, "Find Cable"},
    {"DlgReadFT11", true, "Get Data from Radio"},
    {"DlgWriteFT11", true, "Send Data to Radio"},
    {"DlgWriteFT11Done", true, "Send Data Completed"},
    {"DlgEditMemory", true, "Edit Memory"},
    {"DlgEditVfo", true, "Edit VFO"},
    {"DlgListMemory", true, "Memory Channels"},
    {"DlgMergeMem", true, "Merge Memories"},
    {"DlgRepeaters", true, "Repeaters Near"},
    {"DlgPageCodes", true, "DTMF Page Codes"},
    {"DlgTxMsg", true, "Transmit Message Memories"},
    {"DlgPageOptions", true, "Paging Options"},
    {"DlgAutoDial", true, "Auto Dial Memories"},
    {"DlgPrinting", true, "Printing"},
    {"DlgDebugEdit", true, "Debug"},
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

void CheckClassAndCaption(const DialogCase& c) {
  auto widget = LoadTemplate(QString::fromLatin1(c.name));
  ASSERT_TRUE(widget);
  EXPECT_EQ(qobject_cast<QDialog*>(widget.get()) != nullptr, c.is_dialog);
  EXPECT_EQ(widget->windowTitle(), QString::fromUtf8(c.caption));
  EXPECT_TRUE(widget->layout()) << "controls must be placed by layouts";
}

// Every text must be readable in full once the dialog has taken its own size:
// no label, button or group box title may be cut off.
void CheckEveryTextFits(const DialogCase& c) {
  auto widget = LoadTemplate(QString::fromLatin1(c.name));
  ASSERT_TRUE(widget);
  widget->adjustSize();
  widget->show();
  QApplication::processEvents();

  for (QLabel* label : widget->findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    if (label->wordWrap()) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    } else {
      EXPECT_GE(label->width(), label->sizeHint().width());
    }
  }
  for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GE(button->height(), button->minimumSizeHint().height());
  }
  for (QGroupBox* group : widget->findChildren<QGroupBox*>()) {
    SCOPED_TRACE(group->objectName().toStdString());
    EXPECT_GE(group->width(), group->minimumSizeHint().width());
  }
}

// The Alt+letter of a text ("&Receive" gives R), or nothing.
std::optional<QChar> MnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
    ++i;
  }
  return std::nullopt;
}

// The letters the main window's menu bar takes with Alt: the panel inside it
// must leave them to the menus.
QString MenuBarLetters(const QString& dialog) {
  return dialog == QLatin1String("DlgMain") ? QStringLiteral("FERMPAH")
                                            : QString();
}

// Each text the user reads beside a control carries its own Alt+letter, and
// no letter leads to two places. The panel's many check boxes outnumber the
// letters left beside the menu bar's: the few named here go without.
void CheckMnemonics(const DialogCase& c) {
  const QString name = QString::fromLatin1(c.name);
  auto widget = LoadTemplate(name);
  ASSERT_TRUE(widget);
  const QStringList without = {// OK and Cancel answer to Enter and Escape.
                               QStringLiteral("OK"), QStringLiteral("Cancel"),
                               // DlgMain: no letter of theirs is left.
                               QStringLiteral("DTMF fast playback "),
                               QStringLiteral("DTMF musical playback "),
                               QStringLiteral("Memory A/N display"),
                               // Its last free letter went to the Edit menu.
                               QStringLiteral("Auto repeater shift"),
                               QStringLiteral("On"), QStringLiteral("Musical"),
                               QStringLiteral("DTMF"),
                               QStringLiteral("Built In")};
  std::map<QChar, QString> taken;
  for (QChar letter : MenuBarLetters(name)) taken[letter] = "the menu bar";
  auto check = [&](const QWidget* owner, const QString& text) {
    SCOPED_TRACE(owner->objectName().toStdString());
    const std::optional<QChar> letter = MnemonicOf(text);
    if (!letter) {
      EXPECT_TRUE(text.isEmpty() || without.contains(text))
          << text.toStdString() << " has no Alt+letter";
      return;
    }
    EXPECT_FALSE(taken.contains(*letter))
        << "Alt+" << QString(*letter).toStdString() << " of "
        << text.toStdString() << " is taken by "
        << taken[*letter].toStdString();
    taken[*letter] = text;
  };
  for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
    check(button, button->text());
  }
  for (QLabel* label : widget->findChildren<QLabel*>()) {
    // A label leads somewhere only through its buddy.
    if (label->buddy() != nullptr) {
      check(label, label->text());
    } else {
      EXPECT_FALSE(MnemonicOf(label->text()))
          << label->objectName().toStdString() << " has a letter but no buddy";
    }
  }
}

// Tab moves through the controls in the order they are read: within one
// column it never goes back up to a control above one it has already left.
void CheckTabOrder(const DialogCase& c) {
  auto widget = LoadTemplate(QString::fromLatin1(c.name));
  ASSERT_TRUE(widget);
  widget->adjustSize();
  widget->show();
  QApplication::processEvents();

  std::vector<QWidget*> chain;
  for (QWidget* next = widget->nextInFocusChain(); next != widget.get();
       next = next->nextInFocusChain()) {
    // An editable combo box's edit part takes the focus with its box.
    if (qobject_cast<QComboBox*>(next->parentWidget())) continue;
    if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() &&
        widget->isAncestorOf(next)) {
      chain.push_back(next);
    }
  }
  auto rect = [&widget](const QWidget* w) {
    return QRect(w->mapTo(widget.get(), QPoint(0, 0)), w->size());
  };
  for (std::size_t i = 0; i < chain.size(); ++i) {
    for (std::size_t j = i + 1; j < chain.size(); ++j) {
      const QRect left = rect(chain[i]);
      const QRect later = rect(chain[j]);
      const bool same_column =
          later.left() < left.right() && left.left() < later.right();
      EXPECT_FALSE(same_column && later.bottom() < left.top())
          << chain[j]->objectName().toStdString() << " comes after "
          << chain[i]->objectName().toStdString() << " but stands above it";
    }
  }
}

// Every control Tab reaches has a name for a screen reader once the dialog
// host has named the form's controls after their labels: a button its text,
// an edit or list the label beside or above it, or its group's title.
void CheckNames(const DialogCase& c) {
  auto widget = LoadTemplate(QString::fromLatin1(c.name));
  ASSERT_TRUE(widget);
  widget->adjustSize();
  widget->show();
  QApplication::processEvents();
  qt::NameControls(widget.get());
  for (QWidget* control : widget->findChildren<QWidget*>()) {
    if ((control->focusPolicy() & Qt::TabFocus) == 0 ||
        !control->isVisible() ||
        qobject_cast<QComboBox*>(control->parentWidget()) != nullptr) {
      continue;
    }
    QString name = control->accessibleName();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      if (name.isEmpty()) name = qt::SpokenLabel(button->text());
    }
    EXPECT_FALSE(name.trimmed().isEmpty())
        << control->objectName().toStdString() << " ("
        << control->metaObject()->className() << ") has no name";
    EXPECT_FALSE(name.contains(QLatin1Char('&')) && !name.contains("&&"))
        << control->objectName().toStdString() << ": " << name.toStdString();
  }
}

// The label each kind of place gives its control: a buddy, a label to the
// left, a table's column heading with the row number, a combo box's edit
// part, a name the form gives itself.
TEST(ControlNamesTest, ComeFromTheRightLabel) {
  struct Case {
    const char* dialog;
    int id;
    const char* name;
  };
  const Case cases[] = {
      {"DlgEditMemory", kEditReceive, "Receive"},
      {"DlgEditMemory", kEditTone, "Tone (Hz)"},
      {"DlgMergeMem", kMergeKey, "Comment key"},
      {"DlgPageCodes", 201, "Page Code 1"},
      {"DlgPageCodes", 310, "Decode 0"},
      {"DlgTxMsg", 210, "Message 10"},
      {"DlgListMemory", kListChannels, "Memory channels"},
      {"DlgMain", kPanelRepeaterOffset, "Repeater Offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + ".c" + std::to_string(c.id));
    auto widget = LoadTemplate(QString::fromLatin1(c.dialog));
    ASSERT_TRUE(widget);
    widget->adjustSize();
    widget->show();
    QApplication::processEvents();
    qt::NameControls(widget.get());
    auto* control =
        widget->findChild<QWidget*>(QStringLiteral("c%1").arg(c.id));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->accessibleName().toStdString(), c.name);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (combo->lineEdit() != nullptr) {
        EXPECT_EQ(combo->lineEdit()->accessibleName().toStdString(), c.name);
      }
    }
  }
}

// Controls without ids that the user reads: the instructions and labels.
struct StaticCase {
  const char* dialog;
  const char* text;
};

const StaticCase kStatics[] = {
    {"DlgMain", "Transmit Power"},
    {"DlgMain", "Repeater Offset"},
    {"DlgMain", "Tune Step"},
    {"DlgMain", "Battery Saver"},
    {"DlgMain", "Auto Power Off"},
    {"DlgMain", "Comment"},
    {"DlgMain", " Lock Switch Controls "},
    {"DlgMain", " Toggles "},
    {"DlgProcSetupPort", "Serial Port"},
    {"DlgFindCable", "Serial devices now:"},
    {"DlgReadFT11", "Start the radio \"CLN TX\" mode:"},
    {"DlgReadFT11", "1. Turn on radio while pressing the F/M key."},
    {"DlgReadFT11", "2. Verify the radio display is flashing all segments."},
    {"DlgReadFT11", "3. Press the radio Up Arrow key."},
    {"DlgWriteFT11", "Start the radio \"CLN RX\" mode:"},
    {"DlgWriteFT11", "1. Turn on radio while pressing the F/M key."},
    {"DlgWriteFT11", "2. Verify the radio display is flashing all segments."},
    {"DlgWriteFT11", "3. Press the radio Down Arrow key."},
    {"DlgWriteFT11", "4. Set template fields to match radio."},
    {"DlgWriteFT11", "5. Click the OK button."},
    {"DlgWriteFT11", "Template:"},
    {"DlgWriteFT11Done",
     "If the radio display is now in operational mode then the download was "
     "successful.  If the display shows \"Err\" or is still flashing, then the "
     "radio memory was not changed and you should retry."},
    {"DlgWriteFT11Done",
     "Note: Some models turn off after the transfer is completed.  Any \"Err\" "
     "status will be reported when the radio is turned on."},
};

// A text without an id is shown exactly, once.
void CheckStatic(const StaticCase& c) {
  auto dialog = LoadTemplate(QString::fromLatin1(c.dialog));
  ASSERT_TRUE(dialog);
  const QString text = QString::fromUtf8(c.text);
  int found = 0;
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (Shown(label->text()) == text) ++found;
  }
  for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
    if (Shown(group->title()) == text) ++found;
  }
  EXPECT_EQ(found, 1);
}

// One form, all its tables in one run: its class and caption, every control
// its procedure addresses, every text without an id, and its texts, letters
// and tab order.
class FormTest : public testing::TestWithParam<DialogCase> {};

TEST_P(FormTest, IsAsItsProceduresExpect) {
  const DialogCase& form = GetParam();
  const std::string_view name = form.name;
  {
    SCOPED_TRACE("class and caption");
    CheckClassAndCaption(form);
  }
  bool has_table = false;
  for (const ControlCase& c : AllControls()) {
    if (c.dialog != name) continue;
    has_table = true;
    SCOPED_TRACE(name.data() + std::string(".c") +
                 std::to_string(c.control.id));
    CheckControl(c);
  }
  EXPECT_TRUE(has_table) << "no control table for " << name;
  for (const StaticCase& c : kStatics) {
    if (c.dialog != name) continue;
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    CheckStatic(c);
  }
  {
    SCOPED_TRACE("every text fits");
    CheckEveryTextFits(form);
  }
  {
    SCOPED_TRACE("mnemonics");
    CheckMnemonics(form);
  }
  {
    SCOPED_TRACE("tab order");
    CheckTabOrder(form);
  }
  {
    SCOPED_TRACE("names");
    CheckNames(form);
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, FormTest, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<DialogCase>& info) {
                           return std::string(info.param.name);
                         });

// Every form in resources/ is compiled in and found by its template name: a
// form left out of the list would only fail when its dialog is opened.
TEST(FormLookupTest, EveryFormOfTheResourcesIsBuiltByItsName) {
  int forms = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(MEMTREL_RESOURCES_DIR)) {
    if (entry.path().extension() != ".ui") continue;
    ++forms;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::unique_ptr<QWidget> form(qt::FormRegistry().Build(name));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName().toStdString(), name);
    EXPECT_EQ(form->parent(), nullptr);
  }
  EXPECT_GT(forms, 0) << "no forms found in " << MEMTREL_RESOURCES_DIR;
}

TEST(FormLookupTest, UnknownNamesBuildNothingAndAddedTablesComeFirst) {
  qt::FormRegistry forms;
  EXPECT_EQ(forms.Build("DlgNoSuchDialog"), nullptr);
  EXPECT_EQ(forms.Build("dlgabout"), nullptr);  // names match exactly
  constexpr qt::FormEntry kStandIn[] = {
      {"DlgAbout", [] { return new QWidget; }}};
  forms.Add(kStandIn);
  std::unique_ptr<QWidget> stand_in(forms.Build("DlgAbout"));
  ASSERT_TRUE(stand_in);
  EXPECT_EQ(qobject_cast<QDialog*>(stand_in.get()), nullptr);
  std::unique_ptr<QWidget> kept(forms.Build("DlgMain"));
  EXPECT_TRUE(kept);
}

// The two radio button pairs of the main panel are separate groups: choosing
// the beeper tone must not clear the power-off alert, and the other way round.
TEST(MainPanelTest, RadioButtonPairsAreSeparateGroups) {
  auto panel = LoadTemplate(QStringLiteral("DlgMain"));
  ASSERT_TRUE(panel);
  auto radio = [&panel](const char* name) {
    return panel->findChild<QRadioButton*>(QString::fromLatin1(name));
  };
  ASSERT_TRUE(radio("c113") && radio("c114") && radio("c116") && radio("c117"));

  radio("c113")->click();
  radio("c116")->click();
  EXPECT_TRUE(radio("c113")->isChecked());
  EXPECT_TRUE(radio("c116")->isChecked());

  radio("c114")->click();
  EXPECT_FALSE(radio("c113")->isChecked());
  EXPECT_TRUE(radio("c114")->isChecked());
  EXPECT_TRUE(radio("c116")->isChecked());

  radio("c117")->click();
  EXPECT_FALSE(radio("c116")->isChecked());
  EXPECT_TRUE(radio("c117")->isChecked());
  EXPECT_TRUE(radio("c114")->isChecked());
}

// The port list shows each COM name with the device behind it; the dialog
// must grow so that such an entry is readable in the closed list.
TEST(SetupPortTest, PortListShowsDevicePathsInFull) {
  auto dialog = LoadTemplate(QStringLiteral("DlgProcSetupPort"));
  ASSERT_TRUE(dialog);
  auto* ports = dialog->findChild<QComboBox*>(QStringLiteral("c101"));
  ASSERT_TRUE(ports);
  const QString longest =
      QStringLiteral("COM1  (/dev/serial/by-id/usb-FTDI_FT232R)");
  ports->addItems({QStringLiteral("None"),
                   QStringLiteral("COM1  (/dev/ttyUSB0)"), longest});
  ports->setCurrentIndex(2);
  dialog->show();
  QApplication::processEvents();
  EXPECT_GT(ports->width(), ports->fontMetrics().horizontalAdvance(longest));
}

}  // namespace
}  // namespace memtrel
