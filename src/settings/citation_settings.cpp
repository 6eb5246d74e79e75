/*
 * Turns the text of a TOML settings file into CitationSettings, starting from the default values
 * and replacing those the file names. A file is read up to a size limit; its text is scanned for
 * bytes outside ASCII text, parsed by toml++, and then walked table by table against kKeys, which
 * decides what is accepted and where it is stored. A value passes its checks before it is
 * assigned. The first problem throws SettingsError, so a caller gets either a complete result or
 * none.
 */
#include "settings/citation_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <toml++/toml.h>

namespace stotab {

namespace {

// Every key a settings file may set, and the setting it sets.
struct SettingKey {
  std::string_view table;
  std::string_view key;
  std::string CitationSettings::*setting;
  bool address;  // a web address that the pages link to
};

// A row here is enough to accept a new key: isTable, findKey and setValue work from it. Table and
// key are matched together, since "page" occurs under two tables.
constexpr SettingKey kKeys[] = {
    {"rhf_1974", "authors", &CitationSettings::rhf1974Authors, false},
    {"rhf_1993", "first_author", &CitationSettings::rhf1993FirstAuthor, false},
    {"rhf_1993", "page", &CitationSettings::rhf1993Page, true},
    {"relativistic", "authors_1997", &CitationSettings::relativistic1997Authors, false},
    {"relativistic", "authors_2001", &CitationSettings::relativistic2001Authors, false},
    {"relativistic", "page", &CitationSettings::relativisticPage, true},
    {"database", "author", &CitationSettings::databaseAuthor, false},
    {"database", "first_page", &CitationSettings::databaseFirstPage, true},
    {"database", "base", &CitationSettings::databaseBase, true},
};

// Why a link to `address` is refused, or an empty text: an address is an
// http: or https: address, or a relative one (no scheme before the first
// '/', '?' or '#'); javascript:, data: and the like would run or carry
// content of their own on every page.
std::string unsafeAddress(std::string_view address) {
  const std::size_t colon = address.find(':');
  // find_first_of gives npos when there is no separator, and then a colon anywhere marks a scheme.
  // In "a/b:c" the colon at index 3 lies past the slash at 1, so the address is relative;
  // "mailto:x" has no separator and goes on to the scheme test, which refuses it.
  if (colon == std::string_view::npos || colon > address.find_first_of("/?#")) return {};
  std::string scheme(address.substr(0, colon));
  // Lower-cased so that HTTP: passes too; the unsigned char cast is needed because tolower is
  // undefined for negative values other than EOF.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "http" || scheme == "https") return {};
  return "'" + std::string(address.substr(0, colon + 1)) +
         "' addresses are not links the pages make (an address is http:, https: or relative)";
}

bool isTable(std::string_view name) {
  for (const SettingKey& known : kKeys) {
    if (known.table == name) return true;
  }
  return false;
}

const SettingKey* findKey(std::string_view table, std::string_view key) {
  for (const SettingKey& known : kKeys) {
    if (known.table == table && known.key == key) return &known;
  }
  return nullptr;
}

std::string_view typeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time: return "a date or time";
    case toml::node_type::none: break;
  }
  return "a value";
}

// Keeps only a view of the file name, so the name must outlive the checker.
class Checker {
 public:
  explicit Checker(std::string_view fileName) : fileName_(fileName) {}

  [[noreturn]] void refuse(const toml::source_region& where, const std::string& message) const {
    std::string text(fileName_);
    if (where.begin.line > 0) text += ":" + std::to_string(where.begin.line);
    text += ": ";
    text += message;
    throw SettingsError(text);
  }

  // Why the legacy pages cannot carry `value`, or an empty text.
  static std::string unsafeCharacter(std::string_view value) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto c = static_cast<unsigned char>(value[i]);
      const std::string position = " at position " + std::to_string(i + 1);
      if (c < 0x20 || c > 0x7e) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", c);
        return "byte " + std::string(byte) + position +
               " is not printable ASCII (the pages declare windows-1251 and copy values as they are)";
      }
      if (c == '<' || c == '>' || c == '&' || c == '"') {
        return "character '" + std::string(1, static_cast<char>(c)) + "'" + position +
               " is markup (values are printable ASCII without < > & \")";
      }
    }
    return {};
  }

  // The order of checks matters: length comes before content so that an overlong value is reported
  // by its size, and characters come before the address so that the scheme quoted in that message
  // is printable.
  void setValue(const SettingKey& known, const toml::node& node, CitationSettings& settings) const {
    const std::string name = std::string(known.table) + "." + std::string(known.key);
    const auto* text = node.as_string();
    if (text == nullptr) {
      refuse(node.source(), "key '" + name + "' must be a string, not " +
                                std::string(typeName(node)));
    }
    const std::string& value = text->get();
    if (value.size() > kMaxValueBytes) {
      refuse(node.source(), "key '" + name + "': a value of " + std::to_string(value.size()) +
                                " bytes (at most " + std::to_string(kMaxValueBytes) + ")");
    }
    if (const std::string problem = unsafeCharacter(value); !problem.empty()) {
      refuse(node.source(), "key '" + name + "': " + problem);
    }
    if (known.address) {
      if (const std::string problem = unsafeAddress(value); !problem.empty()) {
        refuse(node.source(), "key '" + name + "': " + problem);
      }
    }
    settings.*known.setting = value;
  }

  void readTable(std::string_view tableName, const toml::table& table,
                 CitationSettings& settings) const {
    for (auto&& [key, node] : table) {
      const SettingKey* known = findKey(tableName, key.str());
      if (known == nullptr) {
        refuse(key.source(), "unknown key '" + std::string(tableName) + "." +
                                 std::string(key.str()) + "'");
      }
      setValue(*known, node, settings);
    }
  }

  CitationSettings read(const toml::table& root) const {
    CitationSettings settings;
    for (auto&& [key, node] : root) {
      const std::string_view name = key.str();
      // Skipped before the isTable test, which would refuse it because kKeys has no row for this
      // table.
      if (name == kSiteTable) continue;  // the site's outputs: site_settings.cpp
      if (!isTable(name)) refuse(key.source(), "unknown key '" + std::string(name) + "'");
      const toml::table* table = node.as_table();
      if (table == nullptr) {
        refuse(node.source(), "key '" + std::string(name) + "' must be a table, not " +
                                  std::string(typeName(node)));
      }
      readTable(name, *table, settings);
    }
    return settings;
  }

 private:
  std::string_view fileName_;
};

}  // namespace

CitationSettings parseCitationSettings(std::string_view text, std::string_view fileName) {
  const Checker checker(fileName);
  // Every value must be ASCII, and so must the file: the TOML parser meets
  // undefined behaviour on some non-ASCII characters (toml++ 3.3), so none
  // reaches it.
  toml::source_position position{1, 1};
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte > 0x7E) {
      char shown[8];
      std::snprintf(shown, sizeof shown, "0x%02X", byte);
      checker.refuse({position, position, nullptr},
                     "column " + std::to_string(position.column) + ": byte " + shown +
                         " is not ASCII text (a settings file is printable ASCII)");
    }
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else {
      ++position.column;
    }
  }
  toml::table root;
  try {
    // refuse does not return, so root holds a parsed document once the try block is passed.
    root = toml::parse(text, fileName);
  } catch (const toml::parse_error& error) {
    checker.refuse(error.source(), "not a valid TOML file: " + std::string(error.description()));
  }
  return checker.read(root);
}

std::string readSettingsFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ignored;
  // The error_code overload reports failure without throwing, so a missing file falls through to
  // fopen, whose errno explains the failure. Some systems open a directory for reading and fail
  // only at the first read, hence the separate test.
  if (std::filesystem::is_directory(file, ignored)) {
    throw SettingsError(name + ": is a directory");
  }
  std::FILE* stream = std::fopen(name.c_str(), "rb");
  if (stream == nullptr) throw SettingsError(name + ": " + std::strerror(errno));
  // Read no further than the limit: a device or a pipe may never end.
  std::string text;
  char buffer[4096];
  // The size is tested before each read, so at exactly 65536 bytes one more read tells a file at
  // the limit from a longer one. At most 65536 + 4096 bytes are held.
  for (std::size_t got; text.size() <= kMaxSettingsBytes &&
                        (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
    text.append(buffer, got);
  }
  // Taken before fclose, after which the stream may not be used.
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  if (failed) throw SettingsError(name + ": cannot be read");
  if (text.size() > kMaxSettingsBytes) {
    throw SettingsError(name + ": larger than a settings file may be (at most " +
                        std::to_string(kMaxSettingsBytes) + " bytes)");
  }
  return text;
}

CitationSettings readCitationSettings(const std::filesystem::path& file) {
  // The temporary name lives until the call ends, long enough for the checker's view of it.
  return parseCitationSettings(readSettingsFile(file), file.string());
}

}  // namespace stotab
