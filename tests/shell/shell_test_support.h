// The application on the scripted platform, with the main window and the
// settings panel in place as start-up leaves them, plus temporary folders.
#ifndef MEMTREL_TESTS_SHELL_SHELL_TEST_SUPPORT_H_
#define MEMTREL_TESTS_SHELL_SHELL_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "platform/serial_driver.h"
#include "state/app.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_ui.h"
#include "tests/fakes/scratch_folder.h"

namespace memtrel::shell_tests {

// A serial driver whose ports always open and never carry data; it records
// which ports were opened and closed and what was written.
class QuietSerialDriver : public platform::SerialDriver {
 public:
  int Open(std::string_view name, int, int) override {
    opened.emplace_back(name);
    return 0;
  }
  bool GetState(int, platform::LineState& state) override {
    state = line;
    return true;
  }
  bool SetState(int, const platform::LineState& state) override {
    line = state;
    return true;
  }
  void Close(int id) override { closed.push_back(id); }
  void Flush(int, platform::Queue) override {}
  int GetError(int) override { return 0; }
  void SetEventMask(int, unsigned) override {}
  unsigned GetEventMask(int, unsigned) override { return 0; }
  bool EnableNotification(int, platform::SerialListener*, int, int) override {
    return true;
  }
  int Read(int, std::uint8_t*, int) override { return 0; }
  int Write(int, const std::uint8_t* bytes, int n) override {
    written.insert(written.end(), bytes, bytes + n);
    return n;
  }
  std::string DeviceFor(std::string_view) const override { return {}; }

  std::vector<std::string> opened;
  std::vector<int> closed;
  std::vector<std::uint8_t> written;  // as they went on the wire
  platform::LineState line;
};

// A folder of its own under the system's temporary directory, removed again.
using TempDir = fakes::ScratchFolder;

// Writes a radio data file holding doc.
inline void WriteFile(const std::string& path, const RadioDocument& doc,
                      RadioModel model = RadioModel::kFt11) {
  fakes::FakeUi quiet;
  ASSERT_TRUE(WriteRadioDataFile(quiet, nullptr, doc, path, model));
}

inline RadioDocument Blank(RadioModel model = RadioModel::kFt11) {
  RadioDocument doc;
  BlankDocument(doc, model);
  return doc;
}

// The running program as start-up leaves it: main window, panel (its check
// boxes toggle themselves, as real ones do) and a blank FT-11 document.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = static_cast<fakes::FakeMainWindow*>(
        ui_.CreateMainWindow("FT-11 Memtrel", MainMenu(), main_procedure_));
    app_.main_window = window_;
    panel_ = static_cast<fakes::FakeDialog*>(
        ui_.CreateModelessDialog("DlgMain", window_, panel_procedure_));
    app_.panel = panel_;
    for (int id = kPanelLockPtt; id <= kPanelAlphaNumeric; ++id) {
      panel_->SetAutoCheck(id);
    }
    app_.help_path = "/opt/memtrel/zym11.hlp";
    NewDocument(app_);
  }

  fakes::FakeUi ui_;
  fakes::FakeProfile profile_;
  QuietSerialDriver serial_;
  App app_{ui_, profile_, serial_};
  WndProcMain main_procedure_{app_};
  DlgProcMain panel_procedure_{app_};
  fakes::FakeMainWindow* window_ = nullptr;
  fakes::FakeDialog* panel_ = nullptr;
};

}  // namespace memtrel::shell_tests

#endif  // MEMTREL_TESTS_SHELL_SHELL_TEST_SUPPORT_H_
