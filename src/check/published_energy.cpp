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
  const double relative = std::fabs(own - value) / std::max(std::fabs(value), 1.0);
  if (relative <= kPublishedTolerance) return std::nullopt;
  char message[256];
  std::snprintf(message, sizeof message,
                "%s %.9f differs from the published %s = %s (line %lld) by %.1e relative "
                "(tolerance %g)",
                what, own, symbol, text.c_str(), static_cast<long long>(record.line), relative,
                kPublishedTolerance);
  return Finding{Severity::Warning, "published-energy", headerLine, 0, message};
}

}  // namespace

PublishedLines readPublishedLines(std::string_view text) {
  PublishedLines lines;
  TextLines source(text);
  std::string line;
  bool cut = false;
  std::int64_t number = 0;
  constexpr std::size_t kLongest = 4096;
  while (source.readLine(line, kLongest, cut)) {
    ++number;
    if (number == 1) continue;  // the title
    if (line.empty() || (line[0] != 'c' && line[0] != 'C')) break;
    if (!isPublishedLine(line)) continue;
    std::string problem;
    std::optional<PublishedEnergies> values = readPublishedLine(line, problem);
    if (!values) {
      lines.findings.push_back({Severity::Warning, "published-line", number, 0,
                                "published energies that cannot be read: " + problem});
      continue;
    }
    lines.records.push_back({number, std::move(*values)});
  }
  return lines;
}

std::vector<const PublishedRecord*> matchPublished(const PublishedLines& lines,
                                                   const std::vector<LibraryEntry>& entries,
                                                   std::vector<Finding>& fileFindings) {
  std::vector<const PublishedRecord*> named(entries.size(), nullptr);
  for (const PublishedRecord& record : lines.records) {
    const AtomSelection selection{record.values.nei, record.values.zz, record.values.key};
    std::size_t e = 0;
    while (e < entries.size() &&
           !(entries[e].headerRead && entryMatches(entries[e].header, selection))) {
      ++e;
    }
    if (e == entries.size()) {
      fileFindings.push_back({Severity::Warning, "published-line", record.line, 0,
                              "the published energies name no entry of the library (nei " +
                                  std::to_string(record.values.nei) + ", zz " +
                                  realText(record.values.zz) + ", key " +
                                  std::to_string(record.values.key) + ")"});
    } else if (named[e] != nullptr) {
      fileFindings.push_back({Severity::Warning, "published-line", record.line, 0,
                              "the published energies name the entry at line " +
                                  std::to_string(entries[e].headerLine) + ", which line " +
                                  std::to_string(named[e]->line) + " names already"});
    } else {
      named[e] = &record;
    }
  }
  return named;
}

std::vector<Finding> comparePublished(const PublishedRecord& record, std::int64_t headerLine,
                                      std::optional<double> termEnergy, double kinetic) {
  std::vector<Finding> findings;
  const PublishedEnergies& values = record.values;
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
