// SPDX-License-Identifier: GPL-3.0-or-later
// A resizable top-level window with a caption and a scrolling list of text
// lines in the fixed-pitch font (the diagnostics' output).
#ifndef MEMTREL_PLATFORM_OUTPUT_WINDOW_H_
#define MEMTREL_PLATFORM_OUTPUT_WINDOW_H_

#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace memtrel::platform {

class OutputWindow : public Window {
 public:
  // Adds a line at the end and scrolls it into view.
  virtual void AddLine(std::string_view line) = 0;
  virtual void DeleteFirstLine() = 0;
  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;
  virtual void Clear() = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_OUTPUT_WINDOW_H_
