// The report an import gives of what it did: the file's prefixes block by
// block, what changed against the database it replaced in the words a
// person means, the places that find no region, and, last, the one
// command that brings the folder back as it was: the replaced database and
// the user's sources that were set aside put back, the sources the import
// wrote where there were none removed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/convert/database_changes.h"
#include "core/convert/phone_dat_import.h"

namespace guishudi::cli {

struct ImportOutcome {
  std::string_view version;  // the phone.dat's, as it stands in the file
  const ImportedSources* sources = nullptr;
  const DatabaseChanges* changes = nullptr;
  bool had_database = false;  // a readable database was replaced
  std::string database;       // its path
  std::string kept_database;  // where it is kept; empty when there was none
  // Each source set aside, as (where it is kept, its own name), and each
  // source written where there was none.
  std::vector<std::pair<std::string, std::string>> kept_sources;
  std::vector<std::string> new_sources;
};

// The report's text, UTF-8.
[[nodiscard]] std::string ImportReport(const ImportOutcome& outcome);

}  // namespace guishudi::cli
