// The progress line: rewritten in place, a shorter line blanks out the rest of
// the longer one before it, and nothing at all when not shown.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "commands/progress_line.h"

namespace stotab {
namespace {

// What the line writes to a stream.
template <typename Use>
std::string written(bool shown, Use&& use) {
  std::FILE* stream = std::tmpfile();
  ProgressLine line(stream, shown);
  use(line);
  std::string bytes(static_cast<std::size_t>(std::ftell(stream)), '\0');
  std::rewind(stream);
  const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), stream);
  std::fclose(stream);
  bytes.resize(read);
  return bytes;
}

TEST(ProgressLine, RewrittenInPlaceAndClearedAtTheEnd) {
  const auto use = [](ProgressLine& line) {
    line.show(1, 12, "Fe+2-k1");
    line.show(2, 12, "Ar-k2");
    line.show(10, 12, "He-k1");
    line.clear();
  };
  EXPECT_EQ(written(true, use),
            "\r[1/12] Fe+2-k1"
            "\r[2/12] Ar-k2  "
            "\r[10/12] He-k1"
            "\r             \r");
  EXPECT_EQ(written(false, use), "");
  EXPECT_EQ(written(true, [](ProgressLine& line) { line.clear(); }), "");
}

}  // namespace
}  // namespace stotab
