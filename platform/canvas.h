// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing into an owner-drawn control (the transfer progress bar).
#ifndef MEMTREL_PLATFORM_CANVAS_H_
#define MEMTREL_PLATFORM_CANVAS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace memtrel::platform {

struct Size {
  int width = 0;
  int height = 0;
};

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlue{0, 0, 255};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual Size ClientSize() const = 0;
  virtual void Polyline(const std::vector<Point>& points, Color color) = 0;
  virtual void FillRect(const Rect& rect, Color color) = 0;
  virtual Size TextSize(std::string_view text) const = 0;
  // Draws text with its top-left corner at (x, y), clipped to clip.
  virtual void DrawText(int x, int y, std::string_view text, Color color,
                        const Rect& clip) = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_CANVAS_H_
