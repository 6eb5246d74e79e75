#pragma once
// What an entry gets from the entries before it: an exact repeat of one of
// them, or a selection of its own nei, zz and key that the run without
// arguments answers with another entry, or never answers at all. Entries are
// given one after the other in file order, and the run's search is read
// alongside, as far as the entries' findings need it: what is kept of the
// entries gone by is a few numbers each.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check/library_check.h"
#include "library/library_scan.h"

namespace stotab {

class EntryReach {
 public:
  // `search` gives the library's lines to the run's search.
  explicit EntryReach(LineSource& search);

  // The findings of the next entry of the library; every entry is given, in
  // file order. An entry with a fault gets none and repeats none.
  std::vector<Finding> findings(const LibraryEntry& entry);

  // Whether the search has read its last header.
  bool searchEnded() const { return walk_.ended(); }

 private:
  // The exact contents of an entry (header values and tables), as a 128-bit
  // hash of their bits: two entries that repeat each other have the same one.
  using Fingerprint = std::pair<std::uint64_t, std::uint64_t>;
  struct FingerprintHash {
    std::size_t operator()(const Fingerprint& f) const { return f.first ^ (f.second << 1); }
  };
  static std::optional<Fingerprint> fingerprintOf(const LibraryEntry& entry);

  // Reads the search's next header; false at its end.
  bool readHeader();
  // The headers before index `limit` with the nei and key of `own` and a
  // charge within 5 per cent of its own, in search order: every header that
  // `own` matches, and every one whose charges overlap those that match `own`.
  std::vector<std::size_t> near(const AtomSelection& own, std::size_t limit) const;
  std::vector<Finding> searchFindings(const LibraryEntry& entry);

  SearchWalk walk_;
  std::vector<SearchedHeader> headers_;                   // in search order
  std::unordered_map<std::int64_t, std::size_t> atLine_;  // header line -> index
  // By nei and key, the headers by charge (NaN charges match nothing: left out).
  std::map<std::pair<std::int32_t, std::int32_t>, std::multimap<double, std::size_t>> byCharge_;
  std::unordered_map<Fingerprint, std::int64_t, FingerprintHash> seen_;  // -> first line
};

}  // namespace stotab
