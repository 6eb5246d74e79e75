#pragma once
// What every page of the site's own shares (the index pages, the start page
// and the entries' pages; not the legacy pages): escaping, numbers as text,
// the head with its viewport and style sheet, the navigation between the
// site's pages at the top and the footer.

#include <span>
#include <string>
#include <string_view>

namespace stotab {

// `text` safe in HTML text and quoted attributes: & < > " ' as references,
// control characters and bytes that are not UTF-8 as U+FFFD.
std::string escapeHtml(std::string_view text);

// <a href="ADDRESS">TEXT</a>, both escaped.
std::string htmlLink(std::string_view address, std::string_view text);

// A value with `decimals` digits after the point ("-526.81755269"), or a dash
// where it is not finite.
std::string fixedText(double value, int decimals);

// The shortest text that reads back as the same double ("0.0008103",
// "1.2e-05"), or a dash where it is not finite.
std::string shortestText(double value);

// A page of the site that the navigation names.
struct SitePage {
  std::string_view file;  // beside the start page: "hf02-18.htm"
  std::string_view title;
  std::string_view navigation;  // the link text
};

// The start page, then the index pages, in the order of the navigation.
std::span<const SitePage> sitePages();
inline constexpr std::string_view kStartPage = "index.html";

// The index page's entry of sitePages(); the first one for a file it lacks.
const SitePage& sitePageOf(std::string_view file);

struct PageFrame {
  std::string_view title;       // the document's title, plain text
  std::string_view current;     // the file of sitePages() the page is, or empty
  std::string_view up;          // "" beside the start page, "../" a folder down
  std::string_view extraStyle;  // CSS of the page alone
  // A note in the footer that the citations are placeholders.
  bool placeholderCitations = false;
};

// The frame of a page of sitePages().
PageFrame frameOf(const SitePage& page, std::string_view extraStyle, bool placeholderCitations);

// From <!DOCTYPE html> to the opening of <main>, with the navigation.
std::string pageStart(const PageFrame& frame);

// From the end of <main> to the end of the document, with the footer.
std::string pageEnd(const PageFrame& frame);

}  // namespace stotab
