#include "cli/import_report.h"

#include <sstream>

#include "cli/import_texts.h"
#include "codec/gbk_codec.h"

namespace guishudi::cli {
namespace {

std::string Utf8(std::string_view gbk) {
  codec::Conversion utf8 = codec::GbkToUtf8(gbk);
  return utf8.ok() ? utf8.bytes : std::string(gbk);
}

// The command that puts the kept database back in place of the new one.
std::string PutBackCommand(const std::string& kept, const std::string& database) {
#ifdef _WIN32
  return "move /y " + ShellWord(kept) + " " + ShellWord(database);
#else
  return "mv -f " + ShellWord(kept) + " " + ShellWord(database);
#endif
}

}  // namespace

std::string ImportReport(const ImportOutcome& outcome) {
  const ImportedSources& sources = *outcome.sources;
  const DatabaseChanges& changes = *outcome.changes;
  std::ostringstream out;
  std::string shown;
  for (const char c : outcome.version) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  std::int64_t total = sources.outside;
  for (const std::int64_t n : sources.block_counts) total += n;
  out << "phone.dat version " << shown << ": " << total << " prefixes\n";
  out << "prefixes per block:";
  int shown_blocks = 0;
  for (std::size_t b = 0; b < sources.block_counts.size(); ++b) {
    if (sources.block_counts[b] == 0) continue;
    out << (shown_blocks++ % 6 == 0 ? "\n " : "") << "  " << (kFirstBlock + b) << " "
        << sources.block_counts[b];
  }
  out << "\n";
  if (sources.outside > 0) {
    out << "outside 1300000-1999999, not imported: " << sources.outside << " prefixes\n";
  }
  if (outcome.had_database) {
    out << "against the database it replaces, in prefixes:\n"
        << "  places: " << changes.places_added << " added, " << changes.places_moved
        << " moved to another city, " << changes.places_renamed
        << " the same city written another way, " << changes.places_removed << " removed\n"
        << "  card types: " << changes.types_gained << " gained, " << changes.types_changed
        << " changed, " << changes.types_lost << " lost\n"
        << "  prefixes that answered before and answer nothing now: " << changes.prefixes_dropped
        << "\n";
  } else {
    out << "no database was there before: every place is new\n";
  }
  out << "places whose city the region file does not list (their numbers answer with no "
         "regions): "
      << changes.places_without_region.size() << "\n";
  for (const auto& place : changes.places_without_region) {
    out << "  " << Utf8(place.place) << " (" << place.prefixes << " prefixes)\n";
  }
  if (!outcome.kept_database.empty()) {
    out << "the database it replaced is kept as " << outcome.kept_database
        << "; to bring it back: " << PutBackCommand(outcome.kept_database, outcome.database)
        << "\n";
  }
  return out.str();
}

}  // namespace guishudi::cli
