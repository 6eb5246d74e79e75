#pragma once
// Following symbolic links by hand, so that a dangling link still names the
// file it would create.

#include <filesystem>
#include <string>

namespace stotab::output_detail {

// The name a chain of links ends at: the path itself when it is no link, the
// missing name when the chain dangles. Returns false with `problem` set when
// the chain loops or a link cannot be read.
bool followLinks(const std::filesystem::path& path, std::filesystem::path& final,
                 std::string& problem);

}  // namespace stotab::output_detail
