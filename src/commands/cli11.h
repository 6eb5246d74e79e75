#pragma once
// CLI11, for the commands' files, without the start-up of the standard streams.
//
// CLI11's headers include <iostream>, and with g++'s C++ runtime every file that
// includes it constructs a std::ios_base::Init before main: the eight standard
// streams and the locale, about a fifth of a millisecond at every start of the
// tool, also for the run without arguments, which uses none of them. The tool
// never writes through std::cout or std::cerr (messages go through stdio), so
// here CLI11 sees only the streams' declarations, and runCommandLine makes the
// streams (std::ios_base::Init) before CLI11 runs, for any path of CLI11 that
// would use them.

#include <ios>
#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
namespace std {
// As <iostream> declares them; defined by the C++ runtime.
extern istream cin;
extern ostream cout;
extern ostream cerr;
extern ostream clog;
extern wistream wcin;
extern wostream wcout;
extern wostream wcerr;
extern wostream wclog;
}  // namespace std
#endif

#include <CLI/CLI.hpp>
