#pragma once
// Opening the library file a command reads; "-" reads standard input, once
// (it cannot be read again), and names it "-" in messages.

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

// Whether `library` names standard input.
inline bool isStandardInput(const std::string& library) { return library == "-"; }

// The path a library named "-" is opened under, as errors of reading it name it.
inline constexpr const char* kStandardInputPath = "/dev/stdin";

}  // namespace stotab
