// The fixed-column line readers "(A80)" and "(A1,A80)".

#include <string>

#include <gtest/gtest.h>

#include "free_form_fixture.h"
#include "core/fatal.h"

namespace stotab {
namespace {

using test::InputFile;
using test::Outcome;

// Reads lines through the two fixed-column readers and compares the 80-character fields they fill.
// Expected fields are built with padded, which adds blanks up to 80, and actual ones are turned
// into strings by asText. After a successful read the tests also read the following line, to show
// that one request uses up exactly one line however long it is. At the end of the file the status
// forms return a code and the others throw a FatalError.
std::string padded(std::string_view text) {
  std::string field(text);
  field.resize(80, ' ');
  return field;
}

std::string asText(const Field80& field) { return std::string(field.begin(), field.end()); }

// The letters change at columns 41 and 81, so a field that is shifted or takes too much shows a
// wrong letter at its edge.
const std::string kLine100 = std::string(40, 'a') + std::string(40, 'b') + std::string(20, 'c');

TEST(LineReaders, WholeLineTakesTheFirst80Columns) {
  struct Case {
    std::string line;
    std::string field;
  };
  const Case cases[] = {
      {"", padded("")},
      {"Slater-type wave functions", padded("Slater-type wave functions")},
      {"a\tb  ", padded("a\tb  ")},  // tabs and blanks as they are
      {"ab\rcd", padded("ab")},
      {std::string(80, 'x'), std::string(80, 'x')},
      {kLine100, kLine100.substr(0, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InputFile input(c.line + "\nnext\n");
    Field80 field;
    // Filling the field with '?' first exposes any column the reader fails to overwrite with a
    // blank.
    field.fill('?');
    EXPECT_EQ(readWholeLineWithStatus(input.file(), field), 0);
    EXPECT_EQ(asText(field), c.field);
    readWholeLine(input.file(), field);  // the next request reads the following line
    EXPECT_EQ(asText(field), padded("next"));
  }
}

// Column 81 is the last one taken: after 80 blanks, the 9 lands in the final place of the rest.
// Reading the next line as free-form values shows that both kinds of request can be mixed on one
// file.
TEST(LineReaders, SplitLineTakesColumnOneAndColumns2To81) {
  struct Case {
    std::string line;
    char first;
    std::string rest;
  };
  const Case cases[] = {
      {"", ' ', padded("")},  // an entry's closing blank line
      {"#  2 10 -2.478", '#', padded("  2 10 -2.478")},
      {"c", 'c', padded("")},
      {"\tx", '\t', padded("x")},
      {std::string(80, ' ') + "9", ' ', std::string(79, ' ') + "9"},
      {"!" + kLine100, '!', kLine100.substr(0, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InputFile input(c.line + "\r\n 10 0.891 2.477\r\n");
    char first = '?';
    Field80 rest;
    rest.fill('?');
    EXPECT_EQ(readSplitLineWithStatus(input.file(), first, rest), 0);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(asText(rest), c.rest);
    EXPECT_EQ(input.read("irr"), (Outcome{0, "10 0.891 2.477"}));
  }
}

// A last line without a line end still counts as a line, so the end of the file is met on the
// second read.
TEST(LineReaders, EndOfFile) {
  InputFile input("last");
  Field80 field;
  field.fill('?');
  char first = '?';
  readWholeLine(input.file(), field);
  EXPECT_EQ(asText(field), padded("last"));

  field.fill('?');
  EXPECT_EQ(readWholeLineWithStatus(input.file(), field), kStatusEndOfFile);
  EXPECT_EQ(readSplitLineWithStatus(input.file(), first, field), kStatusEndOfFile);
  // At the end of the file, both destinations keep what they held.
  EXPECT_EQ(first, '?');
  EXPECT_EQ(asText(field), std::string(80, '?'));

  for (int reader = 0; reader < 2; ++reader) {
    try {
      if (reader == 0) readWholeLine(input.file(), field);
      else readSplitLine(input.file(), first, field);
      ADD_FAILURE() << "no fatal error from reader " << reader;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.number(), errc::kEndOfFile);
      EXPECT_EQ(error.operation(), "READ");
      EXPECT_EQ(error.file(), input.file().name());
      EXPECT_EQ(error.cause(), "end of file");
    }
  }
}

}  // namespace
}  // namespace stotab
