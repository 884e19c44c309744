// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_ui.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/qt/help_window.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_output_window.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/window_care.h"

namespace memtrel::qt {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

QMessageBox::Icon ToQtIcon(Icon icon) {
  switch (icon) {
    case Icon::kStop:
      return QMessageBox::Critical;
    case Icon::kQuestion:
      return QMessageBox::Question;
    case Icon::kExclamation:
      return QMessageBox::Warning;
    case Icon::kInformation:
      return QMessageBox::Information;
    case Icon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonAnswer {
  QMessageBox::StandardButton button;
  Answer answer;
};

std::vector<ButtonAnswer> ButtonsOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOk:
      return {{QMessageBox::Ok, Answer::kOk}};
    case Buttons::kOkCancel:
      return {{QMessageBox::Ok, Answer::kOk},
              {QMessageBox::Cancel, Answer::kCancel}};
    case Buttons::kYesNo:
      return {{QMessageBox::Yes, Answer::kYes}, {QMessageBox::No, Answer::kNo}};
    case Buttons::kYesNoCancel:
      return {{QMessageBox::Yes, Answer::kYes},
              {QMessageBox::No, Answer::kNo},
              {QMessageBox::Cancel, Answer::kCancel}};
    case Buttons::kRetryCancel:
      return {{QMessageBox::Retry, Answer::kRetry},
              {QMessageBox::Cancel, Answer::kCancel}};
  }
  return {{QMessageBox::Ok, Answer::kOk}};
}

// "Radio Files (*.rdf)" with the pattern "*.rdf" stays as it is; a pattern
// list "*.rdf;*.bak" becomes Qt's "*.rdf *.bak", and "*.*" means every file.
QString NameFilter(const platform::FileFilter& filter) {
  QStringList patterns;
  for (const QString& pattern :
       ToQString(filter.pattern).split(';', Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*")
                                                 : trimmed);
  }
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  QString description = ToQString(filter.description).trimmed();
  const QString qt_patterns = patterns.join(' ');
  if (description.endsWith(QStringLiteral("(") + qt_patterns + ")")) {
    return description;
  }
  // Qt reads the patterns from the last parentheses: put ours there.
  if (description.endsWith(')')) {
    const qsizetype open = description.lastIndexOf('(');
    if (open >= 0) description = description.left(open).trimmed();
  }
  return description + " (" + qt_patterns + ")";
}

std::optional<platform::FileChoice> RunFileDialog(
    QWidget* owner, const platform::FileDialogOptions& options, bool save) {
  QFileDialog dialog(owner, ToQString(options.title));
  // Qt's own dialog behaves the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave
                            : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && options.file_must_exist
                         ? QFileDialog::ExistingFile
                         : QFileDialog::AnyFile);
  if (save && !options.confirm_overwrite) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  }
  QStringList filters;
  for (const auto& filter : options.filters) filters << NameFilter(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!options.default_extension.empty()) {
    dialog.setDefaultSuffix(ToQString(options.default_extension));
  }
  if (!options.initial_directory.empty() &&
      QFileInfo(ToQString(options.initial_directory)).isDir()) {
    dialog.setDirectory(ToQString(options.initial_directory));
  }
  if (!options.initial_name.empty()) {
    dialog.selectFile(ToQString(options.initial_name));
  }
  const OwnerFocus back(owner);
  // The keyboard goes back to the owner however the dialog ends.
  struct Restorer {
    const OwnerFocus& focus;
    ~Restorer() { focus.Restore(); }
  } restorer{back};
  while (dialog.exec() == QDialog::Accepted) {
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) break;
    const QFileInfo info(chosen.first());
    QString problem;
    if (options.path_must_exist && !info.absoluteDir().exists()) {
      problem = QStringLiteral(
          "%1\nPath does not exist.\n"
          "Check the path and try again.");
    } else if (options.file_must_exist && !info.exists()) {
      problem = QStringLiteral(
          "%1\nFile not found.\n"
          "Check the file name and try again.");
    }
    if (!problem.isEmpty()) {
      QMessageBox::warning(
          &dialog, dialog.windowTitle(),
          problem.arg(QDir::toNativeSeparators(info.absoluteFilePath())));
      continue;
    }
    return platform::FileChoice{
        ToStd(QDir::toNativeSeparators(info.absoluteFilePath())),
        ToStd(info.fileName())};
  }
  return std::nullopt;
}

// Whether widget lies inside outer's window or one of the windows it owns,
// at any depth.
bool IsWithin(const QWidget* widget, const QWidget* outer) {
  if (outer == nullptr) return false;
  for (const QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
    if (up == outer) return true;
  }
  return false;
}

// A message box sizes itself to its text alone; a short text under a long
// caption would leave the caption cut short in the title bar. The box is
// made wide enough for the caption beside the title bar's buttons.
void FitCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle()), 0,
                                QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QtUi::QtUi() {
  // The program ends when its main window is destroyed, never because the
  // last visible window (a message box at start-up, say) was closed.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtUi::~QtUi() {
  StopListening();
  for (const QPointer<QtOutputWindow>& window : output_windows_) {
    delete window.data();
  }
  output_windows_.clear();
  // Their procedures are gone by now: nothing of the teardown reaches them.
  for (const std::unique_ptr<QtDialog>& dialog : modeless_) dialog->Detach();
  modeless_.clear();
  main_window_.reset();
}

Answer QtUi::ShowMessage(platform::Window* owner, std::string_view text,
                         std::string_view caption, Icon icon, Buttons buttons) {
  const QString title =
      ToQString(caption.empty() ? platform::kDefaultCaption : caption);
  // A box without an owner named belongs to the window the user works in:
  // the window manager keeps it above that window, and the keyboard goes
  // back there when the box closes.
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = QApplication::activeWindow();
  const OwnerFocus back(parent);
  QMessageBox box(ToQtIcon(icon), title, ToQString(text), QMessageBox::NoButton,
                  parent);
  box.setTextFormat(Qt::PlainText);
  const auto choices = ButtonsOf(buttons);
  for (const auto& choice : choices) box.addButton(choice.button);
  // The first button is the default one, as in a classic message box.
  box.setDefaultButton(choices.front().button);
  FitCaption(box);
  // Opened over its owner, centred on it, once the owner is on the screen.
  WaitUntilExposed(box.parentWidget());
  box.exec();
  box.hide();
  back.Restore();
  const auto pressed = box.standardButton(box.clickedButton());
  for (const auto& choice : choices) {
    if (choice.button == pressed) return choice.answer;
  }
  // Closed without a button: the box's Cancel or No, or its only OK.
  for (Answer fallback : {Answer::kCancel, Answer::kNo}) {
    for (const auto& choice : choices) {
      if (choice.answer == fallback) return fallback;
    }
  }
  return choices.front().answer;
}

void QtUi::Beep() { QApplication::beep(); }

int QtUi::RunModalDialog(std::string_view template_name,
                         platform::Window* owner,
                         platform::DialogProcedure& procedure) {
  std::unique_ptr<QtDialog> dialog =
      QtDialog::Load(forms_, template_name, procedure);
  if (!dialog) return platform::kDialogCancel;
  return dialog->RunModal(WidgetOf(owner));
}

platform::Dialog* QtUi::CreatePanel(std::string_view template_name,
                                    platform::MainWindow* main_window,
                                    platform::DialogProcedure& procedure) {
  auto* main = dynamic_cast<QtMainWindow*>(main_window);
  // One panel at a time: a new central widget would delete the living one
  // under its dialog.
  if (main == nullptr || main->panel() != nullptr) return nullptr;
  std::unique_ptr<QtDialog> dialog =
      QtDialog::Load(forms_, template_name, procedure);
  if (!dialog) return nullptr;
  main->SetPanel(dialog->widget());
  QtDialog* created = dialog.get();
  modeless_.push_back(std::move(dialog));
  created->ShowModeless(main);
  return created;
}

platform::Dialog* QtUi::CreateModelessDialog(
    std::string_view template_name, platform::Window* owner,
    platform::DialogProcedure& procedure) {
  std::unique_ptr<QtDialog> dialog =
      QtDialog::Load(forms_, template_name, procedure);
  if (!dialog) return nullptr;
  QtDialog* created = dialog.get();
  modeless_.push_back(std::move(dialog));
  created->ShowOwned(WidgetOf(owner));
  return created;
}

void QtUi::DestroyModelessDialog(platform::Dialog* dialog) {
  auto it = std::find_if(modeless_.begin(), modeless_.end(),
                         [dialog](const std::unique_ptr<QtDialog>& known) {
                           return known.get() == dialog;
                         });
  if (it == modeless_.end()) return;
  std::unique_ptr<QtDialog> gone = std::move(*it);
  modeless_.erase(it);
  // Its procedure is often the caller's object, gone as soon as this
  // returns: from now on no event reaches it. The dialogs it owns go with
  // its window, and hear nothing of that either.
  gone->Detach();
  for (const std::unique_ptr<QtDialog>& other : modeless_) {
    if (IsWithin(other->widget(), gone->widget())) other->Detach();
  }
  // A handler of the dialog itself may be the caller; its widgets must
  // outlive that call. Otherwise the dialog goes at once.
  if (gone->InHandler()) gone.release()->deleteLater();
}

platform::MainWindow* QtUi::CreateMainWindow(
    std::string_view title, const std::vector<platform::Menu>& menus,
    platform::MainWindowProcedure& procedure) {
  main_window_gone_ = false;
  main_window_ =
      std::make_unique<QtMainWindow>(title, menus, procedure, [this] {
        main_window_gone_ = true;
        if (loop_running_) QCoreApplication::exit(0);
      });
  return main_window_.get();
}

std::optional<platform::FileChoice> QtUi::OpenFileDialog(
    platform::Window* owner, const platform::FileDialogOptions& options) {
  return RunFileDialog(WidgetOf(owner), options, false);
}

std::optional<platform::FileChoice> QtUi::SaveFileDialog(
    platform::Window* owner, const platform::FileDialogOptions& options) {
  return RunFileDialog(WidgetOf(owner), options, true);
}

void QtUi::Show(std::string_view /*help_file*/, platform::HelpCommand command,
                int context) {
  ShowHelp(help_book_, command, context);
}

void QtUi::SetHelpBook(const platform::HelpBook& book) { help_book_ = book; }

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Holds back the keys and clicks that reach the program while it waits, and
// hands them on, in order, once the wait is over. The window system's own
// input already waits in its queue (the loop excludes it); this catches what
// arrives by other ways, such as input posted to a widget.
class InputHolder : public QObject {
 public:
  InputHolder() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputHolder() override {
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& [receiver, event] : held_) {
      if (receiver) {
        QCoreApplication::postEvent(receiver, event.release());
      }
    }
  }
  InputHolder(const InputHolder&) = delete;
  InputHolder& operator=(const InputHolder&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType() || !IsUserInput(event->type())) return false;
    held_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

}  // namespace

bool QtUi::RunModalDelay(platform::Window* /*owner*/, int milliseconds) {
  if (milliseconds <= 0) return true;
  // The program keeps painting and its timers run, but clicks and keys wait
  // until the delay is over.
  InputHolder holder;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(milliseconds);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return true;
}

void QtUi::ProcessPendingEvents() { QCoreApplication::processEvents(); }

QString QtUi::InstanceName(std::string_view class_name) {
  return QStringLiteral("%1-%2").arg(ToQString(class_name)).arg(getuid());
}

namespace {

// The socket's name lies in a folder every user can write to, so whoever
// answers on it is checked: only a process of this same user is a running
// instance of ours.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    return false;
  }
  return peer.uid == getuid();
}

// The address of a local socket at path; false when the path is too long.
bool LocalAddress(const QByteArray& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.constData(), path.size());
  return true;
}

bool WriteWhole(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

namespace {

// The folder of the lock that orders starts of one user: the user's runtime
// folder when there is one, else the temporary folder.
QString LockFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
  return QDir::tempPath();
}

// Holds an exclusive lock on a file while it lives. Two starts at the same
// moment would otherwise both find no instance and both take the name.
class StartLock {
 public:
  explicit StartLock(const QString& path) {
    fd_ = ::open(QFile::encodeName(path).constData(),
                 O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return;  // no lock to be had: go on without one
    // The other start holds it only while it looks and listens; a hung one
    // must not stop this start for good.
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      ::usleep(50 * 1000);
    }
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

QString QtUi::InstanceLockPath(std::string_view class_name) {
  return LockFolder() + QLatin1Char('/') + InstanceName(class_name) +
         QStringLiteral(".lock");
}

bool QtUi::ActivateRunningInstance(std::string_view class_name,
                                   std::string_view file_path) {
  // Looking for a running instance and taking the name is one step: the
  // lock is held until this start listens (or has found the other one).
  StartLock lock(InstanceLockPath(class_name));
  const QByteArray path = QFile::encodeName(
      QDir::tempPath() + QLatin1Char('/') + InstanceName(class_name));
  sockaddr_un address{};
  if (!LocalAddress(path, address)) return false;
  const auto* raw_address = reinterpret_cast<const sockaddr*>(&address);

  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A running instance that does not take the connection within a second
    // is not waited for.
    timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, raw_address, sizeof address) == 0) {
      // Somebody else holding the name is not an instance to bring forward,
      // and not a name this run can take: it then runs on by itself.
      const bool ours = PeerIsThisUser(fd);
      if (ours) {
        WriteWhole(fd, "activate\n", 9);
        if (!file_path.empty()) {
          // Base64 keeps a path with any bytes, line breaks included, on one
          // line.
          const QByteArray line =
              "open " +
              QByteArray(file_path.data(),
                         static_cast<qsizetype>(file_path.size()))
                  .toBase64() +
              "\n";
          WriteWhole(fd, line.constData(),
                     static_cast<std::size_t>(line.size()));
        }
      }
      ::close(fd);
      return ours;
    }
    const int error = errno;
    ::close(fd);
    // A socket left behind by a crashed run refuses connections; only then
    // is it taken over. A live instance's name is never removed, nor a file
    // that is not a socket at all.
    struct stat left {};
    if (error == ECONNREFUSED && ::lstat(path.constData(), &left) == 0 &&
        S_ISSOCK(left.st_mode)) {
      ::unlink(path.constData());
    }
  }

  // With anything still at the name (a file of the user's, or an instance
  // that did not answer in time) this start runs on without it.
  const int fd =
      ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  struct stat bound {};
  if (::bind(fd, raw_address, sizeof address) != 0 ||
      ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 16) != 0 ||
      ::lstat(path.constData(), &bound) != 0) {
    ::close(fd);
    return false;
  }
  StopListening();
  server_fd_ = fd;
  server_path_ = path;
  server_inode_ = bound.st_ino;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &QtUi::AcceptActivation);
  server_notifier_ = notifier;
  return false;
}

void QtUi::StopListening() {
  if (server_fd_ < 0) return;
  delete server_notifier_.data();
  ::close(server_fd_);
  server_fd_ = -1;
  // The name is removed only while it is still the socket this run made.
  struct stat now {};
  if (::lstat(server_path_.constData(), &now) == 0 && S_ISSOCK(now.st_mode) &&
      now.st_ino == server_inode_) {
    ::unlink(server_path_.constData());
  }
}

void QtUi::AcceptActivation() {
  for (;;) {
    const int fd =
        ::accept4(server_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Each connection is read as it comes, one request per line.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto pending = std::make_shared<QByteArray>();
    connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
    connect(notifier, &QSocketNotifier::activated, this,
            [this, notifier, fd, pending] {
              char buffer[256];
              for (;;) {
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                  pending->append(buffer, got);
                  continue;
                }
                if (got < 0 && (errno == EINTR)) continue;
                const bool finished =
                    got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                qsizetype end = 0;
                while ((end = pending->indexOf('\n')) >= 0) {
                  const QByteArray line = pending->left(end).trimmed();
                  if (line == "activate") {
                    ++activation_requests_;
                    BringForward();
                  } else if (line.startsWith("open ")) {
                    const QByteArray path = QByteArray::fromBase64(line.mid(5));
                    if (!path.isEmpty()) {
                      queued_files_.push_back(path.toStdString());
                      // From the event loop, after this request is handled.
                      QTimer::singleShot(0, this, &QtUi::OpenQueuedFiles);
                    }
                  }
                  pending->remove(0, end + 1);
                }
                // A connection that sends a line without end is cut off.
                if (pending->size() > 16384) pending->clear();
                if (finished) {
                  notifier->setEnabled(false);
                  notifier->deleteLater();  // and the connection with it
                }
                return;
              }
            });
  }
}

void QtUi::SetOpenFileHandler(
    std::function<void(const std::string& path)> handler) {
  open_file_handler_ = std::move(handler);
  // Files handed over while the program was still starting wait for it.
  if (open_file_handler_ && !queued_files_.empty()) {
    QTimer::singleShot(0, this, &QtUi::OpenQueuedFiles);
  }
}

void QtUi::OpenQueuedFiles() {
  if (opening_files_ || queued_files_.empty()) return;
  if (!open_file_handler_ || !main_window_ || main_window_gone_) return;
  // A file opened under a dialog that works on a copy of the document would
  // be overwritten by that copy when the dialog ends: wait until the user
  // has closed it (and any message box).
  if (QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr ||
      !main_window_->isEnabled()) {
    QTimer::singleShot(250, this, &QtUi::OpenQueuedFiles);
    return;
  }
  opening_files_ = true;
  while (!queued_files_.empty() && !main_window_gone_) {
    const std::string path = queued_files_.front();
    queued_files_.erase(queued_files_.begin());
    open_file_handler_(path);
  }
  opening_files_ = false;
}

void QtUi::BringForward() {
  if (main_window_ && !main_window_gone_) {
    if (main_window_->isMinimized()) main_window_->showNormal();
    main_window_->raise();
    main_window_->activateWindow();
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}

int QtUi::RunEventLoop() {
  if (main_window_gone_) return 0;
  loop_running_ = true;
  const int code = QApplication::exec();
  loop_running_ = false;
  return code;
}

std::optional<platform::PrintChoice> QtUi::PrintDialog(platform::Window* owner,
                                                       int copies) {
  return RunPrintDialog(WidgetOf(owner), copies);
}

std::unique_ptr<platform::PrintJob> QtUi::OpenPrintJob(
    const platform::PrintChoice& choice) {
  return QtPrintJob::Open(choice);
}

void QtUi::PrintPreview(
    platform::Window* owner, std::string_view title,
    const std::function<void(platform::PrintJob&)>& render) {
  RunPrintPreview(WidgetOf(owner), title, render);
}

platform::OutputWindow* QtUi::CreateOutputWindow(std::string_view caption,
                                                 platform::Window* owner) {
  // Windows whose owner took them along are forgotten first.
  std::erase_if(output_windows_,
                [](const QPointer<QtOutputWindow>& window) { return !window; });
  auto* window = new QtOutputWindow(caption, WidgetOf(owner));
  output_windows_.emplace_back(window);
  return window;
}

void QtUi::DestroyOutputWindow(platform::OutputWindow* window) {
  auto it = std::find_if(output_windows_.begin(), output_windows_.end(),
                         [window](const QPointer<QtOutputWindow>& known) {
                           return known && known.data() == window;
                         });
  if (it == output_windows_.end()) return;
  QtOutputWindow* gone = it->data();
  output_windows_.erase(it);
  delete gone;
}

}  // namespace memtrel::qt
