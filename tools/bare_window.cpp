// A bare Qt main window (a menu bar and a label), measured as the windowed
// program is: with MEMTREL_EXIT_AFTER_SHOW=1 it prints the time from the start
// of main until the window was shown ("startup_ms=") and the memory it holds a
// second later ("idle_rss_kb="), then closes. bench/startup_timing.sh compares
// the program against it in the same run.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication application(argc, argv);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.menuBar()
      ->addMenu(QStringLiteral("&File"))
      ->addAction(QStringLiteral("E&xit"), &window, &QWidget::close);
  window.setCentralWidget(new QLabel(QStringLiteral("A bare window")));
  window.show();

  if (qEnvironmentVariableIntValue("MEMTREL_EXIT_AFTER_SHOW") != 0) {
    // Reported once the window has been through one turn of the loop, as
    // the program reports.
    QTimer::singleShot(0, [&clock] {
      std::printf("startup_ms=%lld\n", static_cast<long long>(clock.elapsed()));
      std::fflush(stdout);
    });
    QTimer::singleShot(1000, [&window] {
      std::printf("idle_rss_kb=%ld\n", ResidentKilobytes());
      std::fflush(stdout);
      window.close();
    });
  }
  return QApplication::exec();
}
