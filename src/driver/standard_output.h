#pragma once
// The last check of every invocation: did standard output take what was
// written to it (the closing line, the help text)?

namespace stotab {

// Flushes and closes standard output. When a write to it failed, writes
// "stotab: write error on standard output: <reason>" to standard error and
// returns 1; otherwise returns `status`.
int finishStandardOutput(int status);

}  // namespace stotab
