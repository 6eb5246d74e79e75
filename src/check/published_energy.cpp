/*
 * Collects published energies while a library's lines stream past, pairs them with entries and
 * compares the values. PublishedComments sits between the source and its reader, filling records
 * and findings until the first line after the title that is no comment. PublishedMatcher then
 * marks in used_ the records whose selection matches an entry. name() has to see the entries in
 * file order and finish() has to come last, as it reports whatever is still unmarked.
 */
#include "check/published_energy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "library/entry_match.h"
#include "records/line_source.h"
#include "model/labels.h"

namespace stotab {

namespace {

// "term energy -37.688618956 differs from the published E = -37.688618960
// (line 12) by 1.1e-07 relative"; nullopt within the tolerance. Below 1
// hartree the difference is taken relative to 1 hartree: the tables give
// energies to a fixed number of decimals, and functions of a few electrons
// (H-: T = 0.488) agree with them to about 1e-7 hartree, not 1e-7 of their
// smaller energies.
std::optional<Finding> compared(const PublishedRecord& record, std::int64_t headerLine,
                                const char* what, const char* symbol, double own, double value,
                                const std::string& text) {
  // With a published 0.488 and an own 0.4880001 the divisor is 1, so the result is 1e-7 and
  // passes; divided by 0.488 it would be 2.05e-7 and fail. A NaN energy fails the test below and
  // so is reported.
  const double relative = std::fabs(own - value) / std::max(std::fabs(value), 1.0);
  if (relative <= kPublishedTolerance) return std::nullopt;
  // snprintf cuts the message at 255 characters if the published text is very long.
  char message[256];
  std::snprintf(message, sizeof message,
                "%s %.9f differs from the published %s = %s (line %lld) by %.1e relative "
                "(tolerance %g)",
                what, own, symbol, text.c_str(), static_cast<long long>(record.line), relative,
                kPublishedTolerance);
  return Finding{Severity::Warning, "published-energy", headerLine, 0, message};
}

}  // namespace

namespace {

// The most of a comment line read for its published energies.
constexpr std::size_t kLongestComment = 4096;

void readPublished(const std::string& line, std::int64_t number, PublishedLines& lines) {
  if (!isPublishedLine(line)) return;
  std::string problem;
  std::optional<PublishedEnergies> values = readPublishedLine(line, problem);
  // A line that cannot be read becomes a finding and reading goes on, so one bad line does not
  // cost the others.
  if (!values) {
    lines.findings.push_back({Severity::Warning, "published-line", number, 0,
                              "published energies that cannot be read: " + problem});
    return;
  }
  lines.records.push_back({number, std::move(*values)});
}

}  // namespace

bool PublishedComments::readLine(std::string& text, std::size_t keep, bool& cut) {
  if (!inComments_) return library_.readLine(text, keep, cut);
  bool wholeCut = false;
  // Reads up to 4096 characters even when the caller wants fewer, since the energies may stand
  // beyond the caller's `keep`.
  if (!library_.readLine(whole_, std::max(keep, kLongestComment), wholeCut)) return false;
  ++number_;
  if (number_ > 1) {
    if (whole_.empty() || (whole_[0] != 'c' && whole_[0] != 'C')) {
      inComments_ = false;
    } else {
      readPublished(whole_, number_, lines_);
    }
  }
  // Worked out again for the caller's `keep`: a 100-character line asked for with 80 is cut,
  // though it was read whole here.
  cut = wholeCut || whole_.size() > keep;
  text.assign(whole_, 0, std::min(keep, whole_.size()));
  return true;
}

PublishedLines readPublishedLines(std::string_view text) {
  TextLines source(text);
  PublishedComments comments(source);
  std::string line;
  bool cut = false;
  std::int64_t number = 0;
  // One character is enough to see where the block ends; the energies are gathered inside
  // readLine().
  while (comments.readLine(line, 1, cut)) {
    if (++number > 1 && (line.empty() || (line[0] != 'c' && line[0] != 'C'))) break;
  }
  return comments.lines();
}

PublishedMatcher::PublishedMatcher(const PublishedLines& lines) : lines_(lines) {}

const PublishedRecord* PublishedMatcher::name(const LibraryEntry& entry,
                                              std::vector<Finding>& fileFindings) {
  // Growing the vector keeps the marks already set.
  used_.resize(lines_.records.size(), false);  // the records are read with the first entry
  if (!entry.headerRead) return nullptr;
  const PublishedRecord* named = nullptr;
  for (std::size_t r = 0; r < lines_.records.size(); ++r) {
    const PublishedRecord& record = lines_.records[r];
    const AtomSelection selection{record.values.nei, record.values.zz, record.values.key};
    if (used_[r] || !entryMatches(entry.header, selection)) continue;
    // Marked even when another record already names the entry, so that finish() does not report it
    // a second time. A marked record is passed over for later entries, so the second of two equal
    // headers does not get it.
    used_[r] = true;
    if (named == nullptr) {
      named = &record;
      continue;
    }
    fileFindings.push_back({Severity::Warning, "published-line", record.line, 0,
                            "the published energies name the entry at line " +
                                std::to_string(entry.headerLine) + ", which line " +
                                std::to_string(named->line) + " names already"});
  }
  return named;
}

void PublishedMatcher::finish(std::vector<Finding>& fileFindings) {
  // Needed here too: in a library without entries name() may never have run, and used_ would be
  // empty.
  used_.resize(lines_.records.size(), false);
  for (std::size_t r = 0; r < lines_.records.size(); ++r) {
    if (used_[r]) continue;
    const PublishedEnergies& values = lines_.records[r].values;
    fileFindings.push_back({Severity::Warning, "published-line", lines_.records[r].line, 0,
                            "the published energies name no entry of the library (nei " +
                                std::to_string(values.nei) + ", zz " + realText(values.zz) +
                                ", key " + std::to_string(values.key) + ")"});
  }
}

std::vector<Finding> comparePublished(const PublishedRecord& record, std::int64_t headerLine,
                                      std::optional<double> termEnergy, double kinetic) {
  std::vector<Finding> findings;
  const PublishedEnergies& values = record.values;
  // Without a term energy only the kinetic energy is compared.
  if (termEnergy) {
    if (auto finding = compared(record, headerLine, "term energy", "E", *termEnergy, values.E,
                                values.textE)) {
      findings.push_back(std::move(*finding));
    }
  }
  if (auto finding =
          compared(record, headerLine, "kinetic energy", "T", kinetic, values.T, values.textT)) {
    findings.push_back(std::move(*finding));
  }
  return findings;
}

}  // namespace stotab
