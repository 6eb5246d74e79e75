// The texts the site takes from outside: a settings file and the library's
// title line. Any input as TOML settings must be refused with a message naming
// the file, or give values the legacy pages can carry; any input escaped for
// the index pages must come out as well-formed UTF-8 with no markup character
// and no control character HTML forbids.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/citation_settings.h"
#include "site/html.h"

using namespace stotab;

namespace {

// Well-formed UTF-8 by the table of well-formed byte sequences (Unicode 3.9),
// checked independently of the escaping's own decoder.
bool wellFormed(std::string_view text) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto in = [](unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
  };
  while (i < text.size()) {
    const unsigned char b = at(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (b <= 0x7F) length = 1;
    else if (in(b, 0xC2, 0xDF)) length = 2;
    else if (b == 0xE0) length = 3, low = 0xA0;
    else if (in(b, 0xE1, 0xEC) || in(b, 0xEE, 0xEF)) length = 3;
    else if (b == 0xED) length = 3, high = 0x9F;
    else if (b == 0xF0) length = 4, low = 0x90;
    else if (in(b, 0xF1, 0xF3)) length = 4;
    else if (b == 0xF4) length = 4, high = 0x8F;
    else return false;
    if (i + length > text.size()) return false;
    if (length > 1 && !in(at(i + 1), low, high)) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (!in(at(i + k), 0x80, 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

bool carriable(const std::string& value) {
  for (char c : value) {
    if (c < 0x20 || c > 0x7E || c == '<' || c == '>' || c == '&' || c == '"') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string escaped = escapeHtml(text);
  if (!wellFormed(escaped)) std::abort();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(escaped[i]);
    if (c == '<' || c == '>' || c == '"' || c == '\'' || c == 0x7F) std::abort();
    if (c < 0x20 && c != '\t' && c != '\n') std::abort();
    if (c == '&' && escaped.compare(i, 5, "&amp;") != 0 && escaped.compare(i, 4, "&lt;") != 0 &&
        escaped.compare(i, 4, "&gt;") != 0 && escaped.compare(i, 6, "&quot;") != 0 &&
        escaped.compare(i, 5, "&#39;") != 0) {
      std::abort();
    }
  }

  try {
    const CitationSettings settings = parseCitationSettings(text, "fuzz.toml");
    for (const std::string* value :
         {&settings.rhf1974Authors, &settings.rhf1993FirstAuthor, &settings.rhf1993Page,
          &settings.relativistic1997Authors, &settings.relativistic2001Authors,
          &settings.relativisticPage, &settings.databaseAuthor, &settings.databaseFirstPage,
          &settings.databaseBase}) {
      if (!carriable(*value)) std::abort();
    }
  } catch (const SettingsError& error) {
    if (std::string_view(error.what()).rfind("fuzz.toml:", 0) != 0) std::abort();
  }
  return 0;
}
