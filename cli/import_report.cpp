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

// The one command that puts the folder back as it was before the import:
// the kept database and sources moved back, the new sources removed.
std::string PutBackCommand(const ImportOutcome& outcome) {
#ifdef _WIN32
  constexpr std::string_view kMove = "move /y ";
  constexpr std::string_view kRemove = "del ";
#else
  constexpr std::string_view kMove = "mv -f ";
  constexpr std::string_view kRemove = "rm -f ";
#endif
  std::string command;
  const auto then = [&command](std::string_view step) {
    if (!command.empty()) command += " && ";
    command += step;
  };
  then(std::string(kMove) + ShellWord(outcome.kept_database) + " " + ShellWord(outcome.database));
  for (const auto& [kept, own] : outcome.kept_sources) {
    then(std::string(kMove) + ShellWord(kept) + " " + ShellWord(own));
  }
  for (const std::string& made : outcome.new_sources) then(std::string(kRemove) + ShellWord(made));
  return command;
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
    out << Fill(Tr("the database it replaced is kept as {1}; to bring the folder back as it was: "
                   "{2}"),
                {outcome.kept_database, PutBackCommand(outcome)})
        << "\n";
  }
  return out.str();
}

}  // namespace guishudi::cli
