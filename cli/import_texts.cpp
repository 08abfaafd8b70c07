#include "cli/import_texts.h"

#include <cerrno>

#include "cli/codec_messages.h"
#include "cli/exchange.h"
#include "codec/gbk_codec.h"
#include "core/file/file.h"
#include "i18n/translate.h"

namespace guishudi::cli {

// Why the file cannot be imported, in one sentence.
std::string Describe(const phone_dat::Fault& fault) {
  using Kind = phone_dat::Fault::Kind;
  const std::string entry = Fill(Tr("index entry {1} (at byte {2})"),
                                 {std::to_string(fault.entry + 1), std::to_string(fault.offset)});
  const std::string value = std::to_string(fault.value);
  const std::string offset = std::to_string(fault.offset);
  switch (fault.kind) {
    case Kind::kNone:
      break;
    case Kind::kTooLarge:
      return Fill(Tr("it is larger than 64 MiB ({1} bytes)"),
                  {std::to_string(phone_dat::kMaxFileSize)});
    case Kind::kShorterThanHeader:
      return Fill(Tr("it has {1} bytes, fewer than its 8-byte header"), {value});
    case Kind::kIndexOutsideFile:
      return Fill(Tr("the offset of the first index entry, {1}, lies outside the file"), {value});
    case Kind::kIndexNotWhole:
      return Fill(Tr("the {1} bytes from the first index entry on are not whole 9-byte entries"),
                  {value});
    case Kind::kRecordNotEnded:
      return Fill(Tr("the record at byte {1} is not ended by a zero byte before the index"),
                  {offset});
    case Kind::kRecordTooFewFields:
      return Fill(Tr("the record at byte {1} has fewer than three '|' "
                     "(province|city|postcode|area code)"),
                  {offset});
    case Kind::kRecordNotUtf8:
      return Fill(Tr("the record at byte {1} is not UTF-8"), {offset});
    case Kind::kRecordOffsetOutside:
      return Fill(Tr("{1} points to byte {2}, outside the records"), {entry, value});
    case Kind::kRecordOffsetNotStart:
      return Fill(Tr("{1} points to byte {2}, which is not the start of a record"), {entry, value});
    case Kind::kPrefixNotRising:
      return Fill(Tr("{1} has the prefix {2}, not above the one before it"), {entry, value});
  }
  return Tr("it is damaged");
}

std::string Describe(const ImportFault& fault) {
  const std::string where =
      Fill(Tr("the record at byte {1} (prefix {2})"),
           {std::to_string(fault.record_offset), std::to_string(fault.prefix)});
  switch (fault.kind) {
    case ImportFault::Kind::kNone:
      break;
    case ImportFault::Kind::kNotInGbk:
      return where + ": " + Explain(fault.error, fault.name, Subject::kImportedPlace);
    case ImportFault::Kind::kUnusableName:
      return Fill(Tr("{1} has a name with '*' or a line break, which a source line cannot hold: "
                     "\"{2}\""),
                  {where, fault.name});
    case ImportFault::Kind::kPlaceTooLong:
      return Fill(Tr("{1} has a place too long, with its card type, for the 99 bytes a prefix text "
                     "holds: \"{2}\""),
                  {where, fault.name});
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

}  // namespace guishudi::cli
