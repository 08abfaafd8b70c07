#include "tests/ui/ui_test_support.h"

#include <QStringEncoder>
#include <stdexcept>

namespace guishudi::test {

std::string QtGbk(const char* utf8) {
  QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
  if (!encoder.isValid() || encoder.hasError()) throw std::runtime_error("not GBK");
  return bytes.toStdString();
}

std::string SmallDatabase() {
  return BuildDatabase({{QtGbk("福建福州"), QtGbk("全球通")}, {std::nullopt, QtGbk("神州行")}},
                       {{QtGbk("福建"), QtGbk("福州"), 350000, 591},
                        {QtGbk("福建"), QtGbk("厦门"), 361000, 592},
                        {QtGbk("北京"), "", 100000, 10}});
}

QString SmallDatabaseMobileResult() {
  return QStringLiteral(
      "手机：13000001234\n地名：福建福州\n类型：全球通\n\n"
      "1：福建福州 邮编：350000 区号：0591\n");
}

}  // namespace guishudi::test
