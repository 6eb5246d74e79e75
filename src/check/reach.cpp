#include "check/reach.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "check/entry_name.h"
#include "library/selection.h"
#include "model/labels.h"

namespace stotab {

namespace {

// Two hashes of one run of 64-bit words: FNV-1a over their bytes, and a
// splitmix64 chain over the words.
class ContentHash {
 public:
  void add(std::uint64_t word) {
    for (int b = 0; b < 8; ++b) {
      fnv_ = (fnv_ ^ ((word >> (8 * b)) & 0xffu)) * 0x100000001b3u;
    }
    std::uint64_t z = mix_ + word + 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    mix_ = z ^ (z >> 31);
  }
  void add(std::int32_t value) {
    add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)));
  }
  // A double by its bits, with -0 as 0 (they compare equal); false for NaN,
  // which equals nothing.
  bool add(double value) {
    if (std::isnan(value)) return false;
    add(std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
    return true;
  }
  std::pair<std::uint64_t, std::uint64_t> value() const { return {fnv_, mix_}; }

 private:
  std::uint64_t fnv_ = 0xcbf29ce484222325u;
  std::uint64_t mix_ = 0;
};

// Charges other than its own by which a selection reaches the entry, the
// `index`-th header of the run's search (`before`: the earlier headers of its
// nei and key). The charges that match one header form an interval; the run
// reaches the entry in the parts of its interval that the intervals of the
// headers before it leave open, and each such part lies between two ends of
// intervals.
struct ChargeRange {
  double from = 0.0;
  double to = 0.0;
};

std::optional<ChargeRange> otherReachingCharges(const EntryHeader& own,
                                                const std::vector<const EntryHeader*>& before) {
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

// "Fe+2 (nei 24, zz 26.0, key 1)" for a header the search reads.
std::string nameOf(const EntryHeader& header) {
  const auto wf = std::make_unique<WaveFunction>();
  applySelection(selectionOf(header), *wf);
  return entryName(header, ionLabel(*wf));
}

}  // namespace

EntryReach::EntryReach(LineSource& search) : walk_(search) {}

std::optional<EntryReach::Fingerprint> EntryReach::fingerprintOf(const LibraryEntry& entry) {
  ContentHash hash;
  const EntryHeader& h = entry.header;
  const WaveFunction& wf = *entry.wf;
  hash.add(h.nei);
  hash.add(h.Nspin);
  hash.add(h.Ltot);
  hash.add(h.key);
  if (!hash.add(h.zz)) return std::nullopt;
  hash.add(wf.mxtabs);
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    hash.add(table.nl);
    hash.add(table.occupation);
    hash.add(table.nterms);
    if (!hash.add(table.energy)) return std::nullopt;
    for (int j = 0; j < termCount(table); ++j) {
      hash.add(table.terms[j].nl);
      if (!hash.add(table.terms[j].C) || !hash.add(table.terms[j].alpha)) return std::nullopt;
    }
  }
  return hash.value();
}

bool EntryReach::readHeader() {
  const std::optional<SearchedHeader> header = walk_.next();
  if (!header) return false;
  const std::size_t index = headers_.size();
  headers_.push_back(*header);
  atLine_.emplace(header->line, index);
  if (!std::isnan(header->header.zz)) {
    byCharge_[{header->header.nei, header->header.key}].emplace(header->header.zz, index);
  }
  return true;
}

std::vector<std::size_t> EntryReach::near(const AtomSelection& own, std::size_t limit) const {
  std::vector<std::size_t> found;
  const auto headers = byCharge_.find({own.nei, own.key});
  if (headers == byCharge_.end()) return found;
  const double a = own.zz * 0.95, b = own.zz * 1.05;
  const auto from = headers->second.lower_bound(std::min(a, b));
  const auto to = headers->second.upper_bound(std::max(a, b));
  for (auto it = from; it != to; ++it) {
    if (it->second < limit) found.push_back(it->second);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<Finding> EntryReach::findings(const LibraryEntry& entry) {
  if (entry.fault) return {};
  const auto finding = [&](const char* code, std::string message) {
    return std::vector<Finding>{{Severity::Warning, code, entry.headerLine, 0, std::move(message)}};
  };
  if (const std::optional<Fingerprint> fingerprint = fingerprintOf(entry)) {
    const auto [first, added] = seen_.emplace(*fingerprint, entry.headerLine);
    if (!added) {
      return finding("duplicate",
                     "repeats the entry at line " + std::to_string(first->second) + " exactly");
    }
  }
  return searchFindings(entry);
}

std::vector<Finding> EntryReach::searchFindings(const LibraryEntry& entry) {
  const auto finding = [&](const char* code, std::string message) {
    return std::vector<Finding>{{Severity::Warning, code, entry.headerLine, 0, std::move(message)}};
  };
  // The run's search for the entry's own selection: the first header on its
  // path that matches is the one it loads.
  const AtomSelection own = selectionOf(entry.header);
  if (!entryMatches(entry.header, own)) {
    return finding("unreachable", "no selection reaches it: no selection matches a charge of " +
                                      realText(entry.header.zz));
  }
  // The search as far as the entry's header, or past it.
  while ((headers_.empty() || headers_.back().line < entry.headerLine) && readHeader()) {
  }
  const auto onPath = atLine_.find(entry.headerLine);
  const std::vector<std::size_t> close =
      near(own, onPath != atLine_.end() ? onPath->second : headers_.size());
  std::optional<std::size_t> match;
  for (const std::size_t index : close) {
    if (entryMatches(headers_[index].header, own)) {
      match = index;
      break;
    }
  }
  if (onPath != atLine_.end()) {
    if (!match) return {};
  } else {
    // Off the path: the search loads the first header that matches, however
    // far on it stands.
    while (!match && readHeader()) {
      if (entryMatches(headers_.back().header, own)) match = headers_.size() - 1;
    }
  }
  if (match) {
    const SearchedHeader& shadow = headers_[*match];
    const std::string instead =
        "the entry at line " + std::to_string(shadow.line) + ", " + nameOf(shadow.header) + ",";
    if (onPath != atLine_.end()) {
      // Headers farther off in charge match none of the entry's charges and
      // leave its ranges as they are.
      std::vector<const EntryHeader*> before;
      for (const std::size_t index : close) before.push_back(&headers_[index].header);
      if (const std::optional<ChargeRange> range =
              otherReachingCharges(headers_[onPath->second].header, before)) {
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
  if (const std::optional<EntryFault>& end = walk_.end()) {
    return finding("unreachable",
                   "no selection reaches it: the run's search for it " +
                       std::string(end->fatalInRun ? "stops with a fatal report" : "ends") +
                       " at line " + std::to_string(end->line) + ": " + end->message);
  }
  // The run skips an entry up to a line blank in columns 1 to 80, while the
  // entry itself ends only at a line blank in columns 1 to 81.
  return finding("unreachable",
                 "no selection reaches it: a run selecting it finds no data, because its search "
                 "skips an earlier entry only up to a line blank in columns 1 to 80 and reads on "
                 "from there without meeting this header");
}

}  // namespace stotab
