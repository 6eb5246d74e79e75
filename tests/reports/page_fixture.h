#pragma once
// Writing a page in memory and reading its records back.

#include <string>
#include <vector>

#include "records/memory_target.h"
#include "report_fixture.h"
#include "reports/reports.h"

namespace stotab::test {

using Records = std::vector<std::string>;

// The document head that both layouts open with.
inline const Records kPageHead = {
    R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Transitional//EN">)",
    R"(<HTML><HEAD><TITLE> Wave function  </TITLE>)",
    R"(<META http-equiv=Content-Type content="text/html; charset=windows-1251">)",
    R"(<META content="MSHTML 6.00.2800.1170" name=GENERATOR></HEAD>)",
    R"( <BODY bgColor=#fff8dc>)",
};

// The page of `wf`, whose key chooses the layout; tabulated() and database()
// name the layout a test expects.
inline Records page(const WaveFunction& wf, const Evaluation& results) {
  MemoryTarget target("stotab.htm");
  writePage(wf, results, CitationSettings{}, target);
  return records(target.bytes());
}

class PageTest : public ::testing::Test {
 protected:
  Records tabulated(const WaveFunction& wf, const Evaluation& results) {
    EXPECT_LT(wf.key, 100) << "a key of the database layout";
    return page(wf, results);
  }
  Records database(const WaveFunction& wf, const Evaluation& results) {
    EXPECT_GE(wf.key, 100) << "a key of the tabulated layout";
    return page(wf, results);
  }
};

// The records from the first one equal to `first` up to the first one equal
// to `last` after it, both included; empty when either is missing.
inline Records between(const Records& all, const std::string& first, const std::string& last) {
  for (auto start = all.begin(); start != all.end(); ++start) {
    if (*start != first) continue;
    for (auto end = start; end != all.end(); ++end) {
      if (*end == last) return Records(start, end + 1);
    }
  }
  return {};
}

// The records after the first one that begins with `from`, up to the first
// later one that begins with `until` (not included; to the end without one).
inline Records after(const Records& all, const std::string& from, const std::string& until) {
  auto startsWith = [](const std::string& record, const std::string& prefix) {
    return record.compare(0, prefix.size(), prefix) == 0;
  };
  auto start = all.begin();
  while (start != all.end() && !startsWith(*start, from)) ++start;
  if (start == all.end()) return {"<missing " + from + ">"};
  auto end = ++start;
  while (end != all.end() && !startsWith(*end, until)) ++end;
  return Records(start, end);
}

// The first record that begins with `prefix`, or "<missing>".
inline std::string recordStartingWith(const Records& all, const std::string& prefix) {
  for (const std::string& record : all) {
    if (record.compare(0, prefix.size(), prefix) == 0) return record;
  }
  return "<missing>";
}

}  // namespace stotab::test
