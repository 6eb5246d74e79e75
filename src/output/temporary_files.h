#pragma once
// The temporary files of the output layer: their names, the table the signal
// handler removes them from, and the sweep of files left by ended processes.

#include <filesystem>

namespace stotab::output_detail {

// Creates a temporary file for `target` in its folder (exclusive creation, no
// links followed, a random name part) and locks it for as long as it is open,
// which tells later sweeps it is alive. Returns the descriptor, or -1 with
// errno set. `temporary` receives the name, `slot` its place in the table.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                    int& slot);

// Removes the name from the signal handler's table (the file is gone or renamed).
void releaseSlot(int slot) noexcept;

// Whether `name` (a file name without folder) is one this layer makes.
bool isTemporaryName(std::string_view name);

}  // namespace stotab::output_detail
