// Any bytes as "address.dat", any text typed, any mode: a query may answer,
// give a notice or say the database is damaged, but never read outside the
// file, crash or hang. A batch session, which keeps what it read, must give
// byte for byte the same outcome, the first time and the second. Seeds with
// an extension after the region records lead into its reader too.
//
// Input: a mode byte, a byte whose low bit is the "strict" box and whose
// other bits give the length of the typed text, the typed text, then the
// database image.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/file/data_file.h"
#include "core/query/address_reader.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "tests/fuzz/fuzz_input.h"

namespace guishudi::fuzz {
namespace {

// The image lives in memory: a file without a directory entry, reopened
// through /proc like any other path, so that the real open, lock and
// positioned reads are what is fuzzed.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("address.dat", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
  }

  std::string Hold(std::string_view bytes) {
    if (::ftruncate(fd_, 0) != 0 ||
        ::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd_);
  }

 private:
  int fd_;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Same(const QueryOutcome& a, const QueryOutcome& b) {
  return a.kind == b.kind && a.text == b.text && a.notice == b.notice;
}

}  // namespace
}  // namespace guishudi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace guishudi;
  static fuzz::MemoryFile file;

  fuzz::FuzzInput input(data, size);
  // Modes beyond the four the window has fall back to the mobile lookup.
  const QueryMode mode = QueryModeOfIndex(static_cast<std::int8_t>(input.Byte()));
  const std::uint8_t typed = input.Byte();
  const bool strict = (typed & 1) != 0;
  const std::string_view text = input.Bytes(typed >> 1);
  const std::string path = file.Hold(input.Rest());

  DataFile db = DataFile::Open(path);
  fuzz::Check(db.Usable());
  const QueryOutcome outcome = RunQuery(db, mode, text, strict);
  switch (outcome.kind) {
    case QueryOutcome::Kind::kNothing:
      std::abort();  // the database is open, so there is always something to show
    case QueryOutcome::Kind::kNotice:
      fuzz::Check(!outcome.notice.text.empty());
      break;
    case QueryOutcome::Kind::kResult:
      fuzz::Check(!outcome.text.empty());
      break;
  }

  // Other queries between the two, so that what the first left behind is
  // what the last finds: a prefix of the plain index and one of the
  // extension.
  QuerySession session(db);
  fuzz::Check(fuzz::Same(session.Ask(mode, text, strict).Outcome(), outcome));
  fuzz::Check(fuzz::Same(session.Ask(QueryMode::kMobile, "1300000", strict).Outcome(),
                         RunQuery(db, QueryMode::kMobile, "1300000", strict)));
  fuzz::Check(fuzz::Same(session.Ask(QueryMode::kMobile, "1861234", strict).Outcome(),
                         RunQuery(db, QueryMode::kMobile, "1861234", strict)));
  fuzz::Check(fuzz::Same(session.Ask(mode, text, strict).Outcome(), outcome));

  // The file read into memory, as a batch holds it: the same outcome again.
  fuzz::Check(db.ReadIntoMemory(std::size_t{1} << 24));
  fuzz::Check(fuzz::Same(RunQuery(db, mode, text, strict), outcome));
  QuerySession from_memory(db);
  fuzz::Check(fuzz::Same(from_memory.Ask(mode, text, strict).Outcome(), outcome));
  return 0;
}
