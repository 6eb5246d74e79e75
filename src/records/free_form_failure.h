#pragma once
// The fatal report of a failed read request on a file.

#include <string_view>

#include "core/fatal.h"
#include "records/line_source.h"

namespace stotab {

// The FatalError for a request on `source` that ended with `status`
// (kStatusEndOfFile or an errc number); `value` is the unreadable value text, if any.
FatalError readFailure(const LineSource& source, int status, std::string_view value = {});

}  // namespace stotab
