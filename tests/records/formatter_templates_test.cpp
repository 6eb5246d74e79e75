// The template walk: quoted text, blanks, records, groups, the stop rule when
// items run out and the reversion when items remain.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatter_recorder.h"
#include "core/fatal.h"

namespace stotab {
namespace {

using test::RecordRecorder;
using test::render;

// Renders templates with lists of items and checks the records, or the fatal report, that come
// out. Rows with good templates mostly go through expectRecords, which compares the whole list of
// records, so one empty record too many or too few fails just as wrong text does. Broken templates
// and unfit items are FaultCase rows, written to a fresh RecordRecorder inside a try block, where
// the FatalError is compared by number, operation, file and a piece of its cause. Two templates
// are held as static RecordTemplate objects and written twice, which covers reuse of a parsed
// template.
struct WalkCase {
  const char* format;
  std::vector<Item> items;
  std::vector<std::string> records;
};

// A failing row does not stop the table. The item count is in the message because several rows
// share one template and differ in their items alone.
void expectRecords(const std::vector<WalkCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(render(c.format, c.items), c.records)
        << c.format << " with " << c.items.size() << " items";
  }
}

// Eight passes of three items make 24 items to a record. The heading stands outside the group, so
// a record begun by reversion does not repeat it.
const char* const kConfiguration = "(5X,'Configuration :  ',8(I1,A1,I3,3X))";
const char* const kSup = "(' <sup> ',I1,'  </sup> ',A1,' &nbsp; &nbsp; &nbsp;')";

// A slash closes the current record and opens another, which is written even if it stays empty:
// the closing "/,/" of the third row therefore adds two empty records after the text.
TEST(FormatterTemplates, RecordsOfTheReportTemplates) {
  expectRecords({
      {"(1X)", {}, {""}},
      {"(/,/,24X,I1,A1,'-electron',/,14X,'C_j',11X,'a_j')",
       {2, "p"},
       {"", "", "                        2p-electron", "              C_j           a_j"}},
      {"(5X,'Ne=',I2,'  Z=',I2,'   Nspin=',I2,'  Ltot=',I2,'  mxtabs=',I2,'   key=',I5,/,/)",
       {26, 26, 5, 2, 7, 1},
       {"     Ne=26  Z=26   Nspin= 5  Ltot= 2  mxtabs= 7   key=    1", "", ""}},
      {kSup, {5, "D"}, {" <sup> 5  </sup> D &nbsp; &nbsp; &nbsp;"}},
      // The record ends before the A1 field that has no item.
      {kSup, {5}, {" <sup> 5  </sup> "}},
      {"(' error: no data   nei=',I2,'  key=',I5,'  zz=',F6.1)",
       {26, 1, 26.0},
       {" error: no data   nei=26  key=    1  zz=  26.0"}},
  });
}

// The last row has 27 items: 24 fill the eight passes, and the remaining three start a second
// record at the group, giving "5s  1" without the heading. The 3X after the last triple leaves no
// trace, while the two blanks inside the quoted heading are text and stay.
TEST(FormatterTemplates, ConfigurationStopsOrRevertsToItsGroup) {
  expectRecords({
      {kConfiguration, {}, {"     Configuration :  "}},
      {kConfiguration,
       {2, "p", 6, 2, "s", 2, 1, "s", 2},
       {"     Configuration :  2p  6   2s  2   1s  2"}},
      {kConfiguration,
       {4, "s", 2, 3, "d", 6, 3, "p", 6, 3, "s", 2, 2, "p", 6, 2, "s", 2, 1, "s", 2, 4, "p", 1,
        5, "s", 1},
       {"     Configuration :  4s  2   3d  6   3p  6   3s  2   2p  6   2s  2   1s  2   4p  1",
        "5s  1"}},
  });
}

// Blanks from X are held back until text or a value follows, so "('a',5X)" gives "a" while
// "(2X,3X,'a')" gives five blanks and "a". Once the items are used up, the walk still puts out
// text until it meets the next data descriptor: with one item, "('a',I2,'b',I2,'c')" writes 'b'
// but not 'c'.
TEST(FormatterTemplates, StopRuleAndPendingBlanks) {
  expectRecords({
      {"('a',I2,'b')", {}, {"a"}},         // text before the first empty descriptor
      {"('a',I2,'b',I2,'c')", {1}, {"a 1b"}},
      {"(I2)", {}, {""}},
      {"()", {}, {""}},
      {"('a',5X)", {}, {"a"}},             // blanks never end a record
      {"('a',5X,/,'b')", {}, {"a", "b"}},
      {"(3X,'a',2X,I2,4X)", {7}, {"   a   7"}},
      {"(2X,3X,'a')", {}, {"     a"}},     // pending blanks add up
      {"(/,'x')", {}, {"", "x"}},
      {"('a',/,/,'b')", {}, {"a", "", "b"}},
      {"('a',/)", {}, {"a", ""}},
      {"(3I2)", {1, 2, 3}, {" 1 2 3"}},
      {"(3I2,'x')", {1, 2}, {" 1 2"}},     // stops inside a repeat
      {"(2F5.1,2A2)", {1.0, -2.5, "a", "bc"}, {"  1.0 -2.5 abc"}},
  });
}

// Items left at the closing parenthesis start a new record at the last top-level group. In the row
// with five items, the first record takes 1 and 2 in 2(I1) and 3 in (I2,'x'); 4 and 5 then each
// get a record from (I2,'x'),'t', without 'h' or 'm'. The stop rule holds in the reverted part
// too: "(2(I1,1X),'|',3X)" ends its second record at "3", before the bar, since the second I1
// finds no item.
TEST(FormatterTemplates, NestedGroupsAndReversion) {
  expectRecords({
      {"('<',2('[',2(I1),']'),'>')", {1, 2, 3, 4}, {"<[12][34]>"}},
      {"('<',2('[',2(I1),']'),'>')", {1, 2, 3}, {"<[12][3"}},
      {"(2(I1,2(A1)),'.')", {1, "a", "b", 2, "c", "d"}, {"1ab2cd."}},
      // Reversion goes to the last top-level group and on through the end.
      {"('h',2(I1),'m',(I2,'x'),'t')", {1, 2, 3, 4, 5}, {"h12m 3xt", " 4xt", " 5xt"}},
      // Without a group, to the first element.
      {"('a',I2)", {1, 2, 3}, {"a 1", "a 2", "a 3"}},
      // The reverted group runs with its full count; blanks before the end vanish.
      {"(2(I1,1X),'|',3X)", {1, 2, 3}, {"1 2 |", "3"}},
      {"('a',2(I1),/,'b')", {1, 2, 3}, {"a12", "b", "3"}},
      // Reversion into a group that holds a nested group: the outer group
      // starts over with its full count, and so does the nested one.
      {"('h',2(I1,2(I2)),'t')", {1, 2, 3, 4, 5, 6, 7, 8}, {"h1 2 34 5 6t", "7 8"}},
      {"('h',2(I1,2(I2)),'t')", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {"h1 2 34 5 6t", "7 8 9*1112t"}},  // I1 of 10 overflows
      {"('h',2(I1,2(A1)),'t')", {1, "a", "b", 2, "c", "d", 3, "e", "f", 4, "g"},
       {"h1ab2cdt", "3ef4g"}},
  });
}

// Outside quotes, blanks and tabs drop out even within a number, so "I 1 2" is I12; inside quotes
// they are kept. Descriptors may be in lower case, and a doubled apostrophe stands for one.
TEST(FormatterTemplates, QuotesCaseAndBlanks) {
  expectRecords({
      {"('it''s',1X,'''')", {}, {"it's '"}},
      {"('''')", {}, {"'"}},
      {R"(('a(b),c"d / 2X'))", {}, {R"(a(b),c"d / 2X)"}},
      {"(2x,i2,f6.2,e10.3,a2,a)", {5, 1.5, 0.001, "ab", "c"}, {"   5  1.50  .100E-02abc"}},
      {" ( 2 X , I 1 2 , ' a b ' , F 6 . 2 ) ", {7, 1.0}, {"             7 a b   1.00"}},
      {"(\t1X,\tI2)", {3}, {"  3"}},
  });
}

// The outer parentheses of the template do not count as a level: this one has 17 pairs and is
// accepted. The second item checks that reversion works at full depth.
TEST(FormatterTemplates, SixteenNestedGroupsAreTheLimit) {
  std::string format = "(";
  for (int i = 0; i < 16; ++i) format += "(";
  format += "I1";
  for (int i = 0; i < 16; ++i) format += ")";
  format += ")";
  EXPECT_EQ(render(format, {7}), std::vector<std::string>{"7"});
  EXPECT_EQ(render(format, {7, 8}), (std::vector<std::string>{"7", "8"}));

  // Puts one more pair around the 16 groups, which makes 17 levels inside the outer parentheses.
  const std::string deeper = "((" + format.substr(1) + ")";
  RecordRecorder target;
  try {
    RecordFormatter::write(target, deeper, {7});
    FAIL() << "17 levels accepted";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.number(), errc::kBadTemplate);
    EXPECT_NE(e.cause().find("16 levels"), std::string::npos) << e.cause();
  }
}

// The recorder collects the records of all three writes, so a record left open by one write would
// show up joined to the next. The last write passes plain text instead of a parsed template, and
// its slash adds an empty record.
TEST(FormatterTemplates, EveryWriteStartsANewRecordOnItsTarget) {
  static const RecordTemplate kLine{"(2X,I2,A1,1X,F14.8,1X,F12.6)"};
  RecordRecorder target;
  RecordFormatter::write(target, kLine, {1, "s", 0.5, 10.25});
  RecordFormatter::write(target, kLine, {2, "p", -1.0, 3.0});
  RecordFormatter::write(target, std::string_view("('x',/)"));
  EXPECT_EQ(target.records,
            (std::vector<std::string>{"   1s      .50000000    10.250000",
                                      "   2p    -1.00000000     3.000000", "x", ""}));
}

// A row for a write that must fail. causeMentions has to occur somewhere in the cause; the rest of
// the wording is free.
struct FaultCase {
  const char* format;
  std::vector<Item> items;
  const char* causeMentions;
};

// Most rows are wrong in their form, whatever the items. The last three are well formed and fail
// because of the items: "(1X)" without items is a valid empty record, but with an item left over,
// reversion would go round forever without taking it. In "(I1,(1X,'a'))" the first item is taken
// and the second meets the group that has no data descriptor.
TEST(FormatterTemplates, MalformedTemplatesAreFatalWhenWritten) {
  const std::vector<FaultCase> cases = {
      {"I2", {1}, "begin"},
      {"(I2", {1}, "unbalanced"},
      {"(I2,(F6.1)", {1, 1.0}, "unbalanced"},
      {"(I2))", {1}, "after the closing"},
      {"(I2)x", {1}, "after the closing"},
      {"(Q2)", {}, "unknown descriptor \"Q\""},
      {"(1X,H)", {}, "unknown descriptor \"H\""},
      {"(I)", {1}, "missing width"},
      {"(I,I2)", {1}, "missing width"},
      {"(E.4)", {1.0}, "missing width"},
      {"(F6)", {1.0}, "missing \".d\""},
      {"(F6.)", {1.0}, "missing digit count"},
      {"('abc)", {}, "closing apostrophe"},
      {"('abc'')", {}, "closing apostrophe"},
      {"(I2 I3)", {1, 2}, "missing comma"},
      {"('a'I2)", {1}, "missing comma"},
      {"(I2,,I3)", {1, 2}, "empty element"},
      {"(I2,)", {1}, "empty element"},
      {"(X)", {}, "X without a count"},
      {"(0X)", {}, "zero"},
      {"(I0)", {1}, "zero"},
      {"(0(I2))", {1}, "zero"},
      {"(2'a')", {}, "count without a descriptor"},
      {"(2/)", {}, "count without a descriptor"},
      {"(I99999)", {1}, "larger than"},
      // Items left over with nothing in the reverted part to take them.
      {"(1X,'a')", {1}, "no data descriptor"},
      {"(1X)", {"x"}, "no data descriptor"},
      {"(I1,(1X,'a'))", {1, 2}, "no data descriptor"},
  };
  for (const auto& c : cases) {
    RecordRecorder target;
    try {
      RecordFormatter::write(target, c.format, c.items);
      ADD_FAILURE() << c.format << " was written";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.number(), errc::kBadTemplate) << c.format;
      EXPECT_EQ(e.operation(), "WRITE") << c.format;
      EXPECT_EQ(e.file(), "recorder.out") << c.format;
      EXPECT_NE(e.cause().find(c.causeMentions), std::string::npos) << c.format << ": " << e.cause();
    }
  }
}

// Building the template must not throw, as that happens outside EXPECT_THROW; the fault is
// reported by the write. Here 'head' and the slash come before the missing parenthesis, yet no
// record may reach the target.
TEST(FormatterTemplates, AParsedMalformedTemplateFailsOnEveryWriteBeforeAnyRecord) {
  static const RecordTemplate kBroken{"('head',/,I2"};
  for (int attempt = 0; attempt < 2; ++attempt) {
    RecordRecorder target;
    EXPECT_THROW(RecordFormatter::write(target, kBroken, {1}), FatalError);
    EXPECT_TRUE(target.records.empty());
  }
}

// Kinds are not converted: an integer does not fit F6.1, nor a real I2. Items are numbered from 1,
// and the cause quotes the descriptor with its repeat count, as in the last row, where item 3
// meets the second pass of 2F6.1.
TEST(FormatterTemplates, ItemsOfTheWrongKindAreFatal) {
  const std::vector<FaultCase> cases = {
      {"(F6.1)", {1}, "item 1 is an integer, which does not fit F6.1"},
      {"(E12.4)", {"x"}, "item 1 is a text, which does not fit E12.4"},
      {"(I2)", {1.0}, "item 1 is a real, which does not fit I2"},
      {"(I2)", {"7"}, "item 1 is a text"},
      {"(A1)", {1}, "item 1 is an integer"},
      {"(A)", {1.0}, "item 1 is a real"},
      {"('ok',I2,2F6.1)", {1, 2.0, 3}, "item 3 is an integer, which does not fit 2F6.1"},
  };
  for (const auto& c : cases) {
    RecordRecorder target;
    try {
      RecordFormatter::write(target, c.format, c.items);
      ADD_FAILURE() << c.format << " was written";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.number(), errc::kItemMismatch) << c.format;
      EXPECT_EQ(e.operation(), "WRITE") << c.format;
      EXPECT_EQ(e.file(), "recorder.out") << c.format;
      EXPECT_NE(e.cause().find(c.causeMentions), std::string::npos) << c.format << ": " << e.cause();
    }
  }
}

}  // namespace
}  // namespace stotab
