// The windowed program. Built twice, as zym11 and zym41: the executable's
// name chooses the radio model.
//
// MEMTREL_EXIT_AFTER_SHOW=1 makes a run print how long the start took until
// the main window was shown ("startup_ms=") and how much memory the idle
// program holds a second later ("idle_rss_kb="), and then close the window;
// bench/startup_timing.sh uses it. With MEMTREL_SCREENSHOT=<file.png> as well,
// the window (and a message box in front of it) is saved as a picture before
// it closes.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/ini_profile.h"
#include "platform/qt/qt_serial_driver.h"
#include "platform/qt/qt_ui.h"
#include "shell/startup.h"
#include "state/app.h"

namespace {

// The resident memory of this process in kB, from /proc.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Watches for the main window's first showing, reports, and closes it.
class StartupReporter : public QObject {
 public:
  explicit StartupReporter(const QElapsedTimer& clock) : clock_(clock) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_ || event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QMainWindow*>(watched);
    if (window == nullptr) return false;
    done_ = true;
    // Reported once the window has been through one turn of the loop.
    QTimer::singleShot(0, this, [this] {
      std::printf("startup_ms=%lld\n",
                  static_cast<long long>(clock_.elapsed()));
      std::fflush(stdout);
    });
    QTimer::singleShot(1000, this, [this, window] {
      std::printf("idle_rss_kb=%ld\n", ResidentKilobytes());
      std::fflush(stdout);
      const QString picture = qEnvironmentVariable("MEMTREL_SCREENSHOT");
      if (!picture.isEmpty()) {
        window->grab().save(picture);
        // A message box or dialog in front is saved beside it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
          QString beside = picture;
          beside.insert(beside.lastIndexOf('.'), "-modal");
          modal->grab().save(beside);
        }
      }
      while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      window->close();
    });
    // Whatever happens, a measuring run must end.
    QTimer::singleShot(15000, [] { _exit(3); });
    return false;
  }

 private:
  const QElapsedTimer& clock_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication application(argc, argv);

  StartupReporter reporter(clock);
  if (qEnvironmentVariableIntValue("MEMTREL_EXIT_AFTER_SHOW") != 0) {
    application.installEventFilter(&reporter);
  }

  memtrel::qt::QtUi ui;
  memtrel::qt::IniProfile profile(memtrel::qt::IniProfile::DefaultPath());
  memtrel::qt::QtSerialDriver serial(profile, "Ports");
  memtrel::App app(ui, profile, serial);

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
