// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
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
#include <QScrollBar>
#include <QShortcut>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "document/text.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/window_care.h"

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

// The largest text limit, an edit control's default.
constexpr int kNoLimit = 32767;
// Tab stops of a list box without stops of its own, in dialog units.
constexpr int kDefaultTabStopUnits = 32;
// The property of a label that draws its text in columns: its tab stops in
// pixels from its left edge.
constexpr char kTabStopsProperty[] = "memtrelTabStops";

// Characters (code points), not UTF-16 units: a letter outside the basic
// plane counts as one, as it does in a UTF-8 text.
int CharacterCount(const QString& text) {
  int count = 0;
  for (QChar c : text) {
    if (!c.isLowSurrogate()) ++count;
  }
  return count;
}

QString FirstCharacters(const QString& text, int limit) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isLowSurrogate() && ++count > limit) return text.left(i);
  }
  return text;
}

// Holds the text to the limit, counted in characters (QLineEdit's own limit
// counts UTF-16 units). What is typed or pasted beyond the room left is cut
// off, as an edit box with a limit does: a paste keeps the part that fits,
// and a key typed at the limit is refused. An edit whose text goes into a
// radio data file also refuses a character that Windows-1252 cannot hold.
class CharacterLimit : public QValidator {
 public:
  CharacterLimit(QLineEdit* edit, int limit, bool windows1252_only)
      : QValidator(edit),
        limit_(limit),
        windows1252_only_(windows1252_only),
        accepted_(edit->text()) {}
  int limit() const { return limit_; }
  bool windows1252_only() const { return windows1252_only_; }
  State validate(QString& input, int& pos) const override {
    if (windows1252_only_) {
      for (char32_t code : input.toUcs4()) {
        if (!IsWindows1252Character(code)) return Invalid;
      }
    }
    int excess = CharacterCount(input) - limit_;
    if (excess > 0) {
      // The new characters end at the cursor: the last of them go.
      qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
      qsizetype start = end;
      while (excess > 0 && start > 0) {
        --start;
        if (!input[start].isLowSurrogate()) --excess;
      }
      if (excess > 0) return Invalid;
      QString cut = input;
      cut.remove(start, end - start);
      // Nothing of the insertion fits: the text stays as it was.
      if (cut == accepted_) return Invalid;
      input = cut;
      pos = static_cast<int>(start);
    }
    accepted_ = input;
    return Acceptable;
  }

 private:
  int limit_;
  bool windows1252_only_;
  // The text last let through: a cut that leaves only it inserts nothing.
  mutable QString accepted_;
};

int LimitOf(const QLineEdit* edit) {
  auto* limit = dynamic_cast<const CharacterLimit*>(edit->validator());
  return limit != nullptr ? limit->limit() : kNoLimit;
}

bool IsWindows1252Only(const QLineEdit* edit) {
  auto* limit = dynamic_cast<const CharacterLimit*>(edit->validator());
  return limit != nullptr && limit->windows1252_only();
}

// The first tab stop right of x. Past the last stop given, the stops go on
// at the interval of the last two (of the one stop, or of the default).
int NextStop(const QList<int>& stops, int default_interval, int x) {
  for (int stop : stops) {
    if (stop > x) return stop;
  }
  int interval = default_interval;
  if (stops.size() == 1) interval = stops.front();
  if (stops.size() >= 2) interval = stops.back() - stops[stops.size() - 2];
  interval = std::max(1, interval);
  const int last = stops.isEmpty() ? 0 : stops.back();
  return last + ((x - last) / interval + 1) * interval;
}

// Draws the tab-separated parts of text from rect's left edge: each part
// after a tab starts at the next stop, stops measured from origin.
// Returns the right end of the last part.
int DrawTabbedText(QPainter* painter, const QRect& rect, int origin,
                   const QString& text, const QList<int>& stops,
                   int default_interval, const QFontMetrics& metrics) {
  int x = rect.left();
  const QStringList parts = text.split(QLatin1Char('\t'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) x = origin + NextStop(stops, default_interval, x - origin);
    const int width = metrics.horizontalAdvance(parts[i]);
    if (painter != nullptr) {
      painter->drawText(QRect(x, rect.top(), width + 1, rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        parts[i]);
    }
    x += width;
  }
  return x;
}

// Draws a list box's items in columns at its tab stops, measured from the
// list's left edge, so that a label with the same stops placed at that edge
// heads the columns.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(QListWidget* list, int default_interval)
      : QStyledItemDelegate(list),
        list_(list),
        default_interval_(default_interval) {}
  void SetStops(QList<int> stops) { stops_ = std::move(stops); }
  const QList<int>& stops() const { return stops_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QString text = item.text;
    const QRect text_rect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // Background, selection and focus as usual, the text by columns.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QPalette::ColorGroup group = QPalette::Disabled;
    if (item.state & QStyle::State_Enabled) {
      group = (item.state & QStyle::State_Active) ? QPalette::Normal
                                                  : QPalette::Inactive;
    }
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                     : QPalette::Text));
    DrawTabbedText(painter, text_rect, Origin(), text, stops_,
                   default_interval_, QFontMetrics(item.font));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const int end =
        DrawTabbedText(nullptr, QRect(), Origin(), item.text, stops_,
                       default_interval_, QFontMetrics(item.font));
    // The base size measures the raw text, tabs and all, far wider than the
    // columns it is drawn in: only its height counts.
    size.setWidth(end - Origin() + 8);
    return size;
  }

 private:
  // The list's left edge in the coordinates of its viewport, where the items
  // are painted.
  int Origin() const {
    return -list_->viewport()->x() - list_->horizontalScrollBar()->value();
  }

  QListWidget* list_;
  int default_interval_;
  QList<int> stops_;
};

// A label with tab stops needs the width of its last column.
void FitTabbedLabel(QLabel* label, int default_interval) {
  const auto stops = label->property(kTabStopsProperty).value<QList<int>>();
  const QMargins margins = label->contentsMargins();
  const int end = DrawTabbedText(nullptr, QRect(), 0, label->text(), stops,
                                 default_interval, label->fontMetrics());
  label->setMinimumWidth(end + margins.right() + label->margin());
}

// The property of a label that shows its text shortened: the whole text.
constexpr char kFullTextProperty[] = "memtrelFullText";

// A label whose width the layout ignores keeps the width the dialog gave it;
// a text too long for it is shortened in the middle ("/home/.../x.rdf").
bool IsElidedLabel(const QLabel* label) {
  return label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored;
}

void ShowElided(QLabel* label, const QString& text) {
  label->setProperty(kFullTextProperty, text);
  const int width =
      std::max(label->contentsRect().width(), label->minimumWidth());
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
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

// Gives widget the focus; an edit has its whole text selected, so that
// typing replaces it.
void FocusAndSelect(QWidget* widget) {
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->selectAll();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (QLineEdit* line = combo->lineEdit()) line->selectAll();
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
    text->selectAll();
  }
}

// Where the keyboard starts in a dialog whose procedure put it nowhere: the
// first control in Tab order that takes input, or failing that the first
// one Tab reaches at all (a button).
QWidget* FirstField(QWidget* root) {
  QWidget* first = nullptr;
  for (QWidget* w = root->nextInFocusChain(); w != nullptr && w != root;
       w = w->nextInFocusChain()) {
    if (!root->isAncestorOf(w) || (w->focusPolicy() & Qt::TabFocus) == 0 ||
        !w->isEnabledTo(root) || !w->isVisibleTo(root)) {
      continue;
    }
    // The edit part of a combo box is reached through the combo box.
    if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr) continue;
    if (qobject_cast<QPushButton*>(w) == nullptr) return w;
    if (first == nullptr) first = w;
  }
  return first;
}

}  // namespace

QWidget* WidgetOf(platform::Window* window) {
  if (auto* qt_window = dynamic_cast<QtWindow*>(window)) {
    return qt_window->widget();
  }
  return nullptr;
}

std::unique_ptr<QtDialog> QtDialog::Load(const FormRegistry& forms,
                                         std::string_view template_name,
                                         platform::DialogProcedure& procedure) {
  QWidget* root = forms.Build(template_name);
  if (root == nullptr) return nullptr;
  return std::unique_ptr<QtDialog>(new QtDialog(root, procedure));
}

QtDialog::QtDialog(QWidget* root, platform::DialogProcedure& procedure)
    : root_(root), procedure_(procedure) {
  root_->installEventFilter(this);
  // An owner that goes takes its dialogs' windows with it: what is left of
  // the dialog must not call the procedure on widgets that are gone.
  connect(root_, &QObject::destroyed, this, [this] { CutOff(); });
  ConnectControls();
}

class QtDialog::InHandlerScope {
 public:
  explicit InHandlerScope(QtDialog& dialog) : dialog_(dialog) {
    ++dialog_.handler_depth_;
  }
  ~InHandlerScope() { --dialog_.handler_depth_; }
  InHandlerScope(const InHandlerScope&) = delete;
  InHandlerScope& operator=(const InHandlerScope&) = delete;

 private:
  QtDialog& dialog_;
};

QtDialog::~QtDialog() {
  // Taking the widgets down moves the focus and may emit signals; none of
  // that reaches the procedure, which may already be gone.
  CutOff();
  delete root_.data();
}

void QtDialog::Detach() {
  CutOff();
  if (root_) root_->hide();
}

void QtDialog::CutOff() {
  detached_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
  if (loop_ != nullptr) loop_->exit(0);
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
      if (edit->property("upperCase").toBool()) {
        // Typed letters become capitals as they are typed, before the
        // procedure hears of the change; the program's own texts stay as
        // they are set.
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& t) {
          QString upper = t;
          // A capital Windows-1252 lacks ("µ" has a Greek one) is not
          // made where the edit holds Windows-1252 only.
          const bool windows1252_only = IsWindows1252Only(edit);
          for (QChar& c : upper) {
            const QChar capital = c.toUpper();
            if (!windows1252_only ||
                IsWindows1252Character(capital.unicode())) {
              c = capital;
            }
          }
          if (upper == t) return;
          const int cursor = edit->cursorPosition();
          edit->setText(upper);
          edit->setCursorPosition(cursor);
        });
      }
      connect(edit, &QLineEdit::textEdited, this,
              [this, id] { Command(id, Notification::kChanged); });
      // A keystroke or paste the edit refuses (its limit, a character it
      // cannot hold) beeps, as an edit control does.
      connect(edit, &QLineEdit::inputRejected, this,
              [] { QApplication::beep(); });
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
      list->setItemDelegate(new TabStopDelegate(
          list, StopsInPixels({kDefaultTabStopUnits}).front()));
      connect(list, &QListWidget::currentRowChanged, this,
              [this, list, id](int row) {
                // The row the list draws as current is the selected row.
                // Qt puts the cursor on the first row, unselected, when the
                // list takes the focus with no selection; the user sees it
                // highlighted and the keys must act on it.
                QListWidgetItem* item = list->item(row);
                if (item != nullptr && !item->isSelected()) {
                  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
                }
                Command(id, Notification::kSelectionChanged);
              });
      connect(list, &QListWidget::itemDoubleClicked, this,
              [this, id] { Command(id, Notification::kDoubleClicked); });
    }
    if (IsOwnerDrawn(widget)) widget->installEventFilter(this);
  }
  // The mouse wheel changes a combo box only while the user works in it:
  // scrolling across a dialog must not change a setting on the way.
  for (QComboBox* combo : root_->findChildren<QComboBox*>()) {
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
  }
  // F1 is the dialog's Help button.
  if (auto* help = qobject_cast<QAbstractButton*>(control(platform::kIdHelp))) {
    auto* key = new QShortcut(QKeySequence::HelpContents, root_);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this, help] {
      if (help->isEnabled() && help->isVisible()) {
        Command(platform::kIdHelp, Notification::kClicked);
      }
    });
  }
}

void QtDialog::AddCommandKey(platform::CommandKey key, int id) {
  QKeySequence sequence;
  switch (key) {
    case platform::CommandKey::kCopy:
      sequence = QKeySequence(QKeySequence::Copy);
      break;
    case platform::CommandKey::kPaste:
      sequence = QKeySequence(QKeySequence::Paste);
      break;
    case platform::CommandKey::kCut:
      sequence = QKeySequence(QKeySequence::Cut);
      break;
  }
  auto* shortcut = new QShortcut(sequence, root_);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this,
          [this, id] { Command(id, Notification::kClicked); });
}

int QtDialog::IdOf(QObject* object) const {
  auto it = ids_.find(object);
  return it == ids_.end() ? 0 : it->second;
}

int QtDialog::AverageCharWidth() const {
  // The average over the letters, as a dialog's base unit is measured.
  static const QString kLetters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics metrics(root_ ? root_->font() : QApplication::font());
  return (metrics.horizontalAdvance(kLetters) + 26) / 52;
}

QList<int> QtDialog::StopsInPixels(const std::vector<int>& dialog_units) const {
  const int average = AverageCharWidth();
  QList<int> stops;
  for (int units : dialog_units) stops.push_back((units * average + 2) / 4);
  return stops;
}

QWidget* QtDialog::control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.data();
}

void QtDialog::Command(int id, Notification what) {
  if (detached_ || ended_ || quiet_ > 0) return;
  InHandlerScope scope(*this);
  procedure_.OnCommand(*this, id, what);
}

bool QtDialog::eventFilter(QObject* watched, QEvent* event) {
  if (detached_) return false;
  if (event->type() == QEvent::Wheel) {
    auto* combo = qobject_cast<QComboBox*>(watched);
    // Swallowed, so that the value stays as it is.
    return combo != nullptr && !combo->hasFocus();
  }
  if (watched == root_) {
    // Laid out now: each control can be named after the label beside it.
    if (event->type() == QEvent::Show) NameControls(root_);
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
      if (!ended_) {
        InHandlerScope scope(*this);
        procedure_.OnClose(*this);
      }
      return true;
    }
    return false;
  }

  if (event->type() == QEvent::Paint) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label != nullptr && label->property(kTabStopsProperty).isValid()) {
      QPainter painter(label);
      painter.setPen(label->palette().color(label->foregroundRole()));
      const auto stops = label->property(kTabStopsProperty).value<QList<int>>();
      DrawTabbedText(&painter, label->contentsRect(), 0, label->text(), stops,
                     StopsInPixels({kDefaultTabStopUnits}).front(),
                     label->fontMetrics());
      return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && IsOwnerDrawn(widget)) {
      QPainter painter(widget);
      QtCanvas canvas(painter, widget->size());
      // Unpainted, the control draws itself as usual.
      InHandlerScope scope(*this);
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
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (IsElidedLabel(label) && label->property(kFullTextProperty).isValid()) {
      return ToStd(label->property(kFullTextProperty).toString());
    }
    return ToStd(label->text());
  }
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
    edit->setText(FirstCharacters(value, LimitOf(edit)));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setTextFormat(Qt::PlainText);
    if (IsElidedLabel(label)) {
      ShowElided(label, value);
    } else {
      label->setText(value);
    }
    if (label->property(kTabStopsProperty).isValid()) {
      FitTabbedLabel(label, StopsInPixels({kDefaultTabStopUnits}).front());
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) {
      combo->setEditText(FirstCharacters(value, LimitOf(combo->lineEdit())));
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
  const int length = limit > 0 ? limit : kNoLimit;
  QWidget* widget = control(id);
  QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) edit = combo->lineEdit();
  if (edit == nullptr) return;
  const bool windows1252_only = IsWindows1252Only(edit);
  delete edit->validator();
  edit->setValidator(new CharacterLimit(edit, length, windows1252_only));
  // A UTF-16 bound that the character limit never reaches first.
  edit->setMaxLength(std::min(kNoLimit, 2 * length));
  // A longer text is cut to the new limit.
  if (CharacterCount(edit->text()) > length) {
    ++quiet_;
    edit->setText(FirstCharacters(edit->text(), length));
    --quiet_;
  }
}

void QtDialog::SetWindows1252Only(int id) {
  QWidget* widget = control(id);
  QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) edit = combo->lineEdit();
  if (edit == nullptr) return;
  const int limit = LimitOf(edit);
  delete edit->validator();
  edit->setValidator(new CharacterLimit(edit, limit, true));
}

void QtDialog::SetToolTip(int id, std::string_view text) {
  if (QWidget* widget = control(id)) widget->setToolTip(ToQString(text));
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
  if (!enabled && root_) {
    // The focus stays with the dialog itself, as in a dialog box, rather
    // than passing to the next control: there the next Enter or Space would
    // press whatever button came next (Cancel, half way through a send),
    // while on the dialog Enter presses only the default button, which is
    // as likely as not the disabled one, and Space nothing at all.
    QWidget* focused = root_->focusWidget();
    if (focused != nullptr &&
        (focused == widget || widget->isAncestorOf(focused))) {
      root_->setFocus(Qt::OtherFocusReason);
    }
  }
  widget->setEnabled(enabled);
  --quiet_;
}

bool QtDialog::IsEnabled(int id) const {
  QWidget* widget = control(id);
  return widget != nullptr && widget->isEnabled();
}

void QtDialog::SetFocus(int id) {
  if (QWidget* widget = control(id)) FocusAndSelect(widget);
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
    if (index >= 0 && index < list->count()) {
      const bool was_selected = ListSelection(id) == index;
      delete list->takeItem(index);
      // QListWidget moves the selection to the next row; a list box leaves
      // none.
      if (was_selected) {
        list->clearSelection();
        list->setCurrentRow(-1);
      }
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (index >= 0 && index < combo->count()) {
      const bool was_selected = combo->currentIndex() == index;
      const QString edit_text = combo->currentText();
      combo->removeItem(index);
      // No other item takes the selection; an edit part keeps its text.
      if (was_selected) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(edit_text);
      }
    }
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

void QtDialog::ListSetItemSpokenText(int id, int index,
                                     std::string_view text) {
  auto* list = qobject_cast<QListWidget*>(control(id));
  QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
  if (item == nullptr) return;
  // The accessible text of a row is what AT-SPI gives as the row's name.
  item->setData(Qt::AccessibleTextRole,
                text.empty() ? QVariant() : QVariant(ToQString(text)));
}

std::string QtDialog::ListItemSpokenText(int id, int index) const {
  auto* list = qobject_cast<QListWidget*>(control(id));
  QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
  if (item == nullptr) return {};
  return ToStd(item->data(Qt::AccessibleTextRole).toString());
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
      // The view's own setCurrentIndex also makes the row where Shift+click
      // and Shift+arrows extend from (the selection model's does not).
      list->setCurrentIndex(list->model()->index(index, 0));
      list->scrollToItem(list->item(index));
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
  --quiet_;
}

platform::ListRange QtDialog::ListSelectedRange(int id) const {
  auto* list = qobject_cast<QListWidget*>(control(id));
  if (list == nullptr) return Dialog::ListSelectedRange(id);
  platform::ListRange range;
  for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) {
    const int row = index.row();
    if (range.first < 0 || row < range.first) range.first = row;
    if (row > range.last) range.last = row;
  }
  return range;
}

void QtDialog::ListSelectRange(int id, int first, int last) {
  auto* list = qobject_cast<QListWidget*>(control(id));
  if (list == nullptr) {
    Dialog::ListSelectRange(id, first, last);
    return;
  }
  if (first < 0 || last < first || last >= list->count()) {
    ListSelect(id, -1);
    return;
  }
  ++quiet_;
  QItemSelectionModel* model = list->selectionModel();
  const QModelIndex top = list->model()->index(first, 0);
  const QModelIndex bottom = list->model()->index(last, 0);
  // The keys' row first, then the rows: moving the current row selects it
  // alone.
  // The view's setCurrentIndex makes it where Shift extends from.
  list->setCurrentIndex(top);
  model->select(QItemSelection(top, bottom),
                QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(last));
  list->scrollToItem(list->item(first));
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

void QtDialog::SetTabStops(int id, const std::vector<int>& dialog_units) {
  QWidget* widget = control(id);
  const QList<int> stops = StopsInPixels(dialog_units);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (auto* delegate = dynamic_cast<TabStopDelegate*>(list->itemDelegate())) {
      delegate->SetStops(stops);
    }
    list->doItemsLayout();
    list->viewport()->update();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setProperty(kTabStopsProperty, QVariant::fromValue(stops));
    label->installEventFilter(this);
    FitTabbedLabel(label, StopsInPixels({kDefaultTabStopUnits}).front());
    label->update();
  }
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
  if (!root_) return;
  root_->setWindowTitle(ToQString(caption));
  if (root_->isWindow()) FitCaption();
}

void QtDialog::FitCaption() {
  QLayout* layout = root_ ? root_->layout() : nullptr;
  if (layout == nullptr) return;
  const int width = CaptionWidth(root_->windowTitle());
  if (caption_spacer_ != nullptr) {
    caption_spacer_->changeSize(width, 0, QSizePolicy::Minimum,
                                QSizePolicy::Fixed);
    layout->invalidate();
    return;
  }
  auto* spacer =
      new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
    box->addSpacerItem(spacer);
  } else {
    delete spacer;
    return;
  }
  caption_spacer_ = spacer;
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
  if (detached_) return false;
  QTimer*& timer = timers_[timer_id];
  if (timer == nullptr) {
    timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, timer_id] {
      if (ended_ || detached_) return;
      InHandlerScope scope(*this);
      procedure_.OnTimer(*this, timer_id);
    });
  }
  timer->start(std::max(1, milliseconds));
  return true;
}

void QtDialog::StopTimer(int timer_id) {
  auto it = timers_.find(timer_id);
  if (it != timers_.end()) it->second->stop();
}

void QtDialog::SetProgressValue(int id, int percent) {
  if (QWidget* widget = control(id)) qt::SetProgressValue(widget, percent);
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
        if (ended_ || detached_) return;
        InHandlerScope scope(*this);
        procedure_.OnSerial(*this, bits);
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
  const OwnerFocus back(owner);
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
  FitCaption();
  Settle();
  {
    InHandlerScope scope(*this);
    procedure_.OnInit(*this);
  }
  if (!ended_ && root_ && root_->focusWidget() == nullptr) {
    if (QWidget* first = FirstField(root_)) FocusAndSelect(first);
  }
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
  back.Restore();
  return result_;
}

void QtDialog::ShowModeless(QWidget* parent) {
  if (parent != nullptr && root_->parentWidget() != parent) {
    root_->setParent(parent, Qt::Widget);
  }
  Settle();
  {
    InHandlerScope scope(*this);
    procedure_.OnInit(*this);
  }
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
  FitCaption();
  Settle();
  // Where it opens unless the procedure moves it.
  CenterOverOwner();
  {
    InHandlerScope scope(*this);
    procedure_.OnInit(*this);
  }
  if (!ended_ && root_ && root_->focusWidget() == nullptr) {
    if (QWidget* first = FirstField(root_)) FocusAndSelect(first);
  }
  if (!ended_ && root_) root_->show();
}

}  // namespace memtrel::qt
