// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/send.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/transfer/transfer_fixture.h"
#include "transfer/progress.h"

namespace memtrel {
namespace {

using fakes::FakeDialog;
using platform::Buttons;
using platform::kIdCancel;
using platform::kIdHelp;
using platform::kIdOk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

// Sums into an unsigned, where 2032 bytes of at most 255 cannot overflow, then keeps the low byte.
// For example 2032 bytes of 0x01 give 2032 mod 256 = 0xF0.
std::uint8_t SumOf(const CloneImage& image) {
  unsigned sum = 0;
  for (std::uint8_t b : image) sum += b;
  return static_cast<std::uint8_t>(sum % 256);
}

// The template-supplied bits, written out byte by byte: every offset the
// radio's own settings live at, with the bits the program leaves alone.
std::map<int, std::uint8_t> TemplateMasks() {
  std::map<int, std::uint8_t> masks = {
      {0, 0x04},  {1, 0x87},  {2, 0xFF},  {3, 0xFF},  {7, 0xFF},  {8, 0xC0},
      {10, 0xFF}, {11, 0xFF}, {12, 0xFF}, {13, 0xA5}, {14, 0x38}, {15, 0xFF},
      {22, 0xFF}, {23, 0xFF}, {58, 0x9E}, {59, 0x7F}, {61, 0x80}, {63, 0xF0},
      {74, 0xFF}, {85, 0xFF}, {86, 0xFF}, {87, 0xFF}, {98, 0xFF}, {474, 0xFF}};
  // Ranges of offsets whose every bit comes from the template; offsets missing from the map keep
  // all of their bits from the image.
  for (int i = 28; i <= 47; ++i) masks[i] = 0xFF;
  for (int i = 109; i <= 127; ++i) masks[i] = 0xFF;
  for (int i = 158; i <= 179; ++i) masks[i] = 0xFF;
  for (int i = 485; i <= 495; ++i) masks[i] = 0xFF;
  for (int i = 1996; i <= 2031; ++i) masks[i] = 0xFF;
  return masks;
}

// An image with every byte set to value, e.g. 0xFF as a template image so that the merge copies
// exactly the mask bits.
CloneImage Filled(std::uint8_t value) {
  CloneImage image;
  image.fill(value);
  return image;
}

// A radio data file: the header fields the reader checks, then the image.
void WriteDataFile(const std::string& path, const char* tag,
                   const char* model_text, const CloneImage& image) {
  // The file is laid out as a four-byte magic "RDF" with its terminating zero at 0, the
  // four-character tag at 4, the number 9882 low byte first at 12 and 13, and the model text at
  // 16. The image follows at kImageOffset, and kDocumentSize bytes are written in binary.
  RadioDocument doc;
  const char magic[] = {'R', 'D', 'F', 0};
  std::copy(magic, magic + 4, doc.bytes.begin());
  std::copy(tag, tag + 4, doc.bytes.begin() + 4);
  doc.bytes[12] = 9882 & 0xFF;
  doc.bytes[13] = 9882 >> 8;
  std::string text(model_text);
  std::copy(text.begin(), text.end(), doc.bytes.begin() + 16);
  std::copy(image.begin(), image.end(), doc.bytes.begin() + kImageOffset);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(doc.data()), kDocumentSize);
}

class SendTest : public TransferTest {
 public:
  // Templates are off unless a test turns them on, so by default the image goes out as it is. Each
  // test gets its own directory, named after the process id and the test name, and TearDown
  // removes it.
  void SetUp() override {
    OpenCom1();
    app.help_path = "/opt/memtrel/zym11.hlp";
    app.use_template = false;
    dir = std::filesystem::temp_directory_path() /
          ("memtrel-send-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs the send with a script for the send dialog and, when given, one for
  // the completion dialog.
  bool Run(std::function<void(FakeDialog&)> script,
           std::function<void(FakeDialog&)> done_script = nullptr) {
    // Every send dialog gets the template box set up with SetAutoCheck before the test's own
    // script runs; the scripts below toggle the box by clicking it.
    ui.ScriptDialog([script](FakeDialog& d) {
      d.SetAutoCheck(kUseTemplateBox);
      script(d);
    });
    // The second script is queued for the completion dialog, which opens after the send dialog.
    if (done_script) ui.ScriptDialog(done_script);
    // SendToRadio works on `outgoing` in place, so a test can read the merged image from it
    // afterwards.
    return SendToRadio(app, &owner, outgoing.data());
  }
  void Ticks(FakeDialog& d, int count) {
    for (int i = 0; i < count; ++i) TickBoth(d);
  }
  // The template's image is all 0xFF, so merging it into a zero image leaves each byte equal to
  // its mask.
  std::string TemplatePath(const char* tag = "FT11",
                           const char* text = "Yaesu FT-11") {
    std::string path = (dir / "base.rdf").string();
    WriteDataFile(path, tag, text, Filled(0xFF));
    return path;
  }

  platform::Window owner;
  std::filesystem::path dir;
  CloneImage outgoing = CountingImage();
};

// Nothing is written before OK. The image's 2032 bytes then go out as 127 blocks of 16, one per
// tick, starting on tick 6 after the five idle ticks. The checksum follows alone as write 128 on
// tick 133, for 2033 bytes in all.
TEST_F(SendTest, SendsSixteenBytesPerTickThenTheChecksum) {
  const CloneImage image = outgoing;
  bool box_enabled = true, browse_enabled = true, ok_enabled = true;
  bool cancel_enabled = false;
  int done_result = -2;
  const bool ok = Run(
      [&](FakeDialog& d) {
        Ticks(d, 5);  // nothing goes out before "OK"
        EXPECT_THAT(serial.writes, IsEmpty());
        d.Click(kIdOk);
        // While sending, the template box, Browse and OK are disabled, and only Cancel stays
        // usable.
        box_enabled = d.IsEnabled(kUseTemplateBox);
        browse_enabled = d.IsEnabled(kBrowseTemplateButton);
        ok_enabled = d.IsEnabled(kIdOk);
        cancel_enabled = d.IsEnabled(kIdCancel);
        // 200 ticks is more than the 128 the send needs; the extra ticks must write nothing, since
        // exactly 128 writes are expected.
        Ticks(d, 200);
      },
      [&](FakeDialog& d) {
        d.Click(kIdOk);
        done_result = d.result();
      });

  EXPECT_TRUE(ok);
  EXPECT_FALSE(box_enabled);
  EXPECT_FALSE(browse_enabled);
  EXPECT_FALSE(ok_enabled);
  EXPECT_TRUE(cancel_enabled);
  ASSERT_EQ(serial.writes.size(), 128u);
  for (int i = 0; i < 127; ++i) {
    ASSERT_EQ(serial.writes[i].bytes.size(), 16u) << i;
    EXPECT_EQ(serial.writes[i].tick, 6 + i) << i;
  }
  EXPECT_EQ(serial.writes[127].tick, 6 + 127);
  ASSERT_EQ(serial.writes[127].bytes.size(), 1u);
  // The checksum goes out bit-reversed, like every image byte.
  EXPECT_EQ(serial.writes[127].bytes[0], ReverseBits(SumOf(image)));

  Bytes sent = serial.Sent();
  ASSERT_EQ(sent.size(), 2033u);
  for (std::size_t i = 0; i < image.size(); ++i) {
    ASSERT_EQ(sent[i], ReverseBits(image[i])) << i;
  }
  EXPECT_EQ(outgoing, image);  // no template: the document's image as it is
  EXPECT_THAT(ui.modal_dialogs,
              ElementsAre("DlgWriteFT11", "DlgWriteFT11Done"));
  EXPECT_EQ(done_result, 0);
  EXPECT_EQ(serial.calls.back(), "Notify off 1 1");
  EXPECT_THAT(ui.messages, IsEmpty());
  EXPECT_EQ(serial.calls_on_closed_ports, 0);
}

// 0x01 reversed is 0x80, so the first block is sixteen 0x80; the sum 0xF0 reversed is 0x0F.
TEST_F(SendTest, ChecksumIsTheSumOfTheStoredBytes) {
  // 2032 bytes 0x01 sum to 0xF0, which travels as 0x0F.
  outgoing = Filled(0x01);
  Run([&](FakeDialog& d) {
    d.Click(kIdOk);
    Ticks(d, 128);
  });
  ASSERT_FALSE(serial.writes.empty());
  EXPECT_THAT(serial.writes.back().bytes, ElementsAre(0x0F));
  EXPECT_EQ(serial.writes.front().bytes, Bytes(16, 0x80));
}

// A second OK in mid-send neither restarts nor repeats anything. The wire still carries the image
// once, and the UseTemplate setting is not written.
TEST_F(SendTest, SecondOkWhileSendingChangesNothing) {
  const CloneImage image = outgoing;
  EXPECT_TRUE(Run([&](FakeDialog& d) {
    d.Click(kIdOk);
    Ticks(d, 40);
    d.Click(kIdOk);
    Ticks(d, 88);
  }));
  EXPECT_EQ(serial.writes.size(), 128u);
  EXPECT_EQ(serial.Sent(), WireImage(image));
  EXPECT_THAT(profile.writes, IsEmpty());
}

// Cancel and closing the window are tried in turn. After ten blocks either one stops the timer, so
// five more ticks add no block and no checksum, and the completion dialog never opens.
TEST_F(SendTest, CancelWhileSendingStopsAtOnce) {
  for (bool close : {false, true}) {
    serial.writes.clear();
    ui.modal_dialogs.clear();
    EXPECT_FALSE(Run([&](FakeDialog& d) {
      d.Click(kIdOk);
      Ticks(d, 10);
      if (close) {
        d.Close();
      } else {
        d.Click(kIdCancel);
      }
      EXPECT_FALSE(d.TimerRunning(kTransferTimerId));
      Ticks(d, 5);
    }));
    EXPECT_EQ(serial.writes.size(), 10u);  // no further block, no checksum
    EXPECT_EQ(serial.calls.back(), "Notify off 1 1");
    EXPECT_THAT(ui.modal_dialogs, ElementsAre("DlgWriteFT11"));
  }
}

// The send dialog opens, but it ends before its script runs, so nothing is written.
TEST_F(SendTest, PortThatCannotNotifyEndsTheSend) {
  serial.refuse_notifications = true;
  bool script_ran = false;
  EXPECT_FALSE(Run([&](FakeDialog&) { script_ran = true; }));
  EXPECT_FALSE(script_ran);
  EXPECT_THAT(Texts(), ElementsAre("Cannot access communications port"));
  EXPECT_THAT(ui.modal_dialogs, ElementsAre("DlgWriteFT11"));
  EXPECT_THAT(serial.writes, IsEmpty());
}

// A pulled cable leaves the radio with part of an image: the send fails and
// says so, and no completion dialog suggests that it may have worked.
TEST_F(SendTest, DeviceThatGoesAwayPartWayFailsTheSend) {
  // 127 blocks is the whole image with only the checksum left to send; the single tick after the
  // device is lost must end the dialog without writing it.
  for (int blocks : {10, 127}) {
    SCOPED_TRACE(blocks);
    serial.writes.clear();
    ui.modal_dialogs.clear();
    ui.messages.clear();
    bool ended = false;
    EXPECT_FALSE(Run([&](FakeDialog& d) {
      d.Click(kIdOk);
      Ticks(d, blocks);
      serial.LoseDevice("COM1");
      TickBoth(d);
      ended = d.ended();
      EXPECT_FALSE(d.TimerRunning(kTransferTimerId));
    }));
    EXPECT_TRUE(ended);
    EXPECT_EQ(serial.writes.size(), static_cast<std::size_t>(blocks))
        << "nothing more, no checksum";
    EXPECT_THAT(ui.modal_dialogs, ElementsAre("DlgWriteFT11"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kSendDeviceLostText);
    EXPECT_EQ(ui.messages[0].buttons, Buttons::kOk);
    // The fake serial state outlives each pass of the loop, so the device is plugged back in for
    // the next one.
    serial.ports[SerialPortId(app)].lost = false;
  }
}

// A port that stops taking what is written (the device closed under it)
// fails the send as well, before the checksum could go.
TEST_F(SendTest, DeviceVanishingMidwayFailsTheSend) {
  // Closing the port, unlike losing the device, is reported with the general port message.
  for (int vanish_after : {5, 127}) {  // within the image; before the checksum
    serial.writes.clear();
    ui.messages.clear();
    bool timer_left_running = true;
    EXPECT_FALSE(Run([&](FakeDialog& d) {
      d.Click(kIdOk);
      Ticks(d, vanish_after);
      serial.ports[SerialPortId(app)].open = false;  // the cable is pulled
      Ticks(d, 3);
      timer_left_running = d.TimerRunning(kTransferTimerId);
    })) << vanish_after;
    EXPECT_FALSE(timer_left_running);
    EXPECT_EQ(serial.writes.size(), static_cast<std::size_t>(vanish_after));
    EXPECT_THAT(Texts(), ElementsAre("Cannot access communications port"));
    // The port is reopened so that the next pass starts with a working port.
    serial.ports[SerialPortId(app)].open = true;
  }
}

// Incoming bytes and a line error during a send are flushed on wake-up. Only "Flush receive" and
// the event-mask read happen, the queue ends empty, and the send goes on to all 128 writes with no
// message.
TEST_F(SendTest, WhatTheRadioSendsMeanwhileIsDropped) {
  EXPECT_TRUE(Run([&](FakeDialog& d) {
    d.Click(kIdOk);
    Ticks(d, 3);
    serial.Receive(Bytes(20, 0x55));
    serial.LineError();
    serial.ClearCalls();
    d.DeliverSerial();
    EXPECT_THAT(serial.calls,
                ElementsAre("Flush receive", "GetEventMask 0x80"));
    EXPECT_EQ(serial.Queued(), 0);
    Ticks(d, 125);
  }));
  EXPECT_THAT(ui.messages, IsEmpty());
  EXPECT_EQ(serial.writes.size(), 128u);
}

// Each byte becomes (image & ~mask) | (template & mask). The complementary pairs make every bit
// show which side it came from. At offset 0, with mask 0x04, 0xAA merged with 0x55 gives 0xAA |
// 0x04 = 0xAE.
TEST(MergeTemplateTest, TakesExactlyTheTemplateBits) {
  const std::map<int, std::uint8_t> masks = TemplateMasks();
  struct Case {
    std::uint8_t image, template_byte;
  };
  for (Case c : {Case{0x00, 0xFF}, Case{0xFF, 0x00}, Case{0xAA, 0x55},
                 Case{0x3C, 0xC3}}) {
    SCOPED_TRACE(int{c.image});
    CloneImage image = Filled(c.image);
    const CloneImage template_image = Filled(c.template_byte);
    MergeTemplate(image.data(), template_image.data());
    for (int i = 0; i < static_cast<int>(image.size()); ++i) {
      auto it = masks.find(i);
      // Offsets not in the map have mask 0 and must keep the image byte unchanged.
      const std::uint8_t mask = it == masks.end() ? 0 : it->second;
      const std::uint8_t expected = static_cast<std::uint8_t>(
          (c.image & ~mask) | (c.template_byte & mask));
      ASSERT_EQ(image[i], expected) << "offset " << i;
    }
  }
}

// With the all-0xFF template and a zero image, each template offset ends up holding its mask. That
// merged buffer is what is sent and what the checksum is summed over.
TEST_F(SendTest, TemplateBitsGoOutMergedAndCountInTheChecksum) {
  app.use_template = true;
  app.template_file = TemplatePath();
  outgoing = Filled(0x00);
  EXPECT_TRUE(Run([&](FakeDialog& d) {
    d.Click(kIdOk);
    Ticks(d, 128);
  }));

  const std::map<int, std::uint8_t> masks = TemplateMasks();
  CloneImage expected = Filled(0x00);
  for (const auto& [offset, mask] : masks) expected[offset] = mask;
  EXPECT_EQ(outgoing, expected);  // the merge happens in the buffer sent
  EXPECT_EQ(serial.Sent(), WireImage(expected));
  EXPECT_EQ(outgoing[0], 0x04);
  EXPECT_EQ(outgoing[1], 0x87);
  EXPECT_EQ(outgoing[13], 0xA5);
  EXPECT_EQ(serial.writes.back().bytes[0], ReverseBits(SumOf(expected)));
  EXPECT_THAT(ui.messages, IsEmpty());
}

// Each template fault shows one OK-only message owned by the send dialog and sends nothing. The
// dialog stays open with OK enabled again. The user then unchecks the box, and the image goes out
// unmerged.
TEST_F(SendTest, TemplateTroubleSendsNothingAndLetsTheUserChoose) {
  struct Case {
    const char* name;
    std::function<std::string(SendTest&)> path;
    std::function<std::string(const std::string&)> message;
  };
  const Case cases[] = {
      {"no template", [](SendTest&) { return std::string(); },
       [](const std::string&) { return std::string(kNoTemplateText); }},
      {"missing file",
       [](SendTest& t) { return (t.dir / "gone.rdf").string(); },
       [](const std::string& p) {
         return "Cannot open file:\n" + p + "\nNo such file or directory";
       }},
      {"other radio",
       [](SendTest& t) { return t.TemplatePath("FT41", "Yaesu FT-41"); },
       [](const std::string&) {
         return std::string(
             "Radio data file for for different radio:\n"
             "Yaesu FT-41");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    serial.writes.clear();
    app.use_template = true;
    app.template_file = c.path(*this);
    outgoing = Filled(0x00);
    bool stayed = false;
    bool ok_enabled = false;
    platform::Window* dialog = nullptr;
    EXPECT_TRUE(Run([&](FakeDialog& d) {
      dialog = &d;
      d.Click(kIdOk);
      // 130 ticks, more than a whole send takes, to show that nothing goes out after the failed
      // template load.
      Ticks(d, 130);
      stayed = !d.ended();
      ok_enabled = d.IsEnabled(kIdOk);
      EXPECT_THAT(serial.writes, IsEmpty());
      // The user unchecks the box and sends without the template.
      d.Click(kUseTemplateBox);
      d.Click(kIdOk);
      Ticks(d, 128);
    }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(ok_enabled);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message(app.template_file));
    EXPECT_EQ(ui.messages[0].caption, "FT-11 Memtrel");
    EXPECT_EQ(ui.messages[0].buttons, Buttons::kOk);
    EXPECT_EQ(ui.messages[0].owner, dialog);
    EXPECT_EQ(serial.Sent(), WireImage(Filled(0x00)));
  }
}

// The setting is written only when OK is pressed and the box ends in a state other than the one it
// opened with. Two toggles return to the opening state and store nothing, and toggling without OK
// stores nothing either.
TEST_F(SendTest, UseTemplateIsStoredOnlyWhenOkChangesIt) {
  struct Case {
    bool at_opening;
    int toggles;
    bool press_ok;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {true, 1, false, {}}, {true, 1, true, {"0"}}, {false, 0, true, {}},
      {false, 2, true, {}}, {true, 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.at_opening << " " << c.toggles << " " << c.press_ok);
    profile.writes.clear();
    app.use_template = c.at_opening;
    app.template_file = TemplatePath();
    // Starts opposite to the expected value, so the check passes only if the script really read
    // the box.
    bool checked_at_opening = !c.at_opening;
    Run([&](FakeDialog& d) {
      checked_at_opening = d.IsChecked(kUseTemplateBox);
      for (int i = 0; i < c.toggles; ++i) d.Click(kUseTemplateBox);
      if (c.press_ok) d.Click(kIdOk);
    });
    EXPECT_EQ(checked_at_opening, c.at_opening);
    std::vector<std::string> stored;
    for (const auto& w : profile.writes) {
      EXPECT_EQ(w.section, "FT-11 Memtrel");
      EXPECT_EQ(w.key, "UseTemplate");
      stored.push_back(w.value);
    }
    EXPECT_EQ(stored, c.stored);
  }
  // Turning it on is stored as "1".
  profile.writes.clear();
  app.use_template = false;
  // Turning the box on and pressing OK stores "1" and also updates app.use_template.
  Run([&](FakeDialog& d) {
    d.Click(kUseTemplateBox);
    d.Click(kIdOk);
  });
  ASSERT_EQ(profile.writes.size(), 1u);
  EXPECT_EQ(profile.writes[0].value, "1");
  EXPECT_TRUE(app.use_template);
}

// Only one file choice is queued, so the second Browse gets none and is treated as cancelled. The
// shown name, app.template_file and the single TemplateFile profile write all keep the first pick.
TEST_F(SendTest, BrowseAsksForAnExistingRadioFile) {
  app.data_dir = "/home/user/radio";
  app.template_file = "/home/user/radio/old.rdf";
  ui.ChooseFile(
      platform::FileChoice{"/home/user/radio/new base.rdf", "new base.rdf"});
  std::string shown_after_pick, shown_after_cancel;
  std::string tip_at_start, tip_after_pick;
  Run([&](FakeDialog& d) {
    EXPECT_EQ(d.GetText(kTemplateNameText), "old.rdf");
    // The whole path rests behind the name.
    tip_at_start = d.control(kTemplateNameText).tool_tip;
    d.Click(kBrowseTemplateButton);
    shown_after_pick = d.GetText(kTemplateNameText);
    tip_after_pick = d.control(kTemplateNameText).tool_tip;
    d.Click(kBrowseTemplateButton);  // cancelled
    shown_after_cancel = d.GetText(kTemplateNameText);
  });
  EXPECT_EQ(tip_at_start, "/home/user/radio/old.rdf");
  EXPECT_EQ(tip_after_pick, "/home/user/radio/new base.rdf");

  ASSERT_EQ(ui.file_dialogs.size(), 2u);
  const platform::FileDialogOptions& o = ui.file_dialogs[0].options;
  EXPECT_FALSE(ui.file_dialogs[0].save);
  EXPECT_EQ(o.title, "Select Radio Template File");
  ASSERT_EQ(o.filters.size(), 2u);
  EXPECT_EQ(o.filters[0].description, "Radio Files (*.rdf)");
  EXPECT_EQ(o.filters[0].pattern, "*.rdf");
  EXPECT_EQ(o.filters[1].description, "All files (*.*)");
  EXPECT_EQ(o.filters[1].pattern, "*.*");
  EXPECT_EQ(o.initial_directory, "/home/user/radio");
  EXPECT_EQ(o.initial_name, "");
  EXPECT_EQ(o.default_extension, "rdf");
  EXPECT_TRUE(o.path_must_exist);
  EXPECT_TRUE(o.file_must_exist);

  EXPECT_EQ(shown_after_pick, "new base.rdf");
  EXPECT_EQ(shown_after_cancel, "new base.rdf");
  EXPECT_EQ(app.template_file, "/home/user/radio/new base.rdf");
  ASSERT_EQ(profile.writes.size(), 1u);
  EXPECT_EQ(profile.writes[0].key, "TemplateFile");
  EXPECT_EQ(profile.writes[0].value, "/home/user/radio/new base.rdf");
}

// Shows what follows the last '/', and keeps only the last 30 characters of a longer name. The
// 31-character name drops its leading "X", and the backslash path of 31 characters drops its "C".
// A path ending in '/' shows nothing.
TEST(TemplateNameTest, ShowsTheFileNameOrTheEndOfALongPath) {
  struct Case {
    const char* path;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/user/radio/base.rdf", "base.rdf"},
      {"", ""},
      {"base.rdf", "base.rdf"},
      {"radio/", ""},
      {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwxyz1234"},
      {"Xabcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwxyz1234"},
      // A backslash is an ordinary character of a file name here.
      {"C:\\RADIO\\TEMPLATES\\FT11BASE.RDF",
       ":\\RADIO\\TEMPLATES\\FT11BASE.RDF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TemplateNameText(c.path), c.shown) << c.path;
  }
}

// The send dialog opens help topic 103 and the completion dialog topic 104, both from the
// configured help file; the completion dialog is also centered.
TEST_F(SendTest, HelpTopicsOfBothDialogs) {
  bool done_centered = false;
  EXPECT_TRUE(Run(
      [&](FakeDialog& d) {
        d.Click(kIdHelp);
        d.Click(kIdOk);
        Ticks(d, 128);
      },
      [&](FakeDialog& d) {
        done_centered = d.centered() > 0;
        d.Click(kIdHelp);
      }));
  EXPECT_TRUE(done_centered);
  ASSERT_EQ(ui.help_calls.size(), 2u);
  EXPECT_EQ(ui.help_calls[0].context, 103);
  EXPECT_EQ(ui.help_calls[1].context, 104);
  for (const auto& call : ui.help_calls) {
    EXPECT_EQ(call.file, "/opt/memtrel/zym11.hlp");
    EXPECT_EQ(call.command, platform::HelpCommand::kContext);
  }
}

}  // namespace
}  // namespace memtrel
