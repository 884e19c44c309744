// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <limits>

namespace memtrel::qt {

namespace {

// Set on a control whose name came from a label here, not from the form.
constexpr char kNamedHereProperty[] = "memtrelNamedFromLabel";
// The percentage a self-drawn progress bar shows.
constexpr char kProgressProperty[] = "memtrelProgress";

// Whether the user reaches the control with Tab.
bool TakesFocus(const QWidget* widget) {
  return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// Controls whose name Qt does not take from what they show.
bool NeedsLabel(const QWidget* widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->text().isEmpty();
  }
  // The edit part of a combo box is the combo box's.
  if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
    return qobject_cast<const QComboBox*>(widget->parentWidget()) == nullptr;
  }
  return qobject_cast<const QComboBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
         qobject_cast<const QTextEdit*>(widget) != nullptr ||
         qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

QGroupBox* GroupOf(const QWidget* widget, const QWidget* root) {
  for (QWidget* up = widget->parentWidget(); up != nullptr && up != root;
       up = up->parentWidget()) {
    if (auto* group = qobject_cast<QGroupBox*>(up)) return group;
  }
  return nullptr;
}

QRect RectIn(const QWidget* widget, const QWidget* root) {
  return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

// The labels around a control on a form.
struct Labels {
  const QLabel* buddy = nullptr;  // the label whose buddy the control is
  const QLabel* left = nullptr;   // the nearest one left of it, same line
  const QLabel* above = nullptr;  // the nearest one just above it
  const QLabel* heading = nullptr;  // the nearest one above, however far
};

Labels LabelsOf(const QWidget* control, const QWidget* root,
                const QList<QLabel*>& labels) {
  Labels found;
  const QRect rect = RectIn(control, root);
  const QGroupBox* group = GroupOf(control, root);
  int left_gap = std::numeric_limits<int>::max();
  int above_gap = std::numeric_limits<int>::max();
  for (const QLabel* label : labels) {
    if (label->buddy() == control) found.buddy = label;
    if (GroupOf(label, root) != group) continue;
    const QRect box = RectIn(label, root);
    // On the same line: the label's middle within the control's height.
    const int middle = box.center().y();
    if (box.right() <= rect.left() + 2 && middle >= rect.top() &&
        middle <= rect.bottom()) {
      const int gap = rect.left() - box.right();
      if (gap < left_gap) {
        left_gap = gap;
        found.left = label;
      }
    }
    // Above it, over the same columns.
    if (box.bottom() <= rect.top() + 2 && box.left() < rect.right() &&
        box.right() > rect.left()) {
      const int gap = rect.top() - box.bottom();
      if (gap < above_gap) {
        above_gap = gap;
        found.heading = label;
        found.above = gap <= 2 * box.height() ? label : nullptr;
      }
    }
  }
  return found;
}

// A row's label in a table of fields is a number ("1", "0"); the field is
// then named by its column's heading and the row: "Page Code 1".
QString WithHeading(const QString& row, const Labels& labels) {
  if (row.size() > 2 || labels.heading == nullptr) return row;
  const QString heading = SpokenLabel(labels.heading->text());
  if (heading.isEmpty() || heading == row) return row;
  return heading + QLatin1Char(' ') + row;
}

// What a control is called: its buddy label's words, else the label to its
// left that speaks for no other control, else the label just above it, else
// its group's title; a row number gets its column's heading.
QString NameOf(const QWidget* control, const QWidget* root,
               const QList<QLabel*>& labels) {
  const Labels found = LabelsOf(control, root, labels);
  if (found.buddy != nullptr) {
    return WithHeading(SpokenLabel(found.buddy->text()), found);
  }
  if (found.left != nullptr) {
    const QString left = SpokenLabel(found.left->text());
    // A row label of a table names every field of its row.
    if (found.left->buddy() == nullptr || left.size() <= 2) {
      return WithHeading(left, found);
    }
  }
  if (found.above != nullptr && found.above->buddy() == nullptr) {
    return SpokenLabel(found.above->text());
  }
  if (const QGroupBox* group = GroupOf(control, root)) {
    return SpokenLabel(group->title());
  }
  return {};
}

// A self-drawn progress bar as a screen reader sees it: its role, its name
// and its value from 0 to 100.
class ProgressAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface {
 public:
  explicit ProgressAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) {
      return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? QStringLiteral("Progress") : name;
    }
    if (t == QAccessible::Value) {
      return QStringLiteral("%1%").arg(Percent());
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Drawn greyed out by no one: the bar is read as it is shown.
    s.disabled = false;
    s.focusable = false;
    return s;
  }
  QVariant currentValue() const override { return Percent(); }
  void setCurrentValue(const QVariant& /*value*/) override {}
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  int Percent() const { return widget()->property(kProgressProperty).toInt(); }
};

QAccessibleInterface* ProgressFactory(const QString& /*class_name*/,
                                      QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget != nullptr && widget->property(kProgressProperty).isValid()) {
    return new ProgressAccessible(widget);
  }
  return nullptr;
}

}  // namespace

QString SpokenLabel(const QString& text) {
  QString words;
  words.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      // "&&" is a shown "&"; a lone "&" marks the next letter.
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        words += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    words += text[i];
  }
  words = words.simplified();
  while (words.endsWith(QLatin1Char(':'))) words.chop(1);
  return words.trimmed();
}

void NameControls(QWidget* root) {
  if (root == nullptr) return;
  QList<QLabel*> labels;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isHidden() && !SpokenLabel(label->text()).isEmpty()) {
      labels.push_back(label);
    }
  }
  // A group is read by its title's words, without the spaces some titles
  // carry for their looks.
  for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
    if (!group->accessibleName().isEmpty() &&
        !group->property(kNamedHereProperty).toBool()) {
      continue;
    }
    const QString title = SpokenLabel(group->title());
    if (!title.isEmpty() && title != group->accessibleName()) {
      group->setAccessibleName(title);
      group->setProperty(kNamedHereProperty, true);
    }
  }
  for (QWidget* control : root->findChildren<QWidget*>()) {
    if (!TakesFocus(control) || !NeedsLabel(control)) continue;
    const bool named_here = control->property(kNamedHereProperty).toBool();
    if (!control->accessibleName().isEmpty() && !named_here) continue;
    const QString name = NameOf(control, root, labels);
    if (name.isEmpty()) continue;
    if (name != control->accessibleName()) {
      control->setAccessibleName(name);
      control->setProperty(kNamedHereProperty, true);
    }
    // On Linux Qt names a combo box by its value and leaves its edit part
    // nameless; the edit part, which Tab reaches, takes the label's words.
    auto* combo = qobject_cast<QComboBox*>(control);
    if (combo != nullptr && combo->lineEdit() != nullptr &&
        combo->lineEdit()->accessibleName() != name) {
      combo->lineEdit()->setAccessibleName(name);
    }
  }
}

void SetProgressValue(QWidget* control, int percent) {
  static const bool installed = [] {
    QAccessible::installFactory(ProgressFactory);
    return true;
  }();
  (void)installed;
  if (control == nullptr) return;
  const QVariant before = control->property(kProgressProperty);
  control->setProperty(kProgressProperty, percent);
  if (before.isValid() && before.toInt() == percent) return;
  if (!QAccessible::isActive()) return;
  if (!before.isValid()) {
    // The screen reader's bridge met the control as the button it is made
    // of when the form was built; that reading is dropped so that the next
    // question about it is answered as a progress bar.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(control);
    if (known != nullptr && dynamic_cast<ProgressAccessible*>(known) == nullptr) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
  }
  QAccessibleValueChangeEvent event(control, percent);
  QAccessible::updateAccessibility(&event);
}

void AnnounceAddedRow(QWidget* list, const QString& text) {
  if (list == nullptr) return;
  // The description follows the newest line: a screen reader says a changed
  // description of the window it is in, and a new row alone is not read.
  list->setAccessibleDescription(text);
}

}  // namespace memtrel::qt
