// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QPolygon>
#include <QString>

namespace memtrel::qt {

namespace {

// Builds an opaque colour from the three channels only.
QColor ToQColor(platform::Color color) {
  return QColor(color.red, color.green, color.blue);
}

// The platform rectangle holds edges with right and bottom one past the last pixel, so left 10 and
// right 30 give a width of 20 covering x 10 to 29.
QRect ToQRect(const platform::Rect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top);
}

// The explicit length lets the view need no terminating NUL; the bytes are read as UTF-8.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, QSize size)
    : painter_(painter), size_(size) {
  // Pixel-exact lines and fills, as the bar's geometry is computed in pixels.
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

// Reports the size given at construction, not that of the painter's device.
platform::Size QtCanvas::ClientSize() const {
  return {size_.width(), size_.height()};
}

void QtCanvas::Polyline(const std::vector<platform::Point>& points,
                        platform::Color color) {
  QPolygon polygon;
  for (const auto& point : points) polygon << QPoint(point.x, point.y);
  QPen pen(ToQColor(color));
  pen.setWidth(0);  // one pixel at any scale
  // Saved and restored so this pen does not stay on the painter for later drawing.
  painter_.save();
  painter_.setPen(pen);
  painter_.drawPolyline(polygon);
  painter_.restore();
}

void QtCanvas::FillRect(const platform::Rect& rect, platform::Color color) {
  painter_.fillRect(ToQRect(rect), ToQColor(color));
}

// Measured with the painter's current font, the same one DrawText draws with.
platform::Size QtCanvas::TextSize(std::string_view text) const {
  QFontMetrics metrics(painter_.font());
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void QtCanvas::DrawText(int x, int y, std::string_view text,
                        platform::Color color, const platform::Rect& clip) {
  QFontMetrics metrics(painter_.font());
  painter_.save();
  // Intersected with any clip already set, and undone by the restore below.
  painter_.setClipRect(ToQRect(clip), Qt::IntersectClip);
  painter_.setPen(ToQColor(color));
  // y is the top of the text, while drawText takes the baseline: with y 5 and an ascent of 12 the
  // baseline is at 17.
  painter_.drawText(QPoint(x, y + metrics.ascent()), ToQString(text));
  painter_.restore();
}

}  // namespace memtrel::qt
