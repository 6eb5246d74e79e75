#pragma once
// The citation settings of a site, read from a TOML file:
//
//   [rhf_1974]      authors
//   [rhf_1993]      first_author, page
//   [relativistic]  authors_1997, authors_2001, page
//   [database]      author, first_page, base
//
// Every key is optional and keeps the shipped value when it is not set. The
// legacy pages copy the values as they are and declare windows-1251, so a
// value must be printable ASCII without the markup characters < > & and ",
// and the file itself is printable ASCII (with tabs and line ends). A web
// address is an http: or https: address or a relative one. Anything
// else (an unknown table or key, a value that is not a string, a character
// outside that set, a file that is not TOML) is refused.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "reports/citations.h"

namespace stotab {

// A refused settings file; what() is "FILE:LINE: message", the message naming
// the key ("FILE: message" when no line applies, e.g. a missing file).
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A settings file holds a few short values: a larger file, or a longer value,
// is refused (with its size, not its text).
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
inline constexpr std::size_t kMaxValueBytes = 4096;

// The table of the site's outputs, read by readSiteSettings and left alone here.
inline constexpr std::string_view kSiteTable = "site";

// The bytes of a settings file; throws SettingsError naming the file when it
// cannot be read.
std::string readSettingsFile(const std::filesystem::path& file);

// Reads the file; throws SettingsError.
CitationSettings readCitationSettings(const std::filesystem::path& file);

// The same for text in memory; `fileName` names it in the messages.
CitationSettings parseCitationSettings(std::string_view text, std::string_view fileName);

}  // namespace stotab
