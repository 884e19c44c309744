// SPDX-License-Identifier: GPL-3.0-or-later
// Whole transfers: `memtrel receive` and `memtrel send` talk through the real
// serial driver to radio_sim on the far side of a pseudo-terminal.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/radio_document.h"
#include "gtest/gtest.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "simulated_radio.h"
#include "state/app.h"
#include "storage/document_file.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "tests/fakes/fake_ui.h"
#include "transfer/dialog_controls.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel {
namespace {

constexpr int kGenerousMs = 60000;

struct Outcome {
  int exit_code = -1;
  std::string err;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ImageOf(const std::vector<std::uint8_t>& file) {
  if (file.size() != kDocumentSize) return {};
  return {file.begin() + kImageOffset,
          file.begin() + kImageOffset + kImageSize};
}

// The window's Get data of the radio's wire bytes followed by its Save As to
// path, run on the scripted platform: the real commands, settings panel
// procedure and receive dialog procedure. False when a step failed.
bool GetDataAndSaveAsInTheWindow(const std::vector<std::uint8_t>& wire,
                                 const std::string& path) {
  fakes::FakeUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app{ui, profile, serial};
  for (const platform::DialogSpec* table :
       {&kDlgMainDialog, &kDlgAboutDialog, &kDlgReadFT11Dialog}) {
    ui.Register(*table);
  }
  WndProcMain main_procedure{app};
  DlgProcMain panel_procedure{app};
  app.main_window =
      ui.CreateMainWindow("FT-11 Memtrel", MainMenu(), main_procedure);
  app.panel = ui.CreatePanel("DlgMain", app.main_window, panel_procedure);
  NewDocument(app);
  app.port.number = 1;
  if (!OpenSerialPort(app, nullptr, kCloneLineSettings)) return false;

  bool received = false;
  ui.ScriptDialog([&](fakes::FakeDialog& dialog) {
    serial.Receive(wire);
    dialog.DeliverSerial();
    for (int tick = 0; tick < 20 && !dialog.ended(); ++tick) {
      dialog.Tick(kTransferTimerId);
    }
    received = dialog.ended() && dialog.result() == platform::kDialogOk;
  });
  main_procedure.OnCommand(kCmdGetData);
  ui.ChooseFile(platform::FileChoice{
      path, std::filesystem::path(path).filename().string()});
  main_procedure.OnCommand(kCmdSaveAs);
  return received && ui.messages.empty() && app.document_path == path;
}

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  std::string Path(const char* name) const {
    return dir_.filePath(name).toStdString();
  }

  // A radio data file of the model whose image runs through every byte
  // value, but for the radio-wide settings in its first row, which stay
  // those of a blank document: values the window's settings panel shows
  // as they are, so that a receive saves them unchanged.
  std::string WriteDocument(const char* name, std::uint8_t seed,
                            RadioModel model = RadioModel::kFt11) {
    RadioDocument doc;
    BlankDocument(doc, model);
    for (std::size_t i = 16; i < kImageSize; ++i) {
      doc.Image()[i] = static_cast<std::uint8_t>(i * 31 + seed);
    }
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(doc.data()), kDocumentSize);
    return path;
  }

  // Starts the simulated radio; false when it named no device.
  bool StartRadio(const QStringList& args) {
    if (!radio_.Start(args)) return false;
    device_ = radio_.device();
    return true;
  }

  // Runs memtrel. With start_radio, the radio (started with --go) gets its
  // start signal once memtrel says it waits for the radio: its port is armed
  // then, and nothing the radio sends is lost.
  Outcome Memtrel(QStringList args, bool start_radio = false) {
    QProcess memtrel;
    memtrel.setReadChannel(QProcess::StandardError);
    memtrel.start(MEMTREL_CLI, args);
    Outcome run;
    if (start_radio) {
      while (run.err.find("Waiting for the radio") == std::string::npos &&
             memtrel.waitForReadyRead(kGenerousMs)) {
        run.err += memtrel.readAllStandardError().toStdString();
      }
      radio_.Go();
    }
    if (!memtrel.waitForFinished(kGenerousMs)) {
      memtrel.kill();
      memtrel.waitForFinished();
    }
    run.exit_code =
        memtrel.exitStatus() == QProcess::NormalExit ? memtrel.exitCode() : -1;
    run.err += memtrel.readAllStandardError().toStdString();
    return run;
  }

  // The radio's exit status once it is done.
  int RadioExit() {
    const int status = radio_.Exit(kGenerousMs);
    radio_err_ = radio_.err();
    return status;
  }

  QTemporaryDir dir_;
  testing::SimulatedRadio radio_;
  QString device_;
  std::string radio_err_;
};

TEST_F(TransferTest, ReceivedImageIsTheRadiosAndTheFileIsComplete) {
  for (RadioModel model : {RadioModel::kFt11, RadioModel::kFt41}) {
    bool ft41 = model == RadioModel::kFt41;
    SCOPED_TRACE(ft41 ? "FT-41" : "FT-11");
    std::string source = WriteDocument("radio.rdf", 5, model);
    std::string out = Path(ft41 ? "got41.rdf" : "got11.rdf");
    ASSERT_TRUE(
        StartRadio({"send", QString::fromStdString(source), "--fast", "--go"}));
    Outcome run = Memtrel({"receive", "--port", device_, "--model",
                           ft41 ? "ft41" : "ft11", QString::fromStdString(out)},
                          true);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(RadioExit(), 0) << radio_err_;
    EXPECT_NE(run.err.find("100%"), std::string::npos) << run.err;

    EXPECT_EQ(ImageOf(ReadBytes(out)), ImageOf(ReadBytes(source)));
    // A document of the model the program reads back as such.
    RadioDocument reread;
    EXPECT_EQ(ReadRadioDataFile(reread, out, model), std::nullopt);
    EXPECT_EQ(ReadFixedText(reread, kModelTextOffset, kModelTextSize),
              TextsFor(model).model_text);
  }
}

TEST_F(TransferTest, ReceiveFailuresEndWithAMessageAndNoFile) {
  struct Case {
    const char* what;
    QStringList radio;
    QStringList extra;
    bool started;  // the radio gets its start signal
    const char* message;
  };
  const std::vector<Case> cases = {
      {"wrong checksum",
       {"--fast", "--bad-checksum"},
       {},
       true,
       "Communications Error: Receive Checksum Failed after 2033 of 2033 "
       "bytes had arrived"},
      {"a second of silence after data began",
       {"--fast", "--pause-ms", "1000", "--pause-at", "1000"},
       {},
       true,
       "Communications Error: Receive Timeout after 1000 of 2033 bytes had "
       "arrived"},
      {"the radio is never started",
       {},
       {"--wait-seconds", "1"},
       false,
       "did not start sending within 1 seconds"},
  };
  std::string source = WriteDocument("radio.rdf", 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = Path("got.rdf");
    ASSERT_TRUE(StartRadio(
        QStringList{"send", QString::fromStdString(source), "--go"} + c.radio));
    Outcome run = Memtrel(QStringList{"receive", "--port", device_} + c.extra +
                              QStringList{QString::fromStdString(out)},
                          c.started);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Told once, not once by the transfer and again by the command.
    EXPECT_EQ(run.err.find(c.message), run.err.rfind(c.message)) << run.err;
    EXPECT_TRUE(ReadBytes(out).empty()) << "no file after a failed receive";
    radio_.Kill();
  }
}

// Where the image goes is settled before the radio is involved: an existing
// file is replaced only with --force, a missing folder is told at once, and
// so is a file the save could not write, even with --force.
TEST_F(TransferTest, ReceiveTargetIsCheckedBeforeTheRadioSends) {
  const std::string existing = WriteDocument("kept.rdf", 3);
  const std::vector<std::uint8_t> before = ReadBytes(existing);
  const std::string read_only = WriteDocument("read-only.rdf", 4);
  std::filesystem::permissions(
      read_only,
      std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const std::string folder = Path("a-folder.rdf");
  std::filesystem::create_directory(folder);
  struct Case {
    std::string file;
    bool force;
    const char* message;
  };
  const Case cases[] = {
      {existing, false, "already exists; use --force to replace it"},
      {Path("no-such-folder/got.rdf"), false, "no folder"},
      {read_only, true, "cannot be written; the radio was not asked to send"},
      {folder, true, "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QStringList args = {"receive", "--port", "/dev/null"};
    if (c.force) args << "--force";
    Outcome run = Memtrel(args << QString::fromStdString(c.file));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("COM1"), std::string::npos)
        << "no port was opened: " << run.err;
    EXPECT_EQ(run.err.find("/dev/null"), std::string::npos)
        << "no port was opened: " << run.err;
  }
  EXPECT_EQ(ReadBytes(existing), before);

  // With --force the radio's image replaces the file.
  const std::string source = WriteDocument("radio.rdf", 11);
  ASSERT_TRUE(
      StartRadio({"send", QString::fromStdString(source), "--fast", "--go"}));
  Outcome run = Memtrel({"receive", "--port", device_, "--force",
                         QString::fromStdString(existing)},
                        true);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(RadioExit(), 0) << radio_err_;
  EXPECT_EQ(ImageOf(ReadBytes(existing)), ImageOf(ReadBytes(source)));
}

TEST_F(TransferTest, PortThatCannotBeOpenedIsTold) {
  std::string out = Path("got.rdf");
  Outcome run =
      Memtrel({"receive", "--port", QString::fromStdString(Path("none")),
               QString::fromStdString(out)});
  EXPECT_EQ(run.exit_code, 1);
  // Once, in the command line's own terms: which device it was.
  EXPECT_EQ(run.err, "memtrel receive: " + Path("none") + ": no such device\n");

  // A device another program holds (here: this one, the radio's far side
  // being held by a first memtrel) is in use.
  const std::string source = WriteDocument("radio.rdf", 2);
  ASSERT_TRUE(StartRadio({"send", QString::fromStdString(source), "--go"}));
  QProcess holder;
  holder.setReadChannel(QProcess::StandardError);
  holder.start(MEMTREL_CLI, {"receive", "--port", device_, "--wait-seconds",
                             "30", QString::fromStdString(Path("held.rdf"))});
  std::string said;
  while (said.find("Waiting for the radio") == std::string::npos &&
         holder.waitForReadyRead(kGenerousMs)) {
    said += holder.readAllStandardError().toStdString();
  }
  run = Memtrel({"receive", "--port", device_, QString::fromStdString(out)});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "memtrel receive: " + device_.toStdString() + ": Device in use.\n");
  holder.kill();
  holder.waitForFinished();
}

// A device that goes away (the radio's side of the line closes, as when the
// cable is pulled) is told at once, naming it, not waited on for ever nor
// blamed on a radio that did not start.
TEST_F(TransferTest, ReceiveFromADeviceThatGoesAwayEndsAtOnce) {
  const std::string source = WriteDocument("radio.rdf", 6);
  const std::string out = Path("got.rdf");
  ASSERT_TRUE(StartRadio({"send", QString::fromStdString(source), "--go"}));
  QProcess memtrel;
  memtrel.setReadChannel(QProcess::StandardError);
  memtrel.start(MEMTREL_CLI, {"receive", "--port", device_, "--wait-seconds",
                              "30", QString::fromStdString(out)});
  std::string err;
  while (err.find("Waiting for the radio") == std::string::npos &&
         memtrel.waitForReadyRead(kGenerousMs)) {
    err += memtrel.readAllStandardError().toStdString();
  }
  radio_.Kill();
  // Well before the 30 seconds the radio was given.
  ASSERT_TRUE(memtrel.waitForFinished(10000)) << err;
  err += memtrel.readAllStandardError().toStdString();
  EXPECT_EQ(memtrel.exitCode(), 1);
  EXPECT_NE(err.find("memtrel receive: " + device_.toStdString() +
                     " went away (the cable was unplugged or lost its "
                     "connection) after 0 of 2033 bytes had arrived; " +
                     out + " was not written\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("did not start"), std::string::npos) << err;
  EXPECT_TRUE(ReadBytes(out).empty());
}

// The radio's side of the line closes half way through a send: the radio
// has part of an image, which is a failure, not "Sent.".
TEST_F(TransferTest, SendToADeviceThatGoesAwayPartWayFails) {
  const std::string document = WriteDocument("mine.rdf", 8);
  ASSERT_TRUE(StartRadio({"receive", QString::fromStdString(Path("r.rdf"))}));
  QProcess memtrel;
  memtrel.setReadChannel(QProcess::StandardError);
  memtrel.start(MEMTREL_CLI,
                {"send", "--port", device_, QString::fromStdString(document)});
  std::string err;
  while (err.find("Sending... 20%") == std::string::npos &&
         memtrel.waitForReadyRead(kGenerousMs)) {
    err += memtrel.readAllStandardError().toStdString();
  }
  radio_.Kill();
  ASSERT_TRUE(memtrel.waitForFinished(kGenerousMs)) << err;
  err += memtrel.readAllStandardError().toStdString();
  EXPECT_EQ(memtrel.exitCode(), 1) << err;
  EXPECT_EQ(err.find("Sent."), std::string::npos) << err;
  EXPECT_NE(err.find("memtrel send: " + device_.toStdString() + " went away"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("the radio did not get the whole image"),
            std::string::npos)
      << err;
}

// memtrel receive and the window's Get data followed by Save As write the
// same file for the same radio, also when the radio holds settings the
// window's panel shows differently (and so stores back differently).
TEST_F(TransferTest, ReceiveWritesWhatGetDataAndSaveAsWrite) {
  RadioDocument radio;
  BlankDocument(radio, RadioModel::kFt11);
  for (std::size_t i = 16; i < kImageSize; ++i) {
    radio.Image()[i] = static_cast<std::uint8_t>(i * 13);
  }
  radio.Image()[4] = 0x06;  // repeater offset 625 kHz, off the 50 kHz steps
  radio.Image()[5] = 0x25;
  radio.Image()[8] = 0x20;  // transmit power nibble 0
  radio.Image()[9] = 0x94;  // tune step 9, battery saver 4
  const std::string source = Path("radio.rdf");
  std::ofstream(source, std::ios::binary)
      .write(reinterpret_cast<const char*>(radio.data()), kDocumentSize);

  const std::string by_window = Path("window.rdf");
  std::vector<std::uint8_t> wire;
  for (std::size_t i = 0; i < kImageSize; ++i) {
    wire.push_back(ReverseBits(radio.Image()[i]));
  }
  wire.push_back(
      ReverseBits(ImageChecksum(radio.Image(), static_cast<int>(kImageSize))));
  ASSERT_TRUE(GetDataAndSaveAsInTheWindow(wire, by_window));

  const std::string by_memtrel = Path("memtrel.rdf");
  ASSERT_TRUE(
      StartRadio({"send", QString::fromStdString(source), "--fast", "--go"}));
  Outcome run = Memtrel(
      {"receive", "--port", device_, QString::fromStdString(by_memtrel)}, true);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const std::vector<std::uint8_t> window_bytes = ReadBytes(by_window);
  const std::vector<std::uint8_t> memtrel_bytes = ReadBytes(by_memtrel);
  ASSERT_EQ(window_bytes.size(), kDocumentSize);
  ASSERT_EQ(memtrel_bytes.size(), kDocumentSize);
  for (std::size_t i = 0; i < kDocumentSize; ++i) {
    EXPECT_EQ(memtrel_bytes[i], window_bytes[i]) << "document offset " << i;
  }
}

TEST_F(TransferTest, SentImageArrivesExactly) {
  std::string document = WriteDocument("mine.rdf", 77);
  std::string got = Path("radio.rdf");
  ASSERT_TRUE(StartRadio({"receive", QString::fromStdString(got)}));
  Outcome run =
      Memtrel({"send", "--port", device_, QString::fromStdString(document)});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(RadioExit(), 0) << radio_err_;  // checksum good, nothing extra
  EXPECT_EQ(ImageOf(ReadBytes(got)), ImageOf(ReadBytes(document)));
}

TEST_F(TransferTest, SentImageTakesTheTemplatesBits) {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  std::fill(doc.Image(), doc.Image() + kImageSize, 0x00);
  RadioDocument templ;
  BlankDocument(templ, RadioModel::kFt11);
  std::fill(templ.Image(), templ.Image() + kImageSize, 0xFF);
  std::string document = Path("mine.rdf");
  std::string template_file = Path("template.rdf");
  std::ofstream(document, std::ios::binary)
      .write(reinterpret_cast<const char*>(doc.data()), kDocumentSize);
  std::ofstream(template_file, std::ios::binary)
      .write(reinterpret_cast<const char*>(templ.data()), kDocumentSize);

  std::vector<std::uint8_t> expected(doc.Image(), doc.Image() + kImageSize);
  MergeTemplate(expected.data(), templ.Image());
  ASSERT_NE(expected, ImageOf(ReadBytes(document)));

  std::string got = Path("radio.rdf");
  ASSERT_TRUE(StartRadio({"receive", QString::fromStdString(got)}));
  Outcome run = Memtrel({"send", "--port", device_, "--template",
                         QString::fromStdString(template_file),
                         QString::fromStdString(document)});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(RadioExit(), 0) << radio_err_;
  EXPECT_EQ(ImageOf(ReadBytes(got)), expected);
}

TEST_F(TransferTest, SendRefusesBadFilesBeforeTheRadioIsInvolved) {
  std::string good = WriteDocument("mine.rdf", 1);
  std::string ft41 = WriteDocument("other.rdf", 1, RadioModel::kFt41);
  std::string missing = Path("missing.rdf");
  struct Case {
    const char* what;
    QStringList args;
  };
  const std::vector<Case> cases = {
      {"missing file", {QString::fromStdString(missing)}},
      {"file of the other radio", {QString::fromStdString(ft41)}},
      {"template of the other radio",
       {"--template", QString::fromStdString(ft41),
        QString::fromStdString(good)}},
      {"missing template",
       {"--template", QString::fromStdString(missing),
        QString::fromStdString(good)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartRadio({"receive", QString::fromStdString(Path("r.rdf")),
                            "--timeout-ms", "1000"}));
    Outcome run = Memtrel(QStringList{"send", "--port", device_} + c.args);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find("Sending..."), std::string::npos) << run.err;
    EXPECT_NE(RadioExit(), 0) << "the radio got nothing";
  }
}

}  // namespace
}  // namespace memtrel

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
