// The C++ side of a guishudi_db: the open file, the tables every mobile
// lookup reads without a lock, and a session under a lock for the rest (the
// searches, and why a prefix has no answer).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "codec/gbk_codec.h"
#include "core/file/data_file.h"
#include "core/file/file_error.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "guishudi/guishudi.h"
#include "place_tables.h"

struct guishudi_db {
 public:
  // As guishudi_open_v2. REQUIRES: path and db are not null.
  static int Open(const char* path, unsigned flags, guishudi_db** db);

  [[nodiscard]] int Mobile(std::string_view number, guishudi_answer& answer);
  // The entry of a number given as its decimal digits: place id 0 where
  // Mobile fails.
  [[nodiscard]] guishudi::lib::PrefixEntry MobileEntry(std::int64_t number) const;
  [[nodiscard]] int Search(int mode, std::string_view text, bool strict, guishudi_found*& found);

  [[nodiscard]] const guishudi::lib::PlaceTables& tables() const { return *tables_; }

 private:
  guishudi_db(guishudi::DataFile file, bool strict) : file_(std::move(file)), strict_(strict) {}

  // Why a prefix of a block has no answer, from the session.
  [[nodiscard]] int WhyNoAnswer(std::int32_t prefix);

  guishudi::DataFile file_;
  const bool strict_;
  std::unique_ptr<const guishudi::lib::PlaceTables> tables_;

  std::mutex mutex_;                                 // for what follows
  std::unique_ptr<guishudi::QuerySession> session_;  // made at its first use
  guishudi::codec::GbkCodec codec_;
};

namespace guishudi::lib {

// The status of a file's failure: in use, missing, damaged, or a read
// the system refused, with its errno.
[[nodiscard]] int StatusOf(const FileError& error);

}  // namespace guishudi::lib
