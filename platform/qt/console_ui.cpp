#include "platform/qt/console_ui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <memory>
#include <utility>

namespace memtrel::qt {

namespace {

constexpr int kProgressControl = 101;
constexpr int kGiveUpRecheckMilliseconds = 500;

// Catches the percentage the progress bar draws.
class TextCatcher : public platform::Canvas {
 public:
  explicit TextCatcher(platform::Size size) : size_(size) {}
  platform::Size ClientSize() const override { return size_; }
  void Polyline(const std::vector<platform::Point>&, platform::Color) override {
  }
  void FillRect(const platform::Rect&, platform::Color) override {}
  platform::Size TextSize(std::string_view text) const override {
    return {static_cast<int>(text.size()) * 8, 12};
  }
  void DrawText(int, int, std::string_view text, platform::Color,
                const platform::Rect&) override {
    text_ = text;
  }
  const std::string& text() const { return text_; }

 private:
  platform::Size size_;
  std::string text_;
};

// A dialog whose controls live in memory, run modally on a local event loop.
class ConsoleDialog : public platform::Dialog {
 public:
  struct Control {
    std::string text;
    bool checked = false;
    bool enabled = true;
    std::vector<std::string> items;
    int selection = -1;
    int top = 0;
  };

  ConsoleDialog(ConsoleUi& ui, std::string template_name,
                platform::DialogProcedure& procedure,
                std::string progress_label)
      : ui_(ui),
        template_name_(std::move(template_name)),
        procedure_(procedure),
        progress_label_(std::move(progress_label)),
        context_(std::make_unique<QObject>()) {}

  ~ConsoleDialog() override {
    // Pending wake-ups and ticks die with the context, never reaching an
    // ended dialog.
    timers_.clear();
    context_.reset();
  }

  // Runs the dialog: initialisation, the clicks, then events until End.
  int Run(const std::vector<int>& clicks, int limit_ms,
          const std::function<bool()>& give_up, bool& gave_up) {
    procedure_.OnInit(*this);
    if (ended_) return result_;
    QEventLoop loop;
    loop_ = &loop;
    QueueClicks(clicks, 0);
    QTimer limit;
    if (limit_ms > 0) {
      limit.setTimerType(Qt::PreciseTimer);
      limit.setSingleShot(true);
      QObject::connect(&limit, &QTimer::timeout, context_.get(),
                       [this, &limit, &give_up, &gave_up] {
                         if (ended_) return;
                         if (give_up && !give_up()) {
                           limit.start(kGiveUpRecheckMilliseconds);
                           return;
                         }
                         gave_up = true;
                         procedure_.OnClose(*this);
                       });
      limit.start(limit_ms);
    }
    if (!ended_) loop.exec();
    loop_ = nullptr;
    // The last percentage of a transfer that ended before its paint came.
    PaintProgress();
    return result_;
  }

  // platform::Dialog
  std::string GetText(int id) const override { return controls_[id].text; }
  void SetText(int id, std::string_view text) override {
    controls_[id].text = text;
  }
  void SetTextLimit(int, int) override {}
  bool IsChecked(int id) const override { return controls_[id].checked; }
  void SetChecked(int id, bool checked) override {
    controls_[id].checked = checked;
  }
  void Enable(int id, bool enabled) override {
    controls_[id].enabled = enabled;
  }
  bool IsEnabled(int id) const override { return controls_[id].enabled; }
  void SetFocus(int) override {}
  void ListClear(int id) override {
    controls_[id].items.clear();
    controls_[id].selection = -1;
  }
  int ListAdd(int id, std::string_view text) override {
    controls_[id].items.emplace_back(text);
    return static_cast<int>(controls_[id].items.size()) - 1;
  }
  int ListInsert(int id, int index, std::string_view text) override {
    auto& items = controls_[id].items;
    if (index < 0 || index > static_cast<int>(items.size())) {
      index = static_cast<int>(items.size());
    }
    items.insert(items.begin() + index, std::string(text));
    return index;
  }
  void ListDelete(int id, int index) override {
    auto& items = controls_[id].items;
    if (index >= 0 && index < static_cast<int>(items.size())) {
      items.erase(items.begin() + index);
    }
  }
  int ListCount(int id) const override {
    return static_cast<int>(controls_[id].items.size());
  }
  std::string ListItemText(int id, int index) const override {
    const auto& items = controls_[id].items;
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index]
                                                                : std::string();
  }
  int ListSelection(int id) const override { return controls_[id].selection; }
  void ListSelect(int id, int index) override {
    controls_[id].selection = index >= 0 && index < ListCount(id) ? index : -1;
  }
  int ListTopIndex(int id) const override { return controls_[id].top; }
  void ListSetTopIndex(int id, int index) override {
    controls_[id].top = index;
  }
  void SetRedraw(int, bool) override {}
  void SetTabStops(int, const std::vector<int>&) override {}
  std::string GetCaption() const override { return caption_; }
  void SetCaption(std::string_view caption) override { caption_ = caption; }
  void End(int result) override {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    timers_.clear();
    if (loop_ != nullptr) loop_->exit(0);
  }
  void CenterOverOwner() override {}

  bool StartTimer(int timer_id, int milliseconds) override {
    if (ended_) return false;
    auto timer = std::make_unique<QTimer>();
    // Coarse timers may fire up to 5 % early; the transfer pace relies on
    // whole 60 ms ticks.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(milliseconds);
    QObject::connect(timer.get(), &QTimer::timeout, context_.get(),
                     [this, timer_id] {
                       if (!ended_) procedure_.OnTimer(*this, timer_id);
                     });
    timer->start();
    timers_[timer_id] = std::move(timer);
    return true;
  }
  void StopTimer(int timer_id) override { timers_.erase(timer_id); }

  void Repaint(int id) override {
    if (id != kProgressControl || progress_label_.empty() || paint_pending_) {
      return;
    }
    // Painted later, from the event loop, as a window would be.
    paint_pending_ = true;
    QMetaObject::invokeMethod(
        context_.get(), [this] { PaintProgress(); }, Qt::QueuedConnection);
  }
  platform::Size ControlSize(int) const override { return {202, 22}; }

  void PostSerialNotification(int bits) override {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, bits] {
          if (!ended_) procedure_.OnSerial(*this, bits);
        },
        Qt::QueuedConnection);
  }

 private:
  void PaintProgress() {
    if (!paint_pending_) return;
    paint_pending_ = false;
    TextCatcher canvas(ControlSize(kProgressControl));
    if (procedure_.OnPaint(*this, kProgressControl, canvas) &&
        !canvas.text().empty() && canvas.text() != last_progress_) {
      last_progress_ = canvas.text();
      ui_.PrintProgress(progress_label_, last_progress_);
    }
  }

  void QueueClicks(const std::vector<int>& clicks, std::size_t next) {
    if (next >= clicks.size()) return;
    QMetaObject::invokeMethod(
        context_.get(),
        [this, clicks, next] {
          if (ended_) return;
          int shown = ui_.messages_shown();
          procedure_.OnCommand(*this, clicks[next],
                               platform::Notification::kClicked);
          if (ended_) return;
          if (ui_.messages_shown() != shown) {
            procedure_.OnClose(*this);
            return;
          }
          QueueClicks(clicks, next + 1);
        },
        Qt::QueuedConnection);
  }

  ConsoleUi& ui_;
  std::string template_name_;
  platform::DialogProcedure& procedure_;
  std::string progress_label_;
  std::unique_ptr<QObject> context_;
  mutable std::map<int, Control> controls_;
  std::map<int, std::unique_ptr<QTimer>> timers_;
  std::string caption_;
  std::string last_progress_;
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  bool paint_pending_ = false;
  int result_ = platform::kDialogCancel;
};

}  // namespace

ConsoleUi::ConsoleUi(std::ostream& err) : err_(err), boxes_(err) {}

void ConsoleUi::SetAutoClicks(std::string template_name, std::vector<int> ids) {
  auto_clicks_[std::move(template_name)] = std::move(ids);
}

void ConsoleUi::SetProgressLabel(std::string template_name, std::string label) {
  progress_labels_[std::move(template_name)] = std::move(label);
}

void ConsoleUi::SetTimeLimit(std::string template_name, int milliseconds,
                             std::function<bool()> give_up) {
  time_limits_[std::move(template_name)] =
      TimeLimit{milliseconds, std::move(give_up)};
}

platform::Answer ConsoleUi::ShowMessage(platform::Window* owner,
                                        std::string_view text,
                                        std::string_view caption,
                                        platform::Icon icon,
                                        platform::Buttons buttons) {
  EndProgressLine();
  ++messages_shown_;
  return boxes_.ShowMessage(owner, text, caption, icon, buttons);
}

int ConsoleUi::RunModalDialog(std::string_view template_name,
                              platform::Window* /*owner*/,
                              platform::DialogProcedure& procedure) {
  std::vector<int> clicks;
  if (auto it = auto_clicks_.find(template_name); it != auto_clicks_.end()) {
    clicks = it->second;
  }
  std::string label;
  if (auto it = progress_labels_.find(template_name);
      it != progress_labels_.end()) {
    label = it->second;
  }
  TimeLimit limit;
  if (auto it = time_limits_.find(template_name); it != time_limits_.end()) {
    limit = it->second;
  }
  ConsoleDialog dialog(*this, std::string(template_name), procedure, label);
  bool gave_up = false;
  int result = dialog.Run(clicks, limit.milliseconds, limit.give_up, gave_up);
  if (gave_up) time_limit_reached_ = true;
  EndProgressLine();
  return result;
}

bool ConsoleUi::RunModalDelay(platform::Window* /*owner*/, int milliseconds) {
  if (milliseconds <= 0) return true;
  QEventLoop loop;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(milliseconds);
  loop.exec();
  return true;
}

void ConsoleUi::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void ConsoleUi::PrintProgress(const std::string& label,
                              const std::string& text) {
  err_ << '\r' << label << "... " << text;
  err_.flush();
  progress_line_open_ = true;
}

void ConsoleUi::EndProgressLine() {
  if (!progress_line_open_) return;
  err_ << '\n';
  err_.flush();
  progress_line_open_ = false;
}

}  // namespace memtrel::qt
