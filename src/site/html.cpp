/*
 * Turns raw text and numbers into HTML fragments and builds the head, navigation and footer that
 * wrap a page's content. pageStart opens the main element and pageEnd closes it, so a page needs
 * both, in that order and with the same PageFrame. The table kPages drives the navigation as well
 * as the lookups by file name. Plain text has to pass through escapeHtml exactly once: a fragment
 * that is already markup, such as the dash for a non-finite number, would show its references
 * literally if escaped again.
 */
#include "site/html.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "site/index_page.h"

namespace stotab {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence at the start of `text` and its code point,
// or 0 when the bytes there are not one (overlong forms, surrogates and values
// above U+10FFFF are not).
std::size_t utf8Sequence(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unconditionally, so `text` must not be empty. `code` can be overwritten
  // even when the result is 0; callers test the length first.
  const unsigned char first = byte(0);
  std::size_t length = 0;
  // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  char32_t minimum = 0;
  if (first < 0x80) {
    code = first;
    return 1;
  } else if ((first & 0xE0) == 0xC0) {
    length = 2, code = first & 0x1F, minimum = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, code = first & 0x0F, minimum = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, code = first & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
    return 0;
  }
  // Refuses a sequence cut off by the end of the text before the loop can read past it.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29 =
    // 0xE9.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Code points that HTML does not allow in text: controls other than white
// space, and the noncharacters.
bool disallowed(char32_t code) {
  if (code < 0x20) return code != '\t' && code != '\n';
  if (code >= 0x7F && code <= 0x9F) return true;
  // The mask ignores the plane, so the last two code points of each plane match: U+FFFE and
  // U+FFFF, U+1FFFE and U+1FFFF, and so on.
  return (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

constexpr std::string_view kDash = "&ndash;";

// The start page must stay first: sitePageOf falls back to element 0. The array lives as long as
// the program, so spans, references and views into it stay valid.
constexpr SitePage kPages[] = {
    {kStartPage, "Analytic Hartree-Fock wave functions", "Start"},
    {kFirstTabulatedIndex, "Tabulated wave functions: atoms and ions with up to 18 electrons",
     "Up to 18 electrons"},
    {kSecondTabulatedIndex, "Tabulated wave functions: atoms and ions with 19 to 54 electrons",
     "19 to 54 electrons"},
    {kHeavyTabulatedIndex, "Tabulated wave functions: atoms and ions with 55 or more electrons",
     "55 or more electrons"},
    {kDatabaseIndex, "Wave functions of the Velkaro database", "Velkaro database"},
};

// Sizes in rem, text never below 0.875rem (14 px at the default size); wide
// tables scroll inside their box, the page itself never sideways.
constexpr std::string_view kStyle = R"(body { font-family: system-ui, sans-serif; font-size: 1rem; line-height: 1.5;
       margin: 0 auto; max-width: 72rem; padding: 0 1rem 1rem; overflow-wrap: break-word; }
h1 { font-size: 1.5rem; line-height: 1.25; margin: 0.75rem 0; }
h2 { font-size: 1.25rem; margin: 1.5rem 0 0.5rem; }
h3 { font-size: 1.0625rem; margin: 1rem 0 0.25rem; }
nav.site { display: flex; flex-wrap: wrap; gap: 0.25rem 1rem; padding: 0.5rem 0;
           border-bottom: 1px solid #ccc; font-size: 0.9375rem; }
nav.site strong { font-weight: bold; }
a { color: #0645ad; }
.table-scroll { overflow-x: auto; max-width: 100%; margin: 0.5rem 0; }
table { border-collapse: collapse; font-size: 0.9375rem; }
caption { text-align: left; padding: 0.25rem 0; }
th, td { padding: 0.3rem 0.6rem; border-bottom: 1px solid #ccc; text-align: left;
         vertical-align: baseline; }
th { white-space: nowrap; }
td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
footer { margin-top: 2rem; padding-top: 0.5rem; border-top: 1px solid #ccc; font-size: 0.875rem; }
.warning { background: #fff3cd; border-left: 0.25rem solid #b58100; padding: 0.25rem 0.5rem; }
)";

}  // namespace

std::string escapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = utf8Sequence(text, code);
    if (length == 0 || disallowed(code)) {
      escaped += kReplacement;
      // After a malformed byte only that byte is skipped, so valid text behind it survives: C3 41
      // gives U+FFFD and then "A". A well-formed but disallowed code point is dropped whole and
      // leaves a single U+FFFD.
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    switch (code) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return escaped;
}

std::string htmlLink(std::string_view address, std::string_view text) {
  return "<a href=\"" + escapeHtml(address) + "\">" + escapeHtml(text) + "</a>";
}

std::string fixedText(double value, int decimals) {
  // The dash is a character reference, so the result goes into a page as it is, not through
  // escapeHtml.
  if (!std::isfinite(value)) return std::string(kDash);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string shortestText(double value) {
  if (!std::isfinite(value)) return std::string(kDash);
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating null; the end of the text comes from result.ptr.
  return std::string(text, result.ptr);
}

std::span<const SitePage> sitePages() { return kPages; }

const SitePage& sitePageOf(std::string_view file) {
  for (const SitePage& page : kPages) {
    if (page.file == file) return page;
  }
  return kPages[0];
}

// Leaves `up` empty, since these pages lie beside the start page. The frame holds views only, so
// the style text must outlive it.
PageFrame frameOf(const SitePage& page, std::string_view extraStyle, bool placeholderCitations) {
  PageFrame frame;
  frame.title = page.title;
  frame.current = page.file;
  frame.extraStyle = extraStyle;
  frame.placeholderCitations = placeholderCitations;
  return frame;
}

std::string pageStart(const PageFrame& frame) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html += escapeHtml(frame.title);
  html += "</title>\n<style>\n";
  html += kStyle;
  // Style text goes in unescaped, because references are not decoded inside a style element; it
  // must be plain CSS.
  html += frame.extraStyle;
  html += "</style>\n</head>\n<body>\n<header>\n<nav class=\"site\" aria-label=\"Site\">";
  for (const SitePage& page : kPages) {
    // The page itself is named, not linked.
    if (page.file == frame.current) {
      html += "<strong>" + escapeHtml(page.navigation) + "</strong>";
    } else {
      // An empty `current` matches no file, so such a page links to every entry of the table. With
      // `up` set to "../" the address of the start page becomes "../index.html".
      html += htmlLink(std::string(frame.up) + std::string(page.file), page.navigation);
    }
  }
  html += "</nav>\n</header>\n<main>\n";
  return html;
}

std::string pageEnd(const PageFrame& frame) {
  std::string html = "</main>\n<footer>\n";
  if (frame.placeholderCitations) {
    html +=
        "<p class=\"warning\">The author lists and addresses of the citations on this site are "
        "placeholders: the site was built without settings that name them.</p>\n";
  }
  html += "<p>Written by stotab from the library files named on each page.</p>\n</footer>\n";
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace stotab
