#include "parallel/work_pool.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace stotab {

namespace {

// One call of forEach: its tasks, the next one to start and those still running.
struct Batch {
  const std::function<void(std::size_t)>* task = nullptr;
  std::size_t count = 0;
  std::size_t next = 0;     // the next task to start; count once none is left
  std::size_t running = 0;  // started and not yet ended
  std::size_t failedAt = 0;
  std::exception_ptr failure;  // of the lowest-numbered task that threw
  // The batch whose task called the forEach of this one (null at the top):
  // it cannot finish before this one has.
  const Batch* parent = nullptr;

  bool hasWork() const { return next < count; }
  bool finished() const { return !hasWork() && running == 0; }

  bool descendsFrom(const Batch* ancestor) const {
    for (const Batch* b = parent; b != nullptr; b = b->parent) {
      if (b == ancestor) return true;
    }
    return false;
  }
};

// The batch whose task this thread is running, if any: the parent of the
// batches its forEach calls make.
thread_local const Batch* runningBatch = nullptr;

}  // namespace

struct WorkPool::State {
  std::mutex mutex;
  std::condition_variable workReady;  // a batch was added, or the pool stops
  std::condition_variable progress;   // a batch was added or finished
  std::vector<Batch*> batches;        // oldest first
  bool stopping = false;
  std::vector<std::thread> workers;

  // The newest batch with a task to start, among those that descend from
  // `ancestor` when one is given: nested work is finished first.
  Batch* batchWithWork(const Batch* ancestor = nullptr) {
    for (auto it = batches.rbegin(); it != batches.rend(); ++it) {
      if ((*it)->hasWork() && (ancestor == nullptr || (*it)->descendsFrom(ancestor))) return *it;
    }
    return nullptr;
  }

  // Starts the next task of `batch` with the lock held; runs it unlocked.
  void runOne(Batch& batch, std::unique_lock<std::mutex>& lock) {
    const std::size_t index = batch.next++;
    ++batch.running;
    lock.unlock();
    const Batch* outer = runningBatch;
    runningBatch = &batch;
    std::exception_ptr failure;
    try {
      (*batch.task)(index);
    } catch (...) {
      failure = std::current_exception();
    }
    runningBatch = outer;
    lock.lock();
    --batch.running;
    if (failure && (!batch.failure || index < batch.failedAt)) {
      batch.failure = failure;
      batch.failedAt = index;
    }
    // Tasks are started in increasing order, so every lower-numbered task has
    // already started; those above the failure are not started at all.
    if (failure) batch.next = batch.count;
    if (batch.finished()) progress.notify_all();
  }

  // Starts the workers of a pool of `threads`, all or none: when one cannot be
  // started, those already running are stopped and joined, and the failure
  // is thrown as a ThreadStartError (memory as std::bad_alloc). Called with
  // `lock` held.
  void startWorkers(int threads, std::unique_lock<std::mutex>& lock) {
    workers.reserve(static_cast<std::size_t>(threads - 1));
    std::string cause;
    try {
      for (int t = 1; t < threads; ++t) workers.emplace_back([this] { work(); });
      return;
    } catch (const std::system_error& error) {
      cause = "cannot start thread " + std::to_string(workers.size() + 2) + " of " +
              std::to_string(threads) + ": " + error.code().message() +
              "; fewer threads (STOTAB_JOBS, --jobs) may do";
    } catch (const std::bad_alloc&) {
    }
    stopping = true;
    lock.unlock();
    workReady.notify_all();
    for (std::thread& worker : workers) worker.join();
    lock.lock();
    workers.clear();
    stopping = false;
    if (cause.empty()) throw std::bad_alloc();
    throw ThreadStartError(cause);
  }

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      Batch* batch = nullptr;
      workReady.wait(lock, [&] { return stopping || (batch = batchWithWork()) != nullptr; });
      if (batch == nullptr) return;
      runOne(*batch, lock);
    }
  }
};

WorkPool::WorkPool(int threads)
    : threads_(std::max(threads, 1)), state_(std::make_unique<State>()) {}

WorkPool::~WorkPool() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->workReady.notify_all();
  for (auto& worker : state_->workers) worker.join();
}

void WorkPool::forEach(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  if (threads_ == 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  Batch batch;
  batch.task = &task;
  batch.count = count;
  batch.parent = runningBatch;
  std::unique_lock lock(state_->mutex);
  // The workers start with the first work they can share, so that a run that
  // never has any does not pay for starting them. No task has started when
  // they cannot be.
  if (count > 1 && state_->workers.empty()) state_->startWorkers(threads_, lock);
  state_->batches.push_back(&batch);
  // One worker for each task beyond the caller's first, as far as there are
  // workers: waking them all for a few short tasks costs more than it gives.
  const std::size_t helpers = std::min(count - 1, state_->workers.size());
  for (std::size_t w = 0; w < helpers; ++w) state_->workReady.notify_one();
  state_->progress.notify_all();
  // The caller works on its own batch, and then, until the tasks that other
  // threads run have ended, on the work those tasks share out: that work
  // holds up this batch, and the caller stays one of the pool's threads.
  for (;;) {
    if (batch.hasWork()) {
      state_->runOne(batch, lock);
    } else if (batch.finished()) {
      break;
    } else if (Batch* nested = state_->batchWithWork(&batch); nested != nullptr) {
      state_->runOne(*nested, lock);
    } else {
      state_->progress.wait(lock);
    }
  }
  state_->batches.erase(std::find(state_->batches.begin(), state_->batches.end(), &batch));
  lock.unlock();
  if (batch.failure) std::rethrow_exception(batch.failure);
}

int processorCount() {
  // The processors this process may run on (a container or taskset may give
  // it fewer than the machine has), else the machine's.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : static_cast<int>(std::min(processors, 1024u));
}

int limitedJobCount(int requested) { return std::clamp(requested, 1, processorCount()); }

JobSetting jobSetting() {
  const int processors = processorCount();
  const char* text = std::getenv("STOTAB_JOBS");
  if (text == nullptr) return {processors, {}};
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [last, error] = std::from_chars(text, end, value);
  const bool digits = text != end && text[0] != '-';
  if (digits && last == end && error == std::errc::result_out_of_range) return {processors, {}};
  if (digits && last == end && error == std::errc() && value > 0) {
    return {std::min(value, processors), {}};
  }
  return {processors, "STOTAB_JOBS is not a whole number of 1 or more (\"" + std::string(text) +
                          "\"): using the processor count"};
}

int defaultJobCount() { return jobSetting().jobs; }

}  // namespace stotab
