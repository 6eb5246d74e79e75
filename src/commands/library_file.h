#pragma once
// Opening a library named on the command line.

#include <memory>
#include <string>

#include "records/text_file.h"

namespace stotab {

// The library opened for reading, or null with `problem` saying why it cannot
// be read at all ("is a directory", "file not found: ...").
std::unique_ptr<TextFile> openLibrary(const std::string& name, std::string& problem);

}  // namespace stotab
