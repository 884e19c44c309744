// The progress bar of the transfer dialogs: a black frame, a blue bar growing
// from the left and the percentage centred on it, white on the bar and blue
// beside it.
#ifndef MEMTREL_TRANSFER_PROGRESS_H_
#define MEMTREL_TRANSFER_PROGRESS_H_

#include <cstdint>

#include "platform/canvas.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

// Binds the bar to an owner-drawn control of dialog; total counts as 100 %.
void ProgressInit(App& app, platform::Dialog& dialog, int control,
                  std::int32_t total);
// Recomputes percentage and bar width for the count n; repaints the control
// only when one of them changed.
void ProgressUpdate(App& app, std::int32_t n);
// Paints the frame, the bar and the percentage.
void ProgressDraw(const App& app, platform::Canvas& canvas);
// Unbinds the bar from its dialog once the transfer dialog has ended.
void ProgressRelease(App& app);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_PROGRESS_H_
