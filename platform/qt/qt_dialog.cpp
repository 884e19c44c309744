#include "platform/qt/qt_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QUiLoader>
#include <algorithm>

#include "platform/qt/qt_canvas.h"

namespace memtrel::qt {

using platform::Notification;

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

bool IsOwnerDrawn(const QWidget* widget) {
  return widget->property("ownerDraw").toBool();
}

// A combo box keeps "no selection" when items are added, as a list box does;
// QComboBox would otherwise make its first item current.
template <typename Change>
void KeepNoSelection(QComboBox* combo, Change change) {
  const int before = combo->currentIndex();
  const QString text = combo->currentText();
  change();
  if (before == -1 && combo->currentIndex() != -1) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(text);
  }
}

}  // namespace

QWidget* WidgetOf(platform::Window* window) {
  if (auto* qt_window = dynamic_cast<QtWindow*>(window)) {
    return qt_window->widget();
  }
  return nullptr;
}

std::unique_ptr<QtDialog> QtDialog::Load(std::string_view template_name,
                                         platform::DialogProcedure& procedure) {
  QFile file(QStringLiteral(":/templates/%1.ui").arg(ToQString(template_name)));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  QUiLoader loader;
  QWidget* root = loader.load(&file);
  if (root == nullptr) return nullptr;
  return std::unique_ptr<QtDialog>(new QtDialog(root, procedure));
}

QtDialog::QtDialog(QWidget* root, platform::DialogProcedure& procedure)
    : root_(root), procedure_(procedure) {
  root_->installEventFilter(this);
  ConnectControls();
}

QtDialog::~QtDialog() {
  // Taking the widgets down moves the focus and may emit signals; none of
  // that reaches the procedure, which may already be gone.
  dying_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
  if (loop_ != nullptr) loop_->exit(0);
  delete root_.data();
}

void QtDialog::ConnectControls() {
  static const QRegularExpression kControlName(QStringLiteral("^c([0-9]+)$"));
  for (QWidget* widget : root_->findChildren<QWidget*>()) {
    auto match = kControlName.match(widget->objectName());
    if (!match.hasMatch()) continue;
    const int id = match.captured(1).toInt();
    controls_[id] = widget;
    ids_[widget] = id;

    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      // Qt has toggled a check box or radio button before clicked arrives.
      connect(button, &QAbstractButton::clicked, this,
              [this, id] { Command(id, Notification::kClicked); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      connect(edit, &QLineEdit::textEdited, this,
              [this, id] { Command(id, Notification::kChanged); });
      edit->installEventFilter(this);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
      connect(text, &QPlainTextEdit::textChanged, this,
              [this, id] { Command(id, Notification::kChanged); });
      text->installEventFilter(this);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      connect(combo, &QComboBox::activated, this,
              [this, id] { Command(id, Notification::kSelectionChanged); });
      if (QLineEdit* line = combo->lineEdit()) {
        // What the user types is the text: no completion from the list, and
        // Enter does not add the text to the list.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        connect(line, &QLineEdit::textEdited, this,
                [this, id] { Command(id, Notification::kChanged); });
        ids_[line] = id;
        line->installEventFilter(this);
      }
      combo->installEventFilter(this);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      connect(list, &QListWidget::currentRowChanged, this,
              [this, id] { Command(id, Notification::kSelectionChanged); });
      connect(list, &QListWidget::itemDoubleClicked, this,
              [this, id] { Command(id, Notification::kDoubleClicked); });
    }
    if (IsOwnerDrawn(widget)) widget->installEventFilter(this);
  }
}

int QtDialog::IdOf(QObject* object) const {
  auto it = ids_.find(object);
  return it == ids_.end() ? 0 : it->second;
}

QWidget* QtDialog::control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.data();
}

void QtDialog::Command(int id, Notification what) {
  if (dying_ || ended_ || quiet_ > 0) return;
  procedure_.OnCommand(*this, id, what);
}

bool QtDialog::eventFilter(QObject* watched, QEvent* event) {
  if (dying_) return false;
  if (watched == root_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
      if (modifiers != Qt::NoModifier) return false;
      if (key->key() == Qt::Key_Escape) {
        // Escape is the Cancel command, whether or not a Cancel button exists.
        Command(platform::kIdCancel, Notification::kClicked);
        return true;
      }
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        for (QPushButton* button : root_->findChildren<QPushButton*>()) {
          if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled()) button->click();
            return true;
          }
        }
        Command(platform::kIdOk, Notification::kClicked);
        return true;
      }
      return false;
    }
    if (event->type() == QEvent::Close && root_->isWindow()) {
      // The procedure decides; it ends the dialog itself when it agrees.
      event->ignore();
      if (!ended_) procedure_.OnClose(*this);
      return true;
    }
    return false;
  }

  if (event->type() == QEvent::Paint) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && IsOwnerDrawn(widget)) {
      QPainter painter(widget);
      QtCanvas canvas(painter, widget->size());
      // Unpainted, the control draws itself as usual.
      return procedure_.OnPaint(*this, IdOf(widget), canvas);
    }
    return false;
  }

  if (event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    // Opening a combo box's list is no loss of focus.
    if (focus->reason() == Qt::PopupFocusReason) return false;
    const int id = IdOf(watched);
    if (id == 0) return false;
    // An editable combo box and its edit share the focus: report it once,
    // when it leaves both.
    if (QWidget* now = QApplication::focusWidget()) {
      if (IdOf(now) == id || now == control(id)) return false;
    }
    auto* combo = qobject_cast<QComboBox*>(control(id));
    if (combo != nullptr && combo->lineEdit() != nullptr && watched == combo &&
        combo->lineEdit()->hasFocus()) {
      return false;
    }
    Command(id, Notification::kLostFocus);
  }
  return false;
}

// --- texts and states ---

std::string QtDialog::GetText(int id) const {
  QWidget* widget = control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return ToStd(edit->text());
  if (auto* label = qobject_cast<QLabel*>(widget)) return ToStd(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    return ToStd(button->text());
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    return ToStd(combo->currentText());
  if (auto* group = qobject_cast<QGroupBox*>(widget))
    return ToStd(group->title());
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
    return ToStd(text->toPlainText());
  return {};
}

void QtDialog::SetText(int id, std::string_view text) {
  QWidget* widget = control(id);
  const QString value = ToQString(text);
  ++quiet_;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setTextFormat(Qt::PlainText);
    label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) {
      combo->setEditText(value);
    } else {
      combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
    }
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(value);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->setPlainText(value);
  }
  --quiet_;
}

void QtDialog::SetTextLimit(int id, int limit) {
  // 0 asks for the largest limit, as an edit control's default.
  const int length = limit > 0 ? limit : 32767;
  QWidget* widget = control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setMaxLength(length);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (QLineEdit* line = combo->lineEdit()) line->setMaxLength(length);
  }
}

bool QtDialog::IsChecked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(control(id));
  return button != nullptr && button->isChecked();
}

void QtDialog::SetChecked(int id, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(control(id));
  if (button == nullptr) return;
  ++quiet_;
  if (!checked && button->autoExclusive() && button->isChecked()) {
    // An exclusive radio button refuses to clear itself; the program may.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  } else {
    button->setChecked(checked);
  }
  --quiet_;
}

void QtDialog::Enable(int id, bool enabled) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  // Disabling the focused control moves Qt's focus on; that is not the
  // user leaving the field.
  ++quiet_;
  widget->setEnabled(enabled);
  --quiet_;
}

bool QtDialog::IsEnabled(int id) const {
  QWidget* widget = control(id);
  return widget != nullptr && widget->isEnabled();
}

void QtDialog::SetFocus(int id) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->selectAll();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (QLineEdit* line = combo->lineEdit()) line->selectAll();
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
    text->selectAll();
  }
}

// --- lists and combo boxes ---

void QtDialog::ListClear(int id) {
  QWidget* widget = control(id);
  ++quiet_;
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    list->clear();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->clear();
  }
  --quiet_;
}

int QtDialog::ListAdd(int id, std::string_view text) {
  return ListInsert(id, -1, text);
}

int QtDialog::ListInsert(int id, int index, std::string_view text) {
  QWidget* widget = control(id);
  const QString value = ToQString(text);
  int row = -1;
  ++quiet_;
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (index < 0 || index > list->count()) index = list->count();
    auto* item = new QListWidgetItem(value);
    list->insertItem(index, item);
    row = list->row(item);  // a sorted list puts it in its place
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (index < 0 || index > combo->count()) index = combo->count();
    KeepNoSelection(combo, [&] { combo->insertItem(index, value); });
    row = index;
  }
  --quiet_;
  return row;
}

void QtDialog::ListDelete(int id, int index) {
  QWidget* widget = control(id);
  ++quiet_;
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (index >= 0 && index < list->count()) delete list->takeItem(index);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (index >= 0 && index < combo->count()) combo->removeItem(index);
  }
  --quiet_;
}

int QtDialog::ListCount(int id) const {
  QWidget* widget = control(id);
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->count();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->count();
  return 0;
}

std::string QtDialog::ListItemText(int id, int index) const {
  QWidget* widget = control(id);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (QListWidgetItem* item = list->item(index)) return ToStd(item->text());
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (index >= 0 && index < combo->count())
      return ToStd(combo->itemText(index));
  }
  return {};
}

int QtDialog::ListSelection(int id) const {
  QWidget* widget = control(id);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    QListWidgetItem* item = list->currentItem();
    return item != nullptr && item->isSelected() ? list->row(item) : -1;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    return combo->currentIndex();
  return -1;
}

void QtDialog::ListSelect(int id, int index) {
  QWidget* widget = control(id);
  ++quiet_;
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (index < 0 || index >= list->count()) {
      list->clearSelection();
      list->setCurrentRow(-1);
    } else {
      list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      list->scrollToItem(list->item(index));
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
  --quiet_;
}

int QtDialog::ListTopIndex(int id) const {
  auto* list = qobject_cast<QListWidget*>(control(id));
  if (list == nullptr || list->count() == 0) return 0;
  QModelIndex top = list->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void QtDialog::ListSetTopIndex(int id, int index) {
  auto* list = qobject_cast<QListWidget*>(control(id));
  if (list == nullptr) return;
  if (QListWidgetItem* item = list->item(index))
    list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void QtDialog::SetTabStops(int /*id*/, const std::vector<int>& /*dialog_units*/) {
  // Columns under a heading come with the list box work of the house.
}

void QtDialog::SetRedraw(int id, bool on) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  widget->setUpdatesEnabled(on);
  if (on) widget->update();
}

// --- the dialog as a whole ---

std::string QtDialog::GetCaption() const {
  return root_ ? ToStd(root_->windowTitle()) : std::string();
}

void QtDialog::SetCaption(std::string_view caption) {
  if (root_) root_->setWindowTitle(ToQString(caption));
}

void QtDialog::End(int result) {
  result_ = result;
  ended_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
  if (loop_ != nullptr) loop_->exit(0);
}

void QtDialog::CenterOverOwner() {
  if (!root_ || !root_->isWindow()) return;
  QRect area;
  if (owner_) {
    QWidget* client = owner_;
    if (auto* main = qobject_cast<QMainWindow*>(owner_.data())) {
      if (main->centralWidget() != nullptr) client = main->centralWidget();
    }
    area = QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
  } else if (QScreen* screen = root_->screen()) {
    area = screen->geometry();
  }
  if (!area.isValid()) return;
  const QSize size =
      root_->isVisible() ? root_->frameGeometry().size() : root_->size();
  const int x = std::max(0, area.center().x() - size.width() / 2);
  const int y = std::max(0, area.center().y() - size.height() / 2);
  root_->move(x, y);
}

bool QtDialog::StartTimer(int timer_id, int milliseconds) {
  QTimer*& timer = timers_[timer_id];
  if (timer == nullptr) {
    timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, timer_id] {
      if (!ended_) procedure_.OnTimer(*this, timer_id);
    });
  }
  timer->start(std::max(1, milliseconds));
  return true;
}

void QtDialog::StopTimer(int timer_id) {
  auto it = timers_.find(timer_id);
  if (it != timers_.end()) it->second->stop();
}

void QtDialog::Repaint(int id) {
  if (QWidget* widget = control(id)) widget->update();
}

platform::Size QtDialog::ControlSize(int id) const {
  QWidget* widget = control(id);
  if (widget == nullptr) return {};
  return {widget->width(), widget->height()};
}

void QtDialog::PostSerialNotification(int bits) {
  // Queued on this object: dropped with it when the dialog goes away first.
  QMetaObject::invokeMethod(
      this,
      [this, bits] {
        if (!ended_) procedure_.OnSerial(*this, bits);
      },
      Qt::QueuedConnection);
}

// --- running ---

void QtDialog::Settle() {
  root_->ensurePolished();
  root_->adjustSize();
  if (QLayout* layout = root_->layout()) {
    layout->invalidate();
    layout->activate();
  }
}

int QtDialog::RunModal(QWidget* owner) {
  owner_ = owner;
  // A fixed-size dialog window with a caption and a close button only.
  root_->setParent(owner, Qt::Dialog | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
  // Modal to its owner, as a dialog disables only the window that owns it:
  // the help window opened from its Help button stays usable beside it.
  root_->setWindowModality(owner != nullptr ? Qt::WindowModal
                                            : Qt::ApplicationModal);
  if (QLayout* layout = root_->layout()) {
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
  Settle();
  procedure_.OnInit(*this);
  if (!ended_ && root_) {
    QEventLoop loop;
    loop_ = &loop;
    // The owner's end takes its dialogs with it; the loop must not outlive it.
    connect(root_, &QObject::destroyed, &loop, &QEventLoop::quit);
    root_->show();
    root_->raise();
    root_->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  for (auto& [id, timer] : timers_) timer->stop();
  if (root_) root_->hide();
  return result_;
}

void QtDialog::ShowModeless(QWidget* parent) {
  if (parent != nullptr && root_->parentWidget() != parent) {
    root_->setParent(parent, Qt::Widget);
  }
  Settle();
  procedure_.OnInit(*this);
  if (root_) root_->show();
}

void QtDialog::ShowOwned(QWidget* owner) {
  owner_ = owner;
  // A dialog window with the owner as parent stays above it and goes with
  // it, but takes nothing from it: the owner keeps its input.
  root_->setParent(owner, Qt::Dialog | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
  root_->setWindowModality(Qt::NonModal);
  // Opened while its owner is disabled (printing), it still takes input.
  root_->setEnabled(true);
  if (QLayout* layout = root_->layout()) {
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
  Settle();
  // Where it opens unless the procedure moves it.
  CenterOverOwner();
  procedure_.OnInit(*this);
  if (!ended_ && root_) root_->show();
}

}  // namespace memtrel::qt
