// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt main window (a menu bar and a label): the yardstick
// bench/startup_timing.sh measures the windowed program against, from outside
// and in the same way (until the window appears, and its memory a second
// later).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication application(argc, argv);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.menuBar()
      ->addMenu(QStringLiteral("&File"))
      ->addAction(QStringLiteral("E&xit"), &window, &QWidget::close);
  window.setCentralWidget(new QLabel(QStringLiteral("A bare window")));
  window.show();

  return QApplication::exec();
}
