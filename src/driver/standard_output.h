#pragma once
// The last check of every invocation: did standard output take what was
// written to it (the closing line, the help text, a command's output)?

namespace stotab {

// Flushes and closes standard output. When a write to it failed and `status`
// says success, writes "stotab: write error on standard output: <reason>" to
// standard error and returns 1. A status that already says failure stands as
// it is: the invocation has reported its own fault.
int finishStandardOutput(int status);

}  // namespace stotab
