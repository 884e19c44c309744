// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/console_ui.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace memtrel::qt {

ConsoleUi::ConsoleUi(std::ostream& err) : boxes_(err) {}

platform::Answer ConsoleUi::ShowMessage(platform::Window* owner,
                                        std::string_view text,
                                        std::string_view caption,
                                        platform::Icon icon,
                                        platform::Buttons buttons) {
  return boxes_.ShowMessage(owner, text, caption, icon, buttons);
}

bool ConsoleUi::RunModalDelay(platform::Window* /*owner*/, int milliseconds) {
  // A wait of zero or less returns at once, without starting a timer or an event loop.
  if (milliseconds <= 0) return true;
  QEventLoop loop;
  QTimer timer;
  // A precise timer keeps the wait close to the millisecond count instead of letting Qt coarsen
  // it.
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  // The single timeout quits the loop, and other events are still handled while it waits.
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(milliseconds);
  loop.exec();
  // Nothing here can cut the wait short, so every path returns true.
  return true;
}

}  // namespace memtrel::qt
