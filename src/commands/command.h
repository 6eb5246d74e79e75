#pragma once
// What the commands share: how a command, once its arguments are parsed, is
// handed to the command line to run, and the exit statuses they have in common.
//
// A command registers itself on the CLI11 app with a function of its own,
//
//   void addListCommand(CLI::App& app, ChosenCommand& chosen);
//
// that adds the subcommand with its options and, in the subcommand's callback,
// sets `chosen.run` to the work to do. The command line runs it after the whole
// command line has been parsed, so a usage error never starts any work.

#include <functional>
#include <string>

namespace stotab {

struct ChosenCommand {
  // Runs the chosen command and returns its exit status; empty when the
  // command line names no command.
  std::function<int()> run;
};

// Exit statuses every command uses alike. A command fails by throwing a
// CommandError (commands/command_error.h) with one of them.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitEntryFault = 1;  // an entry cannot be read, loaded or evaluated
inline constexpr int kExitUsage = 2;       // the command line cannot be parsed
inline constexpr int kExitFiles = 3;       // the library cannot be read, or an output written

}  // namespace stotab
