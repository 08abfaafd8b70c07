#include "cli/import_texts.h"

#include <cerrno>

#include "cli/exchange.h"
#include "codec/gbk_codec.h"
#include "core/file/file.h"
#include "i18n/translate.h"

namespace guishudi::cli {

// Why the file cannot be imported, in one sentence.
std::string Describe(const phone_dat::Fault& fault) {
  using Kind = phone_dat::Fault::Kind;
  const std::string entry = "index entry " + std::to_string(fault.entry + 1) + " (at byte " +
                            std::to_string(fault.offset) + ")";
  switch (fault.kind) {
    case Kind::kNone:
      break;
    case Kind::kTooLarge:
      return "it is larger than 64 MiB (" + std::to_string(phone_dat::kMaxFileSize) + " bytes)";
    case Kind::kShorterThanHeader:
      return "it has " + std::to_string(fault.value) + " bytes, fewer than its 8-byte header";
    case Kind::kIndexOutsideFile:
      return "the offset of the first index entry, " + std::to_string(fault.value) +
             ", lies outside the file";
    case Kind::kIndexNotWhole:
      return "the " + std::to_string(fault.value) +
             " bytes from the first index entry on are not whole 9-byte entries";
    case Kind::kRecordNotEnded:
      return "the record at byte " + std::to_string(fault.offset) +
             " is not ended by a zero byte before the index";
    case Kind::kRecordTooFewFields:
      return "the record at byte " + std::to_string(fault.offset) +
             " has fewer than three '|' (province|city|postcode|area code)";
    case Kind::kRecordNotUtf8:
      return "the record at byte " + std::to_string(fault.offset) + " is not UTF-8";
    case Kind::kRecordOffsetOutside:
      return entry + " points to byte " + std::to_string(fault.value) + ", outside the records";
    case Kind::kRecordOffsetNotStart:
      return entry + " points to byte " + std::to_string(fault.value) +
             ", which is not the start of a record";
    case Kind::kPrefixNotRising:
      return entry + " has the prefix " + std::to_string(fault.value) +
             ", not above the one before it";
  }
  return "it is damaged";
}

std::string Describe(const ImportFault& fault) {
  const std::string where = "the record at byte " + std::to_string(fault.record_offset) +
                            " (prefix " + std::to_string(fault.prefix) + ")";
  switch (fault.kind) {
    case ImportFault::Kind::kNone:
      break;
    case ImportFault::Kind::kNotInGbk:
      return where + ": " + codec::Describe(fault.error, fault.name, "its place");
    case ImportFault::Kind::kUnusableName:
      return where + " has a name with '*' or a line break, which a source line cannot hold: \"" +
             fault.name + "\"";
    case ImportFault::Kind::kPlaceTooLong:
      return where +
             " has a place too long, with its card type, for the 99 bytes a prefix text "
             "holds: \"" +
             fault.name + "\"";
    case ImportFault::Kind::kTooMuchToHold:
      return Fill(Tr("it and the sources made of it would take {1} MiB, more than the {2} MiB an "
                     "import may hold: its records name more, and longer, places than any "
                     "phone.dat of today"),
                  {std::to_string((fault.held + (1 << 20) - 1) >> 20),
                   std::to_string(kMaxImportHeldBytes >> 20)});
  }
  return where + " cannot be imported";
}

std::string WhyUnreadable(const std::string& path, const FileError& error) {
  // The import reads its file whole and checks it before anything changes:
  // a stream that gives its bytes once cannot be read so.
  switch (error.code) {
    case EFBIG:
      return Fill(Tr("{1} is larger than 64 MiB ({2} bytes)"),
                  {path, std::to_string(phone_dat::kMaxFileSize)});
    case EISDIR:
      return Fill(Tr("{1} is a directory, not a phone.dat file"), {path});
    case ESPIPE:
      // A name of its own is a named pipe; one reached through a link
      // (/dev/stdin, a shell's <(...)) is the pipe of another program.
      if (KindOfPath(path) == PathKind::kPipe) {
        return Fill(Tr("{1} is a named pipe (FIFO), not a file; save what it gives to a file and "
                       "import that"),
                    {path});
      }
      return Fill(Tr("{1} is a pipe, not a file; save what it gives to a file and import that"),
                  {path});
    case EINVAL:
      if (KindOfPath(path) == PathKind::kDevice) {
        return Fill(Tr("{1} is a device, not a file"), {path});
      }
      return Fill(Tr("{1} is not a regular file"), {path});
    case EAGAIN:
      return Fill(Tr("{1} was written by another program while it was read; import it again "
                     "once it is whole"),
                  {path});
    default:
      return Fill(Tr("cannot read {1}: {2}"), {path, Reason(error)});
  }
}

std::string ShellWord(std::string_view path) {
  const bool plain = path.find_first_not_of(
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                         "0123456789/._-+:\\") == std::string_view::npos;
  if (plain && !path.empty()) return std::string(path);
#ifdef _WIN32
  return "\"" + std::string(path) + "\"";
#else
  std::string quoted = "'";
  for (const char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
#endif
}

}  // namespace guishudi::cli
