#pragma once
// How a command picks one entry of a library, declared and resolved here once:
//
//   --select "NEI ZZ KEY"  the entry a run without arguments loads for that
//                          stotab.inp (read by the same free-form rules)
//   --entry N              the N-th entry in file order, from 1 (stotab list)
//   --ion "LABEL [KEY]"    the first entry of that atom or ion: "Fe+", "H-",
//                          "Xe", "O-2" (or "O2-"), with its data-set key when
//                          the library holds the label under several keys:
//                          "Fe+ 2" or "Fe+ k2"
//
// and, where a command takes several entries, --all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/library_scan.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace stotab {

struct EntryChoice {
  std::string select;
  std::int64_t entry = 0;
  std::string ion;
  bool all = false;

  // The options as declared, to tell which was given.
  CLI::Option* selectOption = nullptr;
  CLI::Option* entryOption = nullptr;
  CLI::Option* ionOption = nullptr;
  CLI::Option* allOption = nullptr;  // null unless the command takes --all
};

enum class AllEntries { kRefused, kAccepted };

// Declares --select, --entry, --ion (and --all) on `command`, each excluding the others.
void addEntryChoice(CLI::App& command, EntryChoice& choice, AllEntries all);

// For the command's parse callback: throws CLI::RequiredError when none is given.
void requireEntryChoice(const EntryChoice& choice);

// The three values of --select, by the free-form rules of stotab.inp; none,
// with `problem` saying why, when they cannot be read.
std::optional<AtomSelection> parseSelection(const std::string& text, std::string& problem);

// The label of --ion in the form the tool writes it ("Fe+2" for "Fe2+",
// "Fe++" or "fe+2"), and the key when one follows it; none, with `problem`
// saying why, when it is not a label.
struct IonChoice {
  std::string label;
  std::optional<std::int32_t> key;
};
std::optional<IonChoice> parseIonChoice(std::string_view text, std::string& problem);

// The chosen entry, loaded, with its name on the site, its selection and its
// number from 1 in file order.
struct ChosenEntry {
  LibraryEntry entry;
  std::string name;
  AtomSelection selection;
  std::int64_t number = 0;
};

// Finds the entry the choice (not --all) names in the library file. Throws a
// CommandError: usage status for a choice the library does not hold, the entry
// fault status (with the LIBRARY:LINE: line) for an entry that cannot be read,
// the file status for a library that cannot be read.
ChosenEntry chooseEntry(const std::string& library, const EntryChoice& choice);

}  // namespace stotab
