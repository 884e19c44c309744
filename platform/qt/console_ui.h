// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line has of a user interface: message boxes that print
// "caption: text" and answer as nobody is there to choose (OK, or
// No/Cancel), and the modal delay, a Qt event loop that waits. Nothing else:
// the command line drives its transfers through their own interface, and a
// rule that would open a dialog there does not compile.
#ifndef MEMTREL_PLATFORM_QT_CONSOLE_UI_H_
#define MEMTREL_PLATFORM_QT_CONSOLE_UI_H_

#include <ostream>
#include <string_view>

#include "platform/console_message_boxes.h"
#include "platform/message_box.h"
#include "platform/modal_delay.h"

namespace memtrel::qt {

class ConsoleUi : public platform::MessageBoxes, public platform::ModalDelay {
 public:
  // Needs a QCoreApplication; messages go to err.
  explicit ConsoleUi(std::ostream& err);

  // platform::MessageBoxes
  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override;
  // platform::ModalDelay
  bool RunModalDelay(platform::Window* owner, int milliseconds) override;

 private:
  platform::ConsoleMessageBoxes boxes_;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_CONSOLE_UI_H_
