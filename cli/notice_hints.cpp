#include "cli/notice_hints.h"

#include <string_view>

#include "cli/shell_word.h"
#include "core/convert/converter_notices.h"
#include "core/convert/converter_texts.h"
#include "core/file/file_names.h"
#include "core/format/gbk_texts.h"
#include "i18n/translate.h"

namespace guishudi::cli {

std::string ConvertCommand(const WorkDir& dir) {
  if (!dir.named) return "guishudi-cli convert";
  return "guishudi-cli --dir " + ShellWord(dir.path) + " convert";
}

std::optional<std::string> NoticeHint(const Notice& notice, const WorkDir& dir) {
  const std::string database = dir.path + std::string(files::kDatabase);
  const std::string_view text = notice.text;
  if (text == gbk::kDamagedDatabaseText) {
    return Fill(Tr("{1} is damaged; make it again from the sources in {2} with: {3}"),
                {database, dir.path, ConvertCommand(dir)});
  }
  if (text == gbk::kMissingDatabaseText) {
    return Fill(Tr("there is no address.dat in {1}; make it from the sources there with: {2}"),
                {dir.path, ConvertCommand(dir)});
  }
  if (text == gbk::kDatabaseInUseText) {
    return Fill(Tr("{1} is held by a conversion or an import; wait for it to end, or close the "
                   "window that converts, and ask again"),
                {database});
  }
  if (text == gbk::kMissingRegionSourceText || text == gbk::kMissingPrefixSourceText) {
    const std::string_view source =
        text == gbk::kMissingPrefixSourceText ? files::kPrefixSource : files::kRegionSource;
    return Fill(Tr("{1} is missing: put the sources in {2}, or name their directory with: "
                   "guishudi-cli --dir DIR convert"),
                {dir.path + std::string(source), dir.path});
  }
  if (text == FileErrorNotice(files::kDatabase, {FileError::Kind::kInUse, 0}).text) {
    // A conversion waits for nobody: every reader holds the file, the window too.
    return Fill(Tr("{1} is open in the window guishudi or in another program reading it; close "
                   "it, then run {2} again"),
                {database, ConvertCommand(dir)});
  }
  if (text == gbk::kAnotherWriterText) {
    return Fill(Tr("another import or conversion is running in {1}"), {dir.path});
  }
  if (text.starts_with(gbk::kConvertedText)) return Fill(Tr("saved as {1}"), {database});
  return std::nullopt;
}

}  // namespace guishudi::cli
