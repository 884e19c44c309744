// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test program that needs Qt widgets: the tests run inside
// one QApplication, offscreen unless the caller chose another platform, so
// that no display is needed.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
