#pragma once
// The templates the tool writes, collected from the writers themselves: a
// recording target takes note of each template (and the items of its first
// write) while the text report, both page layouts, the loader's messages, the
// scratch records and the factorial messages are written along every path they
// have (every data-set family, every orbital-group size, both index pages, each
// form of the title and of the ion line, the message limit).

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_formatter.h"

namespace stotab::test {

// An item that keeps its own text.
struct OwnedItem {
  Item::Kind kind = Item::Kind::Integer;
  std::int32_t integer = 0;
  double real = 0.0;
  std::string text;
};

struct UsedTemplate {
  std::string format;            // as written in the code
  std::vector<OwnedItem> items;  // the items of its first write
  std::vector<Item> itemViews() const;
};

// Every template, once, in the order of first use.
const std::vector<UsedTemplate>& templatesOfTheTool();

}  // namespace stotab::test
