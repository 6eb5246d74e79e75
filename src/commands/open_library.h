#pragma once
// Opening the library file a command reads; "-" reads standard input, once
// (it cannot be read again), and names it "-" in messages. The messages of a
// library that holds no entries or changed while it was read.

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

// The path the library is read from: kStandardInputPath for "-", else the name.
inline std::string libraryPath(const std::string& library) {
  return isStandardInput(library) ? kStandardInputPath : library;
}

// " (its lines end with a CR alone ...)" when the start of the library has a
// CR that no LF follows (such a file reads as one title line), else empty.
std::string loneCarriageReturnNote(const std::string& library);

// "LIBRARY: no entries", with the note above.
std::string noEntriesMessage(const std::string& library);

// "LIBRARY: changed while it was read": the command ends with status 3.
std::string changedMessage(const std::string& library);

}  // namespace stotab
