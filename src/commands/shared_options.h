#pragma once
// The options several commands share, each declared here once with one help
// text, and the checks every value of the command line passes: whole numbers
// and decimal numbers read strictly, no empty value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/citations.h"

namespace CLI {
class App;
class Option;
class Validator;
}  // namespace CLI

namespace stotab {

// A whole number from 1 to 2147483647, digits only ("must be a whole number of
// 1 or more, not "0x10"" otherwise).
CLI::Validator positiveNumber();

// A finite decimal number of 0 or more: digits with an optional point and
// exponent ("1e-6", "0.5", ".5"). "nan", "inf", "0x10", "1e999" are refused.
CLI::Validator nonNegativeDecimal();

// The value of a decimal number as nonNegativeDecimal reads it, of any sign;
// none, with `problem` saying why, when the text is not one.
std::optional<double> parseDecimal(std::string_view text, std::string& problem);

// Refuses an empty value ("" is never taken as "not given"). The command line
// puts it on every option that takes a value.
CLI::Validator nonEmpty();

// LIBRARY: the library file a command reads ("-" for standard input), or the
// files of a command that reads several.
void addLibraryArgument(CLI::App& command, std::string& library);
void addLibraryArgument(CLI::App& command, std::vector<std::string>& libraries);

// --jobs N: the threads a command uses; 0 (not given) stands for the default,
// STOTAB_JOBS or the processor count. jobsOrDefault gives the count to use, at
// most the processors, with a warning on standard error for a STOTAB_JOBS
// that is not a whole number of 1 or more.
void addJobsOption(CLI::App& command, int& jobs);
int jobsOrDefault(int jobs);

// --config FILE: the citation settings in TOML of the commands that write pages.
void addConfigOption(CLI::App& command, std::string& file);

// The settings of `file`, or the shipped ones when it is empty. Throws a
// CommandError with the usage status when the file is refused.
CitationSettings readConfigOption(const std::string& file);

// -o/--output: the file a command writes ("-" or none for standard output), or
// the folder it writes into.
enum class OutputKind { kFile, kFolder };
CLI::Option* addOutputOption(CLI::App& command, std::string& target, OutputKind kind);

}  // namespace stotab
