/*
 * Decides what the program does from its arguments: with none it goes straight to runStotab,
 * otherwise it sets up the commands, parses and runs at most one. Parsing starts no work, since a
 * command's callback just fills `chosen.run`; help, version and usage errors are dealt with before
 * runChosen calls it. Mistyped commands and options go through nearest(), which offers a known
 * name by edit distance. Messages for failures pass through printableName and go to standard
 * error, and the exit status is returned, not passed to exit().
 */
#include "commands/command_line.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "commands/check_command.h"
#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/import_command.h"
#include "commands/list_command.h"
#include "commands/open_library.h"
#include "commands/printable_name.h"
#include "commands/props_command.h"
#include "commands/report_command.h"
#include "commands/shared_options.h"
#include "commands/site_command.h"
#include "core/fatal.h"
#include "driver/run.h"
#include "output/output_files.h"
#include "parallel/work_pool.h"

namespace stotab {

namespace {

constexpr std::string_view kRunDescription =
    "Run in a working directory without arguments. stotab reads the selection\n"
    "\"stotab.inp\" (electron count nei, nuclear charge zz, data-set key) and the\n"
    "wave-function library \"stotab.src\", and writes the text report \"stotab.out\",\n"
    "the HTML page \"stotab.htm\" and the scratch file \"stotab.tmp\". Messages and\n"
    "the closing line go to standard output, error reports to standard error.\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 after a complete run, 1 after a fatal error report,\n"
    "2 for a usage error. Each command gives its own in its --help.\n";

// The help of the tool itself, with one line per registered command.
std::string usageText(const CLI::App& app) {
  // The list is made from the registered commands, so a new command appears here without a change
  // to this text.
  std::string text =
      "usage: stotab [-h | --help | -V | --version]\n"
      "       stotab COMMAND ARGUMENTS...\n"
      "       stotab help COMMAND\n\n";
  text += kRunDescription;
  text += "\nCommands (stotab help COMMAND shows the arguments and an example):\n";
  // The empty filter asks for all registered subcommands; called without an argument,
  // get_subcommands would give the parsed ones.
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_group().empty()) continue;  // help itself
    std::string name = command->get_name();
    // Pads to a column of 10 but keeps at least two spaces: "list" is filled up to 10 characters,
    // and a name of 9 letters would take 11.
    name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
    text += "  " + name + command->get_description() + "\n";
  }
  text += "\n";
  text += kExitStatus;
  return text;
}

// Errors of the write are not reported: these are help texts and messages, and the exit status is
// settled elsewhere.
void writeTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The command whose arguments were being parsed, if any.
const CLI::App* parsedCommand(const CLI::App& app) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->parsed()) return command;
  }
  return nullptr;
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) from a to b.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits between the first i characters of `a` and the first j of `b`.
  // The extra row and column stand for the empty beginning, reached by deleting or inserting every
  // character.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // In order: delete from `a`, insert from `b`, or go on from both, at no cost when the
      // characters agree.
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours in exchanged order cost one edit instead of two substitutions: "lsit" is 1
      // away from "list", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The known name nearest to `word`, if it is near enough to be a slip of the
// keyboard (at most two edits, and fewer than half of its letters).
std::string nearest(std::string_view word, const std::vector<std::string>& known) {
  std::string best;
  // One more than the largest distance accepted, as the comparison below is strict. On a tie the
  // name listed first stays.
  std::size_t bestDistance = 3;
  for (const std::string& name : known) {
    const std::size_t distance = editDistance(word, name);
    // The second condition keeps short words from matching almost anything. "lst" and "list"
    // differ by 1, and 2 < 4 holds; "-x" and "-o" also differ by 1, but 2 < 2 does not, so nothing
    // is suggested. An empty result means no name was near enough.
    if (distance < bestDistance && 2 * distance < std::max(word.size(), name.size())) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

// Takes exact names only and gives null for the rest; the callers turn that into the
// unknown-command message.
const CLI::App* commandNamed(const CLI::App& app, std::string_view name) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == name) return command;
  }
  return nullptr;
}

// Includes "help", which is registered by the time a command is looked up.
std::vector<std::string> commandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return names;
}

// "--jobs", "-o", ... of a command, and whether `word` is one of them.
std::vector<std::string> optionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    // CLI11 gives the names without their dashes; they are put back so that the names compare
    // directly with the words typed.
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// "; did you mean --jobs?" for the first word of the command line that names
// no option of the command but is near one.
std::string optionSuggestion(const CLI::App& command, int argc, char** argv) {
  // The parser's error is not consulted: the words are gone through again, and the first unknown
  // one with a near name decides.
  const std::vector<std::string> known = optionNames(command);
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // What follows "--" is positional, even if it starts with a dash.
    if (word == "--") break;
    if (word.size() < 2 || word.front() != '-') continue;
    // Cuts off a value joined by '=': "--job=4" is compared as "--job", one edit from "--jobs".
    // Without the cut, the value would add to the distance.
    word = word.substr(0, word.find('='));
    if (std::find(known.begin(), known.end(), word) != known.end()) continue;
    const std::string guess = nearest(word, known);
    if (!guess.empty()) return "; did you mean " + guess + "?";
  }
  return {};
}

// `command` may be null when the mistake belongs to no command; the general usage then takes the
// place of the command's own help. Everything goes to standard error, leaving standard output
// empty for a program that reads it.
int usageError(const CLI::App& app, const CLI::App* command, std::string_view message) {
  std::string text = "stotab";
  if (command != nullptr) text += " " + command->get_name();
  text += ": ";
  text += printableName(message);
  text += "\n";
  // The name passed in stands before the command's own in the usage line.
  text += command != nullptr ? command->help("stotab") : usageText(app);
  writeTo(stderr, text);
  return kExitUsage;
}

// "unknown command "lst"; did you mean list?"
int unknownCommand(const CLI::App& app, std::string_view word) {
  std::string message = "unknown command \"" + std::string(word) + "\"";
  const std::string guess = nearest(word, commandNames(app));
  if (!guess.empty()) message += "; did you mean " + guess + "?";
  return usageError(app, nullptr, message);
}

// Runs the chosen command; every way it fails ends here, with its message on
// standard error and its exit status.
int runChosen(const CLI::App& app, const ChosenCommand& chosen) {
  const CLI::App* command = parsedCommand(app);
  const std::string prefix = "stotab " + (command ? command->get_name() : std::string()) + ": ";
  std::string message;
  // Holds for every failure caught below except a CommandError, which brings its own status.
  int status = kExitFiles;
  try {
    return chosen.run();
  } catch (const CommandError& error) {
    status = error.status();
    // A bare message already begins with its library and line, so the command's prefix is left
    // off.
    message = error.form() == CommandError::Form::kBare ? error.what() : prefix + error.what();
  } catch (const OutputError& error) {
    message = prefix + error.what();
  } catch (const FatalError& error) {
    // A library that fails while it is read: a refused read, a line without end.
    const std::string& file = error.file() == kStandardInputPath ? "-" : error.file();
    // A library read from standard input is named "-", the way the user gave it, instead of by its
    // internal path.
    message = prefix + file + ": " + error.cause();
  } catch (const std::bad_alloc&) {
    message = prefix + "not enough memory";
  } catch (const ThreadStartError& error) {
    message = prefix + error.what();
  }
  // The line break is added after the conversion, which would otherwise be applied to it as well.
  writeTo(stderr, printableName(message) + "\n");
  return status;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  // Leaves before any parser or stream is set up, so the plain run does not pay for them.
  if (argc <= 1) return runStotab();
  // The standard streams, made here rather than before main (commands/cli11.h).
  static const std::ios_base::Init streams;

  CLI::App app{"Analytic Hartree-Fock wave functions: reports and pages", "stotab"};
  app.get_formatter()->label("Usage", "usage");
  // Removing the built-in help flag also frees its names; CLI11 refuses a second option called -h
  // or --help.
  app.set_help_flag();  // -h and --help are answered below, with the run's own text
  bool help = false;
  bool version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("-V,--version", version);
  // None is allowed so that --help or --version can stand alone; more than one is not, because
  // there is a single `chosen.run` to fill.
  app.require_subcommand(0, 1);

  // The callbacks registered below keep a reference to this object and write to it during
  // app.parse.
  ChosenCommand chosen;
  addListCommand(app, chosen);
  addReportCommand(app, chosen);
  addSiteCommand(app, chosen);
  addPropsCommand(app, chosen);
  addCheckCommand(app, chosen);
  addImportCommand(app, chosen);
  // Has to run after the commands are added and before "help" is, which thereby gets neither the
  // group nor a help flag of its own.
  for (CLI::App* command : app.get_subcommands({})) {
    command->group("Commands");
    command->set_help_flag("-h,--help", "show this help and an example");
    for (CLI::Option* option : command->get_options()) {
      // Flags expect no value and are passed over; the check goes to options and arguments that
      // need at least one.
      if (option->get_expected_min() > 0) option->check(nonEmpty());
    }
  }
  std::string helpTopic;
  CLI::App* helpCommand = app.add_subcommand("help", "the help of a command");
  // An empty group hides the command from CLI11's lists, and usageText skips it by the same mark.
  helpCommand->group("");
  helpCommand->add_option("COMMAND", helpTopic, "the command");
  helpCommand->callback([] {});

  const std::string_view first = argv[1];
  // Looked at before parsing, so that a mistyped command gets a suggestion: "lst" ends here with
  // "did you mean list?" and status 2. Words starting with a dash, and an empty word, are left to
  // the parser.
  if (!first.empty() && first.front() != '-' && commandNamed(app, first) == nullptr) {
    return unknownCommand(app, first);
  }

  try {
    // Also runs the callback of the command named, which sets `chosen.run` without starting the
    // work.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a kind of ParseError, so its handler must stand before the general
    // one, or asking for help would end as a usage error.
    writeTo(stdout, app.help());  // a command's --help
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    // Null if the error came before any command was entered; the tool's own options are then
    // searched for a near name.
    const CLI::App* command = parsedCommand(app);
    return usageError(app, command,
                      error.what() + optionSuggestion(command ? *command : app, argc, argv));
  }

  if (helpCommand->parsed()) {
    // "stotab help" and "stotab help help" both show the tool's text.
    if (helpTopic.empty() || helpTopic == "help") {
      writeTo(stdout, usageText(app));
      return kExitSuccess;
    }
    const CLI::App* topic = commandNamed(app, helpTopic);
    if (topic == nullptr) return unknownCommand(app, helpTopic);
    writeTo(stdout, topic->help("stotab"));
    return kExitSuccess;
  }
  if (help || version) {
    // A filled `chosen.run` means a command was given next to the flag. Refusing at this point is
    // still in time, as the command has not begun.
    if ((help && version) || chosen.run) {
      return usageError(app, parsedCommand(app), "--help and --version stand alone");
    }
    writeTo(stdout, help ? usageText(app) : "stotab " STOTAB_VERSION "\n");
    return kExitSuccess;
  }
  // Calling an empty std::function would throw, so runChosen must not be reached without a
  // command.
  if (!chosen.run) return usageError(app, nullptr, "arguments without a command");
  return runChosen(app, chosen);
}

}  // namespace stotab
