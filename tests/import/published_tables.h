#pragma once
// The published tables of examples/tables/ and copies of them with one line changed.

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace stotab::test {

// The twelve files, in the order of the converted sample library.
inline const std::vector<std::string> kTwelveTables = {
    "he.slater", "li.slater", "be.slater", "c.slater",  "ne.slater", "ar.slater",
    "cr.slater", "nb.slater", "cs.slater", "ce.slater", "fe.cat",    "h.an"};

inline std::string publishedTable(std::string_view name) {
  return readFile(sourcePath("examples/tables/" + std::string(name)));
}

// `text` with the first `from` of line `line` (from 1) replaced by `to`.
inline std::string withLineChanged(const std::string& text, int line, std::string_view from,
                                   std::string_view to) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) start = text.find('\n', start) + 1;
  const std::size_t at = text.find(from, start);
  EXPECT_LT(at, text.find('\n', start)) << "line " << line << " lacks " << from;
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::string(to) + text.substr(at + from.size());
}

}  // namespace stotab::test
