// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo on the real main window, driven by the keys a user presses:
// Ctrl+Z takes changes back and Ctrl+Y (or Ctrl+Shift+Z) brings them back,
// byte for byte, with the Edit menu's texts and the title's mark.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "document/channels.h"
#include "document/radio_document.h"
#include "document/settings.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_ui.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"

namespace memtrel::qt {
namespace {

TEST(UndoKeysTest, CtrlZAndCtrlYRestoreTheDocumentByteForByte) {
  QtUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app(ui, profile, serial);
  WndProcMain main_procedure(app);
  DlgProcMain panel_procedure(app);
  app.main_window =
      ui.CreateMainWindow("FT-11 Memtrel", MainMenu(), main_procedure);
  ASSERT_NE(app.main_window, nullptr);
  app.panel = ui.CreatePanel("DlgMain", app.main_window, panel_procedure);
  ASSERT_NE(app.panel, nullptr);
  app.main_window->FitToPanel(*app.panel);
  NewDocument(app);
  app.main_window->Show();
  QtMainWindow* window = ui.main_window();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* panel = static_cast<QtDialog*>(app.panel);
  QAction* undo = window->ActionFor(kCmdUndo);
  QAction* redo = window->ActionFor(kCmdRedo);
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  EXPECT_FALSE(undo->isEnabled());

  auto click = [&](int id) {
    QWidget* box = panel->control(id);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QCoreApplication::processEvents();
  };
  auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = window;
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
  };

  const RadioDocument original = app.document;
  // A setting changed on the panel is a step at once; then the A/N switch
  // converts the document.
  click(kPanelTxSave);
  EXPECT_EQ(undo->text(), "&Undo Settings");
  EXPECT_EQ(window->Title(), "FT-11 Memtrel - NONAME.RDF*");
  const RadioDocument set = app.document;
  click(kPanelAlphaNumeric);
  ASSERT_TRUE(IsAlphaNumericMode(app.document));
  EXPECT_EQ(undo->text(), "&Undo A/N display");
  const RadioDocument switched = app.document;

  // Ctrl+Z takes back the switch, then the setting.
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(app.document.bytes, set.bytes);
  EXPECT_FALSE(panel->IsChecked(kPanelAlphaNumeric));
  EXPECT_EQ(redo->text(), "&Redo A/N display");

  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(app.document.bytes, original.bytes);
  EXPECT_FALSE(app.changed);
  EXPECT_EQ(window->Title(), "FT-11 Memtrel - NONAME.RDF");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text(), "&Redo Settings");
  EXPECT_FALSE(panel->IsChecked(kPanelTxSave));

  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(app.document.bytes, set.bytes);
  EXPECT_TRUE(panel->IsChecked(kPanelTxSave));
  EXPECT_EQ(window->Title(), "FT-11 Memtrel - NONAME.RDF*");

  press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(app.document.bytes, switched.bytes);
  EXPECT_TRUE(panel->IsChecked(kPanelAlphaNumeric));
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(undo->text(), "&Undo A/N display");

  app.main_window->Destroy();
  app.panel = nullptr;
  app.main_window = nullptr;
}

}  // namespace
}  // namespace memtrel::qt
