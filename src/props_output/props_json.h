#pragma once
// The JSON of entries' properties, schema docs/props.schema.json, written as
// it is made (no document tree):
//
//   {"schema_version": 2, "tool": {...}, "library": "atoms.src", "entries": [ENTRY, ...]}
//
// with the tool's name and version and the library's file name (without its
// folders). Each ENTRY carries the entry's place and header, its
// orbitals and terms as loaded (the doubles as read), the report's quantities
// (null when the evaluation stops) and the property sections asked for, each
// with the units of what it holds and, on a grid, the grid's description.
// Per-orbital values are keyed by the orbital's label (orbitalColumnLabel).
// Numbers read back to the same double; a value that is not finite is null.
//
//   PropsJsonWriter json(text, "atoms.src");
//   json.entry(entry, content);           // or, a part at a time:
//   json.beginEntry(entry, content);      //   up to and with the moments
//   json.gridSection(entry, section);     //   each grid section, in order
//   json.endEntry();
//   json.finish();

#include <string>
#include <string_view>

#include "props_output/grid_sections.h"
#include "props_output/json_writer.h"
#include "props_output/props_entry.h"

namespace stotab {

inline constexpr int kPropsSchemaVersion = 2;

// The version of the tool, as `stotab --version` gives it.
std::string_view toolVersion();

class PropsJsonWriter {
 public:
  // Writes the document's start.
  PropsJsonWriter(BufferedText& out, std::string_view library);

  void entry(const PropsEntry& entry, const PropsContent& content);

  void beginEntry(const PropsEntry& entry, const PropsContent& content);
  void gridSection(const PropsEntry& entry, const GridSection& section);
  void endEntry();

  // Writes the document's end.
  void finish();

 private:
  JsonWriter json_;
};

// The whole document of one entry.
std::string propsJsonDocument(std::string_view library, const PropsEntry& entry,
                              const PropsContent& content);

}  // namespace stotab
