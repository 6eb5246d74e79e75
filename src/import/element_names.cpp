#include "import/element_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "model/elements.h"

namespace stotab {

namespace {

// Spellings of the tables that are not the names of the element table.
struct OtherSpelling {
  std::int32_t Z;
  std::string_view name;
};
constexpr std::array<OtherSpelling, 3> kOtherSpellings = {{
    {13, "ALUMINUM"},
    {16, "SULPHUR"},
    {55, "CESIUM"},
}};

struct Name {
  std::int32_t Z;
  std::string name;  // in capitals
};

// Every name of every element, in capitals as the tables write them.
const std::vector<Name>& names() {
  static const std::vector<Name> list = [] {
    std::vector<Name> all;
    for (std::int32_t Z = 1; Z <= kElementCount; ++Z) {
      std::string name(elementName(Z));
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      all.push_back({Z, std::move(name)});
    }
    for (const OtherSpelling& other : kOtherSpellings) all.push_back({other.Z, std::string(other.name)});
    return all;
  }();
  return list;
}

// Letters replaced, left out, added, or two neighbours swapped, each counting one.
std::size_t distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

constexpr std::size_t kMostSlips = 2;

}  // namespace

NamedElement elementNamed(std::string_view name) {
  for (const Name& known : names()) {
    if (known.name == name) return {known.Z, known.name, true, false};
  }
  NamedElement nearest;
  std::size_t best = kMostSlips + 1;
  for (const Name& known : names()) {
    // Short names are too near each other for a slip to tell them apart.
    if (known.name.size() < 5 && name.size() < 5) continue;
    const std::size_t slips = distance(name, known.name);
    if (slips < best) {
      best = slips;
      nearest = {known.Z, known.name, false, false};
    } else if (slips == best && known.Z != nearest.Z) {
      nearest.ambiguous = true;
    }
  }
  if (best > kMostSlips || nearest.ambiguous) return {0, {}, false, nearest.ambiguous};
  return nearest;
}

}  // namespace stotab
