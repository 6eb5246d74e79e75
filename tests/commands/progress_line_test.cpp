// The progress line: rewritten in place, a shorter line blanks out the rest of
// the longer one before it, and nothing at all when not shown.

#include <cstdio>
#include <regex>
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

// Entries end on several threads at once: each line is written whole, padded
// to the one before it, and the clearing blanks the last. Without the lock the
// width is a data race (which the ThreadSanitizer build reports) and lines
// come out padded to the wrong width.
TEST(ProgressLine, ThreadsShowWholeLines) {
  const std::string bytes = written(true, [](ProgressLine& line) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&line, t] {
        for (int i = 0; i < 200; ++i) line.show(i, 200, std::string(1 + (i * 7 + t) % 13, 'x'));
      });
    }
    for (std::thread& thread : threads) thread.join();
    line.clear();
  });
  // Every record: CR, "[i/200] ", x's, blanks; then CR, blanks, CR.
  const std::regex record("\\r\\[([0-9]+)/200\\] (x+)( *)");
  std::size_t width = 0;
  std::size_t count = 0;
  auto it = std::sregex_iterator(bytes.begin(), bytes.end(), record);
  std::size_t end = 0;
  for (; it != std::sregex_iterator(); ++it, ++count) {
    const std::smatch& m = *it;
    ASSERT_EQ(static_cast<std::size_t>(m.position(0)), end) << "record " << count << " not whole";
    const std::size_t shown = m.length(0) - 1 - m.length(3);  // without CR and padding
    EXPECT_EQ(static_cast<std::size_t>(m.length(3)), width > shown ? width - shown : 0)
        << "record " << count << " padded to the wrong width";
    width = shown;
    end = static_cast<std::size_t>(m.position(0) + m.length(0));
  }
  EXPECT_EQ(count, 800u);
  EXPECT_EQ(bytes.substr(end), "\r" + std::string(width, ' ') + "\r");
}

}  // namespace
}  // namespace stotab
