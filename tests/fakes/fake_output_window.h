// SPDX-License-Identifier: GPL-3.0-or-later
// An output window whose lines live in memory.
#ifndef MEMTREL_TESTS_FAKES_FAKE_OUTPUT_WINDOW_H_
#define MEMTREL_TESTS_FAKES_FAKE_OUTPUT_WINDOW_H_

#include <deque>
#include <string>
#include <string_view>

#include "platform/output_window.h"

namespace memtrel::fakes {

class FakeOutputWindow : public platform::OutputWindow {
 public:
  explicit FakeOutputWindow(std::string caption, platform::Window* owner)
      : caption_(std::move(caption)), owner_(owner) {}

  void AddLine(std::string_view line) override;
  void DeleteFirstLine() override;
  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string Line(int index) const override;
  void Clear() override { lines_.clear(); }

  const std::string& caption() const { return caption_; }
  platform::Window* owner() const { return owner_; }
  const std::deque<std::string>& lines() const { return lines_; }
  // The line last added, which the window scrolls into view.
  int shown_line() const { return shown_line_; }
  // Lines added in all, deleted ones included.
  int added() const { return added_; }

 private:
  std::string caption_;
  platform::Window* owner_;
  std::deque<std::string> lines_;
  int shown_line_ = -1;
  int added_ = 0;
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_FAKE_OUTPUT_WINDOW_H_
