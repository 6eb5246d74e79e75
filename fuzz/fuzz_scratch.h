#pragma once
// Fuzz targets work in a scratch directory of their own, made once per process.

#include <cstddef>
#include <cstdint>
#include <string>

namespace stotab::fuzz {

// Creates a fresh directory under $TMPDIR (or /tmp) and makes it current.
void enterScratchDirectory();

// Replaces `name` in the current directory with the given bytes.
void writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace stotab::fuzz
