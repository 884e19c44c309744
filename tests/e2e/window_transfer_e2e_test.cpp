// SPDX-License-Identifier: GPL-3.0-or-later
// Get data and Send data in the program's window: the real main window, its
// menu, the transfer dialogs and message boxes on Qt, a real profile file and
// the real serial driver, talking to radio_sim on the far side of a
// pseudo-terminal. A script acts on the windows the way a user would, polled
// from a timer while the program runs its own (and its dialogs') event loops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/radio_document.h"
#include "platform/qt/ini_profile.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_serial_driver.h"
#include "platform/qt/qt_ui.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "simulated_radio.h"
#include "state/app.h"
#include "storage/document_file.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"

namespace memtrel::qt {
namespace {

using Image = std::vector<std::uint8_t>;

// Each run of the program must be over well within this; past it the script
// gives up, says where it was stuck and closes everything.
constexpr int kDeadlineMs = 30000;
constexpr int kPollMs = 25;

constexpr char kProgramPath[] = "/opt/memtrel/bin/zym11";
constexpr char kReceiveCaption[] = "Get Data from Radio";
constexpr char kSendCaption[] = "Send Data to Radio";
constexpr char kSendDoneCaption[] = "Send Data Completed";

Image ImageOf(const RadioDocument& doc) {
  return {doc.Image(), doc.Image() + kImageSize};
}

Image ImageOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Image file{std::istreambuf_iterator<char>(in),
             std::istreambuf_iterator<char>()};
  if (file.size() != kDocumentSize) return {};
  return {file.begin() + kImageOffset,
          file.begin() + kImageOffset + kImageSize};
}

// A visible window (dialog or message box) with this caption, or nullptr.
QWidget* VisibleWindow(const QString& caption) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == caption) return widget;
  }
  return nullptr;
}

QMessageBox* VisibleMessageBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// A control "c<id>" of a dialog window.
template <typename Widget>
Widget* Control(QWidget* dialog, int id) {
  return dialog->findChild<Widget*>(QStringLiteral("c%1").arg(id));
}

// Runs action on the next turn of whichever event loop is running, so that a
// modal dialog it opens never blocks the script's timer. Dropped when context
// is gone by then.
void Post(QObject* context, std::function<void()> action) {
  QTimer::singleShot(0, context, std::move(action));
}

void PostClick(QAbstractButton* button) {
  if (button != nullptr) Post(button, [button] { button->click(); });
}

// One step of a script: polled until it returns true, then the next runs.
struct Step {
  const char* waits_for;
  std::function<bool()> poll;
};

class WindowTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The single-instance socket of the run lives in the test's own folder,
    // so a program running on this machine is neither found nor disturbed.
    saved_tmpdir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir_.path().toUtf8());
  }

  void TearDown() override {
    radio_.Kill();
    if (saved_tmpdir_.isNull()) {
      qunsetenv("TMPDIR");
    } else {
      qputenv("TMPDIR", saved_tmpdir_);
    }
  }

  std::string Path(const char* name) const {
    return dir_.filePath(name).toStdString();
  }

  // Writes a radio data file of the FT-11 whose image is image (the blank
  // document's when empty).
  std::string WriteDocument(const char* name, const Image& image = {}) {
    RadioDocument doc;
    BlankDocument(doc, RadioModel::kFt11);
    if (!image.empty()) std::copy(image.begin(), image.end(), doc.Image());
    const std::string path = Path(name);
    EXPECT_EQ(WriteRadioDataFile(doc, path), std::nullopt);
    return path;
  }

  // An image that runs through every byte value.
  static Image EveryByteImage(std::uint8_t seed) {
    Image image(kImageSize);
    for (std::size_t i = 0; i < kImageSize; ++i) {
      image[i] = static_cast<std::uint8_t>(i * 31 + seed);
    }
    return image;
  }

  // The same with the radio-wide settings of a blank document in its first
  // row, which the main panel shows and stores back unchanged (arbitrary
  // bytes there are settings the panel cannot show, and storing the panel
  // puts its own values in their place).
  static Image PanelStableImage(std::uint8_t seed) {
    Image image = EveryByteImage(seed);
    RadioDocument blank;
    BlankDocument(blank, RadioModel::kFt11);
    std::copy(blank.Image(), blank.Image() + 16, image.begin());
    return image;
  }

  // Starts the simulated radio; false when it named no device.
  bool StartRadio(const QStringList& args) {
    if (!radio_.Start(args)) return false;
    device_ = radio_.device().toStdString();
    return true;
  }

  // The radio's exit status once it is done.
  int RadioExit() {
    const int status = radio_.Exit(kDeadlineMs);
    radio_err_ = radio_.err();
    return status;
  }

  // The profile: the model's section with COM1 as the port and the given
  // lines, and COM1 pinned to the simulator's device.
  std::string WriteProfile(const std::string& section_lines) {
    const std::string ini = Path("memtrel.ini");
    std::ofstream(ini) << "[FT-11 Memtrel]\nCom=1\n"
                       << section_lines << "[Ports]\nCOM1=" << device_ << "\n";
    return ini;
  }

  // Starts the program on the profile with the given arguments and works
  // through the script while it runs. Returns RunProgram's result; fails the
  // test when a step is not reached before the deadline.
  int RunScript(App& app, QtUi& ui, std::vector<std::string> arguments,
                std::vector<Step> script) {
    std::size_t next = 0;
    bool gave_up = false;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (gave_up) {
        CloseEverything(app, ui);
        return;
      }
      // With the script done, the window should simply go: a message box
      // seen from the next turn on was not expected.
      if (next == script.size()) {
        if (QMessageBox* box = VisibleMessageBox()) {
          ADD_FAILURE() << "unexpected message: " << box->text().toStdString();
          gave_up = true;
        }
        return;
      }
      while (next < script.size() && script[next].poll()) ++next;
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
      gave_up = true;
      ADD_FAILURE() << "still waiting for: "
                    << (next < script.size() ? script[next].waits_for
                                             : "the window to go");
      // Last resort when even closing does not end the run.
      QTimer::singleShot(5000, &deadline, [] { QCoreApplication::exit(9); });
    });
    poll.start();
    deadline.start(kDeadlineMs);
    const int result =
        RunProgram(app, StartupInfo{kProgramPath, std::move(arguments)});
    EXPECT_EQ(next, script.size()) << "the window went before the script ended";
    return result;
  }

  // Ends whatever is open without saving: message boxes by their escape
  // button, dialogs by their close button, then the window.
  static void CloseEverything(App& app, QtUi& ui) {
    app.changed = false;
    if (QMessageBox* box = VisibleMessageBox()) {
      QAbstractButton* button = box->escapeButton();
      if (button == nullptr && !box->buttons().isEmpty()) {
        button = box->buttons().first();
      }
      PostClick(button);
      return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
      Post(modal, [modal] { modal->close(); });
      return;
    }
    if (ui.main_window() != nullptr && ui.main_window()->isVisible()) {
      Post(&ui, [&ui] {
        if (ui.main_window() != nullptr) ui.main_window()->close();
      });
    }
  }

  // The first step of every script: start-up is over and the window is up
  // with nothing in front. Start-up's short wait after opening the port runs
  // an event loop of its own; the document's name in the title comes after
  // it, and then only the program's main loop is left running.
  static Step WindowShown(QtUi& ui) {
    return {
        "the main window", [&ui] {
          // The start is over (the window shows its first document while
          // the port opens, before a command-line file is read).
          return ui.event_loop_running() &&
                 QThread::currentThread()->loopLevel() == 1 &&
                 ui.main_window() != nullptr && ui.main_window()->isVisible() &&
                 ui.main_window()->Title().find(" - ") != std::string::npos &&
                 QApplication::activeModalWidget() == nullptr;
        }};
  }

  // Triggers a Radio menu command through its menu item.
  static Step Choose(QtUi& ui, int command, const char* text) {
    return {"the menu item", [&ui, command, text] {
              QAction* action = ui.main_window()->ActionFor(command);
              EXPECT_NE(action, nullptr) << text;
              if (action == nullptr) return false;
              EXPECT_EQ(action->text().toStdString(), text);
              Post(action, [action] { action->trigger(); });
              return true;
            }};
  }

  // Waits until nothing modal is left in front of the window.
  static Step Idle(const char* what, std::function<void()> then) {
    return {what, [then] {
              if (QApplication::activeModalWidget() != nullptr) return false;
              then();
              return true;
            }};
  }

  // Closes the window the way its close button does; the save question is
  // answered "No" when one is expected.
  static std::vector<Step> CloseWindow(QtUi& ui, bool question_expected) {
    std::vector<Step> steps = {{"the window to close", [&ui] {
                                  Post(&ui, [&ui] {
                                    if (ui.main_window() != nullptr) {
                                      ui.main_window()->close();
                                    }
                                  });
                                  return true;
                                }}};
    if (question_expected) {
      steps.push_back(
          {"the save question", [] {
             QMessageBox* box = VisibleMessageBox();
             if (box == nullptr) return false;
             EXPECT_NE(box->text().indexOf("Save file before closing?"), -1)
                 << box->text().toStdString();
             PostClick(box->button(QMessageBox::No));
             return true;
           }});
    }
    return steps;
  }

  QTemporaryDir dir_;
  QByteArray saved_tmpdir_;
  testing::SimulatedRadio radio_;
  std::string device_;
  std::string radio_err_;
};

TEST_F(WindowTransferTest, GetDataReplacesTheDocumentWithTheRadiosImage) {
  const Image radio_image = EveryByteImage(3);
  const std::string source = WriteDocument("radio.rdf", radio_image);
  // The radio starts sending once the receive dialog is up (and so armed),
  // as when a user starts the radio after choosing Get data.
  ASSERT_TRUE(
      StartRadio({"send", QString::fromStdString(source), "--fast", "--go"}));
  const std::string ini = WriteProfile("UseTemplate=0\n");
  // The window starts on a file of its own, which the receive replaces.
  const std::string previous = WriteDocument("previous.rdf");

  QtUi ui;
  IniProfile profile(ini);
  QtSerialDriver serial(profile, "Ports");
  App app(ui, profile, serial);

  std::string title_before;
  std::string title_after;
  bool dialog_seen = false;
  RadioDocument received;
  bool changed_after = false;
  bool untitled_after = false;

  std::vector<Step> script = {WindowShown(ui)};
  script.push_back({"the file's title", [&] {
                      title_before = ui.main_window()->Title();
                      return true;
                    }});
  script.push_back(Choose(ui, kCmdGetData, "&Get data from..."));
  script.push_back({"the receive dialog", [&] {
                      dialog_seen = VisibleWindow(kReceiveCaption) != nullptr;
                      if (dialog_seen) radio_.Go();
                      return dialog_seen;
                    }});
  script.push_back(Idle("the receive dialog to end", [&] {
    received = app.document;
    changed_after = app.changed;
    untitled_after = app.untitled;
    title_after = ui.main_window()->Title();
  }));
  for (Step& step : CloseWindow(ui, /*question_expected=*/true)) {
    script.push_back(std::move(step));
  }

  EXPECT_EQ(RunScript(app, ui, {previous}, std::move(script)), 0);
  EXPECT_EQ(RadioExit(), 0) << radio_err_;

  EXPECT_TRUE(dialog_seen);
  EXPECT_EQ(title_before, "FT-11 Memtrel - previous.rdf");
  // The received image is not saved yet: the title marks it.
  EXPECT_EQ(title_after, "FT-11 Memtrel - NONAME.RDF*");
  EXPECT_TRUE(changed_after);
  EXPECT_TRUE(untitled_after);
  EXPECT_EQ(ImageOf(received), radio_image);
  // The rest is the header of a blank FT-11 document.
  RadioDocument blank;
  BlankDocument(blank, RadioModel::kFt11);
  EXPECT_TRUE(
      std::equal(blank.data(), blank.data() + kHeaderSize, received.data()));
  EXPECT_EQ(ReadFixedText(received, kModelTextOffset, kModelTextSize),
            "Yaesu FT-11");
}

// The cable is pulled while the program runs and plugged in again: the
// port's old handle is dead, and Get data opens the same port afresh rather
// than telling the user it cannot access it. COM1 is pinned to a link that
// points at the first radio's device and then at the second's, as a USB
// adapter comes back under the same name.
TEST_F(WindowTransferTest, GetDataAfterTheCableWasPulledAndPluggedInAgain) {
  const std::string first = WriteDocument("first.rdf", EveryByteImage(1));
  const Image second_image = EveryByteImage(2);
  const std::string second = WriteDocument("second.rdf", second_image);
  ASSERT_TRUE(StartRadio({"send", QString::fromStdString(first), "--go"}));
  const std::string link = Path("cable");
  ASSERT_EQ(::symlink(device_.c_str(), link.c_str()), 0);
  device_ = link;
  const std::string ini = WriteProfile("UseTemplate=0\n");

  QtUi ui;
  IniProfile profile(ini);
  QtSerialDriver serial(profile, "Ports");
  App app(ui, profile, serial);
  testing::SimulatedRadio plugged_in;
  Image received;
  std::string message;

  std::vector<Step> script = {WindowShown(ui)};
  script.push_back({"the port to be open", [&] {
                      if (!IsSerialPortOpen(app)) return false;
                      radio_.Kill();  // the cable is pulled
                      return true;
                    }});
  script.push_back(
      {"the lost device to be noticed", [&] {
         if (!serial.IsDeviceLost(SerialPortId(app))) return false;
         // Plugged in again: the same name, a new device.
         EXPECT_TRUE(plugged_in.Start(
             {"send", QString::fromStdString(second), "--fast", "--go"}));
         std::remove(link.c_str());
         EXPECT_EQ(
             ::symlink(plugged_in.device().toUtf8().constData(), link.c_str()),
             0);
         return true;
       }});
  script.push_back(Choose(ui, kCmdGetData, "&Get data from..."));
  script.push_back({"the receive dialog", [&] {
                      if (QMessageBox* box = VisibleMessageBox()) {
                        message = box->text().toStdString();
                        return true;  // the failure is seen; closed below
                      }
                      if (VisibleWindow(kReceiveCaption) == nullptr) {
                        return false;
                      }
                      plugged_in.Go();
                      return true;
                    }});
  script.push_back(Idle("the receive dialog to end",
                        [&] { received = ImageOf(app.document); }));
  for (Step& step : CloseWindow(ui, /*question_expected=*/true)) {
    script.push_back(std::move(step));
  }

  EXPECT_EQ(RunScript(app, ui, {}, std::move(script)), 0);
  EXPECT_EQ(message, "") << "no message, the port was opened again";
  EXPECT_EQ(received, second_image);
  EXPECT_EQ(plugged_in.Exit(kDeadlineMs), 0) << plugged_in.err();
}

TEST_F(WindowTransferTest, BadChecksumIsToldAndTheBlankDocumentStays) {
  const std::string source = WriteDocument("radio.rdf", EveryByteImage(8));
  ASSERT_TRUE(StartRadio({"send", QString::fromStdString(source), "--fast",
                          "--bad-checksum", "--go"}));
  const std::string ini = WriteProfile("UseTemplate=0\n");

  QtUi ui;
  IniProfile profile(ini);
  QtSerialDriver serial(profile, "Ports");
  App app(ui, profile, serial);

  std::string message;
  std::string caption;
  bool in_front_of_dialog = false;
  std::string title_after;
  RadioDocument after;
  bool changed_after = true;
  bool untitled_after = false;

  std::vector<Step> script = {WindowShown(ui),
                              Choose(ui, kCmdGetData, "&Get data from...")};
  script.push_back({"the receive dialog", [&] {
                      if (VisibleWindow(kReceiveCaption) == nullptr) {
                        return false;
                      }
                      radio_.Go();
                      return true;
                    }});
  script.push_back({"the checksum message", [&] {
                      QMessageBox* box = VisibleMessageBox();
                      if (box == nullptr) return false;
                      message = box->text().toStdString();
                      caption = box->windowTitle().toStdString();
                      in_front_of_dialog =
                          VisibleWindow(kReceiveCaption) != nullptr;
                      EXPECT_EQ(box->icon(), QMessageBox::Critical);
                      EXPECT_NE(box->button(QMessageBox::Retry), nullptr);
                      EXPECT_NE(box->button(QMessageBox::Cancel), nullptr);
                      PostClick(box->button(QMessageBox::Cancel));
                      return true;
                    }});
  script.push_back(Idle("the receive dialog to end", [&] {
    after = app.document;
    changed_after = app.changed;
    untitled_after = app.untitled;
    title_after = ui.main_window()->Title();
    EXPECT_EQ(VisibleWindow(kReceiveCaption), nullptr);
  }));
  for (Step& step : CloseWindow(ui, /*question_expected=*/false)) {
    script.push_back(std::move(step));
  }

  EXPECT_EQ(RunScript(app, ui, {}, std::move(script)), 0);

  EXPECT_EQ(message, "Receive Checksum Failed");
  EXPECT_EQ(caption, "Communications Error");
  EXPECT_TRUE(in_front_of_dialog);
  RadioDocument blank;
  BlankDocument(blank, RadioModel::kFt11);
  EXPECT_TRUE(after.bytes == blank.bytes) << "the blank document stays";
  EXPECT_FALSE(changed_after);
  EXPECT_TRUE(untitled_after);
  EXPECT_EQ(title_after, "FT-11 Memtrel - NONAME.RDF");
}

// Send data with the template box as the profile left it or ticked in the
// dialog; the radio gets the document's image, with the template's bits when
// the box is ticked, and the document itself stays as it was.
TEST_F(WindowTransferTest, SendDataWritesTheDocumentsImageToTheRadio) {
  struct Case {
    const char* what;
    bool use_template;
  };
  const Case cases[] = {{"without template", false}, {"with template", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image document_image = PanelStableImage(77);
    const std::string document = WriteDocument("mine.rdf", document_image);
    const Image template_image(kImageSize, 0xFF);
    const std::string template_file =
        WriteDocument("template.rdf", template_image);
    const std::string got = Path("got.rdf");
    std::remove(got.c_str());
    ASSERT_TRUE(StartRadio(
        {"receive", QString::fromStdString(got), "--timeout-ms", "30000"}));
    // The box starts unticked either way; the template case ticks it.
    const std::string ini =
        WriteProfile("UseTemplate=0\nTemplateFile=" + template_file + "\n");

    QtUi ui;
    IniProfile profile(ini);
    QtSerialDriver serial(profile, "Ports");
    App app(ui, profile, serial);

    RadioDocument before;
    RadioDocument after;
    bool changed_after = true;
    bool box_ticked_at_opening = true;
    bool done_seen = false;

    std::vector<Step> script = {WindowShown(ui)};
    script.push_back({"the document", [&] {
                        before = app.document;
                        return true;
                      }});
    script.push_back(Choose(ui, kCmdSendData, "&Send data to..."));
    script.push_back({"the send dialog", [&] {
                        QWidget* dialog = VisibleWindow(kSendCaption);
                        if (dialog == nullptr) return false;
                        auto* box = Control<QCheckBox>(dialog, kUseTemplateBox);
                        auto* ok = Control<QPushButton>(dialog, 1);
                        EXPECT_NE(box, nullptr);
                        EXPECT_NE(ok, nullptr);
                        if (box == nullptr || ok == nullptr) return false;
                        box_ticked_at_opening = box->isChecked();
                        if (c.use_template) PostClick(box);
                        PostClick(ok);
                        return true;
                      }});
    script.push_back({"Send Data Completed", [&] {
                        QWidget* done = VisibleWindow(kSendDoneCaption);
                        if (done == nullptr) return false;
                        done_seen = true;
                        auto* ok = Control<QPushButton>(done, 1);
                        EXPECT_NE(ok, nullptr);
                        if (ok == nullptr) return false;
                        PostClick(ok);
                        return true;
                      }});
    script.push_back(Idle("the completion dialog to end", [&] {
      after = app.document;
      changed_after = app.changed;
    }));
    for (Step& step : CloseWindow(ui, /*question_expected=*/false)) {
      script.push_back(std::move(step));
    }

    EXPECT_EQ(RunScript(app, ui, {document}, std::move(script)), 0);
    EXPECT_EQ(RadioExit(), 0) << radio_err_;  // checksum good, nothing extra

    EXPECT_FALSE(box_ticked_at_opening);
    EXPECT_TRUE(done_seen);
    EXPECT_EQ(ImageOf(before), document_image) << "the opened file";
    Image expected = ImageOf(before);
    if (c.use_template) {
      MergeTemplate(expected.data(), template_image.data());
      ASSERT_NE(expected, ImageOf(before)) << "the template must show";
    }
    EXPECT_EQ(ImageOfFile(got), expected);
    EXPECT_TRUE(after.bytes == before.bytes) << "the send left the document";
    EXPECT_FALSE(changed_after);
    // A box ticked in the dialog is kept for the next run.
    std::ifstream in(ini);
    const std::string text{std::istreambuf_iterator<char>(in),
                           std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(c.use_template ? "UseTemplate=1" : "UseTemplate=0"),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace memtrel::qt
