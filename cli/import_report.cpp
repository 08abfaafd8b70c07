#include "cli/import_report.h"

#include <sstream>

#include "cli/import_texts.h"
#include "cli/shell_word.h"
#include "codec/gbk_codec.h"
#include "i18n/translate.h"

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
  out << Fill(Tr("phone.dat version {1}: {2} prefixes"), {shown, std::to_string(total)}) << "\n";
  out << Tr("prefixes per block:");
  int shown_blocks = 0;
  for (std::size_t b = 0; b < sources.block_counts.size(); ++b) {
    if (sources.block_counts[b] == 0) continue;
    out << (shown_blocks++ % 6 == 0 ? "\n " : "") << "  " << (kFirstBlock + b) << " "
        << sources.block_counts[b];
  }
  out << "\n";
  if (sources.outside > 0) {
    out << Fill(Tr("outside 1300000-1999999, not imported: {1} prefixes"),
                {std::to_string(sources.outside)})
        << "\n";
  }
  if (outcome.had_database) {
    const auto n = [](auto count) { return std::to_string(count); };
    out << Tr("against the database it replaces, in prefixes:") << "\n  "
        << Fill(Tr("places: {1} added, {2} moved to another city, {3} the same city written "
                   "another way, {4} removed"),
                {n(changes.places_added), n(changes.places_moved), n(changes.places_renamed),
                 n(changes.places_removed)})
        << "\n  "
        << Fill(Tr("card types: {1} gained, {2} changed, {3} lost"),
                {n(changes.types_gained), n(changes.types_changed), n(changes.types_lost)})
        << "\n  "
        << Fill(Tr("prefixes that answered before and answer nothing now: {1}"),
                {n(changes.prefixes_dropped)})
        << "\n";
  } else {
    out << Tr("no database was there before: every place is new") << "\n";
  }
  out << Fill(Tr("places whose city the region file does not list (their numbers answer with "
                 "no regions): {1}"),
              {std::to_string(changes.places_without_region.size())})
      << "\n";
  for (const auto& place : changes.places_without_region) {
    out << "  "
        << Fill(Tr("{1} ({2} prefixes)"), {Utf8(place.place), std::to_string(place.prefixes)})
        << "\n";
  }
  if (!outcome.kept_database.empty()) {
    out << Fill(Tr("the database it replaced is kept as {1}; to bring it back: {2}"),
                {outcome.kept_database, PutBackCommand(outcome.kept_database, outcome.database)})
        << "\n";
  }
  return out.str();
}

}  // namespace guishudi::cli
