#pragma once
// Opening the library file a command reads.

#include <memory>
#include <string>

#include "records/text_file.h"

namespace stotab {

// The open library. Throws a CommandError with the file status, "LIBRARY:
// cause", when it cannot be read (missing, a directory, unreadable).
std::unique_ptr<TextFile> openLibrary(const std::string& library);

// The same for a command that goes on with its other files: null, with
// `problem` saying why, when the library cannot be read.
std::unique_ptr<TextFile> tryOpenLibrary(const std::string& library, std::string& problem);

}  // namespace stotab
