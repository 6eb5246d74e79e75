#include "check/reach.h"

#include <array>
#include <cmath>

#include "check/entry_name.h"
#include "library/selection.h"
#include "records/line_source.h"
#include "reports/labels.h"

namespace stotab {

namespace {

bool sameTables(const WaveFunction& a, const WaveFunction& b) {
  if (a.mxtabs != b.mxtabs) return false;
  for (int i = 0; i < orbitalCount(a); ++i) {
    const WfTable& s = a.tables[i];
    const WfTable& t = b.tables[i];
    if (s.nl != t.nl || s.occupation != t.occupation || s.energy != t.energy ||
        s.nterms != t.nterms) {
      return false;
    }
    for (int j = 0; j < termCount(s); ++j) {
      if (s.terms[j].nl != t.terms[j].nl || s.terms[j].C != t.terms[j].C ||
          s.terms[j].alpha != t.terms[j].alpha) {
        return false;
      }
    }
  }
  return true;
}

bool sameEntry(const LibraryEntry& a, const LibraryEntry& b) {
  const EntryHeader& g = a.header;
  const EntryHeader& h = b.header;
  return g.nei == h.nei && g.Nspin == h.Nspin && g.Ltot == h.Ltot && g.zz == h.zz &&
         g.key == h.key && sameTables(*a.wf, *b.wf);
}

std::string nameOf(const LibraryEntry& entry) {
  return entryName(entry.header, ionLabel(*entry.wf));
}

const LibraryEntry* entryAt(const std::vector<LibraryEntry>& entries, std::int64_t headerLine) {
  for (const LibraryEntry& entry : entries) {
    if (entry.headerLine == headerLine) return &entry;
  }
  return nullptr;
}

// A charge other than its own by which a selection reaches the entry, if one
// does: the charges that match an entry form an interval, so a gap in the
// intervals of the entries before it shows at the end of one of them.
std::optional<double> otherReachingCharge(const std::vector<LibraryEntry>& entries,
                                          std::size_t index) {
  const EntryHeader& own = entries[index].header;
  std::vector<const EntryHeader*> before;
  for (std::size_t e = 0; e < index; ++e) {
    const EntryHeader& header = entries[e].header;
    if (entries[e].headerRead && header.nei == own.nei && header.key == own.key) {
      before.push_back(&header);
    }
  }
  const auto reaches = [&](double zz) {
    const AtomSelection selection{own.nei, zz, own.key};
    if (!entryMatches(own, selection)) return false;
    for (const EntryHeader* header : before) {
      if (entryMatches(*header, selection)) return false;
    }
    return true;
  };
  std::vector<double> charges{own.zz};
  for (const EntryHeader* header : before) charges.push_back(header->zz);
  for (const double zz : charges) {
    for (const double ratio : {1.0 - kChargeTolerance, 1.0 + kChargeTolerance}) {
      for (const double nudge : {1.0 - 1e-12, 1.0, 1.0 + 1e-12}) {
        const double candidate = zz / ratio * nudge;
        if (std::isfinite(candidate) && reaches(candidate)) return candidate;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Finding> reachFindings(std::string_view text, const std::vector<LibraryEntry>& entries,
                                   std::size_t index) {
  const LibraryEntry& entry = entries[index];
  const auto finding = [&](const char* code, std::string message) {
    return std::vector<Finding>{
        {Severity::Warning, code, entry.headerLine, 0, std::move(message)}};
  };
  for (std::size_t e = 0; e < index; ++e) {
    if (!entries[e].fault && sameEntry(entries[e], entry)) {
      return finding("duplicate", "repeats the entry at line " +
                                      std::to_string(entries[e].headerLine) + " exactly");
    }
  }

  TextLines library(text);
  const AtomSelection own = selectionOf(entry.header);
  const EntrySearch search = findEntry(library, own);
  if (search.entry && search.entry->headerLine == entry.headerLine) return {};
  if (search.entry) {
    const LibraryEntry* found = entryAt(entries, search.entry->headerLine);
    const std::string instead = "the entry at line " + std::to_string(search.entry->headerLine) +
                                (found != nullptr ? ", " + nameOf(*found) + "," : "");
    if (const std::optional<double> zz = otherReachingCharge(entries, index)) {
      return finding("shadowed", "a selection of its own nei, zz and key loads " + instead +
                                     " instead; only other charges reach it, such as zz " +
                                     realText(*zz));
    }
    return finding("unreachable", "no selection reaches it: a selection of its charge loads " +
                                      instead + " and the entries before it match every charge "
                                      "that matches its own");
  }
  if (search.fault) {
    return finding("unreachable",
                   "no selection reaches it: the run's search for it " +
                       std::string(search.fault->fatalInRun ? "stops with a fatal report"
                                                            : "ends") +
                       " at line " + std::to_string(search.fault->line) + ": " +
                       search.fault->message);
  }
  return finding("unreachable", "no selection reaches it: no selection matches a charge of " +
                                    realText(entry.header.zz));
}

}  // namespace stotab
