// SPDX-License-Identifier: GPL-3.0-or-later
// A canvas that draws with a QPainter into an owner-drawn control.
#ifndef MEMTREL_PLATFORM_QT_QT_CANVAS_H_
#define MEMTREL_PLATFORM_QT_QT_CANVAS_H_

#include <QPainter>
#include <QSize>

#include "platform/canvas.h"

namespace memtrel::qt {

class QtCanvas : public platform::Canvas {
 public:
  // size: the control's client area in pixels.
  QtCanvas(QPainter& painter, QSize size);

  platform::Size ClientSize() const override;
  void Polyline(const std::vector<platform::Point>& points,
                platform::Color color) override;
  void FillRect(const platform::Rect& rect, platform::Color color) override;
  platform::Size TextSize(std::string_view text) const override;
  void DrawText(int x, int y, std::string_view text, platform::Color color,
                const platform::Rect& clip) override;

 private:
  QPainter& painter_;
  QSize size_;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_CANVAS_H_
