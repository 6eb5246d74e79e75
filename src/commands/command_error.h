#pragma once
// The one way a command fails. Whatever stops a command (a usage error found
// after parsing, an entry that cannot be read, a file that cannot be read or
// written) throws a CommandError with the exit status it ends with. The command
// line catches it in one place, writes its message to standard error and
// returns the status: no command prints its own failure and returns.

#include <stdexcept>
#include <string>

namespace stotab {

class CommandError : public std::runtime_error {
 public:
  // How the message is written: after "stotab COMMAND: ", or as it is (a
  // "LIBRARY:LINE: message" line that names its own place).
  enum class Form { kCommand, kBare };

  CommandError(int status, std::string message, Form form = Form::kCommand)
      : std::runtime_error(std::move(message)), status_(status), form_(form) {}

  int status() const { return status_; }
  Form form() const { return form_; }

 private:
  int status_;
  Form form_;
};

}  // namespace stotab
