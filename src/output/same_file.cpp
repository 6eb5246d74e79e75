/*
 * Decides whether two names lead to one file by reducing each to an Identity and comparing the
 * two. Links are followed first; an existing file is then known by its device and inode, a missing
 * one by its folder's device and inode plus its file name.
 */
#include <sys/stat.h>

#include <string>

#include "output/links.h"
#include "output/output_files.h"

namespace stotab {

namespace {

// What a name reaches: an existing file by device and inode, or a missing
// one by the folder it would be made in and its name there.
struct Identity {
  // Stays false when the links or a missing file's folder cannot be resolved, and same() then
  // finds no match.
  bool known = false;
  bool exists = false;
  bool device = false;  // a character device
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // of a missing file
};

Identity identityOf(const std::filesystem::path& path) {
  Identity identity;
  std::filesystem::path final;
  std::string problem;
  if (!output_detail::followLinks(path, final, problem)) return identity;
  struct stat status {};
  if (::stat(final.c_str(), &status) == 0) {
    identity.known = identity.exists = true;
    identity.device = S_ISCHR(status.st_mode);
  } else {
    // A bare name such as out.txt has an empty parent, so the current folder is used.
    const std::filesystem::path folder = final.parent_path().empty() ? "." : final.parent_path();
    if (::stat(folder.c_str(), &status) != 0) return identity;
    identity.known = true;
    identity.name = final.filename().string();
  }
  identity.dev = status.st_dev;
  identity.ino = status.st_ino;
  return identity;
}

bool same(const Identity& a, const Identity& b) {
  return a.known && b.known && a.exists == b.exists && !a.device && !b.device && a.dev == b.dev &&
         a.ino == b.ino && a.name == b.name;
}

}  // namespace

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  return same(identityOf(a), identityOf(b));
}

void refuseSameFiles(const std::vector<std::filesystem::path>& inputs,
                     const std::vector<std::filesystem::path>& outputs) {
  std::vector<std::pair<const std::filesystem::path*, Identity>> seen;
  for (const auto& input : inputs) seen.emplace_back(&input, identityOf(input));
  for (const auto& output : outputs) {
    const Identity identity = identityOf(output);
    for (const auto& [name, other] : seen) {
      if (same(identity, other)) {
        throw OutputError(output.string() + ": is the same file as " + name->string());
      }
    }
    // Added after its own check, so an output is compared with every input and earlier output but
    // not with itself.
    seen.emplace_back(&output, identity);
  }
}

}  // namespace stotab
