// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console_message_boxes.h"

namespace memtrel::platform {

ConsoleMessageBoxes::ConsoleMessageBoxes(std::ostream& out) : out_(out) {}

Answer ConsoleMessageBoxes::ShowMessage(Window* /*owner*/,
                                        std::string_view text,
                                        std::string_view caption, Icon /*icon*/,
                                        Buttons buttons) {
  // The flush puts the line out at once, before the program goes on.
  out_ << caption << ": " << text << '\n';
  out_.flush();
  // With no one to answer, an OK box counts as read, a yes/no question as No and a retry as
  // Cancel, so nothing goes ahead unattended.
  switch (buttons) {
    case Buttons::kOk:
    case Buttons::kOkCancel:
      return Answer::kOk;
    case Buttons::kYesNo:
    case Buttons::kYesNoCancel:
      return Answer::kNo;
    case Buttons::kRetryCancel:
      return Answer::kCancel;
  }
  // Reached only for a Buttons value outside the listed cases.
  return Answer::kCancel;
}

}  // namespace memtrel::platform
