// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes for the command-line tool: the caption and the text go to
// standard error. Nobody is there to answer a question, so OK boxes answer
// OK and every other question is answered No or Cancel.
#ifndef MEMTREL_PLATFORM_CONSOLE_MESSAGE_BOXES_H_
#define MEMTREL_PLATFORM_CONSOLE_MESSAGE_BOXES_H_

#include <ostream>

#include "platform/message_box.h"

namespace memtrel::platform {

class ConsoleMessageBoxes : public MessageBoxes {
 public:
  explicit ConsoleMessageBoxes(std::ostream& out);
  Answer ShowMessage(Window* owner, std::string_view text,
                     std::string_view caption, Icon icon,
                     Buttons buttons) override;

 private:
  std::ostream& out_;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_CONSOLE_MESSAGE_BOXES_H_
