#pragma once
// A small reader of the library format for the tests: a title line, comment
// lines starting with "c", then entries of a header "nei Nspin Ltot zz key",
// orbital lines "# occupation nl energy" and term lines "nl C alpha", each
// entry ended by a blank line. Z is the integer zz.

#include <filesystem>
#include <vector>

#include "model/wave_function.h"

namespace stotab::test {

std::vector<WaveFunction> readLibraryEntries(const std::filesystem::path& file);

}  // namespace stotab::test
