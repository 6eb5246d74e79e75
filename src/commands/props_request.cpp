/*
 * Turns option text into property sets, grids and core orbitals, returning either a complete value
 * or nothing plus a reason in `problem`. Each list or grid is cut by split and judged field by
 * field, empty fields included. Core orbitals take two steps: parseCore checks only the form of
 * the list, and resolveCore later matches its items against one wave function, because numbers and
 * labels mean something only for a given entry.
 */
#include "commands/props_request.h"

#include <algorithm>
#include <charconv>

#include "commands/shared_options.h"
#include "props_output/props_entry.h"

namespace stotab {

namespace {

// Keeps empty pieces, so "1s,,2s" gives three parts and "" gives one empty part; callers can then
// refuse a stray separator. The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

template <typename T>
bool parseWhole(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // from_chars stops quietly at the first character it cannot use, so "10x" is refused only
  // because the end pointer is compared.
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

}  // namespace

std::optional<PropsContent> parseWhat(std::string_view text, std::string& problem) {
  PropsContent content;
  for (std::string_view name : split(text, ',')) {
    if (name == "all") {
      // Replaces what was gathered so far, but the loop goes on, so an unknown name after "all" is
      // still refused.
      content = PropsContent::all();
    } else if (const std::optional<PropsSection> section = propsSectionNamed(name)) {
      content.add(*section);
    } else {
      problem = "unknown property \"" + std::string(name) + "\" (known: all";
      for (std::string_view known : kPropsSectionNames) problem += ", " + std::string(known);
      problem += ")";
      return std::nullopt;
    }
  }
  return content;
}

std::optional<GridRange> parseGrid(std::string_view text, std::string& problem) {
  const std::vector<std::string_view> fields = split(text, ':');
  GridRange range;
  // Must come before the fields are indexed: the code below reads fields[0] to fields[2]
  // unconditionally.
  if (fields.size() < 3 || fields.size() > 4) {
    problem = "a grid is FROM:TO:N or FROM:TO:N:log";
    return std::nullopt;
  }
  for (const auto& [field, value] : {std::pair{fields[0], &range.from}, {fields[1], &range.to}}) {
    std::string why;
    const std::optional<double> number = parseDecimal(field, why);
    if (!number) {
      problem = "FROM and TO must be decimal numbers: " + why;
      return std::nullopt;
    }
    *value = *number;
  }
  if (!parseWhole(fields[2], range.points)) {
    problem = "N must be a whole number";
    return std::nullopt;
  }
  if (fields.size() == 4) {
    if (fields[3] != "log") {
      problem = "the fourth field can only be \"log\"";
      return std::nullopt;
    }
    range.logarithmic = true;
  }
  // Runs last so that it judges the ends, the count and the log flag together.
  if (const std::optional<std::string> invalid = validateGridRange(range)) {
    problem = *invalid;
    return std::nullopt;
  }
  return range;
}

std::optional<CoreChoice> parseCore(std::string_view text, std::string& problem) {
  CoreChoice choice;
  // Only the whole text "none" means no core; in "none,1s" it is an ordinary item that resolveCore
  // looks up as a label.
  if (text == "none") {
    choice.none = true;
    return choice;
  }
  for (std::string_view item : split(text, ',')) {
    if (item.empty()) {
      problem = "an empty orbital in the list (\"none\" for no core)";
      return std::nullopt;
    }
    choice.items.emplace_back(item);
  }
  return choice;
}

std::optional<std::vector<int>> resolveCore(const WaveFunction& wf, const CoreChoice& choice,
                                            std::string& problem) {
  std::vector<int> core;
  const int count = orbitalCount(wf);
  for (const std::string& item : choice.items) {
    int index = -1;
    int number = 0;
    // An item that reads as a whole number is never tried as a label. "3" gives index 2, "0" stays
    // at -1 and is refused, and "1s" fails the number test and goes to the labels.
    if (parseWhole(std::string_view(item), number)) {
      if (number >= 1 && number <= count) index = number - 1;
    } else {
      for (int i = 0; i < count && index < 0; ++i) {
        if (orbitalColumnLabel(wf, i) == item) index = i;
      }
    }
    if (index < 0) {
      problem = "no orbital " + item + " among the " + std::to_string(count) + " orbitals";
      return std::nullopt;
    }
    // Compares indices, not text, so "1,1s" is refused when the first orbital is labelled 1s.
    if (std::find(core.begin(), core.end(), index) != core.end()) {
      problem = "orbital " + item + " is named twice";
      return std::nullopt;
    }
    core.push_back(index);
  }
  // The result does not depend on the order typed: "3,1" gives 0, 2.
  std::sort(core.begin(), core.end());
  return core;
}

}  // namespace stotab
