// Free-form requests: how values are found on the lines of a file, null values,
// repeats, the slash, where the next request starts, and the status and fatal
// report of a request that fails.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "free_form_fixture.h"
#include "core/fatal.h"

namespace stotab {
namespace {

using test::InputFile;
using test::Outcome;
using test::readOnce;

// Runs free-form requests on small files and checks the status along with each destination, where
// "kept" marks one that was not stored. Tables of RequestCase go through checkRequests, with a new
// file for every row. Tests about where a request leaves the file use one InputFile for several
// reads, so their order matters. The last test calls readValues, which throws a FatalError where
// readValuesWithStatus returns a number, and checks the wording of its cause.
struct RequestCase {
  const char* text;   // the whole file
  const char* kinds;  // 'i' integer, 'r' real destination
  Outcome expected;
};

void checkRequests(const std::vector<RequestCase>& cases) {
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\", kinds " << c.kinds);
    EXPECT_EQ(readOnce(c.text, c.kinds), c.expected);
  }
}

// Destinations are filled from left to right and the request stops at the first failure. "2 26.0"
// stores two values before the end of the file is met, whereas "2.0 0 0" fails on its first value
// and the readable zeros after it are not used.
TEST(FreeFormRequest, ReferenceTable) {
  checkRequests({
      {"2 26.0 1", "iri", {0, "2 26 1"}},
      {"2,26.0,1", "iri", {0, "2 26 1"}},
      {"2 , 26.0 ,1", "iri", {0, "2 26 1"}},
      {"2\n\n26.0\n1", "iri", {0, "2 26 1"}},
      {",26.0,1", "iri", {0, "kept 26 1"}},
      {"2,,1", "iri", {0, "2 kept 1"}},
      {"2 / 1", "iri", {0, "2 kept kept"}},
      {"3*7", "iii", {0, "7 7 7"}},
      {"2*, 5", "iii", {0, "kept kept 5"}},
      {"2.0 0 0", "iii", {errc::kNotAnInteger, "kept kept kept"}},
      {"1.5D-3", "r", {0, "0.0015"}},
      {"1.5-3", "r", {0, "0.0015"}},
      {".5", "r", {0, "0.5"}},
      {"5.", "r", {0, "5"}},
      {"1.5E", "r", {errc::kNotAReal, "kept"}},
      {"1E400", "r", {errc::kRealRange, "kept"}},
      {"1E-400", "r", {0, "0"}},
      {"2 26.0", "iri", {kStatusEndOfFile, "2 26 kept"}},
  });
}

// The first comma after a value merely ends that value; another comma with nothing but blanks or
// line ends between them makes a null. In "2,\n\n  ,\t,1" the second and third commas give one
// null each, and 1 goes to the fourth destination. By the same rule "1," holds no null, so its
// second destination runs into the end of the file.
TEST(FreeFormRequest, BlanksCommasAndLineEnds) {
  checkRequests({
      {"\t2\t26.0  \t1\t", "iri", {0, "2 26 1"}},
      {"   \n\t\n  2 26.0 1", "iri", {0, "2 26 1"}},  // empty and blank lines passed over
      {"2 26.0 1\r\n", "iri", {0, "2 26 1"}},
      {"2\r\n26.0\r\n1\r\n", "iri", {0, "2 26 1"}},
      {"2 26.0\r9 9\n1", "iri", {0, "2 26 1"}},      // what follows a CR is not read
      {"2,\n26.0", "ir", {0, "2 26"}},               // a line end after a comma is a blank
      {"2,\n,1", "iri", {0, "2 kept 1"}},            // comma, line end, comma: a null
      {"2,\n\n  ,\t,1", "iiii", {0, "2 kept kept 1"}},
      {", ,5", "iii", {0, "kept kept 5"}},           // nulls before any value
      {"\n,5", "ii", {0, "kept 5"}},
      {"1,2,,", "iii", {0, "1 2 kept"}},
      {"1 ,\t, 2", "iii", {0, "1 kept 2"}},
      {"1,2", "i", {0, "1"}},
      {"", "i", {kStatusEndOfFile, "kept"}},
      {"\n\n", "i", {kStatusEndOfFile, "kept"}},
      {"1,", "ii", {kStatusEndOfFile, "1 kept"}},
  });
}

// A slash leaves the remaining destinations as they are and is a success, unlike the end of the
// file, which leaves them alone but returns kStatusEndOfFile.
TEST(FreeFormRequest, SlashEndsTheRequest) {
  checkRequests({
      {"/", "ii", {0, "kept kept"}},
      {"2/3", "ii", {0, "2 kept"}},  // the value before the slash is taken
      {"2,/ 3", "ii", {0, "2 kept"}},
      {"2,,/", "iii", {0, "2 kept kept"}},
      {"2\n\n/\n3", "ii", {0, "2 kept"}},
      {"3*7/", "iiii", {0, "7 7 7 kept"}},
      {"2*/ 5", "iii", {0, "kept kept kept"}},
  });
}

// The count must be an unsigned decimal number from 1 to 2147483647, and it may exceed the number
// of destinations. Since conversion happens for one destination at a time, "2*1.5" on a real and
// an integer stores 1.5 before it fails, but stores nothing if the integer comes first. In "1 2*-"
// the repeated sign alone reads as 0.
TEST(FreeFormRequest, RepeatCounts) {
  checkRequests({
      {"3*7", "iri", {0, "7 7 7"}},
      {"2*1.5 3", "rri", {0, "1.5 1.5 3"}},
      {"1*4 5", "ii", {0, "4 5"}},
      {"007*2", "ii", {0, "2 2"}},
      {"2* 5", "iii", {0, "kept kept 5"}},  // r* before a blank: r nulls
      {"3*", "iii", {0, "kept kept kept"}},
      {"5*7", "iii", {0, "7 7 7"}},  // only the destinations that remain
      {"2147483647*5", "iii", {0, "5 5 5"}},
      {"2147483647*", "ii", {0, "kept kept"}},
      {"1 2*-", "iii", {0, "1 0 0"}},
      {"2*9\n4", "iii", {0, "9 9 4"}},
      // The value is converted for each destination's kind in turn.
      {"2*1.5", "ri", {errc::kNotAnInteger, "1.5 kept"}},
      {"2*1.5", "ir", {errc::kNotAnInteger, "kept kept"}},
      {"2*'a' 1", "ii", {errc::kNotANumber, "kept kept"}},
      // Malformed repeat forms.
      {"0*5", "i", {errc::kBadRepeat, "kept"}},
      {"*5", "i", {errc::kBadRepeat, "kept"}},
      {"*", "i", {errc::kBadRepeat, "kept"}},
      {"2*3*4", "iii", {errc::kBadRepeat, "kept kept kept"}},
      {"2**", "ii", {errc::kBadRepeat, "kept kept"}},
      {"+2*5", "ii", {errc::kBadRepeat, "kept kept"}},
      {"1.5*2", "ii", {errc::kBadRepeat, "kept kept"}},
      {"2147483648*5", "ii", {errc::kBadRepeat, "kept kept"}},
      {"99999999999999999999*5", "ii", {errc::kBadRepeat, "kept kept"}},
      {"1 x*5 3", "iii", {errc::kBadRepeat, "1 kept kept"}},
  });
}

// An asterisk inside quotes is not a repeat, so '2*3' gives kNotANumber and not kBadRepeat.
TEST(FreeFormRequest, TextAndComplexConstantsAreUnreadable) {
  checkRequests({
      {"'abc'", "i", {errc::kNotANumber, "kept"}},
      {"'1.5'", "r", {errc::kNotANumber, "kept"}},
      {"\"7\"", "i", {errc::kNotANumber, "kept"}},
      {"(1.0,2.0)", "rr", {errc::kNotANumber, "kept kept"}},
      {"'2*3'", "ii", {errc::kNotANumber, "kept kept"}},
      {"4 'x y'", "ii", {errc::kNotANumber, "4 kept"}},
  });
}

TEST(FreeFormRequest, NextRequestStartsOnTheFollowingLine) {
  {
    // The first request takes two values from line one and the third from line two, where 99 is
    // dropped. Asking again at the end of the file gives the same status.
    SCOPED_TRACE("rest of the line after the last value is skipped");
    InputFile input("2 26.0\n1 99\n3\n");
    EXPECT_EQ(input.read("iri"), (Outcome{0, "2 26 1"}));
    EXPECT_EQ(input.read("i"), (Outcome{0, "3"}));
    EXPECT_EQ(input.read("i"), (Outcome{kStatusEndOfFile, "kept"}));
    EXPECT_EQ(input.read("i"), (Outcome{kStatusEndOfFile, "kept"}));
  }
  {
    SCOPED_TRACE("a value ended by its line end skips no further line");
    // The last line has no line end and must still be readable.
    InputFile input("1\n2\n3");
    EXPECT_EQ(input.read("i"), (Outcome{0, "1"}));
    EXPECT_EQ(input.read("i"), (Outcome{0, "2"}));
    EXPECT_EQ(input.read("i"), (Outcome{0, "3"}));
  }
  {
    SCOPED_TRACE("nothing carries over: a repeat, a slash, a failed value");
    // The third 7 is dropped with its line, as is the 9 behind the slash. The failed read of x
    // uses up its line as well, so the next request finds 12, not 11.
    InputFile input("3*7\n8 / 9\n10\nx 11\n12\n");
    EXPECT_EQ(input.read("ii"), (Outcome{0, "7 7"}));
    EXPECT_EQ(input.read("ii"), (Outcome{0, "8 kept"}));
    EXPECT_EQ(input.read("i"), (Outcome{0, "10"}));
    EXPECT_EQ(input.read("i"), (Outcome{errc::kNotAnInteger, "kept"}));
    EXPECT_EQ(input.read("i"), (Outcome{0, "12"}));
  }
  {
    // Even with nothing to store, a line must be there: the last request finds none and returns
    // the end-of-file status.
    SCOPED_TRACE("a request with no destinations passes over one line");
    InputFile input("1\n2\n");
    EXPECT_EQ(input.read(""), (Outcome{0, ""}));
    EXPECT_EQ(input.read("i"), (Outcome{0, "2"}));
    EXPECT_EQ(input.read(""), (Outcome{kStatusEndOfFile, ""}));
  }
}

TEST(FreeFormRequest, LongLinesAreReadInOnePass) {
  // 200000 values on one line, and one value of 100000 digits.
  constexpr std::size_t kCount = 200000;
  std::string line;
  // Blanks and commas alternate. The line comes to 778000 characters, so kFreeFormColumns has to
  // be large enough to hold practically all of it.
  for (std::size_t k = 0; k < kCount; ++k) line += std::to_string(k % 1000) + (k % 2 ? "," : " ");
  line += '\n';
  // 1 followed by 100000 zeros and scaled by E-100000 is exactly 1, though the digits alone would
  // be far out of range.
  line += "1" + std::string(100000, '0') + "E-100000\n";
  InputFile input(line);

  // -1 cannot occur among the values 0 to 999, so a destination that was skipped is noticed.
  std::vector<std::int32_t> values(kCount, -1);
  // The destinations refer to the elements of values, which must not be resized before the read.
  std::vector<ValueRef> destinations(values.begin(), values.end());
  ASSERT_EQ(readValuesWithStatus(input.file(), destinations), 0);
  for (std::size_t k = 0; k < kCount; ++k) ASSERT_EQ(values[k], static_cast<int>(k % 1000)) << k;
  EXPECT_EQ(input.read("r"), (Outcome{0, "1"}));
}

// Values count only within the first kFreeFormColumns characters of a line;
// what follows the last value needed is skipped, however long.
TEST(FreeFormRequest, ValuesMustEndWithinTheColumnsLookedAt) {
  const std::size_t k = kFreeFormColumns;
  const std::string tail(3 * k, 'x');
  // With k - 3 blanks, 123 ends in column k and is read, but 1234 reaches column k + 1 and fails
  // as a whole instead of being cut to 123. In the last row the comma in column k makes a null and
  // the 2 lies beyond the limit.
  const struct {
    std::string line;
    const char* kinds;
    Outcome outcome;
  } cases[] = {
      {"1 2 " + tail, "ii", {0, "1 2"}},
      {std::string(k - 3, ' ') + "123 " + tail, "i", {0, "123"}},     // ends in column k
      {std::string(k - 3, ' ') + "1234", "i", {errc::kValuesPastLimit, "kept"}},
      {std::string(k - 3, ' ') + "123 5", "ii", {errc::kValuesPastLimit, "123 kept"}},
      {std::string(k + 5, ' ') + "5", "i", {errc::kValuesPastLimit, "kept"}},
      {std::string(k - 1, ' ') + ",2", "ii", {errc::kValuesPastLimit, "kept kept"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.size());
    // The 7 on the second line guards against a silent slip: a reader that took a line blank up to
    // the limit for an empty one would go on and return 7.
    InputFile input(c.line + "\n7\n");
    EXPECT_EQ(input.read(c.kinds), c.outcome);
    if (c.outcome.status == 0) {
      EXPECT_EQ(input.read("i"), (Outcome{0, "7"}));
    }
  }
}

TEST(FreeFormRequest, WithoutStatusFailuresAreFatalReadReports) {
  struct Case {
    const char* text;
    const char* cause;
    int number;
  };
  // Some literals are split in two because a hexadecimal escape in C++ takes in all hex digits
  // that follow, so "\x7F1" would be a different character. The long number has 49 digits, of
  // which the cause shows 40 and then dots.
  const Case cases[] = {
      {"", "end of file", errc::kEndOfFile},
      {"2 26.0", "end of file", errc::kEndOfFile},
      {"26.0 26.0 1", "value is not an integer: 26.0", errc::kNotAnInteger},
      {"26 iron 1", "value is not a real number: iron", errc::kNotAReal},
      {"2*3*4", "malformed repeat count: 2*3*4", errc::kBadRepeat},
      {"2147483648", "integer out of range: 2147483648", errc::kIntegerRange},
      {"2 1E400", "real number too large: 1E400", errc::kRealRange},
      {"'26' 1 1", "text or complex constant where a number is expected: '26'",
       errc::kNotANumber},
      {"1234567890123456789012345678901234567890123456789 1 1",
       "integer out of range: 1234567890123456789012345678901234567890...",
       errc::kIntegerRange},
      // Bytes a reader cannot see are shown escaped, a backslash doubled.
      {"\xEF\xBB\xBF" "2 2.0 1", "value is not an integer: \\xEF\\xBB\\xBF2", errc::kNotAnInteger},
      {"2\t\x7F" "1 1", "value is not a real number: \\x7F1", errc::kNotAReal},
      {"2 1\\0 1", "value is not a real number: 1\\\\0", errc::kNotAReal},
      {"2 1.0 \xC3\xA9", "value is not an integer: \\xC3\\xA9", errc::kNotAnInteger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No line end is added here, so the texts that are too short run straight into the end of the
    // file.
    InputFile input(c.text);
    std::int32_t nei = 5;
    double zz = 5.5;
    std::int32_t key = 5;
    try {
      readValues(input.file(), {nei, zz, key});
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.number(), c.number);
      EXPECT_EQ(error.operation(), "READ");
      EXPECT_EQ(error.file(), input.file().name());
      EXPECT_EQ(error.cause(), c.cause);
    }
  }
  // Values stored before the failure stay stored.
  InputFile input("2 26.0 x\n");
  // The start values differ from the 2 and 26.0 in the file, so the checks can tell a stored value
  // from an untouched one.
  std::int32_t nei = 5;
  double zz = 5.5;
  std::int32_t key = 5;
  // The x fails on the third destination, when nei and zz have already been stored; a caller that
  // catches the error finds them changed.
  EXPECT_THROW(readValues(input.file(), {nei, zz, key}), FatalError);
  EXPECT_EQ(nei, 2);
  EXPECT_EQ(zz, 26.0);
  EXPECT_EQ(key, 5);
}

}  // namespace
}  // namespace stotab
