// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar of the transfer dialogs: a black frame, a blue bar growing
// from the left and the percentage centred on it, white on the bar and blue
// beside it.
#ifndef MEMTREL_TRANSFER_PROGRESS_H_
#define MEMTREL_TRANSFER_PROGRESS_H_

#include <cstdint>

#include "platform/canvas.h"
#include "platform/dialog.h"

namespace memtrel {

// The bar as one transfer dialog shows it; it lives with that dialog.
struct ProgressBar {
  platform::Dialog* dialog = nullptr;
  int control = 0;
  std::int32_t total = 1;
  int percent = 0;
  int bar_width = 0;
  int full_width = 0;
  platform::Size client;
  bool ready = false;  // bound to a control and able to paint the bar
};

// Binds bar to an owner-drawn control of dialog; total counts as 100 %.
void ProgressInit(ProgressBar& bar, platform::Dialog& dialog, int control,
                  std::int32_t total);
// Recomputes percentage and bar width for the count n; repaints the control
// only when one of them changed.
void ProgressUpdate(ProgressBar& bar, std::int32_t n);
// Paints the frame, the bar and the percentage.
void ProgressDraw(const ProgressBar& bar, platform::Canvas& canvas);
// Unbinds the bar from its dialog: later updates repaint nothing.
void ProgressRelease(ProgressBar& bar);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_PROGRESS_H_
