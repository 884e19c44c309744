// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fakes/fake_output_window.h"

namespace memtrel::fakes {

void FakeOutputWindow::AddLine(std::string_view line) {
  lines_.emplace_back(line);
  // The newest line becomes the shown one, so after three adds shown_line_ is 2.
  shown_line_ = static_cast<int>(lines_.size()) - 1;
  ++added_;
}

void FakeOutputWindow::DeleteFirstLine() {
  if (lines_.empty()) return;
  lines_.pop_front();
  // Indices shift down once the front is gone, so the shown line follows its own text.
  if (shown_line_ >= 0) --shown_line_;
}

std::string FakeOutputWindow::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return lines_[static_cast<std::size_t>(index)];
}

}  // namespace memtrel::fakes
