// The progress line: rewritten in place, a shorter line blanks out the rest of
// the longer one before it, also when threads show lines at once, and nothing
// at all when not shown.

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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

// Threads of a pool show their entries at once: each line still covers the
// whole of the line before it (a shorter one padded with blanks). Without the
// line's lock the width it pads to is a data race, which ThreadSanitizer
// reports on this test, and lines may be left partly covered.
TEST(ProgressLine, LinesFromSeveralThreadsCoverTheLineBefore) {
  const std::string bytes = written(true, [](ProgressLine& line) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&line, t] {
        for (int i = 0; i < 200; ++i) {
          line.show(static_cast<std::size_t>(i), 800, t % 2 == 0 ? "He-k1" : "Fe+2-k1-12345");
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  });
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    ASSERT_EQ(bytes[at], '\r');
    const std::size_t next = std::min(bytes.find('\r', at + 1), bytes.size());
    lines.push_back(bytes.substr(at + 1, next - at - 1));
    at = next;
  }
  ASSERT_EQ(lines.size(), 800u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t text = lines[i - 1].find_last_not_of(' ') + 1;
    EXPECT_GE(lines[i].size(), text) << i;
  }
}

}  // namespace
}  // namespace stotab
