#pragma once
// Opening the library file a command reads, with the command's message on
// standard error when it cannot be read (missing, a directory, unreadable).

#include <memory>
#include <string>
#include <string_view>

#include "records/text_file.h"

namespace stotab {

// The open library, or null after "stotab COMMAND: LIBRARY: cause" on stderr.
std::unique_ptr<TextFile> openLibrary(const std::string& library, std::string_view command);

}  // namespace stotab
