#include "check/reach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "check/entry_name.h"
#include "library/selection.h"
#include "model/labels.h"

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

// Charges other than its own by which a selection reaches the entry, the
// `index`-th header of the run's search. The charges that match one header
// form an interval; the run reaches the entry in the parts of its interval
// that the intervals of the headers before it leave open, and each such part
// lies between two ends of intervals.
struct ChargeRange {
  double from = 0.0;
  double to = 0.0;
};

std::optional<ChargeRange> otherReachingCharges(const SearchPath& path, std::size_t index) {
  const EntryHeader& own = path.headers[index].header;
  std::vector<const EntryHeader*> before;
  for (std::size_t h = 0; h < index; ++h) {
    const EntryHeader& header = path.headers[h].header;
    if (header.nei == own.nei && header.key == own.key) before.push_back(&header);
  }
  const auto reaches = [&](double zz) {
    const AtomSelection selection{own.nei, zz, own.key};
    if (!entryMatches(own, selection)) return false;
    for (const EntryHeader* header : before) {
      if (entryMatches(*header, selection)) return false;
    }
    return true;
  };
  std::vector<double> ends;
  for (const EntryHeader* header : before) {
    ends.push_back(header->zz / (1.0 + kChargeTolerance));
    ends.push_back(header->zz / (1.0 - kChargeTolerance));
  }
  ends.push_back(own.zz / (1.0 + kChargeTolerance));
  ends.push_back(own.zz / (1.0 - kChargeTolerance));
  std::sort(ends.begin(), ends.end());
  for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
    const double middle = ends[k] + (ends[k + 1] - ends[k]) / 2.0;
    if (std::isfinite(middle) && ends[k] < ends[k + 1] && reaches(middle)) {
      return ChargeRange{ends[k], ends[k + 1]};
    }
  }
  return std::nullopt;
}

std::string shortText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

}  // namespace

std::vector<Finding> reachFindings(const SearchPath& path,
                                   const std::vector<LibraryEntry>& entries, std::size_t index) {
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

  // The run's search for the entry's own selection: the first header on its
  // path that matches is the one it loads.
  const AtomSelection own = selectionOf(entry.header);
  if (!entryMatches(entry.header, own)) {
    return finding("unreachable", "no selection reaches it: no selection matches a charge of " +
                                      realText(entry.header.zz));
  }
  for (std::size_t h = 0; h < path.headers.size(); ++h) {
    const SearchedHeader& searched = path.headers[h];
    if (searched.line == entry.headerLine) return {};
    if (!entryMatches(searched.header, own)) continue;
    const LibraryEntry* found = entryAt(entries, searched.line);
    const std::string instead = "the entry at line " + std::to_string(searched.line) +
                                (found != nullptr ? ", " + nameOf(*found) + "," : "");
    // Past the header that shadows it, is the entry on the path at all?
    std::size_t at = h + 1;
    while (at < path.headers.size() && path.headers[at].line != entry.headerLine) ++at;
    if (at < path.headers.size()) {
      if (const std::optional<ChargeRange> range = otherReachingCharges(path, at)) {
        return finding("shadowed", "a selection of its own nei, zz and key loads " + instead +
                                       " instead; only a zz between " + shortText(range->from) +
                                       " and " + shortText(range->to) + " reaches it");
      }
    }
    return finding("unreachable", "no selection reaches it: a selection of its charge loads " +
                                      instead +
                                      " and the entries before it match every charge that "
                                      "matches its own");
  }
  if (path.end) {
    return finding("unreachable",
                   "no selection reaches it: the run's search for it " +
                       std::string(path.end->fatalInRun ? "stops with a fatal report" : "ends") +
                       " at line " + std::to_string(path.end->line) + ": " + path.end->message);
  }
  // The run skips an entry up to a line blank in columns 1 to 80, while the
  // entry itself ends only at a line blank in columns 1 to 81.
  return finding("unreachable",
                 "no selection reaches it: a run selecting it finds no data, because its search "
                 "skips an earlier entry only up to a line blank in columns 1 to 80 and reads on "
                 "from there without meeting this header");
}

}  // namespace stotab
