#pragma once
// A fixed set of threads that runs numbered tasks.
//
//   WorkPool pool(defaultJobCount());
//   pool.forEach(entries.size(), [&](std::size_t i) { pages[i] = render(entries[i]); });
//
// The thread that calls forEach takes part in the work, so a pool of n threads
// starts n - 1 workers (with the first forEach that has two tasks or more). A
// task may call forEach on the same pool again: the nested tasks are shared out
// among the same threads, so work nested at any depth never runs on more than
// threads() threads at once. A caller whose own tasks have all started helps
// with the work nested inside them until they end. Each task writes
// its own results; the pool adds nothing up, so no result depends on how many
// threads there are or on which one ran a task.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace stotab {

// The system refuses one of the pool's threads: "cannot start thread 5 of 16:
// Resource temporarily unavailable; ...".
class ThreadStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WorkPool {
 public:
  // `threads` is clamped to at least 1; a pool of 1 runs every task on the caller.
  explicit WorkPool(int threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  int threads() const { return threads_; }

  // Runs task(0) .. task(count - 1), each once, and returns when all are done.
  // The first call with two tasks or more starts the workers; when the system
  // cannot start one of them, none is left running, no task has run, and a
  // ThreadStartError is thrown (std::bad_alloc when memory is short).
  // Tasks are started in increasing order. When tasks throw, the tasks not yet
  // started are skipped and the exception of the lowest-numbered task that threw
  // is rethrown: every lower-numbered task has then run to its end, so which
  // exception comes out does not depend on the thread count.
  void forEach(std::size_t count, const std::function<void(std::size_t)>& task);

 private:
  struct State;
  int threads_;
  std::unique_ptr<State> state_;
};

// The processors this process may run on (at least 1).
int processorCount();

// `requested` threads, at least 1 and at most processorCount(): threads beyond
// the processors only add their stacks and their switching.
int limitedJobCount(int requested);

// The thread count of a run: the STOTAB_JOBS environment variable when it holds
// a whole number of 1 or more, at most processorCount(); otherwise the
// processor count. `warning` says why a set STOTAB_JOBS was not taken; empty
// when it was, or when it is not set. A number too large for an int counts as
// large, not as wrong.
struct JobSetting {
  int jobs = 1;
  std::string warning;
};
JobSetting jobSetting();

// jobSetting().jobs, for callers that give no warning.
int defaultJobCount();

}  // namespace stotab
