// SPDX-License-Identifier: GPL-3.0-or-later
// Memory > Repeaters near...: the dialog on the scripted platform. Its rows,
// ticks and Add are the core's AddRepeaters; the directory and location are
// kept in the profile.
#include "editing/repeaters_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/editing/editing_fixture.h"
#include "tests/fakes/scratch_folder.h"

namespace memtrel::editing_tests {
namespace {

using fakes::FakeDialog;

std::string Sample(std::string_view name) {
  // The directory sample files are found under MEMTREL_REPEATER_DATA_DIR.
  return std::string(MEMTREL_REPEATER_DATA_DIR) + "/" + std::string(name);
}

class RepeatersDialogTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The repeaters dialog is registered so the scripted platform can run it modally.
    ui_.Register(kRepeatersDialog);
    app_.main_window = &window_;
  }
  void Run(const std::function<void(FakeDialog&)>& script) {
    ui_.ScriptDialog(script);
    AddRepeatersNear(app_);
  }
  // What the core makes of the document for the same choices.
  RepeaterOutcome Core(const std::string& file, const std::string& where,
                       RadioDocument& doc,
                       std::vector<std::size_t> left_out = {}) {
    RepeaterDirectory directory;
    EXPECT_FALSE(ReadRepeaterDirectoryFile(file, directory));
    RepeaterRequest request;
    request.location = where;
    request.model = app_.model;
    request.left_out = std::move(left_out);
    return AddRepeaters(doc, directory, request);
  }
  // The profile section is the app's title.
  std::string Section() const { return Title(); }
  // Returns the first row containing the text, or −1 when none does.
  int RowWith(FakeDialog& d, std::string_view text) {
    for (int i = 0; i < d.ListCount(kRepeatersList); ++i) {
      if (d.ListItemText(kRepeatersList, i).find(text) != std::string::npos) {
        return i;
      }
    }
    return -1;
  }

  fakes::FakeMainWindow window_;
  fakes::ScratchFolder folder_;
};

TEST_F(RepeatersDialogTest, ShowsTheLastDirectoryTicksAndAdds) {
  const std::string file = Sample("ard-vermont.json");
  profile_.Set(Section(), kRepeaterDirectoryKey, file);
  profile_.Set(Section(), kRepeaterLocationKey, "FN34lp");
  RadioDocument untouched = app_.document;
  // Run on a throwaway copy only to learn the candidates and the summary.
  const RepeaterOutcome all = Core(file, "FN34lp", untouched);
  ASSERT_GT(all.added, 2);
  RadioDocument expected = app_.document;
  // The script ends with row 0 unticked, so the expected document leaves out the first candidate's
  // entry.
  Core(file, "FN34lp", expected, {all.candidates[0].entry});

  Run([&](FakeDialog& d) {
    EXPECT_EQ(d.GetText(kRepeatersFile), file);
    EXPECT_EQ(d.GetText(kRepeatersLocation), "FN34lp");
    EXPECT_EQ(d.GetText(kRepeatersDistance), "50");
    EXPECT_EQ(d.control(kRepeatersList).tab_stops,
              std::vector<int>(std::begin(kRepeatersTabStops),
                               std::end(kRepeatersTabStops)));
    ASSERT_EQ(d.ListCount(kRepeatersList),
              static_cast<int>(all.candidates.size()));
    for (std::size_t i = 0; i < all.candidates.size(); ++i) {
      EXPECT_EQ(d.ListItemText(kRepeatersList, static_cast<int>(i)),
                RepeaterListRow(all.candidates[i], true));
    }
    EXPECT_EQ(d.GetText(kRepeatersSummary), all.summary);
    EXPECT_TRUE(d.IsEnabled(platform::kIdOk));
    EXPECT_EQ(d.ListItemText(kRepeatersList, 0).substr(0, 4), "[x]\t");

    // A row the radio cannot take has no tick: a double click only beeps.
    const int refused = RowWith(d, "\tout of band");
    ASSERT_GE(refused, 0);
    // A refused row starts with a tab where the tick box would be.
    EXPECT_EQ(d.ListItemText(kRepeatersList, refused)[0], '\t');
    const int beeps = ui_.beeps;
    d.DoubleClick(kRepeatersList, refused);
    EXPECT_EQ(ui_.beeps, beeps + 1);

    // Unticked, the first row is left out and the next takes its channel;
    // ticked again (the button), it is back.
    d.DoubleClick(kRepeatersList, 0);
    const std::string unticked = d.ListItemText(kRepeatersList, 0);
    EXPECT_EQ(unticked.substr(0, 4), "[ ]\t") << unticked;
    EXPECT_EQ(unticked.substr(unticked.rfind('\t')), "\tleft out");
    // Skips candidates with no channel. The next one that was given a channel takes over row 0's
    // channel.
    std::size_t next = 1;
    while (all.candidates[next].channel == 0) ++next;
    const std::string moved =
        d.ListItemText(kRepeatersList, static_cast<int>(next));
    EXPECT_EQ(moved.substr(moved.rfind('\t')),
              "\tchannel " + all.candidates[0].channel_label);
    EXPECT_EQ(d.ListSelection(kRepeatersList), 0);
    // The tick button acts on the selected row, which is still row 0.
    d.Click(kRepeatersTick);
    EXPECT_EQ(d.ListItemText(kRepeatersList, 0),
              RepeaterListRow(all.candidates[0], true));
    // Unticks row 0 again before Add, matching `expected`.
    d.DoubleClick(kRepeatersList, 0);
    d.Click(platform::kIdOk);
  });
  EXPECT_EQ(ui_.modal_dialogs, std::vector<std::string>{"DlgRepeaters"});
  EXPECT_EQ(app_.document, expected);
  EXPECT_TRUE(app_.changed);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(RepeatersDialogTest, BrowsesKeepsTheChoicesAndRefusesBadInput) {
  const std::string broken = folder_.File("broken.json");
  std::ofstream(broken) << "[\n {\"callsign\": \"W1AW\",\n";
  const std::string file = Sample("ard-rhode-island.json");
  const RadioDocument before = app_.document;
  Run([&](FakeDialog& d) {
    // With no profile entries the file box is empty, Add is disabled and focus starts on the file
    // box.
    EXPECT_EQ(d.GetText(kRepeatersFile), "");
    EXPECT_FALSE(d.IsEnabled(platform::kIdOk));
    EXPECT_EQ(d.focus(), kRepeatersFile);
    // A broken file is told with its line and column.
    d.Type(kRepeatersFile, broken);
    d.Type(kRepeatersLocation, "FN41gs");
    d.Click(kRepeatersShow);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "The repeater directory is not valid JSON (line 3, column 1): "
              "syntax error while parsing object key - unexpected end of "
              "input; expected string literal");
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
    EXPECT_EQ(d.ListCount(kRepeatersList), 0);
    EXPECT_FALSE(d.IsEnabled(platform::kIdOk));

    // Browse picks the file and shows its repeaters at once.
    ui_.ChooseFile(platform::FileChoice{file, "ard-rhode-island.json"});
    d.Click(kRepeatersBrowse);
    EXPECT_EQ(ui_.file_dialogs.back().options.title, "Repeater Directory");
    EXPECT_EQ(ui_.file_dialogs.back().options.initial_directory,
              folder_.path().string());
    EXPECT_EQ(d.GetText(kRepeatersFile), file);
    EXPECT_GT(d.ListCount(kRepeatersList), 10);
    // Loading the picked file adds no message to the earlier one.
    EXPECT_EQ(ui_.messages.size(), 1u);

    // An unknown location and a distance that is none are told, and
    // nothing is shown.
    for (const auto& [location, distance, message] :
         std::initializer_list<std::tuple<std::string, std::string,
                                          std::string>>{
             {"XX99", "50", UnknownLocationMessage("XX99")},
             {"FN41gs", "-5", std::string(kRepeaterDistanceMessage)},
             {"FN41gs", "far", std::string(kRepeaterDistanceMessage)},
         }) {
      ui_.messages.clear();
      d.Type(kRepeatersLocation, location);
      d.Type(kRepeatersDistance, distance);
      d.Click(kRepeatersShow);
      ASSERT_EQ(ui_.messages.size(), 1u) << location << distance;
      EXPECT_EQ(ui_.messages[0].text, message);
      EXPECT_EQ(d.ListCount(kRepeatersList), 0);
      EXPECT_FALSE(d.IsEnabled(platform::kIdOk));
    }
    // Nowhere near: Add says so and the dialog stays.
    ui_.messages.clear();
    d.Type(kRepeatersLocation, "JN58");
    d.Type(kRepeatersDistance, "50");
    d.Click(kRepeatersShow);
    EXPECT_EQ(d.GetText(kRepeatersSummary), "No repeater within 50 km of JN58");
    // Including closed repeaters still finds none near JN58, so Add shows the no-repeater message.
    d.Click(kRepeatersClosed);
    d.Click(platform::kIdOk);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, kNoRepeaterAddedText);
    EXPECT_FALSE(d.ended());
    d.Click(platform::kIdCancel);
  });
  EXPECT_EQ(app_.document, before);
  EXPECT_FALSE(app_.changed);
  // The directory and location that last showed repeaters are kept.
  EXPECT_EQ(profile_.Get(Section(), kRepeaterDirectoryKey), file);
  EXPECT_EQ(profile_.Get(Section(), kRepeaterLocationKey), "JN58");
}

TEST_F(RepeatersDialogTest, ClosedAndDecodeReachTheRules) {
  const std::string file = folder_.File("two.json");
  // W1A is an open TSQL repeater. W1B is marked closed, so it is listed but not placed until
  // closed repeaters are allowed.
  std::ofstream(file)
      << R"([{"outputFrequency":146.94,"inputFrequency":146.34,"ctcssTx":100,)"
         R"("toneMode":"TSQL","latitude":41.7,"longitude":-71.4,"callsign":"W1A"},)"
         R"({"outputFrequency":147.0,"inputFrequency":147.6,"isOpen":false,)"
         R"("latitude":41.7,"longitude":-71.4,"callsign":"W1B"}])";
  profile_.Set(Section(), kRepeaterDirectoryKey, file);
  profile_.Set(Section(), kRepeaterLocationKey, "41.7,-71.4");
  Run([&](FakeDialog& d) {
    ASSERT_EQ(d.ListCount(kRepeatersList), 2);
    EXPECT_NE(d.ListItemText(kRepeatersList, 1).find("\tclosed"),
              std::string::npos);
    d.Click(kRepeatersClosed);
    // With closed repeaters allowed, W1B is given channel 3.
    EXPECT_NE(d.ListItemText(kRepeatersList, 1).find("\tchannel 3"),
              std::string::npos);
    // Decode is switched on before Add, so the TSQL repeater's record gets the decode bit checked
    // below.
    d.Click(kRepeatersDecode);
    d.Click(platform::kIdOk);
  });
  EXPECT_TRUE(IsChannelProgrammed(app_.document, 3));
  // RX decode on for the TSQL repeater.
  EXPECT_NE(GetChannelRecord(app_.document, 2)[0] & 0x80, 0);
}

}  // namespace
}  // namespace memtrel::editing_tests
