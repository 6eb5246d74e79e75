#pragma once
// What a run checks before it writes anything: that no output names the same
// file as an input or another output, and that no other run works in the
// directory at the same time.

#include <initializer_list>

#include "records/text_file.h"

namespace stotab {

// Throws FatalError (OPEN, the output's name) when an output is the same file
// (device and inode, links followed, dangling ones too) as an input or an
// earlier output; the cause names both. Character devices (/dev/null, a terminal) hold
// nothing that could be destroyed and may stand for several names.
void checkDistinctFiles(std::initializer_list<const char*> inputs,
                        std::initializer_list<const char*> outputs);

// Locks the opened report for this run until it is closed; throws FatalError
// (OPEN) when another run holds it. The kernel drops the lock when a process
// ends, however it ends, so no lock outlives its run.
void holdRunFiles(TextFile& report);

}  // namespace stotab
