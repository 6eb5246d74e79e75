#include "output/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace stotab::output_detail {

namespace {

constexpr std::string_view kMark = ".stotab-";
constexpr std::string_view kEnd = ".tmp";
constexpr std::size_t kRandomChars = 12;
constexpr std::string_view kAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The names of the live temporary files, for the signal handler. A handler
// may only use what is async-signal-safe: a fixed table of fixed buffers,
// lock-free atomics and unlink(2). A slot goes free -> filling -> live -> free.
// The states are one small table, initialised when the program is loaded; the
// names (a megabyte) stay untouched zero pages until a slot is taken, so a
// process that writes three files does not fault in the whole table at start.
constexpr int kSlots = 256;
constexpr std::size_t kSlotBytes = 4096;
enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2 };
static_assert(std::atomic<int>::is_always_lock_free);
constinit std::array<std::atomic<int>, kSlots> slotStates{};
char slotNames[kSlots][kSlotBytes];

// SIGPIPE too: a FIFO or a pipe whose reader went away ends the process as
// it always did, without leaving the other outputs' temporary files.
constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void removeTemporariesAndRaise(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    if (slotStates[i].load(std::memory_order_acquire) == kLive) ::unlink(slotNames[i]);
  }
  // The default action ends the process as the signal would have.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

void installHandlers() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (int signal : kSignals) {
      struct sigaction old {};
      if (::sigaction(signal, nullptr, &old) != 0) continue;
      // A signal that the caller chose to ignore (nohup), or that has a
      // handler of its own, is left as it is.
      if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = removeTemporariesAndRaise;
      sigemptyset(&action.sa_mask);
      for (int other : kSignals) sigaddset(&action.sa_mask, other);
      ::sigaction(signal, &action, nullptr);
    }
  });
}

int takeSlot(const std::string& name) {
  if (name.size() >= kSlotBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (slotStates[i].compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
      std::memcpy(slotNames[i], name.c_str(), name.size() + 1);
      slotStates[i].store(kLive, std::memory_order_release);
      return i;
    }
  }
  // A full table leaves the file to the next sweep.
  return -1;
}

std::string randomPart() {
  unsigned char bytes[kRandomChars];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof bytes) {
    std::random_device device;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  std::string text;
  for (unsigned char byte : bytes) text += kAlphabet[byte % kAlphabet.size()];
  return text;
}

std::filesystem::path temporaryName(const std::filesystem::path& target) {
  // A file name has at most 255 bytes: long targets lend a shorter prefix.
  constexpr std::size_t kNameMax = 255;
  const std::size_t room = kNameMax - 1 - kMark.size() - kRandomChars - kEnd.size();
  std::string base = target.filename().string();
  if (base.size() > room) base.resize(room);
  std::string name = "." + base;
  name += kMark;
  name += randomPart();
  name += kEnd;
  return target.parent_path() / name;
}

// Removes the temporary files in the folder that no live writer holds. Each
// folder is swept once per process.
void sweepFolder(const std::filesystem::path& folder) {
  const std::filesystem::path at = folder.empty() ? "." : folder;
  struct stat status {};
  if (::stat(at.c_str(), &status) != 0) return;
  static std::mutex mutex;
  // By name and inode: a folder made where a removed one stood may get its
  // inode again.
  static std::set<std::tuple<dev_t, ino_t, std::string>> swept;
  {
    std::error_code ignored;
    const std::lock_guard lock(mutex);
    if (!swept.emplace(status.st_dev, status.st_ino, std::filesystem::absolute(at, ignored).string())
             .second) {
      return;
    }
  }
  DIR* dir = ::opendir(at.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

bool isTemporaryName(std::string_view name) {
  const std::size_t tail = kMark.size() + kRandomChars + kEnd.size();
  if (name.size() < 1 + tail || name.front() != '.') return false;
  if (name.substr(name.size() - kEnd.size()) != kEnd) return false;
  const std::string_view mark = name.substr(name.size() - tail);
  if (mark.substr(0, kMark.size()) != kMark) return false;
  for (char c : mark.substr(kMark.size(), kRandomChars)) {
    if (kAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                    int& slot) {
  installHandlers();
  sweepFolder(target.parent_path());
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::filesystem::path name = temporaryName(target);
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return -1;
    }
    // A sweep of another process may have taken the file between its creation
    // and the lock: then the name is no longer this file, and another is made.
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::lstat(name.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      ::close(fd);
      continue;
    }
    temporary = name;
    slot = takeSlot(name.string());
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void releaseSlot(int slot) noexcept {
  if (slot >= 0 && slot < kSlots) slotStates[slot].store(kFree, std::memory_order_release);
}

}  // namespace stotab::output_detail
