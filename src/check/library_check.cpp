#include "check/library_check.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>

#include "check/entry_checks.h"
#include "check/entry_name.h"
#include "check/line_tee.h"
#include "check/published_energy.h"
#include "check/reach.h"
#include "library/library_scan.h"
#include "model/labels.h"
#include "records/free_form.h"
#include "records/line_source.h"

namespace stotab {

namespace {

// Entries checked in one round of the pool, whose results wait there to be
// reported in file order. Each task reads its entry itself, so reading goes
// on while other threads check; an entry is dropped once checked (its tables
// take 24 KB at full capacity), and a round holds only the results.
constexpr std::size_t kRound = 1024;

// The lines any reader of the library keeps: a free-form request looks at
// kFreeFormColumns characters and needs one more to see that a line goes on.
constexpr std::size_t kKeptColumns = kFreeFormColumns + 1;

// The library as the tasks read it, one entry at a time under the lock: the
// scanner reads the entries, the run's search the same lines alongside, both
// through one reading of the library.
class Reading {
 public:
  explicit Reading(LineSource& library)
      : comments_(library),
        tee_(comments_, kKeptColumns),
        scanner_(tee_.reader(0)),
        reach_(tee_.reader(1)),
        published_(comments_.lines()) {}

  struct Next {
    std::size_t number = 0;  // in file order, from 0
    LibraryEntry entry;
    std::vector<Finding> reached;  // what it gets from the entries before it
    const PublishedRecord* published = nullptr;  // its published energies, if any
  };
  // The next entry; nullopt at the end (or after an empty file's finding).
  std::optional<Next> next(LibrarySummary& summary) {
    std::lock_guard lock(mutex_);
    if (ended_) return std::nullopt;
    try {
      std::optional<LibraryEntry> entry = scanner_.next();
      if (read_ == 0) {
        // The comment block has been read with the first entry (or the end).
        for (const Finding& finding : comments_.lines().findings) {
          summary.fileFindings.push_back(finding);
        }
      }
      if (!entry) {
        ended_ = true;
        published_.finish(summary.fileFindings);
        if (read_ == 0) {
          summary.fileFindings.push_back(
              {Severity::Warning, "no-entries", 1, 0,
               "the library holds no entry: every selection finds no data"});
        }
        return std::nullopt;
      }
      if (read_ == 0 && entry->fault && entry->fault->kind == FaultKind::EmptyFile) {
        ended_ = true;
        const EntryFault& fault = *entry->fault;
        summary.fileFindings.push_back({Severity::Error, "empty", fault.line, 0, fault.message});
        return std::nullopt;
      }
      Next next{read_++, std::move(*entry), {}};
      next.reached = reach_.findings(next.entry);
      next.published = published_.name(next.entry, summary.fileFindings);
      if (reach_.searchEnded()) tee_.leave(1);
      return next;
    } catch (...) {
      ended_ = true;  // a refused read: nothing more is read
      throw;
    }
  }

  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

 private:
  std::mutex mutex_;
  PublishedComments comments_;
  LineTee tee_;
  LibraryScanner scanner_;
  EntryReach reach_;
  PublishedMatcher published_;
  std::size_t read_ = 0;
  bool ended_ = false;
};

CheckedEntry checkEntry(const LibraryEntry& entry, std::vector<Finding> reached,
                        const PublishedRecord* published, const CheckOptions& options,
                        WorkPool& pool, TermCoefficientCache& cache) {
  CheckedEntry result;
  result.headerLine = entry.headerLine;
  if (entry.headerRead) {
    result.header = entry.header;
    result.label = ionLabel(*entry.wf);
  }
  result.findings = entryFindings(entry, options, pool, cache, published);
  for (Finding& finding : reached) result.findings.push_back(std::move(finding));
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return result;
}

}  // namespace

LibrarySummary checkLibrary(LineSource& library, const CheckOptions& options, WorkPool& pool,
                            const std::function<void(const CheckedEntry&)>& report) {
  Reading reading(library);
  TermCoefficientCache cache;  // libraries repeat configurations and terms
  LibrarySummary summary;
  std::vector<std::optional<CheckedEntry>> round;
  std::size_t start = 0;  // the number of the round's first entry
  do {
    round.assign(kRound, std::nullopt);
    std::exception_ptr failure;
    try {
      pool.forEach(kRound, [&](std::size_t) {
        std::optional<Reading::Next> next = reading.next(summary);
        if (!next) return;
        round[next->number - start] =
            checkEntry(next->entry, std::move(next->reached), next->published, options, pool,
                       cache);
      });
    } catch (...) {
      failure = std::current_exception();
    }
    // The round's entries in file order, up to the first that is missing
    // (after a failure).
    std::size_t reported = 0;
    while (reported < round.size() && round[reported]) report(*round[reported++]);
    summary.entries += static_cast<std::int64_t>(reported);
    start += kRound;
    if (failure) std::rethrow_exception(failure);
  } while (!reading.ended());
  std::stable_sort(summary.fileFindings.begin(), summary.fileFindings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return summary;
}

LibraryCheck checkLibrary(std::string_view text, const CheckOptions& options, WorkPool& pool) {
  TextLines lines(text);
  LibraryCheck check;
  LibrarySummary summary = checkLibrary(
      lines, options, pool, [&](const CheckedEntry& entry) { check.entries.push_back(entry); });
  check.fileFindings = std::move(summary.fileFindings);
  return check;
}

std::string entryName(const EntryHeader& header, std::string_view label) {
  return std::string(label) + " (nei " + std::to_string(header.nei) + ", zz " +
         realText(header.zz) + ", key " + std::to_string(header.key) + ")";
}

std::string entryName(const CheckedEntry& entry) {
  if (!entry.header) return "entry at line " + std::to_string(entry.headerLine);
  return entryName(*entry.header, entry.label);
}

std::string_view severityText(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string findingLine(std::string_view file, const CheckedEntry* entry, const Finding& finding) {
  // Appended piece by piece: g++ 12 warns about a chain of operator+ here.
  std::string line(file);
  line.append(":").append(std::to_string(finding.line)).append(": ");
  line.append(severityText(finding.severity)).append(": ");
  if (entry != nullptr) line.append(entryName(*entry)).append(": ");
  return line.append(finding.message);
}

}  // namespace stotab
