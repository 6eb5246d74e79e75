// Citation settings from TOML: every key sets its setting and the others keep
// the shipped values; what is refused, with the file, the line and the key.

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings/citation_settings.h"
#include "support/test_support.h"

namespace stotab {
namespace {

// Feeds TOML text to parseCitationSettings and files to readCitationSettings, then compares the
// resulting CitationSettings or the message of the SettingsError thrown. The parser takes a file
// name beside the text, and refusals repeat it in front of the line number. A default
// CitationSettings holds the shipped values and serves as the base for most comparisons. Where a
// refusal is expected, ADD_FAILURE follows the call inside the try block, so input that is
// accepted fails the test.
TEST(CitationSettings, EveryKeySetsItsSetting) {
  const CitationSettings settings = parseCitationSettings(R"(
# a site's citations
[rhf_1974]
authors = "A. One, B. Two"
[rhf_1993]
first_author = "C. Three"
page = "https://example.net/rhf/"
[relativistic]
authors_1997 = "D. Four"
authors_2001 = "E. Five"
page = "https://example.net/rel/"
[database]
author = "F. O'Six"
first_page = "https://example.net/db/start.html"
base = "https://example.net/db/"
)", "site.toml");
  // Filled by position, in the order the fields are declared. All nine are text, so two swapped
  // fields would still compile and would only show in the comparison below.
  const CitationSettings expected{"A. One, B. Two", "C. Three", "https://example.net/rhf/",
                                  "D. Four", "E. Five", "https://example.net/rel/",
                                  "F. O'Six", "https://example.net/db/start.html",
                                  "https://example.net/db/"};
  EXPECT_EQ(settings, expected);
}

TEST(CitationSettings, UnsetKeysKeepTheShippedValues) {
  // A default object with one field changed: comparing it as a whole also catches a parser that
  // clears the fields for which it found no key.
  CitationSettings expected;
  expected.relativisticPage = "https://example.net/rel/";
  EXPECT_EQ(parseCitationSettings("relativistic.page = 'https://example.net/rel/'\n", "a.toml"),
            expected);
  EXPECT_EQ(parseCitationSettings("", "empty.toml"), CitationSettings{});
  // A table header without keys is valid and leaves the defaults of that table in place.
  EXPECT_EQ(parseCitationSettings("[database]\n", "a.toml"), CitationSettings{});
}

// Addresses of a user's home pages hold "~" (an unreserved character of
// RFC 3986), as do "%", "-", "_" and ".": all are taken.
TEST(CitationSettings, AddressesWithTildeAndPercentAreTaken) {
  CitationSettings expected;
  // The %23 has to come out as written; decoded, it would turn into a # in the address.
  expected.rhf1993Page = "https://example.net/~hf/tables_1993.html%23top";
  EXPECT_EQ(parseCitationSettings(
                "rhf_1993.page = 'https://example.net/~hf/tables_1993.html%23top'\n", "a.toml"),
            expected);
}

// The example file of the README is accepted and holds the shipped values.
TEST(CitationSettings, ExampleFileHoldsTheShippedValues) {
  // This ties the example file to the defaults: whoever changes a shipped value has to change
  // examples/site.toml too.
  EXPECT_EQ(readCitationSettings(test::sourcePath("examples/site.toml")), CitationSettings{});
}

TEST(CitationSettings, RefusedWithFileLineAndKey) {
  const struct {
    // A std::string, not a pointer, because the last case is put together at run time from 4097
    // letters.
    std::string text;
    // A message ending in three dots is compared only up to the dots. That serves for the wording
    // that follows a TOML syntax error and for endings an earlier case already spells out.
    const char* message;
  } cases[] = {
      {"[rhf_1993]\nfirst_authr = \"x\"\n", "s.toml:2: unknown key 'rhf_1993.first_authr'"},
      {"\n[sites]\ntitle = \"x\"\n", "s.toml:2: unknown key 'sites'"},
      {"[database]\nauthor = 5\n", "s.toml:2: key 'database.author' must be a string, not an integer"},
      {"[database]\nbase = [\"a\"]\n", "s.toml:2: key 'database.base' must be a string, not an array"},
      {"[database.author]\n", "s.toml:1: key 'database.author' must be a string, not a table"},
      {"rhf_1974 = \"x\"\n", "s.toml:1: key 'rhf_1974' must be a table, not a string"},
      {"[rhf_1974]\nauthors = \"A <b>\"\n",
       "s.toml:2: key 'rhf_1974.authors': character '<' at position 3 is markup "
       "(values are printable ASCII without < > & \")"},
      {"[rhf_1974]\nauthors = 'A > B'\n",
       "s.toml:2: key 'rhf_1974.authors': character '>' at position 3 is markup "
       "(values are printable ASCII without < > & \")"},
      {"[rhf_1974]\nauthors = 'A & B'\n",
       "s.toml:2: key 'rhf_1974.authors': character '&' at position 3 is markup "
       "(values are printable ASCII without < > & \")"},
      {"[rhf_1993]\npage = 'http://x/\"onclick'\n",
       "s.toml:2: key 'rhf_1993.page': character '\"' at position 10 is markup "
       "(values are printable ASCII without < > & \")"},
      {"[database]\nauthor = \"Jos\\u00e9\"\n",
       "s.toml:2: key 'database.author': byte 0xC3 at position 4 is not printable ASCII "
       "(the pages declare windows-1251 and copy values as they are)"},
      {"[database]\nauthor = \"a\\tb\"\n",
       "s.toml:2: key 'database.author': byte 0x09 at position 2 is not printable ASCII "
       "(the pages declare windows-1251 and copy values as they are)"},
      // The file is ASCII: U+FE7F led the TOML parser into undefined behaviour.
      {"\xEF\xB9\xBFitle = 1\n",
       "s.toml:1: column 1: byte 0xEF is not ASCII text (a settings file is printable ASCII)"},
      {"[database]\n# caf\xC3\xA9\n",
       "s.toml:2: column 6: byte 0xC3 is not ASCII text (a settings file is printable ASCII)"},
      {"[database]\x01\n",
       "s.toml:1: column 11: byte 0x01 is not ASCII text (a settings file is printable ASCII)"},
      {"[database]\nauthor = \"a\"\nauthor = \"b\"\n", "s.toml:3: not a valid TOML file: ..."},
      {"[rhf_1993\n", "s.toml:1: not a valid TOML file: ..."},
      // Addresses the pages link to: http:, https: or relative only.
      {"[rhf_1993]\npage = 'javascript:alert(1)'\n",
       "s.toml:2: key 'rhf_1993.page': 'javascript:' addresses are not links the pages make (an "
       "address is http:, https: or relative)"},
      {"[database]\nbase = 'DATA:text/html,x'\n",
       "s.toml:2: key 'database.base': 'DATA:' addresses are not links the pages make ..."},
      {"[database]\nfirst_page = 'ftp://x/'\n",
       "s.toml:2: key 'database.first_page': 'ftp:' addresses are not links the pages make ..."},
      {"[relativistic]\npage = 'vbscript:x'\n",
       "s.toml:2: key 'relativistic.page': 'vbscript:' addresses are not links the pages make ..."},
      // 4097 bytes: one more than a value may hold.
      {"[rhf_1974]\nauthors = '" + std::string(4097, 'a') + "'\n",
       "s.toml:2: key 'rhf_1974.authors': a value of 4097 bytes (at most 4096)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseCitationSettings(c.text, "s.toml");
      // Reached only when the call returned without throwing. It records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
      const std::string expected = c.message;
      const std::string message = error.what();
      if (expected.ends_with("...")) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the message begins with the expected text. The dots are cut off, the space before
        // them is kept.
        EXPECT_EQ(message.rfind(expected.substr(0, expected.size() - 3), 0), 0u) << message;
      } else {
        EXPECT_EQ(message, expected);
      }
    }
  }
}

TEST(CitationSettings, AddressesAndValuesThatAreAccepted) {
  const struct {
    std::string value;
    const char* why;
  } cases[] = {
      {"HTTPS://example.org/x", "the scheme in capitals"},
      {"../pages/x.htm", "relative"},
      {"//example.org/x", "relative to the page's scheme"},
      {"pages/a:b.htm", "a colon after the first slash"},
      {"x.htm?a=b:c", "a colon in the query"},
      {"~user/x.htm", "a tilde"},
      {std::string(4096, 'a'), "4096 bytes, the most a value may hold"},
  };
  for (const auto& c : cases) {
    // Single quotes make a TOML literal string, which has no escapes, so the value arrives byte
    // for byte; a case must not contain a single quote itself. The key is an address, so the
    // scheme check applies to each value.
    const std::string text = "[database]\nbase = '" + c.value + "'\n";
    EXPECT_EQ(parseCitationSettings(text, "s.toml").databaseBase, c.value) << c.why;
  }
  // Author lists are not addresses.
  EXPECT_EQ(parseCitationSettings("[database]\nauthor = 'Ref: A. B.'\n", "s.toml").databaseAuthor,
            "Ref: A. B.");
}

TEST(CitationSettings, FilesThatCannotBeRead) {
  test::TempDir dir;
  try {
    // Nothing has been parsed at this point, so the message is the path and the system's text,
    // without a line number.
    readCitationSettings(dir / "missing.toml");
    ADD_FAILURE() << "accepted";
  } catch (const SettingsError& error) {
    EXPECT_EQ(std::string(error.what()), (dir / "missing.toml").string() + ": No such file or directory");
  }
  try {
    readCitationSettings(dir.path());
    ADD_FAILURE() << "accepted";
  } catch (const SettingsError& error) {
    EXPECT_EQ(std::string(error.what()), dir.path().string() + ": is a directory");
  }
  // 65537 bytes, one more than a settings file may hold; a device without end.
  test::writeFile(dir / "big.toml", "# " + std::string(65535, 'x'));
  // Where the device cannot be made the result is false and the loop skips that name. big.toml is
  // a single comment of 2 + 65535 printable bytes, so only its size can be refused.
  const bool zero = test::makeDevice(dir / "zero", test::SystemDevice::kZero);
  for (const char* name : {"big.toml", "zero"}) {
    if (std::string(name) == "zero" && !zero) continue;
    try {
      readCitationSettings(dir / name);
      ADD_FAILURE() << "accepted " << name;
    } catch (const SettingsError& error) {
      // A device without end never finishes reading, so the limit has to apply while bytes come
      // in; both names must give the same message.
      EXPECT_EQ(std::string(error.what()),
                (dir / name).string() + ": larger than a settings file may be (at most 65536 bytes)");
    }
  }
  // A small file in the same folder is read normally, which shows that the refusals above depend
  // on the files themselves.
  test::writeFile(dir / "site.toml", "[rhf_1974]\nauthors = \"A. One\"\n");
  EXPECT_EQ(readCitationSettings(dir / "site.toml").rhf1974Authors, "A. One");
}

}  // namespace
}  // namespace stotab
