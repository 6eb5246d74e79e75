#pragma once
// The JSON of entries' properties (nlohmann-json), schema docs/props.schema.json:
//
//   {"schema_version": 1, "library": "atoms.src", "entries": [ENTRY, ...]}
//
// with the library's file name (without its folders).
// Each ENTRY carries the entry's place and header, its orbitals and terms as
// loaded (the doubles as read), the report's quantities (null when the
// evaluation stops) and the property sections asked for. Numbers are written
// so that they read back to the same double; a value that is not finite (NaN,
// an infinity) is null. Bytes of the library that are not UTF-8 are replaced.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "props_output/props_entry.h"

namespace stotab {

inline constexpr int kPropsSchemaVersion = 1;

nlohmann::ordered_json propsEntryJson(const PropsEntry& entry, const PropsContent& content);

// A JSON value as the outputs lay it out: objects and arrays one member a
// line, indented by two per level, except arrays of plain values (a grid, the
// values on it) and objects of up to five plain values (a term), which take
// one line each; then a newline.
std::string propsJsonText(const nlohmann::ordered_json& value);

// The document in pieces, so that a long library is written entry by entry:
// the start, each entry's text (`first` for the first one), then the end.
// Together they are propsJsonText of the whole document.
std::string propsJsonStart(std::string_view library);
std::string propsJsonEntryText(const PropsEntry& entry, const PropsContent& content, bool first);
std::string propsJsonEnd(bool anyEntries);

// The whole document of one entry.
std::string propsJsonDocument(std::string_view library, const PropsEntry& entry,
                              const PropsContent& content);

}  // namespace stotab
