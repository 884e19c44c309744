// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transfer/transfer_fixture.h"
#include "transfer/receive.h"
#include "transfer/send.h"

namespace memtrel {
namespace {

using fakes::FakeDialog;
using platform::Color;
using platform::kBlack;
using platform::kBlue;
using platform::kWhite;
using platform::Point;
using platform::Rect;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what was painted, one readable line per operation.
class RecordingCanvas : public platform::Canvas {
 public:
  // Returns the public `client` field, 200 by 20 unless a test changes it; ProgressDraw takes the
  // frame it draws from the size given at ProgressInit, not from this value.
  platform::Size ClientSize() const override { return client; }
  // Records one op with all points in order, so a closed frame shows as five points ending where
  // it began, e.g. "line black 0,0 199,0 199,19 0,19 0,0".
  void Polyline(const std::vector<Point>& points, Color color) override {
    std::string op = "line " + Name(color);
    for (const Point& p : points) {
      op += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    ops.push_back(op);
  }
  void FillRect(const Rect& r, Color color) override {
    ops.push_back("fill " + Name(color) + " " + RectText(r));
  }
  // Every string measures the same `text` size, so a test picks the text size that ProgressDraw
  // centers, whatever digits it draws.
  platform::Size TextSize(std::string_view) const override { return text; }
  // Records the color, the text, the top-left position and the clip rectangle, so a test can see
  // how the digits are split between the filled and empty parts of the bar.
  void DrawText(int x, int y, std::string_view s, Color color,
                const Rect& clip) override {
    ops.push_back("text " + Name(color) + " " + std::string(s) + " at " +
                  std::to_string(x) + "," + std::to_string(y) + " clip " +
                  RectText(clip));
  }

  // Public so that each test can reshape the canvas before drawing and then read `ops`.
  platform::Size client{200, 20};
  platform::Size text{20, 10};
  std::vector<std::string> ops;

 private:
  // Only the three colors the bar uses get names; any other color is recorded as "other" and fails
  // the expectations.
  static std::string Name(Color c) {
    if (c == kBlack) return "black";
    if (c == kWhite) return "white";
    if (c == kBlue) return "blue";
    return "other";
  }
  // Prints as left,top-right,bottom, e.g. "1,1-199,19" for the inside of a 200 by 20 frame.
  static std::string RectText(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
           std::to_string(r.right) + "," + std::to_string(r.bottom);
  }
};

class ProgressTest : public TransferTest {
 protected:
  void SetUp() override {
    // The size must be set before ProgressInit, which takes the bar's geometry from the control;
    // the test at the end that shrinks the control to 2 by 2 shows that ProgressDraw follows the
    // size seen at init.
    dialog.control(kProgressControl).size = {200, 20};
    ProgressInit(bar, dialog, kProgressControl, kProgressTotal);
  }
  // Counts the repaint requests the fake control has received; tests compare it before and after a
  // call.
  int Repaints() { return dialog.control(kProgressControl).repaints; }

  platform::DialogProcedure procedure;
  FakeDialog dialog{ui, "DlgReadFT11", nullptr, procedure};
  RecordingCanvas canvas;
  ProgressBar bar;
};

// The percent is rounded to the nearest whole number, and the width is 198 times that percent over
// 100, rounded: 16 of 2033 is 0.79 %, shown as 1 % and 2 pixels; 1027 is 50.52 %, shown as 51 %
// and 101 pixels. Counts above the total stay at 100 %, and a repaint is asked for only when the
// shown values change, including the drop back to 0.
TEST_F(ProgressTest, PercentAndBarWidthRepaintOnlyOnChange) {
  // 2033 counts for 100 %; the bar is 198 pixels wide at 100 %.
  struct Step {
    int n;
    int percent;
    int width;
    bool repaint;
  };
  const Step steps[] = {
      {0, 0, 0, false},  // what the bar shows already
      {16, 1, 2, true},        {17, 1, 2, false},      {20, 1, 2, false},
      {499, 25, 50, true},  // 25 % of 198 pixels rounds up to 50
      {1016, 50, 99, true},    {1026, 50, 99, false},  {1027, 51, 101, true},
      {2022, 99, 196, true},   {2032, 100, 198, true}, {2033, 100, 198, false},
      {9999, 100, 198, false}, {0, 0, 0, true},
  };
  for (const Step& s : steps) {
    // Labels any failure with the count n of the step.
    SCOPED_TRACE(s.n);
    const int before = Repaints();
    ProgressUpdate(bar, s.n);
    EXPECT_EQ(bar.percent, s.percent);
    EXPECT_EQ(bar.bar_width, s.width);
    // Exactly one repaint request is expected for a step that changes the bar, and none otherwise.
    EXPECT_EQ(Repaints() - before, s.repaint ? 1 : 0);
    // A screen reader hears the percentage the bar shows.
    EXPECT_EQ(dialog.control(kProgressControl).progress, s.percent);
  }
}

// With 20 by 10 digits in a 200 by 20 bar the text starts at (200 - 20) / 2 = 90 and (20 - 10) / 2
// = 5; the empty bar is a single white fill inside the frame.
TEST_F(ProgressTest, EmptyBarIsWhiteWithBlueDigits) {
  ProgressUpdate(bar, 0);
  ProgressDraw(bar, canvas);
  EXPECT_THAT(canvas.ops, ElementsAre("line black 0,0 199,0 199,19 0,19 0,0",
                                      "fill white 1,1-199,19",
                                      "text blue 0% at 90,5 clip 1,1-199,19"));
}

// At 50 % the blue part ends at x = 1 + 99 = 100. The digits are drawn once per part, each clipped
// to its part, blue on white and then white on blue. The 21 by 11 text gives (200 - 21) / 2 = 89
// and (20 - 11) / 2 = 4, with the halves dropped.
TEST_F(ProgressTest, HalfBarSplitsTheDigitsAtItsEdge) {
  ProgressUpdate(bar, 1016);
  canvas.text = {21, 11};  // odd sizes: the halves are truncated
  ProgressDraw(bar, canvas);
  EXPECT_THAT(canvas.ops,
              ElementsAre("line black 0,0 199,0 199,19 0,19 0,0",
                          "fill white 100,1-199,19",
                          "text blue 50% at 89,4 clip 100,1-199,19",
                          "fill blue 1,1-100,19",
                          "text white 50% at 89,4 clip 1,1-100,19"));
}

// At 100 % no white part is left, so there is one blue fill and a single white text.
TEST_F(ProgressTest, FullBarIsBlueWithWhiteDigits) {
  ProgressUpdate(bar, 2032);
  ProgressDraw(bar, canvas);
  EXPECT_THAT(canvas.ops,
              ElementsAre("line black 0,0 199,0 199,19 0,19 0,0",
                          "fill blue 1,1-199,19",
                          "text white 100% at 90,5 clip 1,1-199,19"));
}

// After ProgressRelease an update asks for no repaint, and drawing gives only the frame.
TEST_F(ProgressTest, ReleasedOrTooSmallBarShowsOnlyItsFrame) {
  ProgressUpdate(bar, 1016);
  ProgressRelease(bar);
  const int before = Repaints();
  ProgressUpdate(bar, 2032);  // after its dialog has gone: no repaint asked
  EXPECT_EQ(Repaints(), before);
  ProgressDraw(bar, canvas);
  EXPECT_THAT(canvas.ops, ElementsAre("line black 0,0 199,0 199,19 0,19 0,0"));

  // A 2 by 2 control has no pixels inside its frame, so once the bar is set up again only the
  // frame is drawn.
  dialog.control(kProgressControl).size = {2, 2};
  ProgressInit(bar, dialog, kProgressControl, kProgressTotal);
  canvas.ops.clear();
  ProgressDraw(bar, canvas);
  EXPECT_THAT(canvas.ops, ElementsAre("line black 0,0 1,0 1,1 0,1 0,0"));
}

// Both transfer procedures answer OnPaint with false and draw nothing for the control id 102. For
// the progress control they answer true and draw.
TEST_F(ProgressTest, TransferDialogsPaintOnlyTheirProgressControl) {
  CloneImage buffer{};
  DlgProcReadFT11 receive(app, buffer.data());
  DlgProcWriteFT11 send(app, buffer.data());
  for (platform::DialogProcedure* p :
       {static_cast<platform::DialogProcedure*>(&receive),
        static_cast<platform::DialogProcedure*>(&send)}) {
    canvas.ops.clear();
    EXPECT_FALSE(p->OnPaint(dialog, 102, canvas));
    EXPECT_THAT(canvas.ops, IsEmpty());
    EXPECT_TRUE(p->OnPaint(dialog, kProgressControl, canvas));
    EXPECT_FALSE(canvas.ops.empty());
  }
}

}  // namespace
}  // namespace memtrel
