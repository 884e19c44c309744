// SPDX-License-Identifier: GPL-3.0-or-later
// The help window and its topics, with the window program's help book: every
// context number of the dialogs' Help buttons reaches its own topic, the
// topics speak of the book's radio, their links lead somewhere, and the
// window's Contents, Back, Search and Quit work.
#include "platform/qt/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include "shell/help_book.h"

namespace memtrel::qt {
namespace {

using platform::HelpCommand;

// The book the windowed program of each model hands its help window.
const platform::HelpBook& Book(RadioModel model) {
  static const platform::HelpBook ft11 = HelpBookFor(RadioModel::kFt11);
  static const platform::HelpBook ft41 = HelpBookFor(RadioModel::kFt41);
  return model == RadioModel::kFt41 ? ft41 : ft11;
}
const platform::HelpBook& Ft11() { return Book(RadioModel::kFt11); }

QWidget* HelpWindowShown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("memtrel_help_window") &&
        widget->isVisible()) {
      return widget;
    }
  }
  return nullptr;
}

// Closes the help window a test left open, and lets it be deleted.
class HelpTest : public testing::Test {
 protected:
  void TearDown() override {
    ShowHelp(Ft11(), HelpCommand::kQuit, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QTextBrowser* Browser() {
    QWidget* window = HelpWindowShown();
    return window ? window->findChild<QTextBrowser*>("help_browser") : nullptr;
  }

  QString ShownTopic() {
    QTextBrowser* browser = Browser();
    return browser ? browser->source().fileName() : QString();
  }

  QString ShownTitle() {
    QTextBrowser* browser = Browser();
    return browser ? browser->documentTitle() : QString();
  }
};

struct ContextCase {
  int context;
  const char* title;
};

void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.context; }

class ContextTopicTest : public HelpTest,
                         public testing::WithParamInterface<ContextCase> {};

TEST_P(ContextTopicTest, OpensTheTopicOfTheDialog) {
  ShowHelp(Ft11(), HelpCommand::kContext, GetParam().context);
  ASSERT_TRUE(Browser());
  EXPECT_EQ(ShownTitle(), QString::fromLatin1(GetParam().title));
  EXPECT_FALSE(Browser()->toPlainText().trimmed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Help, ContextTopicTest,
    testing::Values(ContextCase{101, "Transmit message memories"},
                    ContextCase{102, "Get data from the radio"},
                    ContextCase{103, "Send data to the radio"},
                    ContextCase{104, "Send data completed"},
                    ContextCase{105, "DTMF page code memories"},
                    ContextCase{106, "Memory channel list"},
                    ContextCase{107, "Memory channel editor"},
                    ContextCase{108, "Autodial memories"},
                    ContextCase{109, "Paging options"},
                    ContextCase{110, "Merge memories"},
                    ContextCase{111, "VFO and call channel editor"},
                    ContextCase{201, "Finding the clone cable"},
                    // a number no dialog uses falls back to the contents
                    ContextCase{0, "Contents"}, ContextCase{999, "Contents"}),
    [](const testing::TestParamInfo<ContextCase>& info) {
      return "Context" + std::to_string(info.param.context);
    });

TEST_F(HelpTest, MenuCommandsOpenTheirPages) {
  ShowHelp(Ft11(), HelpCommand::kContents, 0);
  EXPECT_EQ(ShownTopic(), "contents.html");
  ShowHelp(Ft11(), HelpCommand::kHowToUse, 0);
  EXPECT_EQ(ShownTopic(), "how_to_use_help.html");
  ShowHelp(Ft11(), HelpCommand::kSearch, 0);
  EXPECT_EQ(ShownTopic(), "search.html");
}

struct ModelCase {
  RadioModel model;
  const char* shown;
  const char* not_shown;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.shown; }

class ModelWordingTest : public HelpTest,
                         public testing::WithParamInterface<ModelCase> {};

// The book says which radio the topics are about.
TEST_P(ModelWordingTest, TopicsNameTheRadioOfTheBook) {
  const ModelCase& c = GetParam();
  ShowHelp(Book(c.model), HelpCommand::kContext, 107);
  ASSERT_TRUE(Browser());
  const QString text = Browser()->toPlainText();
  EXPECT_TRUE(text.contains(QString::fromLatin1(c.shown)));
  EXPECT_FALSE(text.contains(QString::fromLatin1(c.not_shown)));
  EXPECT_TRUE(HelpWindowShown()->windowTitle().startsWith(
      QString::fromLatin1(c.shown).left(5)));
}

INSTANTIATE_TEST_SUITE_P(
    Help, ModelWordingTest,
    testing::Values(ModelCase{RadioModel::kFt11, "FT-11R", "FT-41R"},
                    ModelCase{RadioModel::kFt41, "FT-41R", "FT-11R"}),
    [](const testing::TestParamInfo<ModelCase>& info) {
      return std::to_string(info.index) + "_" +
             (info.param.shown[3] == '4' ? "FT41" : "FT11");
    });

// The window knows no radio and no context number of its own: the book's
// words and topics are all it goes by.
TEST_F(HelpTest, TheBookAloneGivesTheWordsAndTheTopics) {
  platform::HelpBook book = Ft11();
  book.model = "XY-99R";
  book.title = "XY-99 Memtrel";
  book.topics = {{7, "channel_editor.html"}};
  ShowHelp(book, HelpCommand::kContext, 7);
  EXPECT_EQ(ShownTopic(), "channel_editor.html");
  ASSERT_TRUE(Browser());
  EXPECT_TRUE(Browser()->toPlainText().contains("XY-99R"));
  EXPECT_FALSE(Browser()->toPlainText().contains("FT-11R"));
  EXPECT_TRUE(HelpWindowShown()->windowTitle().startsWith("XY-99 Memtrel"));
  // The FT-11 book's editor context is not in this one.
  ShowHelp(book, HelpCommand::kContext, 107);
  EXPECT_EQ(ShownTopic(), "contents.html");
}

TEST_F(HelpTest, SwitchingBooksRewordsTheOpenWindow) {
  ShowHelp(Ft11(), HelpCommand::kContents, 0);
  ASSERT_TRUE(Browser());
  ShowHelp(Book(RadioModel::kFt41), HelpCommand::kContents, 0);
  EXPECT_TRUE(Browser()->toPlainText().contains("FT-41 Memtrel"));
  EXPECT_FALSE(Browser()->toPlainText().contains("FT-11 Memtrel"));
}

// Every topic, for either radio, must be complete: a title, no placeholder
// left unfilled, and links only to topics that exist.
TEST_F(HelpTest, EveryTopicIsCompleteAndItsLinksLeadSomewhere) {
  const QStringList topics = QDir(":/help").entryList({"*.html"}, QDir::Files);
  ASSERT_GE(topics.size(), 14);
  const QRegularExpression link(R"(href="([^"]*)\")");
  for (RadioModel model : {RadioModel::kFt11, RadioModel::kFt41}) {
    for (const QString& topic : topics) {
      SCOPED_TRACE(Book(model).title + " " + topic.toStdString());
      ShowHelp(Book(model), HelpCommand::kContents, 0);
      QTextBrowser* browser = Browser();
      ASSERT_TRUE(browser);
      browser->setSource(QUrl("qrc:/help/" + topic));
      EXPECT_FALSE(browser->documentTitle().isEmpty());
      EXPECT_FALSE(browser->toHtml().contains('@'));

      QFile file(":/help/" + topic);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(topics.contains(target))
            << "broken link " << target.toStdString();
      }
    }
  }
}

TEST_F(HelpTest, OneWindowServesEveryRequestUntilQuit) {
  ShowHelp(Ft11(), HelpCommand::kContext, 102);
  QWidget* first = HelpWindowShown();
  ASSERT_TRUE(first);
  ShowHelp(Ft11(), HelpCommand::kContext, 103);
  EXPECT_EQ(HelpWindowShown(), first);
  EXPECT_EQ(ShownTopic(), "send_data.html");

  ShowHelp(Ft11(), HelpCommand::kQuit, 0);
  EXPECT_FALSE(HelpWindowShown());
  // A request right after Quit, before the old window is gone, gets a window
  // that stays.
  ShowHelp(Ft11(), HelpCommand::kContext, 104);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(HelpWindowShown());
  EXPECT_EQ(ShownTopic(), "send_done.html");
}

TEST_F(HelpTest, QuitWithoutAWindowDoesNothing) {
  ShowHelp(Ft11(), HelpCommand::kQuit, 0);
  EXPECT_FALSE(HelpWindowShown());
}

TEST_F(HelpTest, BackAndContentsButtonsNavigate) {
  ShowHelp(Ft11(), HelpCommand::kContext, 102);
  QWidget* window = HelpWindowShown();
  ASSERT_TRUE(window);
  auto* back = window->findChild<QPushButton*>("help_back");
  auto* contents = window->findChild<QPushButton*>("help_contents");
  ASSERT_TRUE(back && contents);
  EXPECT_FALSE(back->isEnabled());

  contents->click();
  EXPECT_EQ(ShownTopic(), "contents.html");
  ASSERT_TRUE(back->isEnabled());
  back->click();
  EXPECT_EQ(ShownTopic(), "get_data.html");
}

TEST_F(HelpTest, SearchListsMatchingTopicsAndOpensThem) {
  ShowHelp(Ft11(), HelpCommand::kSearch, 0);
  QWidget* window = HelpWindowShown();
  ASSERT_TRUE(window);
  auto* search = window->findChild<QLineEdit*>("help_search");
  auto* results = window->findChild<QListWidget*>("help_results");
  ASSERT_TRUE(search && results);

  // Words from the body and in any case; all words must occur.
  search->setText("DIALOUT modemmanager");
  ASSERT_EQ(results->count(), 1);
  EXPECT_EQ(results->item(0)->text(), "Com port setup and the serial cable");
  results->itemClicked(results->item(0));
  EXPECT_EQ(ShownTopic(), "serial_port.html");

  // A word in a title puts that topic first.
  search->setText("template");
  ASSERT_GE(results->count(), 2);
  EXPECT_EQ(results->item(0)->text(), "Creating a template file");

  search->setText("xylophone");
  ASSERT_EQ(results->count(), 1);
  EXPECT_TRUE(results->item(0)->data(Qt::UserRole).toString().isEmpty());
  results->itemClicked(results->item(0));
  EXPECT_EQ(ShownTopic(), "serial_port.html");

  search->clear();
  EXPECT_EQ(results->count(), 0);
  EXPECT_TRUE(results->isHidden());
}

}  // namespace
}  // namespace memtrel::qt

namespace memtrel::qt {
namespace {

TEST_F(HelpTest, AnotherTopicStartsWithoutTheOldSearch) {
  ShowHelp(Ft11(), HelpCommand::kSearch, 0);
  QWidget* window = HelpWindowShown();
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->windowIcon().isNull());
  auto* search = window->findChild<QLineEdit*>("help_search");
  auto* results = window->findChild<QListWidget*>("help_results");
  auto* contents = window->findChild<QPushButton*>("help_contents");
  ASSERT_TRUE(search && results && contents);

  // Help asked for from a dialog: the list of an earlier search goes.
  search->setText("template");
  ASSERT_FALSE(results->isHidden());
  ShowHelp(Ft11(), HelpCommand::kContext, 103);
  EXPECT_EQ(ShownTopic(), "send_data.html");
  EXPECT_TRUE(results->isHidden());
  EXPECT_TRUE(search->text().isEmpty());

  // Opening one of the results keeps the list, to try the next one.
  search->setText("template");
  const int found = results->count();
  ASSERT_GE(found, 2);
  results->itemClicked(results->item(1));
  EXPECT_FALSE(results->isHidden());
  EXPECT_EQ(results->count(), found);

  // Going to the contents leaves the search behind.
  contents->click();
  EXPECT_EQ(ShownTopic(), "contents.html");
  EXPECT_TRUE(results->isHidden());
}

// The steps a topic lists for putting the radio into clone mode are the
// ones its dialog shows, in the same order and words.
TEST_F(HelpTest, SendTopicListsTheStepsOfItsDialog) {
  // The form as written: the program has it compiled in.
  QFile form(QStringLiteral(MEMTREL_RESOURCES_DIR "/DlgWriteFT11.ui"));
  ASSERT_TRUE(form.open(QIODevice::ReadOnly));
  const QString ui = QString::fromUtf8(form.readAll());
  QStringList dialog_steps;
  const QRegularExpression step(
      QStringLiteral("<string>[0-9]+\\. ([^<]*)</string>"));
  for (const auto& match : step.globalMatch(ui)) {
    dialog_steps << match.captured(1);
  }
  ASSERT_EQ(dialog_steps.size(), 5);

  QFile topic(QStringLiteral(":/help/send_data.html"));
  ASSERT_TRUE(topic.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(topic.readAll());
  const qsizetype list_start = html.indexOf(QStringLiteral("<ol>"));
  const qsizetype list_end = html.indexOf(QStringLiteral("</ol>"));
  ASSERT_GE(list_start, 0);
  ASSERT_GT(list_end, list_start);
  QStringList topic_steps;
  const QRegularExpression item(QStringLiteral("<li>(.*?)</li>"),
                                QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  for (const auto& match :
       item.globalMatch(html.mid(list_start, list_end - list_start))) {
    topic_steps << match.captured(1).remove(tag).simplified();
  }
  EXPECT_EQ(topic_steps, dialog_steps);
}

}  // namespace
}  // namespace memtrel::qt
