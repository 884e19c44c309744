// SPDX-License-Identifier: GPL-3.0-or-later
// A whole start of the windowed program offscreen: the real main window and
// panel, a real profile file and a data file named on the command line; the
// window is then closed the way a user closes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <string>

#include "document/radio_document.h"
#include "platform/qt/ini_profile.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_serial_driver.h"
#include "platform/qt/qt_ui.h"
#include "shell/startup.h"
#include "state/app.h"
#include "storage/document_file.h"

namespace memtrel::qt {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StartupSmokeTest, OpensTheFileShowsItsNameAndClosesCleanly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The single-instance socket of this run lives in a folder of its own, so a
  // program running on this machine is neither found nor disturbed.
  const QByteArray saved_tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", dir.path().toUtf8());

  const std::string ini = dir.filePath("memtrel.ini").toStdString();
  // No template hint at start: it is a modal message box.
  std::ofstream(ini) << "; test profile\n[FT-11 Memtrel]\nUseTemplate=0\n";
  const std::string data = dir.filePath("hilltop.rdf").toStdString();
  {
    RadioDocument doc;
    BlankDocument(doc, RadioModel::kFt11);
    SetDocumentComment(doc, "smoke");
    ASSERT_EQ(WriteRadioDataFile(doc, data), std::nullopt);
  }

  QtUi ui;
  IniProfile profile(ini);
  QtSerialDriver serial(profile, "Ports");
  App app(ui, profile, serial);
  StartupInfo info{"/opt/memtrel/bin/zym11", {"/debug", data}};

  std::string title;
  QStringList file_menu;
  QString unexpected;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    // A message box here would mean the start went wrong: note it, close it.
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        unexpected += box->text() + "\n";
      modal->close();
    }
    QtMainWindow* window = ui.main_window();
    if (window == nullptr) return;
    shown = window->isVisible();
    title = window->Title();
    for (QAction* action :
         window->menuBar()->actions().first()->menu()->actions())
      file_menu << action->text();
    window->close();  // as the title bar's close button does
  });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(9); });  // safety net

  EXPECT_EQ(RunProgram(app, info), 0);
  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.toStdString();
  EXPECT_TRUE(shown);
  EXPECT_EQ(title, "FT-11 Memtrel - hilltop.rdf");
  EXPECT_EQ(app.panel, nullptr);
  // "/debug" added its items just above Exit.
  ASSERT_GE(file_menu.size(), 2);
  EXPECT_EQ(file_menu.last(), "E&xit");
  EXPECT_TRUE(file_menu.contains("&1 List Doc"));
  // The profile gained its missing key and the file's folder, and kept the
  // rest.
  EXPECT_EQ(Contents(ini),
            "; test profile\n[FT-11 Memtrel]\nUseTemplate=0\n"
            "AllowAnyFrequency=0\nDataDir=" +
                dir.path().toStdString() + "\n");

  if (saved_tmpdir.isNull()) {
    qunsetenv("TMPDIR");
  } else {
    qputenv("TMPDIR", saved_tmpdir);
  }
}

}  // namespace
}  // namespace memtrel::qt
