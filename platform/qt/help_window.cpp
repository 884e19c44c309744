// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/help_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/window_care.h"

namespace memtrel::qt {
namespace {

// The one help window is found again by this name among the top-level
// widgets, so nothing global has to remember it.
constexpr char kWindowName[] = "memtrel_help_window";
constexpr char kTopicPrefix[] = "qrc:/help/";
constexpr char kContentsTopic[] = "contents.html";
constexpr char kSearchTopic[] = "search.html";
constexpr char kHowToUseTopic[] = "how_to_use_help.html";
constexpr char kIconPath[] = ":/icons/memtrel.png";

// The words the topics use for the radio of the help book; the topics hold
// them as @MODEL@, @TITLE@, @BAND@ and @PROGRAM@.
struct ModelWords {
  QString model;    // "FT-11R"
  QString title;    // "FT-11 Memtrel"
  QString band;     // the receive band the channel editor accepts
  QString program;  // the executable

  friend bool operator==(const ModelWords&, const ModelWords&) = default;
};

ModelWords WordsOf(const platform::HelpBook& book) {
  return {QString::fromStdString(book.model),
          QString::fromStdString(book.title), QString::fromStdString(book.band),
          QString::fromStdString(book.program)};
}

QString TopicForContext(const platform::HelpBook& book, int context) {
  for (const platform::HelpTopic& topic : book.topics) {
    if (topic.context == context) return QString::fromStdString(topic.file);
  }
  return QString::fromLatin1(kContentsTopic);
}

QString ApplyWords(QString text, const ModelWords& words) {
  text.replace(QStringLiteral("@MODEL@"), words.model);
  text.replace(QStringLiteral("@TITLE@"), words.title);
  text.replace(QStringLiteral("@BAND@"), words.band);
  text.replace(QStringLiteral("@PROGRAM@"), words.program);
  return text;
}

// Reads a topic from the resources with the model's words filled in; empty
// when there is no such topic.
QString ReadTopic(const QString& file_name, const ModelWords& words) {
  QFile file(QStringLiteral(":/help/") + file_name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ApplyWords(QString::fromUtf8(file.readAll()), words);
}

QString TopicTitle(const QString& html) {
  const QRegularExpression title_tag(
      QStringLiteral("<title>(.*?)</title>"),
      QRegularExpression::CaseInsensitiveOption |
          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = title_tag.match(html);
  return match.hasMatch() ? match.captured(1).simplified() : QString();
}

// A browser that fills the model's words into every topic it loads.
class TopicBrowser : public QTextBrowser {
 public:
  explicit TopicBrowser(QWidget* parent) : QTextBrowser(parent) {}

  void SetWords(const ModelWords& words) { words_ = words; }

  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::HtmlResource && name.scheme() == "qrc" &&
        name.path().startsWith(QStringLiteral("/help/"))) {
      const QString html = ReadTopic(name.path().mid(6), words_);
      if (!html.isEmpty()) return html;
    }
    return QTextBrowser::loadResource(type, name);
  }

 private:
  ModelWords words_;
};

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(const ModelWords& words) : QWidget(nullptr, Qt::Window) {
    setObjectName(QString::fromLatin1(kWindowName));
    setAttribute(Qt::WA_DeleteOnClose);
    if (QFile::exists(QString::fromLatin1(kIconPath))) {
      setWindowIcon(QIcon(QString::fromLatin1(kIconPath)));
    }

    auto* contents = new QPushButton(tr("Contents"), this);
    contents->setObjectName(QStringLiteral("help_contents"));
    back_ = new QPushButton(tr("Back"), this);
    back_->setObjectName(QStringLiteral("help_back"));
    back_->setEnabled(false);
    auto* search_label = new QLabel(tr("Search"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("help_search"));
    search_->setClearButtonEnabled(true);
    search_label->setBuddy(search_);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("help_results"));
    results_->setMaximumHeight(fontMetrics().height() * 8);
    results_->hide();
    browser_ = new TopicBrowser(this);
    browser_->setObjectName(QStringLiteral("help_browser"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(back_);
    bar->addSpacing(12);
    bar->addWidget(search_label);
    bar->addWidget(search_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(results_);
    layout->addWidget(browser_, 1);

    connect(contents, &QPushButton::clicked, this,
            [this] { ShowTopic(QString::fromLatin1(kContentsTopic)); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_,
            &QPushButton::setEnabled);
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { FillResults(text); });
    connect(search_, &QLineEdit::returnPressed, this, [this] {
      if (results_->count() > 0) OpenResult(results_->item(0));
    });
    connect(results_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenResult(item); });
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OpenResult(item); });
    // A search belongs to the topic it was made from: another topic, reached
    // any way but through the results, starts without the old list.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
      if (!opening_result_) search_->clear();
    });

    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 36);
    SetWords(words);
  }

  const ModelWords& Words() const { return words_; }

  // Changes the radio the topics speak of; the open topic is shown again.
  void SetWords(const ModelWords& words) {
    words_ = words;
    browser_->SetWords(words);
    setWindowTitle(words.title + tr(" Help"));
    BuildIndex();
    FillResults(search_->text());
    if (!browser_->source().isEmpty()) browser_->reload();
  }

  void ShowTopic(const QString& file_name) {
    browser_->setSource(QUrl(QString::fromLatin1(kTopicPrefix) + file_name));
  }

  void ClearSearch() { search_->clear(); }

  void FocusSearch() {
    search_->setFocus();
    search_->selectAll();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Closing deletes the window later; until then it must not be found and
    // shown again by the next request for help.
    setObjectName(QString());
    QWidget::closeEvent(event);
  }

 private:
  struct Topic {
    QString file_name;
    QString title;
    QString text;  // plain text, for searching
  };

  void BuildIndex() {
    index_.clear();
    const QStringList files =
        QDir(QStringLiteral(":/help"))
            .entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& file_name : files) {
      const QString html = ReadTopic(file_name, words_);
      QTextDocument document;
      document.setHtml(html);
      index_.push_back({file_name, TopicTitle(html), document.toPlainText()});
    }
  }

  // Lists the topics that hold every word of the search text; topics whose
  // title holds them come first.
  void FillResults(const QString& text) {
    results_->clear();
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
      results_->hide();
      return;
    }
    auto holds_all = [&words](const QString& haystack) {
      for (const QString& word : words) {
        if (!haystack.contains(word, Qt::CaseInsensitive)) return false;
      }
      return true;
    };
    std::vector<const Topic*> by_title;
    std::vector<const Topic*> by_text;
    for (const Topic& topic : index_) {
      if (holds_all(topic.title)) {
        by_title.push_back(&topic);
      } else if (holds_all(topic.title + QLatin1Char('\n') + topic.text)) {
        by_text.push_back(&topic);
      }
    }
    by_title.insert(by_title.end(), by_text.begin(), by_text.end());
    for (const Topic* topic : by_title) {
      auto* item = new QListWidgetItem(topic->title, results_);
      item->setData(Qt::UserRole, topic->file_name);
    }
    if (by_title.empty()) {
      new QListWidgetItem(tr("(no topic found)"), results_);
    }
    results_->show();
  }

  void OpenResult(QListWidgetItem* item) {
    const QString file_name =
        item ? item->data(Qt::UserRole).toString() : QString();
    if (file_name.isEmpty()) return;
    opening_result_ = true;
    ShowTopic(file_name);
    opening_result_ = false;
  }

  ModelWords words_;
  std::vector<Topic> index_;
  QPushButton* back_ = nullptr;
  QLineEdit* search_ = nullptr;
  QListWidget* results_ = nullptr;
  TopicBrowser* browser_ = nullptr;
  bool opening_result_ = false;
};

HelpWindow* FindHelpWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(kWindowName)) {
      if (auto* window = dynamic_cast<HelpWindow*>(widget)) return window;
    }
  }
  return nullptr;
}

}  // namespace

void ShowHelp(const platform::HelpBook& book, platform::HelpCommand command,
              int context) {
  HelpWindow* window = FindHelpWindow();
  if (command == platform::HelpCommand::kQuit) {
    if (window) window->close();
    return;
  }
  const ModelWords words = WordsOf(book);
  if (!window) {
    window = new HelpWindow(words);
  } else if (window->Words() != words) {
    window->SetWords(words);
  }
  // Each request for help starts on its topic without an old search list.
  window->ClearSearch();
  switch (command) {
    case platform::HelpCommand::kContext:
      window->ShowTopic(TopicForContext(book, context));
      break;
    case platform::HelpCommand::kContents:
      window->ShowTopic(QString::fromLatin1(kContentsTopic));
      break;
    case platform::HelpCommand::kSearch:
      window->ShowTopic(QString::fromLatin1(kSearchTopic));
      break;
    case platform::HelpCommand::kHowToUse:
      window->ShowTopic(QString::fromLatin1(kHowToUseTopic));
      break;
    case platform::HelpCommand::kQuit:
      break;
  }
  const bool was_hidden = !window->isVisible();
  window->show();
  // Wherever the window manager puts it, the whole window, frame and all,
  // is on the screen: moved up and left, or made smaller, where it is not.
  if (was_hidden) KeepOnScreen(window);
  window->raise();
  window->activateWindow();
  if (command == platform::HelpCommand::kSearch) window->FocusSearch();
}

}  // namespace memtrel::qt
