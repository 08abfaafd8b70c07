#include "ui/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace guishudi::ui {

std::optional<std::string> ToGbk(const QString& text) {
  QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
  if (!encoder.isValid()) return std::nullopt;
  const QByteArray bytes = encoder.encode(text);
  if (encoder.hasError()) return std::nullopt;
  return bytes.toStdString();
}

std::optional<QString> FromGbk(std::string_view bytes) {
  // Stateless: a lead byte cut off at the end is an error, not a byte kept
  // back for a next call that never comes.
  QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
  if (!decoder.isValid()) return std::nullopt;
  QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QString ToDisplayLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace guishudi::ui
