#pragma once
// Opening the library file a command reads, with the command's message on
// standard error when it cannot be read (missing, a directory, unreadable),
// and the messages of a library that holds no entries or changed while read.

#include <memory>
#include <string>
#include <string_view>

#include "records/text_file.h"

namespace stotab {

// The open library, or null after "stotab COMMAND: LIBRARY: cause" on stderr.
std::unique_ptr<TextFile> openLibrary(const std::string& library, std::string_view command);

// " (its lines end with a CR alone ...)" when the start of the library has a
// CR that no LF follows (such a file reads as one title line), else empty.
std::string loneCarriageReturnNote(const std::string& library);

// "LIBRARY: no entries", with the note above.
std::string noEntriesMessage(const std::string& library);

// "LIBRARY: changed while it was read": the command ends with status 3.
std::string changedMessage(const std::string& library);

}  // namespace stotab
