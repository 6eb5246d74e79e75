#include "commands/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "commands/check_command.h"
#include "commands/command.h"
#include "commands/import_command.h"
#include "commands/list_command.h"
#include "commands/props_command.h"
#include "commands/report_command.h"
#include "commands/site_command.h"
#include "driver/run.h"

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
  std::string text =
      "usage: stotab [--help | --version]\n"
      "       stotab COMMAND ARGUMENTS...\n\n";
  text += kRunDescription;
  text += "\nCommands (stotab COMMAND --help shows the arguments and an example):\n";
  for (const CLI::App* command : app.get_subcommands({})) {
    std::string name = command->get_name();
    name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
    text += "  " + name + command->get_description() + "\n";
  }
  text += "\n";
  text += kExitStatus;
  return text;
}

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

int usageError(const CLI::App& app, std::string_view message) {
  const CLI::App* command = parsedCommand(app);
  std::string text = "stotab";
  if (command != nullptr) text += " " + command->get_name();
  text += ": ";
  text += message;
  text += "\n";
  text += command != nullptr ? command->help("stotab") : usageText(app);
  writeTo(stderr, text);
  return kExitUsage;
}

}  // namespace

CLI::Validator positiveNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::size_t digits = text.find_first_not_of("0123456789");
        if (text.empty() || digits != std::string::npos ||
            text.find_first_not_of('0') == std::string::npos) {
          return "must be a whole number of 1 or more, not " + text;
        }
        return {};
      },
      "");
}

int runCommandLine(int argc, char** argv) {
  if (argc <= 1) return runStotab();

  CLI::App app{"Analytic Hartree-Fock wave functions: reports and pages", "stotab"};
  app.get_formatter()->label("Usage", "usage");
  app.set_help_flag();  // --help is answered below, with the run's own text
  bool help = false;
  bool version = false;
  app.add_flag("--help", help);
  app.add_flag("--version", version);
  app.require_subcommand(0, 1);

  ChosenCommand chosen;
  addListCommand(app, chosen);
  addReportCommand(app, chosen);
  addSiteCommand(app, chosen);
  addPropsCommand(app, chosen);
  addCheckCommand(app, chosen);
  addImportCommand(app, chosen);
  for (CLI::App* command : app.get_subcommands({})) {
    command->set_help_flag("-h,--help", "show this help and an example");
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    writeTo(stdout, app.help());  // a command's --help
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    return usageError(app, error.what());
  }

  if (help || version) {
    if ((help && version) || chosen.run) {
      return usageError(app, "--help and --version stand alone");
    }
    writeTo(stdout, help ? usageText(app) : "stotab " STOTAB_VERSION "\n");
    return kExitSuccess;
  }
  if (!chosen.run) return usageError(app, "arguments without a command");
  return chosen.run();
}

}  // namespace stotab
