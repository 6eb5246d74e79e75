/*
 * Declares options that several commands have in common and checks or reads their values. The
 * validators run during parsing and hand back error text, while jobsOrDefault and readConfigOption
 * are called later, when a command does its work. Decimal numbers are read in two stages:
 * isDecimal fixes the accepted spelling, then from_chars computes the value. parseDecimal serves
 * both the validator here and code that reads numbers inside longer texts.
 */
#include "commands/shared_options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/printable_name.h"
#include "parallel/work_pool.h"
#include "settings/citation_settings.h"

namespace stotab {

namespace {

// The largest count an option takes: what an int holds.
constexpr std::int64_t kLargestCount = 2147483647;

// A plain comparison is independent of the locale and also holds for negative char values, which
// std::isdigit must not be given.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is [+-] digits [. digits] [e [+-] digits], with a digit
// before or after the point.
bool isDecimal(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at - start;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  // Counts digits on both sides of the point together: ".5" and "5." each have one and pass, while
  // "." has none and is refused.
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
    if (digits() == 0) return false;
  }
  // Whatever is left unread makes the text invalid: "0x10" stops at the x with one of four
  // characters read.
  return at == text.size();
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text, std::string& problem) {
  // Needed before from_chars, which would also accept "inf" and "nan" and would stop silently at
  // trailing characters. Since the whole text is known to fit the pattern, the end pointer is not
  // checked below.
  if (!isDecimal(text)) {
    problem = "not a decimal number: \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  // from_chars takes no leading '+'.
  const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  double value = 0.0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Either too large for a double, or so small it is 0 or subnormal: only the
    // first is refused.
    std::size_t exponent = digits.find_first_of("eE");
    // The sign of the exponent tells the two cases apart: "1e999" has no minus after the e and is
    // refused, "1e-999" has one and becomes 0. The search starts at the exponent, so the minus of
    // "-1e999" does not count.
    if (exponent != std::string_view::npos &&
        digits.find('-', exponent) == std::string_view::npos) {
      problem = "too large: " + std::string(text);
      return std::nullopt;
    }
    return 0.0;
  }
  if (result.ec != std::errc() || !std::isfinite(value)) {
    problem = "too large: " + std::string(text);
    return std::nullopt;
  }
  return value;
}

CLI::Validator positiveNumber() {
  // CLI11 takes the returned string as the error message, and an empty one as acceptance. The
  // empty second argument is the validator's description in the help.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The last test catches "0" and "000", which hold digits only. Leading zeros before
        // another digit pass, so "007" is accepted.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
            text.find_first_not_of('0') == std::string::npos) {
          return "must be a whole number of 1 or more, not \"" + text + "\"";
        }
        std::int64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // Reading into 64 bits lets 2147483648 be read and then refused by comparison; a number
        // too long even for that fails in from_chars and gets the same message.
        if (result.ec != std::errc() || value > kLargestCount) {
          return "must be at most " + std::to_string(kLargestCount) + ", not " + text;
        }
        return {};
      },
      "");
}

CLI::Validator nonNegativeDecimal() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::string problem;
        const std::optional<double> value = parseDecimal(text, problem);
        if (!value) return problem;
        // "-0" passes, because negative zero does not compare as less than zero.
        if (*value < 0.0) return "must be 0 or more, not " + text;
        return {};
      },
      "");
}

CLI::Validator nonEmpty() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text.empty() ? "an empty value (\"\") is not a value" : std::string();
      },
      "");
}

void addLibraryArgument(CLI::App& command, std::string& library) {
  command.add_option("LIBRARY", library, "the library file (\"-\": standard input)")
      ->required()
      ->type_name("FILE");
}

void addLibraryArgument(CLI::App& command, std::vector<std::string>& libraries) {
  command.add_option("LIBRARY", libraries, "the library files (\"-\": standard input)")
      ->required()
      ->type_name("FILE");
}

// The check refuses 0 on the command line, so a `jobs` that starts at 0 and is still 0 after
// parsing means the option was not given.
void addJobsOption(CLI::App& command, int& jobs) {
  command
      .add_option("--jobs", jobs,
                  "threads at work, at most the processors (default: STOTAB_JOBS or the "
                  "processor count)")
      ->type_name("N")
      ->check(positiveNumber());
}

int jobsOrDefault(int jobs) {
  // A count given on the command line is only limited; the default setting is not consulted, so
  // its warning cannot appear.
  if (jobs > 0) return limitedJobCount(jobs);
  const JobSetting setting = jobSetting();
  if (!setting.warning.empty()) {
    std::fprintf(stderr, "stotab: warning: %s\n", printableName(setting.warning).c_str());
  }
  return setting.jobs;
}

void addConfigOption(CLI::App& command, std::string& file) {
  command.add_option("--config", file, "citation settings in TOML (see the README)")
      ->type_name("FILE");
}

CitationSettings readConfigOption(const std::string& file) {
  if (file.empty()) return CitationSettings{};
  try {
    return readCitationSettings(file);
  } catch (const SettingsError& error) {
    // Rethrown as a CommandError with the usage status, so callers need no handler for
    // SettingsError.
    throw CommandError(kExitUsage, error.what());
  }
}

// Both kinds share the option names and differ only in help text and value type. What "-" or an
// empty target means is left to the command.
CLI::Option* addOutputOption(CLI::App& command, std::string& target, OutputKind kind) {
  if (kind == OutputKind::kFile) {
    return command
        .add_option("-o,--output", target, "the file to write (\"-\" or none: standard output)")
        ->type_name("FILE");
  }
  return command
      .add_option("-o,--output", target, "the folder to write into (made if missing; default .)")
      ->type_name("DIR");
}

}  // namespace stotab
