// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog host: a dialog template (a Qt Designer form from the resources)
// brought to life with a dialog procedure. Controls are found by their object
// names "c<id>"; the user's actions on them become the procedure's handlers,
// and the procedure's requests are carried out on the widgets.
#ifndef MEMTREL_PLATFORM_QT_QT_DIALOG_H_
#define MEMTREL_PLATFORM_QT_QT_DIALOG_H_

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/form_registry.h"

class QTimer;

class QSpacerItem;

namespace memtrel::qt {

// The Qt widget behind a window of the platform layer (a dialog or the main
// window), or nullptr.
QWidget* WidgetOf(platform::Window* window);

// Widgets of ours that stand for a platform window.
class QtWindow {
 public:
  virtual ~QtWindow() = default;
  virtual QWidget* widget() const = 0;
};

class QtDialog : public QObject, public platform::Dialog, public QtWindow {
  Q_OBJECT

 public:
  // Builds the form of template_name from forms; nullptr when there is no
  // such template.
  static std::unique_ptr<QtDialog> Load(const FormRegistry& forms,
                                        std::string_view template_name,
                                        platform::DialogProcedure& procedure);
  ~QtDialog() override;

  // Runs the dialog modally over owner (may be null): the procedure's
  // OnInit, then the dialog is shown and the user works in it until End.
  // Returns the value given to End.
  int RunModal(QWidget* owner);
  // Puts the dialog into parent as a child window, initialises and shows it.
  void ShowModeless(QWidget* parent);
  // Shows the dialog modelessly in a window of its own that stays above
  // owner (may be null), at the template's size and centred over the owner
  // unless the procedure's OnInit places it.
  void ShowOwned(QWidget* owner);

  QWidget* widget() const override { return root_; }
  QWidget* control(int id) const;
  // A horizontal dialog unit in pixels times four: the average width of a
  // letter of the dialog's font.
  int AverageCharWidth() const;
  bool ended() const { return ended_; }
  // Cuts the dialog off from its procedure for good: its timers stop, a
  // modal loop ends, its window hides, and no later event (a queued serial
  // notification, a timer tick, a focus change, a paint) reaches the
  // procedure, which may be gone the moment this returns.
  void Detach();
  // Whether one of the procedure's handlers is running now (the dialog must
  // then outlive the call that destroys it).
  bool InHandler() const { return handler_depth_ > 0; }

  // platform::Dialog
  std::string GetText(int id) const override;
  void SetText(int id, std::string_view text) override;
  void SetTextLimit(int id, int limit) override;
  void SetWindows1252Only(int id) override;
  void SetToolTip(int id, std::string_view text) override;
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void SetFocus(int id) override;
  void ListClear(int id) override;
  int ListAdd(int id, std::string_view text) override;
  int ListInsert(int id, int index, std::string_view text) override;
  void ListDelete(int id, int index) override;
  int ListCount(int id) const override;
  std::string ListItemText(int id, int index) const override;
  void ListSetItemSpokenText(int id, int index,
                             std::string_view text) override;
  std::string ListItemSpokenText(int id, int index) const override;
  int ListSelection(int id) const override;
  void ListSelect(int id, int index) override;
  platform::ListRange ListSelectedRange(int id) const override;
  void ListSelectRange(int id, int first, int last) override;
  int ListTopIndex(int id) const override;
  void ListSetTopIndex(int id, int index) override;
  void SetRedraw(int id, bool on) override;
  void SetTabStops(int id, const std::vector<int>& dialog_units) override;
  std::string GetCaption() const override;
  void SetCaption(std::string_view caption) override;
  void End(int result) override;
  void CenterOverOwner() override;
  bool StartTimer(int timer_id, int milliseconds) override;
  void StopTimer(int timer_id) override;
  void SetProgressValue(int id, int percent) override;
  void Repaint(int id) override;
  platform::Size ControlSize(int id) const override;
  void PostSerialNotification(int bits) override;
  void AddCommandKey(platform::CommandKey key, int id) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QtDialog(QWidget* root, platform::DialogProcedure& procedure);
  void ConnectControls();
  void Command(int id, platform::Notification what);
  // Lays the form out so that control sizes are known before OnInit.
  void Settle();
  // Makes a dialog window wide enough to show its whole caption beside the
  // title bar's icon and buttons.
  void FitCaption();
  int IdOf(QObject* object) const;
  // Tab stops of a list box or label in pixels from its left edge.
  QList<int> StopsInPixels(const std::vector<int>& dialog_units) const;

  // Detach without touching the window (which may be going already).
  void CutOff();
  // Counts a handler of the procedure under way while it lives.
  class InHandlerScope;

  QPointer<QWidget> root_;
  platform::DialogProcedure& procedure_;
  std::map<int, QPointer<QWidget>> controls_;
  std::map<QObject*, int> ids_;
  std::map<int, QTimer*> timers_;
  QPointer<QWidget> owner_;
  QEventLoop* loop_ = nullptr;
  // Above 0 while the program itself changes a control, so that the change
  // is not reported back as the user's.
  int quiet_ = 0;
  bool ended_ = false;
  // Set by Detach and by the destructor: the procedure hears nothing more.
  bool detached_ = false;
  int handler_depth_ = 0;
  int result_ = platform::kDialogCancel;
  QSpacerItem* caption_spacer_ = nullptr;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_DIALOG_H_
