// SPDX-License-Identifier: GPL-3.0-or-later
// The output window on Qt: a resizable top-level window holding a scrolling
// list of text lines in the fixed-pitch font.
//
// When the user closes it with its title bar it is hidden and its lines are
// dropped; the object lives on, so that the owner's pointer stays good and a
// later DestroyOutputWindow is safe. The next AddLine shows it again, empty
// but for the new line, as a fresh window would be.
#ifndef MEMTREL_PLATFORM_QT_QT_OUTPUT_WINDOW_H_
#define MEMTREL_PLATFORM_QT_QT_OUTPUT_WINDOW_H_

#include <QWidget>
#include <string>
#include <string_view>

#include "platform/output_window.h"
#include "platform/qt/qt_dialog.h"

class QListWidget;

namespace memtrel::qt {

class QtOutputWindow : public QWidget,
                       public platform::OutputWindow,
                       public QtWindow {
  Q_OBJECT

 public:
  // A window of its own above owner (may be null), placed in the lower right
  // quarter of the screen, and shown.
  QtOutputWindow(std::string_view caption, QWidget* owner);

  QWidget* widget() const override { return const_cast<QtOutputWindow*>(this); }
  QListWidget* list() const { return list_; }

  // platform::OutputWindow
  void AddLine(std::string_view line) override;
  void DeleteFirstLine() override;
  int LineCount() const override;
  std::string Line(int index) const override;
  void Clear() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QListWidget* list_;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_OUTPUT_WINDOW_H_
