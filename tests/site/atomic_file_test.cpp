// Files written complete or not at all: the bytes land under the target's
// name only when the write has succeeded, and no temporary file stays.

#include <filesystem>

#include <gtest/gtest.h>

#include "site/atomic_file.h"
#include "support/test_support.h"

namespace stotab {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritesAndReplacesLeavingNoTemporaryFile) {
  test::TempDir dir;
  writeFileAtomically(dir / "page.htm", "first\r\n");
  writeFileAtomically(dir / "page.htm", "second, longer\r\n");
  writeFileAtomically(dir / "empty.htm", "");
  EXPECT_EQ(test::readTree(dir.path()),
            (std::map<std::string, std::string>{{"empty.htm", ""},
                                                {"page.htm", "second, longer\r\n"}}));
}

TEST(AtomicFile, FailuresNameThePathAndLeaveTheTargetAsItWas) {
  test::TempDir dir;
  fs::create_directory(dir / "page.htm");  // a folder where the file should go
  try {
    writeFileAtomically(dir / "page.htm", "bytes");
    ADD_FAILURE() << "written";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()).rfind((dir / "page.htm").string() + ": ", 0), 0u);
  }
  EXPECT_TRUE(fs::is_directory(dir / "page.htm"));
  EXPECT_EQ(test::readTree(dir.path()).size(), 0u);

  try {
    writeFileAtomically(dir / "missing" / "page.htm", "bytes");
    ADD_FAILURE() << "written";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()),
              (dir / "missing" / "page.htm").string() + ": No such file or directory");
  }
}

TEST(AtomicFile, FoldersAreMadeWhereMissing) {
  test::TempDir dir;
  createFolder(dir / "site" / "tables");
  createFolder(dir / "site" / "tables");
  EXPECT_TRUE(fs::is_directory(dir / "site" / "tables"));
  test::writeFile(dir / "file", "x");
  EXPECT_THROW(createFolder(dir / "file"), OutputError);
  EXPECT_THROW(createFolder(dir / "file" / "below"), OutputError);
}

}  // namespace
}  // namespace stotab
