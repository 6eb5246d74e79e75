// stotab: documents an atom's analytic Hartree-Fock wave function. Without
// arguments it works on the files of the working directory ("stotab.inp",
// "stotab.src" -> "stotab.out", "stotab.htm"); commands work on whole libraries.

#include "commands/command_line.h"
#include "driver/standard_output.h"

int main(int argc, char** argv) {
  return stotab::finishStandardOutput(stotab::runCommandLine(argc, argv));
}
