#pragma once
// The command line of the tool: no arguments for the run in the working
// directory, --help, --version, or a command with its own arguments.

namespace stotab {

// Parses the arguments, runs what they name and returns the exit status.
int runCommandLine(int argc, char** argv);

}  // namespace stotab
