// SPDX-License-Identifier: GPL-3.0-or-later
// The services around the dialogs: message boxes, file dialogs, the main
// window and its menu, the modal delay and the single instance.
#include "platform/qt/qt_ui.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/qt/qt_main_window.h"

namespace memtrel::qt {
namespace {

using platform::Answer;
using platform::Buttons;

// Runs act on the next modal widget to appear (message box, file dialog).
void OnNextModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      act(modal);
    }
  });
  poll->start();
}

TEST(QtMessageBoxTest, ButtonsAnswersAndCaption) {
  struct Case {
    Buttons buttons;
    QMessageBox::StandardButton press;  // NoButton: closed with Escape
    Answer expected;
  };
  const std::vector<Case> cases = {
      {Buttons::kOk, QMessageBox::Ok, Answer::kOk},
      {Buttons::kOk, QMessageBox::NoButton, Answer::kOk},
      {Buttons::kOkCancel, QMessageBox::Cancel, Answer::kCancel},
      {Buttons::kYesNo, QMessageBox::Yes, Answer::kYes},
      {Buttons::kYesNo, QMessageBox::No, Answer::kNo},
      {Buttons::kYesNoCancel, QMessageBox::NoButton, Answer::kCancel},
      {Buttons::kRetryCancel, QMessageBox::Retry, Answer::kRetry},
  };
  QtUi ui;
  for (const Case& c : cases) {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton* default_button = nullptr;
    QAbstractButton* first_button = nullptr;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      default_button = box->defaultButton();
      first_button =
          box->buttons().isEmpty() ? nullptr : box->buttons().first();
      if (c.press == QMessageBox::NoButton) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        box->button(c.press)->click();
      }
    });
    EXPECT_EQ(ui.ShowMessage(nullptr, "Line one\nLine <two>", "",
                             platform::Icon::kStop, c.buttons),
              c.expected)
        << "buttons " << static_cast<int>(c.buttons);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, "Line one\nLine <two>");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_NE(default_button, nullptr);
  }
}

TEST(QtFileDialogTest, SaveAppendsTheDefaultExtension) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  platform::FileDialogOptions options;
  options.title = "Save As";
  options.filters = {{"Radio Files (*.rdf)", "*.rdf"},
                     {"All Files (*.*)", "*.*"}};
  options.initial_directory = dir.path().toStdString();
  options.default_extension = "rdf";
  options.confirm_overwrite = true;

  QStringList filters;
  QString title;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    title = dialog->windowTitle();
    dialog->selectFile("mine");
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QtUi ui;
  auto choice = ui.SaveFileDialog(nullptr, options);
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->name, "mine.rdf");
  EXPECT_EQ(choice->path, (dir.path() + "/mine.rdf").toStdString());
  EXPECT_EQ(title, "Save As");
  // "*.*" means every file here, as it did on the classic file dialogs.
  EXPECT_EQ(filters, (QStringList{"Radio Files (*.rdf)", "All Files (*)"}));
}

TEST(QtFileDialogTest, OpenInsistsOnAnExistingFileAndCancelGivesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  platform::FileDialogOptions options;
  options.title = "Open";
  options.filters = {{"Radio Files (*.rdf)", "*.rdf"}};
  options.initial_directory = dir.path().toStdString();
  options.file_must_exist = true;
  QtUi ui;

  OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(ui.OpenFileDialog(nullptr, options).has_value());

  QFile existing(dir.filePath("HOME.RDF"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->selectFile(dir.filePath("HOME.RDF"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  auto choice = ui.OpenFileDialog(nullptr, options);
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->name, "HOME.RDF");
}

// --- the main window ---

class RecordingWindowProcedure : public platform::MainWindowProcedure {
 public:
  void OnCommand(int command) override { commands.push_back(command); }
  void OnClose() override {
    ++closes;
    if (on_close) on_close();
  }
  void OnDestroy() override { ++destroys; }
  std::vector<int> commands;
  int closes = 0;
  int destroys = 0;
  std::function<void()> on_close;
};

const std::vector<platform::Menu> kMenus = {
    {"&File", {{"&New", 4}, {"&Open...", 5}, {"", 0}, {"E&xit", 101}}},
    {"&Help", {{"&About...", 1}}},
};

QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

TEST(QtMainWindowTest, MenuFromTheTableWithDebugItemsBeforeExit) {
  QtUi ui;
  RecordingWindowProcedure procedure;
  auto* window = ui.CreateMainWindow("FT-11 Memtrel", kMenus, procedure);
  QtMainWindow* qt_window = ui.main_window();
  ASSERT_EQ(window, qt_window);
  EXPECT_EQ(window->Title(), "FT-11 Memtrel");

  window->InsertMenuItems("&File", 101,
                          {{"&1 List Doc", 902}, {"&4 Edit", 904}});
  const auto menus = qt_window->menuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "&File");
  EXPECT_EQ(MenuTexts(menus[0]->menu()),
            (QStringList{"&New", "&Open...", "-", "&1 List Doc", "&4 Edit",
                         "E&xit"}));

  qt_window->ActionFor(5)->trigger();
  qt_window->ActionFor(902)->trigger();
  qt_window->ActionFor(1)->trigger();
  EXPECT_EQ(procedure.commands, (std::vector<int>{5, 902, 1}));
}

TEST(QtMainWindowTest, ClosingIsTheProcedureDecision) {
  QtUi ui;
  RecordingWindowProcedure procedure;
  auto* window = ui.CreateMainWindow("FT-11 Memtrel", kMenus, procedure);
  window->Show();
  QtMainWindow* qt_window = ui.main_window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qt_window));

  // The close button asks; a procedure that says no keeps the window.
  qt_window->close();
  EXPECT_EQ(procedure.closes, 1);
  EXPECT_TRUE(qt_window->isVisible());

  // A posted close comes later, from the event loop; agreeing destroys the
  // window, and the loop ends with 0.
  procedure.on_close = [window] { window->Destroy(); };
  window->PostClose();
  EXPECT_EQ(procedure.closes, 1);
  QTimer::singleShot(2000, [] { QCoreApplication::exit(7); });  // safety net
  EXPECT_EQ(ui.RunEventLoop(), 0);
  EXPECT_EQ(procedure.closes, 2);
  EXPECT_EQ(procedure.destroys, 1);
  EXPECT_FALSE(qt_window->isVisible());
  // Once the window is gone the loop does not start again.
  EXPECT_EQ(ui.RunEventLoop(), 0);
}

// A short text under a long caption: the box is wide enough to show the
// whole caption, and it opens centred on a main window that was only just
// shown.
TEST(QtMessageBoxTest, ShowsItsWholeCaptionCentredOnItsOwner) {
  QtUi ui;
  RecordingWindowProcedure procedure;
  platform::MainWindow* window =
      ui.CreateMainWindow("FT-11 Memtrel", kMenus, procedure);
  QtMainWindow* qt_window = ui.main_window();
  qt_window->setFixedSize(640, 480);
  window->Show();

  const QString caption = QStringLiteral("Communications Error");
  int width = 0;
  QPoint box_centre;
  QPoint owner_centre;
  OnNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    width = box->width();
    box_centre = box->frameGeometry().center();
    owner_centre = qt_window->frameGeometry().center();
    box->button(QMessageBox::Ok)->click();
  });
  ui.ShowMessage(window, "Port!", "Communications Error", platform::Icon::kStop,
                 Buttons::kOk);
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);
  EXPECT_GT(width, QFontMetrics(title_font).horizontalAdvance(caption) + 60);
  EXPECT_LE((box_centre - owner_centre).manhattanLength(), 8)
      << "box at " << box_centre.x() << "," << box_centre.y() << ", owner at "
      << owner_centre.x() << "," << owner_centre.y();
}

TEST(QtMainWindowTest, ShortcutsShowInTheMenuAndChooseTheirItems) {
  QtUi ui;
  RecordingWindowProcedure procedure;
  const std::vector<platform::Menu> menus = {
      {"&File", {{"&New", 4, true, "Ctrl+N"}, {"E&xit", 101, true, "Ctrl+Q"}}},
      {"&Help", {{"&Contents", 102, true, "F1"}, {"&About...", 1}}},
  };
  platform::MainWindow* window =
      ui.CreateMainWindow("FT-11 Memtrel", menus, procedure);
  QtMainWindow* qt_window = ui.main_window();
  window->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(qt_window));

  // The texts stay; the key is shown beside them.
  EXPECT_EQ(qt_window->ActionFor(4)->text(), "&New");
  EXPECT_EQ(qt_window->ActionFor(4)->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_TRUE(qt_window->ActionFor(1)->shortcut().isEmpty());

  QTest::keyClick(qt_window, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(qt_window, Qt::Key_F1);
  QTest::keyClick(qt_window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(procedure.commands, (std::vector<int>{4, 102, 101}));
}

struct PanelProcedure : platform::DialogProcedure {};

TEST(QtMainWindowTest, WindowFitsThePanelExactlyAndCannotBeResized) {
  QtUi ui;
  RecordingWindowProcedure procedure;
  PanelProcedure panel_procedure;
  auto* window = ui.CreateMainWindow("FT-11 Memtrel", kMenus, procedure);
  platform::Dialog* panel = ui.CreatePanel("DlgMain", window, panel_procedure);
  ASSERT_NE(panel, nullptr);
  window->FitToPanel(*panel);
  window->Show();
  QtMainWindow* qt_window = ui.main_window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qt_window));

  QWidget* panel_widget = qt_window->centralWidget();
  ASSERT_NE(panel_widget, nullptr);
  EXPECT_EQ(panel_widget->size(), panel_widget->sizeHint());
  EXPECT_EQ(qt_window->minimumSize(), qt_window->maximumSize());
  EXPECT_EQ(qt_window->height(),
            qt_window->menuBar()->height() + panel_widget->height());
  EXPECT_FALSE(qt_window->windowFlags() & Qt::WindowMaximizeButtonHint);
  // The keyboard focus is on one of the panel's controls.
  QTRY_VERIFY(panel_widget->isAncestorOf(QApplication::focusWidget()));
}

// --- the modal delay ---

TEST(ModalDelayTest, ReturnsAfterTheWaitWhileTheProgramStaysAlive) {
  QtUi ui;
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(ui.RunModalDelay(nullptr, 0));

  // Timers (and with them painting) go on during the wait.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  EXPECT_TRUE(ui.RunModalDelay(nullptr, 200));
  EXPECT_GT(ticks, 0);
}

// Keys and clicks that reach the program while it waits are held back and
// handled, in order, once the wait is over; none is handled during it.
TEST(ModalDelayTest, UserInputIsHandledOnlyAfterTheDelay) {
  QtUi ui;
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* button = new QPushButton("Go", &window);
  auto* box = new QPushButton("Window", &window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(edit);
  layout->addWidget(button);
  layout->addWidget(box);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  edit->setFocus();
  int clicks = 0, window_clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  QObject::connect(box, &QPushButton::clicked, [&] { ++window_clicks; });

  QString text_during = "unread";
  int clicks_during = -1, window_clicks_during = -1;
  QTimer::singleShot(30, [&] {
    // Input posted to the widgets...
    QCoreApplication::postEvent(
        edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(
        edit,
        new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    const QPointF centre = QRectF(button->rect()).center();
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(
          button,
          new QMouseEvent(
              type, centre, button->mapToGlobal(centre), Qt::LeftButton,
              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
              Qt::NoModifier));
    }
    // ...and a click delivered by the window system.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      box->mapTo(&window, box->rect().center()));
  });
  QTimer::singleShot(150, [&] {
    text_during = edit->text();
    clicks_during = clicks;
    window_clicks_during = window_clicks;
  });
  EXPECT_TRUE(ui.RunModalDelay(nullptr, 300));
  EXPECT_EQ(text_during, "");
  EXPECT_EQ(clicks_during, 0);
  EXPECT_EQ(window_clicks_during, 0);

  QTRY_COMPARE(edit->text(), QStringLiteral("a"));
  QTRY_COMPARE(clicks, 1);
  QTRY_COMPARE(window_clicks, 1);
}

// --- the single instance ---

class SingleInstanceTest : public testing::Test {
 protected:
  // A class name of this test run only.
  std::string class_name =
      "MemtrelTestWin" + std::to_string(QCoreApplication::applicationPid());
};

TEST_F(SingleInstanceTest, SecondStartFindsTheFirstAndBringsItForward) {
  QtUi first;
  EXPECT_FALSE(first.ActivateRunningInstance(class_name, ""));
  QtUi second;
  EXPECT_TRUE(second.ActivateRunningInstance(class_name, ""));
  QTRY_COMPARE(first.activation_requests(), 1);
  EXPECT_EQ(second.activation_requests(), 0);
}

TEST_F(SingleInstanceTest, StaleNameOfACrashedRunIsTakenOver) {
  // What a crashed run leaves behind: a socket file nobody listens on.
  const QString path =
      QDir::tempPath() + "/" + QtUi::InstanceName(class_name + "Stale");
  const QByteArray native = QFile::encodeName(path);
  QFile::remove(path);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<std::size_t>(native.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, native.constData(), native.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)),
            0);
  close(fd);
  ASSERT_TRUE(QFile::exists(path));

  QtUi revived;
  EXPECT_FALSE(revived.ActivateRunningInstance(class_name + "Stale", ""));
  QtUi later;
  EXPECT_TRUE(later.ActivateRunningInstance(class_name + "Stale", ""));
  QTRY_COMPARE(revived.activation_requests(), 1);
}

// Starts at the same moment: exactly one keeps running, the others find it.
// Each start is a process of its own, all released at the same instant.
TEST_F(SingleInstanceTest, StartsAtTheSameMomentLeaveOneRunning) {
  for (int trial = 0; trial < 8; ++trial) {
    const std::string name = class_name + "Race" + std::to_string(trial);
    int go[2], results[2], end[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(end), 0);
    pid_t children[3];
    for (pid_t& child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(go[1]);
        close(results[0]);
        close(end[1]);
        QtUi ui;
        char byte = 0;
        if (read(go[0], &byte, 1) != 1) _exit(1);
        const char found = ui.ActivateRunningInstance(name, "") ? '1' : '0';
        if (write(results[1], &found, 1) != 1) _exit(1);
        // Stay up, holding the name, until all have answered.
        (void)read(end[0], &byte, 1);
        _exit(0);
      }
    }
    close(go[0]);
    close(results[1]);
    close(end[0]);
    ASSERT_EQ(write(go[1], "ggg", 3), 3);
    std::string answers;
    char byte = 0;
    while (answers.size() < 3 && read(results[0], &byte, 1) == 1) {
      answers += byte;
    }
    close(end[1]);
    for (pid_t child : children) waitpid(child, nullptr, 0);
    close(go[1]);
    close(results[0]);
    QFile::remove(QDir::tempPath() + "/" + QtUi::InstanceName(name));
    QFile::remove(QtUi::InstanceLockPath(name));
    std::sort(answers.begin(), answers.end());
    ASSERT_EQ(answers, "011")
        << "trial " << trial << ": exactly one start must keep running";
  }
}

// The name is a socket only its user may use, and it goes with the
// instance, so that the next start is not kept waiting or refused.
TEST_F(SingleInstanceTest, TheNameIsTheUsersAloneAndEndsWithTheRun) {
  const std::string name = class_name + "Ends";
  const QByteArray path =
      QFile::encodeName(QDir::tempPath() + "/" + QtUi::InstanceName(name));
  {
    QtUi first;
    EXPECT_FALSE(first.ActivateRunningInstance(name, ""));
    struct stat info {};
    ASSERT_EQ(lstat(path.constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  struct stat gone {};
  EXPECT_NE(lstat(path.constData(), &gone), 0);
  QtUi next;
  EXPECT_FALSE(next.ActivateRunningInstance(name, ""));
  QFile::remove(QtUi::InstanceLockPath(name));
}

// Only a socket left by a crashed run is taken over: a plain file of that
// name is the user's, and stays as it is (this start runs without a name).
TEST_F(SingleInstanceTest, APlainFileAtTheNameIsNotRemoved) {
  const std::string name = class_name + "Plain";
  const QString path = QDir::tempPath() + "/" + QtUi::InstanceName(name);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
  }
  QtUi ui;
  EXPECT_FALSE(ui.ActivateRunningInstance(name, ""));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("mine"));
  file.remove();
  QFile::remove(QtUi::InstanceLockPath(name));
}

// A later start with a file hands the file over; the running program opens
// it only once the user has closed the dialog in front.
TEST_F(SingleInstanceTest, AFileOfALaterStartIsOpenedOnceNoDialogIsOpen) {
  QtUi first;
  RecordingWindowProcedure procedure;
  first.CreateMainWindow("FT-11 Memtrel", kMenus, procedure);
  ASSERT_FALSE(first.ActivateRunningInstance(class_name + "Open", ""));
  // A file that arrives while the program is still starting waits for it.
  QtUi early;
  EXPECT_TRUE(early.ActivateRunningInstance(class_name + "Open", "/early.rdf"));
  QTRY_COMPARE(first.activation_requests(), 1);
  std::vector<std::string> opened;
  first.SetOpenFileHandler(
      [&opened](const std::string& path) { opened.push_back(path); });
  QTRY_COMPARE(opened.size(), std::size_t{1});
  EXPECT_EQ(opened[0], "/early.rdf");
  opened.clear();

  QDialog in_front;
  in_front.setWindowModality(Qt::ApplicationModal);
  in_front.show();
  const std::string path = "/home/me/radio files/odd\nname \xc3\xa9.rdf";
  QtUi second;
  EXPECT_TRUE(second.ActivateRunningInstance(class_name + "Open", path));
  QTRY_COMPARE(first.activation_requests(), 2);
  QTest::qWait(400);
  EXPECT_TRUE(opened.empty());

  in_front.hide();
  QTRY_COMPARE(opened.size(), std::size_t{1});
  EXPECT_EQ(opened[0], path);

  // A start without a file only brings the window forward.
  QtUi third;
  EXPECT_TRUE(third.ActivateRunningInstance(class_name + "Open", ""));
  QTRY_COMPARE(first.activation_requests(), 3);
  QTest::qWait(300);
  EXPECT_EQ(opened.size(), std::size_t{1});
}

// The name lives in a folder every user can write to: a socket of another
// user under it must not pass for a running instance, or that user could
// silently stop every start of the program.
TEST_F(SingleInstanceTest, ANameHeldByAnotherUserIsNotARunningInstance) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  const std::string name = class_name + "Foreign";
  const QString path = QDir::tempPath() + "/" + QtUi::InstanceName(name);
  const QByteArray native = QFile::encodeName(path);
  QFile::remove(path);
  ASSERT_LT(static_cast<std::size_t>(native.size()),
            sizeof(sockaddr_un::sun_path));

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another user (nobody) listening on the name.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), native.size());
    if (fd < 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd, 4) != 0) {
      _exit(1);
    }
    char one = 1;
    if (write(ready[1], &one, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  const bool listening = read(ready[0], &byte, 1) == 1;
  close(ready[0]);

  if (listening) {
    QtUi ui;
    EXPECT_FALSE(ui.ActivateRunningInstance(name, ""));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  QFile::remove(path);
  ASSERT_TRUE(listening) << "the other user's socket could not be set up";
}

}  // namespace
}  // namespace memtrel::qt
