// The windowed program. Built twice, as zym11 and zym41: the executable's
// name chooses the radio model.
//
// Nothing here measures itself: bench/startup_timing.sh times the start from
// outside, by when the main window appears on the display.
#include <QApplication>
#include <string>

#include "platform/qt/ini_profile.h"
#include "platform/qt/qt_serial_devices.h"
#include "platform/qt/qt_serial_driver.h"
#include "platform/qt/qt_ui.h"
#include "shell/startup.h"
#include "state/app.h"

int main(int argc, char** argv) {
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
  // has not.
  if (!arguments.isEmpty())
    info.started_as = arguments[0].toUtf8().toStdString();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    info.arguments.push_back(arguments[i].toUtf8().toStdString());
  }
  return memtrel::RunProgram(app, info);
}
