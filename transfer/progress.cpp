// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/progress.h"

#include <string>
#include <vector>

#include "transfer/transfer.h"

namespace memtrel {

void ProgressInit(ProgressBar& bar, platform::Dialog& dialog, int control,
                  std::int32_t total) {
  bar.dialog = &dialog;
  bar.control = control;
  bar.total = total;
  bar.percent = 0;
  bar.client = dialog.ControlSize(control);
  bar.full_width = bar.client.width - 2;
  bar.bar_width = 0;
  // A control too small for anything inside its frame shows the frame only.
  bar.ready = bar.client.width > 2 && bar.client.height > 2;
  dialog.SetProgressValue(control, 0);
}

void ProgressUpdate(ProgressBar& bar, std::int32_t n) {
  const std::int32_t percent = ProgressPercent(n, bar.total);
  const std::int32_t width = (percent * bar.full_width + 50) / 100;
  if (percent == bar.percent && width == bar.bar_width) return;
  const bool new_percent = percent != bar.percent;
  bar.percent = static_cast<int>(percent);
  bar.bar_width = static_cast<int>(width);
  if (bar.dialog == nullptr) return;
  bar.dialog->Repaint(bar.control);
  if (new_percent) bar.dialog->SetProgressValue(bar.control, bar.percent);
}

void ProgressDraw(const ProgressBar& bar, platform::Canvas& canvas) {
  const int w = bar.client.width;
  const int h = bar.client.height;
  canvas.Polyline({{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}},
                  platform::kBlack);
  if (!bar.ready) return;

  // The area inside the frame, split where the bar ends.
  const int inner_width = w - 2;
  const int inner_height = h - 2;
  const int split = 1 + bar.bar_width;
  const platform::Rect filled{1, 1, split, 1 + inner_height};
  const platform::Rect unfilled{split, 1, 1 + inner_width, 1 + inner_height};

  const std::string text = std::to_string(bar.percent) + "%";
  const platform::Size size = canvas.TextSize(text);
  const int x = 1 + (inner_width - size.width) / 2;
  const int y = 1 + (inner_height - size.height) / 2;

  // The text is drawn twice, each time clipped to one side of the bar, so the
  // digits change colour where the bar passes under them.
  if (unfilled.left < unfilled.right) {
    canvas.FillRect(unfilled, platform::kWhite);
    canvas.DrawText(x, y, text, platform::kBlue, unfilled);
  }
  if (bar.bar_width > 0) {
    canvas.FillRect(filled, platform::kBlue);
    canvas.DrawText(x, y, text, platform::kWhite, filled);
  }
}

void ProgressRelease(ProgressBar& bar) {
  bar.ready = false;
  bar.dialog = nullptr;
}

}  // namespace memtrel
