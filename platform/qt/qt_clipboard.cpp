// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace memtrel::qt {

namespace {

// The type under which SetCsvText stores a second copy of the same bytes.
constexpr char kCsvMimeType[] = "text/csv";

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void QtClipboard::SetText(std::string_view text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

// Other programs get plain text; those reading text/csv get the raw UTF-8 bytes.
void QtClipboard::SetCsvText(std::string_view text) {
  auto* data = new QMimeData;
  data->setText(ToQString(text));
  data->setData(kCsvMimeType,
                QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // The clipboard owns the data from here on.
  QGuiApplication::clipboard()->setMimeData(data);
}

std::string QtClipboard::GetText() const {
  // No data on the clipboard gives an empty string.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return {};
  // Plain text wins when both forms are there; toStdString gives UTF-8.
  if (data->hasText()) return data->text().toStdString();
  // Without plain text, the CSV bytes are returned as they are, or an empty string when that type
  // is absent too.
  const QByteArray csv = data->data(kCsvMimeType);
  return std::string(csv.constData(), static_cast<std::size_t>(csv.size()));
}

}  // namespace memtrel::qt
