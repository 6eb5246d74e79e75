#pragma once
// A library with entries that load and entries that cannot be loaded or
// evaluated, for the commands that report and skip them.

namespace stotab::test {

// line  4  He key 1
// line  8  He key 2, an unreadable coefficient on line 10 (column 5)
// line 12  Li key 1, a term of n = -1 and alpha 0: zero raised to the power -1
// line 17  He key 1 again: its files are He-k1-2 whether or not others fail
// line 21  Li key 2 with two electrons loaded: the report starts with the
//          occupation message
inline constexpr const char* kBrokenLibrary =
    "broken test library\n"
    "c entries that load, and entries that cannot be loaded or evaluated\n"
    "\n"
    "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.6\n\n"
    "2 1 0 2.0 2\n# 2 10 -0.9\n 10 1.2.3 1.6\n\n"
    "3 2 0 3.0 1\n# 2 10 -2.4\n 10 1.0 1.5\n -11 0.5 0.0\n\n"
    "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.8\n\n"
    "3 2 0 3.0 2\n# 2 10 -2.4\n 10 1 2.7\n\n";

inline constexpr const char* kUnreadableFault =
    "broken.src:10: column 5: value is not a real number: 1.2.3\n";
inline constexpr const char* kZeroPowerFault = "broken.src:12: zero raised to the negative power -1\n";

}  // namespace stotab::test
