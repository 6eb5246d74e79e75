#pragma once
// The fatal report of a failed read request on a file.

#include <string_view>

#include "core/fatal.h"
#include "records/text_file.h"

namespace stotab {

// The FatalError for a request that ended with `status` (kStatusEndOfFile or an
// errc number); `value` is the unreadable value text, if any.
FatalError readFailure(const TextFile& file, int status, std::string_view value = {});

}  // namespace stotab
