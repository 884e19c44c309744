// SPDX-License-Identifier: GPL-3.0-or-later
// The modal delay: a short wait that keeps the program painted but takes no
// user input (the clone port settles with it). Every face has one: the window
// waits with its windows painted, the command line simply waits.
#ifndef MEMTREL_PLATFORM_MODAL_DELAY_H_
#define MEMTREL_PLATFORM_MODAL_DELAY_H_

#include "platform/message_box.h"

namespace memtrel::platform {

class ModalDelay {
 public:
  virtual ~ModalDelay() = default;
  // Waits milliseconds; false when the wait could not be set up (the caller
  // goes on).
  virtual bool RunModalDelay(Window* owner, int milliseconds) = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_MODAL_DELAY_H_
