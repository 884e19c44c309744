// SPDX-License-Identifier: GPL-3.0-or-later
// The same expectations on both clipboards: the fake the behaviour tests run
// on and the Qt clipboard the program runs on (within the process, offscreen).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>
#include <string>

#include "platform/clipboard.h"
#include "platform/qt/qt_clipboard.h"
#include "tests/fakes/fake_clipboard.h"

namespace memtrel {
namespace {

template <typename T>
class ClipboardContractTest : public ::testing::Test {
 protected:
  T clipboard_;
};

using Clipboards = ::testing::Types<fakes::FakeClipboard, qt::QtClipboard>;
TYPED_TEST_SUITE(ClipboardContractTest, Clipboards);

TYPED_TEST(ClipboardContractTest, GivesBackWhatWasPutThere) {
  platform::Clipboard& clipboard = this->clipboard_;
  // UTF-8 beyond ASCII, tabs, quotes and both line ends survive.
  const std::string texts[] = {
      "Frequency\n146.52\n",
      "a\tb\r\n\"c, d\"\t\xC2\xB1 \xE2\x82\xAC\n",
  };
  for (const std::string& text : texts) {
    clipboard.SetText(text);
    EXPECT_EQ(clipboard.GetText(), text);
    clipboard.SetCsvText(text + "x");
    EXPECT_EQ(clipboard.GetText(), text + "x");
  }
  clipboard.SetText("");
  EXPECT_EQ(clipboard.GetText(), "");
}

// CSV goes out as text/csv beside the plain text; text/csv alone is read.
TEST(QtClipboardTest, OffersAndReadsCsv) {
  qt::QtClipboard clipboard;
  clipboard.SetCsvText("Frequency\n146.52\n");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data("text/csv").toStdString(), "Frequency\n146.52\n");
  EXPECT_EQ(data->text().toStdString(), "Frequency\n146.52\n");

  auto* csv_only = new QMimeData;
  csv_only->setData("text/csv", "Frequency\n147.0\n");
  QGuiApplication::clipboard()->setMimeData(csv_only);
  EXPECT_EQ(clipboard.GetText(), "Frequency\n147.0\n");
}

}  // namespace
}  // namespace memtrel
