// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: the one way the program reports a failure or asks a question,
// and the warning beep.
#ifndef MEMTREL_PLATFORM_MESSAGE_BOX_H_
#define MEMTREL_PLATFORM_MESSAGE_BOX_H_

#include <string_view>

namespace memtrel::platform {

// Anything that can own a message box or a dialog: the main window or an open
// dialog. nullptr means no owner.
class Window {
 public:
  virtual ~Window() = default;
};

enum class Icon { kNone, kStop, kQuestion, kExclamation, kInformation };
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class Answer { kOk, kCancel, kYes, kNo, kRetry };

// The caption used when a message names none of its own.
inline constexpr std::string_view kDefaultCaption = "Error";

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer ShowMessage(Window* owner, std::string_view text,
                             std::string_view caption, Icon icon,
                             Buttons buttons) = 0;
  // The short warning sound; where there is nobody to hear it, nothing.
  virtual void Beep() {}
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_MESSAGE_BOX_H_
