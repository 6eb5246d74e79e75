// A library that changes while a command reads it: a rewrite in place (size
// or time), a file renamed over the name, a removed name; devices never count.

#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "output/input_stamp.h"
#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;

// Sets access and modification time to a whole second, so that a case does not depend on the clock
// or on how finely the file system keeps time.
void setTime(const fs::path& file, long seconds) {
  const timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimes(file.c_str(), times), 0);
}

// Every case starts from the same six bytes and the same time, takes the stamp, and only then
// makes its change.
TEST(InputStamp, ChangesOfSizeTimeOrFileAreSeen) {
  test::TempDir dir;
  const struct {
    const char* what;
    void (*change)(const test::TempDir&);
    bool changed;
  } cases[] = {
      {"untouched", [](const test::TempDir&) {}, false},
      {"read again", [](const test::TempDir& d) { (void)test::readFile(d / "lib"); }, false},
      {"grown", [](const test::TempDir& d) { test::writeFile(d / "lib", "1234567"); }, true},
      {"same size, new time",
       [](const test::TempDir& d) {
         // Six bytes again, so the size cannot give the change away and only the time can.
         test::writeFile(d / "lib", "abcdef");
         setTime(d / "lib", 2000000000);
       },
       true},
      {"renamed over",
       [](const test::TempDir& d) {
         // Content, size and modification time all equal the old file's; what differs is which
         // file the name reaches.
         test::writeFile(d / "new", "123456");
         setTime(d / "new", 1000000000);
         fs::rename(d / "new", d / "lib");
       },
       true},
      {"removed", [](const test::TempDir& d) { fs::remove(d / "lib"); }, true},
  };
  for (const auto& c : cases) {
    // Also makes the file anew after a case that renamed over it or removed it.
    test::writeFile(dir / "lib", "123456");
    setTime(dir / "lib", 1000000000);
    const InputStamp stamp(dir / "lib");
    c.change(dir);
    EXPECT_EQ(stamp.changed(), c.changed) << c.what;
  }
  if (test::makeDevice(dir / "null", test::SystemDevice::kNull)) {
    EXPECT_FALSE(InputStamp(dir / "null").changed());
  }
}

}  // namespace
}  // namespace stotab
