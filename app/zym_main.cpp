// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed program. Built twice, as zym11 and zym41: the name it was
// started by (argv[0] as given, a bare name found through PATH included)
// chooses the radio model.
//
// Nothing here measures itself: bench/startup_timing.sh times the start from
// outside, by when the main window appears on the display.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/qt/ini_profile.h"
#include "platform/qt/qt_serial_devices.h"
#include "platform/qt/qt_serial_driver.h"
#include "platform/qt/qt_ui.h"
#include "shell/startup.h"
#include "state/app.h"

int main(int argc, char** argv) {
  // --help and --version are answered before Qt starts, so that they work
  // without a display.
  if (argc > 0) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto text =
            memtrel::HelpOrVersionText(arguments, argv[0], MEMTREL_VERSION)) {
      std::fputs(text->c_str(), stdout);
      // Output that could not be written is a failure a script should see.
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
  }

  QApplication application(argc, argv);

  memtrel::qt::QtUi ui;
  memtrel::qt::IniProfile profile(memtrel::qt::IniProfile::DefaultPath());
  memtrel::qt::QtSerialDriver serial(profile, "Ports");
  memtrel::App app(ui, profile, serial);
  memtrel::qt::QtSerialDevices devices;
  app.devices = &devices;

  memtrel::StartupInfo info;
  info.executable_path =
      QCoreApplication::applicationFilePath().toUtf8().toStdString();
  const QStringList arguments = QCoreApplication::arguments();
  // The executable's path has its links resolved; the name it was started by
  // has not, and may be a bare command name found through PATH.
  if (!arguments.isEmpty())
    info.started_as = arguments[0].toUtf8().toStdString();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    info.arguments.push_back(arguments[i].toUtf8().toStdString());
  }
  return memtrel::RunProgram(app, info);
}
