#pragma once
// The checks of one library entry on its own: what stops it from being read,
// its occupations, its terms, the evaluation and its results, the range of
// its header values and the state its energy expression stands for.

#include <vector>

#include "check/library_check.h"
#include "check/published_energy.h"
#include "library/library_scan.h"
#include "parallel/work_pool.h"
#include "terms/term_energy.h"

namespace stotab {

// The findings of the entry, in the order the checks run. Work within the
// entry's checks may be shared out over `pool`. Coefficients of the term
// energies come from and go to `cache`. `published` is the entry's published
// energies, if the library keeps them.
std::vector<Finding> entryFindings(const LibraryEntry& entry, const CheckOptions& options,
                                   WorkPool& pool, TermCoefficientCache& cache,
                                   const PublishedRecord* published = nullptr);

}  // namespace stotab
