/*
 * Resolves --select, --entry or --ion to one loaded library entry with its name, selection and
 * number. addEntryChoice binds the options to an EntryChoice and keeps their pointers there; after
 * parsing, requireEntryChoice and chooseEntry read the counts behind those pointers, so declaring
 * has to come first. chooseEntry passes control to one of three resolvers, which scan the library
 * from its start and throw a CommandError when nothing fits or the entry found has a fault. Names
 * come from an EntryNamer fed with the readable headers in file order, which is why even a direct
 * hit needs a scan of the entries before it.
 */
#include "commands/entry_choice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <vector>

#include "commands/cli11.h"
#include "commands/command.h"
#include "commands/command_error.h"
#include "commands/entry_table.h"
#include "commands/open_library.h"
#include "commands/shared_options.h"
#include "library/selection.h"
#include "model/labels.h"
#include "records/free_form.h"
#include "records/free_form_failure.h"
#include "site/entry_names.h"

namespace stotab {

namespace {

// Does not return, so the code after a call can treat the entry as one without a fault.
[[noreturn]] void entryFault(const std::string& library, const EntryFault& fault) {
  throw CommandError(kExitEntryFault, faultLine(library, fault), CommandError::Form::kBare);
}

std::string entries(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// The library's entries up to the one whose header is on `headerLine`, or up
// to the `count`-th one, with the site's name for it.
struct NamedEntry {
  // Empty when the scan reached the end of the library; `entries` is then the total.
  std::optional<LibraryEntry> entry;
  std::string name;
  std::int64_t entries = 0;  // entries scanned: the entry's number when found
};

// The two criteria are alternatives, and a caller switches one off: byNumber passes -1 as the
// line, bySelection 0 as the count. The counter is already at least 1 when compared, so 0 matches
// nothing.
NamedEntry scanForEntry(LineSource& library, std::int64_t headerLine, std::int64_t count) {
  NamedEntry found;
  EntryNamer namer;
  LibraryScanner scanner(library);
  while (std::optional<LibraryEntry> entry = scanner.next()) {
    ++found.entries;
    // The namer is also called for the entries passed over, so that it meets them in file order.
    // Without a readable header the name stays empty and `wf` is not touched.
    const std::string name = entry->headerRead ? namer.next(*entry->wf) : std::string();
    if (entry->headerLine == headerLine || found.entries == count) {
      found.name = name;
      found.entry = std::move(entry);
      return found;
    }
  }
  return found;
}

ChosenEntry bySelection(const std::string& library, const EntryChoice& choice) {
  std::string problem;
  const std::optional<AtomSelection> selection = parseSelection(choice.select, problem);
  if (!selection) throw CommandError(kExitUsage, "--select \"" + choice.select + "\": " + problem);
  // The run's search and the entry's name are two readings of the library.
  if (isStandardInput(library)) {
    throw CommandError(kExitUsage,
                       "--select reads the library twice, standard input only once: use "
                       "--entry or --ion, or name the file");
  }
  // The file opened here is closed at the end of the statement; the scan below opens the library
  // again and starts at its first line.
  EntrySearch search = findEntry(*openLibrary(library), *selection);
  if (!search.entry) {
    // Without a match, a fault that is fatal in a run outranks the usage error. Another fault is
    // just added to the message, as the place where the search ended.
    if (search.fault && search.fault->fatalInRun) entryFault(library, *search.fault);
    std::string message = "no entry of " + library + " matches \"" + choice.select + "\"";
    if (search.fault) {
      message += " (the search ends at " + faultLine(library, *search.fault) + ")";
    }
    throw CommandError(kExitUsage, message);
  }
  if (search.entry->fault) entryFault(library, *search.entry->fault);
  ChosenEntry chosen;
  chosen.entry = std::move(*search.entry);
  chosen.selection = *selection;
  // The name and number: the entry's place among the entries the scanner
  // yields. The scan meets every header the search meets; should it not, the
  // entry is named on its own.
  const NamedEntry named = scanForEntry(*openLibrary(library), chosen.entry.headerLine, 0);
  chosen.name = named.entry ? named.name : EntryNamer().next(*chosen.entry.wf);
  // 0 means that the number is not known, since real numbers start at 1.
  chosen.number = named.entry ? named.entries : 0;
  return chosen;
}

ChosenEntry byNumber(const std::string& library, const EntryChoice& choice) {
  NamedEntry named = scanForEntry(*openLibrary(library), -1, choice.entry);
  // The scan ran out of entries, so its counter is the library's size: --entry 9 on a library of
  // five reports "has 5 entries".
  if (!named.entry) {
    throw CommandError(kExitUsage, "--entry " + std::to_string(choice.entry) + ": " + library +
                                       " has " + entries(named.entries));
  }
  // Tested before the header is used below, as the header of a faulty entry may not have been
  // read.
  if (named.entry->fault) entryFault(library, *named.entry->fault);
  ChosenEntry chosen;
  // Taken from the header before the next line moves the entry away.
  chosen.selection = selectionOf(named.entry->header);
  chosen.entry = std::move(*named.entry);
  chosen.name = std::move(named.name);
  chosen.number = named.entries;
  return chosen;
}

// Goes on to the end of the library after the first match, because only a full scan shows whether
// the label occurs under several keys. Entries Fe+ with keys 2, 1, 2 give the keys 2 and 1 and the
// advice --ion "Fe+ 2".
ChosenEntry byIon(const std::string& library, const EntryChoice& choice) {
  std::string problem;
  const std::optional<IonChoice> ion = parseIonChoice(choice.ion, problem);
  if (!ion) throw CommandError(kExitUsage, "--ion \"" + choice.ion + "\": " + problem);
  const std::unique_ptr<TextFile> file = openLibrary(library);
  LibraryScanner scanner(*file);
  EntryNamer namer;
  std::optional<ChosenEntry> first;
  std::vector<std::int32_t> keys;  // of the entries with the label, in file order
  std::int64_t number = 0;
  while (std::optional<LibraryEntry> entry = scanner.next()) {
    ++number;
    // An entry without a readable header cannot match, but it has been counted, so the numbers
    // agree with file order.
    if (!entry->headerRead) continue;
    const std::string name = namer.next(*entry->wf);
    if (ionLabel(*entry->wf) != ion->label) continue;
    const std::int32_t key = entry->header.key;
    // With a key given, `keys` can hold no other one, and the test for several keys below cannot
    // fail.
    if (ion->key && *ion->key != key) continue;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    if (!first) {
      // The move empties `entry`, so the selection is filled in afterwards from the header in its
      // new place.
      first = ChosenEntry{std::move(*entry), name, {}, number};
      first->selection = selectionOf(first->entry.header);
    }
  }
  const std::string asked = ion->label + (ion->key ? " key " + std::to_string(*ion->key) : "");
  if (!first) throw CommandError(kExitUsage, "no entry of " + library + " is " + asked);
  if (keys.size() > 1) {
    std::string message = library + " holds " + ion->label + " under keys";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      message += (i == 0 ? " " : ", ") + std::to_string(keys[i]);
    }
    message += ": add one, e.g. --ion \"" + ion->label + " " + std::to_string(keys[0]) + "\"";
    throw CommandError(kExitUsage, message);
  }
  // Raised after the test for several keys, and for the first match alone: a fault in a later
  // entry of the same label is not reported.
  if (first->entry.fault) entryFault(library, *first->entry.fault);
  return std::move(*first);
}

}  // namespace

// CLI11 writes the parsed values through references to the fields of `choice`, which must
// therefore stay in place until parsing is over.
void addEntryChoice(CLI::App& command, EntryChoice& choice, AllEntries all) {
  choice.selectOption =
      command
          .add_option("--select", choice.select,
                      "the entry a run loads for this stotab.inp: \"nei zz key\", free-form")
          ->type_name("\"NEI ZZ KEY\"");
  choice.entryOption = command
                           .add_option("--entry", choice.entry,
                                       "the N-th entry, from 1 in file order (as stotab list)")
                           ->type_name("N")
                           ->check(positiveNumber());
  choice.ionOption =
      command
          .add_option("--ion", choice.ion,
                      "the first entry of an atom or ion: Fe+, H-, Xe; with a key if the "
                      "library has several: \"Fe+ 2\"")
          ->type_name("\"LABEL [KEY]\"");
  std::vector<CLI::Option*> options = {choice.selectOption, choice.entryOption, choice.ionOption};
  if (all == AllEntries::kAccepted) {
    choice.allOption = command.add_flag("--all", choice.all, "every entry of the library");
    options.push_back(choice.allOption);
  }
  for (CLI::Option* option : options) {
    for (CLI::Option* other : options) {
      // CLI11 refuses an option that excludes itself, hence the test.
      if (other != option) option->excludes(other);
    }
  }
}

// Goes by the number of times an option was given, not by its value, so --select "" counts as a
// choice here and is judged by parseSelection later.
void requireEntryChoice(const EntryChoice& choice) {
  if (choice.selectOption->count() > 0 || choice.entryOption->count() > 0 ||
      choice.ionOption->count() > 0 || (choice.allOption && choice.allOption->count() > 0)) {
    return;
  }
  throw CLI::RequiredError(choice.allOption ? "--select, --entry, --ion or --all"
                                            : "--select, --entry or --ion");
}

std::optional<AtomSelection> parseSelection(const std::string& text, std::string& problem) {
  AtomSelection selection;
  TextLines lines(text, "--select");
  // The references point into `selection`, so a successful read has filled it in place.
  const ValueRef values[] = {selection.nei, selection.zz, selection.key};
  ReadDetail detail;
  const int status = readValuesWithStatus(lines, values, detail);
  if (status == 0) return selection;
  // Running out of text means too few values, as with "26 26"; other failures keep the reader's
  // own cause.
  problem = status == kStatusEndOfFile ? "needs three values: NEI ZZ KEY"
                                       : readFailure(lines, status, detail.value).cause();
  return std::nullopt;
}

// "fe2+ k2" splits into the label "fe2+" and the rest "k2". The letters become "Fe", the charge
// "2+" gives the sign + and the magnitude 2, and the result is the label "Fe+2" with key 2.
std::optional<IonChoice> parseIonChoice(std::string_view text, std::string& problem) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  std::size_t end = at;
  while (end < text.size() && !isSpace(text[end])) ++end;
  const std::string_view label = text.substr(at, end - at);
  std::string_view rest = text.substr(end);
  while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && isSpace(rest.back())) rest.remove_suffix(1);

  // The symbol: one capital letter and lower-case letters, in any case as given.
  std::size_t letters = 0;
  // The cast matters: std::isalpha is undefined for a negative char.
  while (letters < label.size() && std::isalpha(static_cast<unsigned char>(label[letters]))) {
    ++letters;
  }
  // Zero letters also covers an empty or blank text.
  if (letters == 0 || letters > 3) {
    problem = "a label is an element symbol with its charge: Fe+, H-, Xe, O-2";
    return std::nullopt;
  }
  IonChoice choice;
  for (std::size_t i = 0; i < letters; ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    choice.label += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  // The charge: "", "+", "++", "+2", "2+" (and the same with "-").
  const std::string_view charge = label.substr(letters);
  char sign = 0;
  int magnitude = 0;
  if (!charge.empty()) {
    const char front = charge.front();
    const bool signFirst = front == '+' || front == '-';
    // A run of one and the same sign counts as its length: "++" is 2. A mixed "+-" goes to the
    // branch below and fails there for want of digits.
    if (signFirst && charge.find_first_not_of(front) == std::string_view::npos) {
      sign = front;  // "+", "++", "-"
      magnitude = static_cast<int>(charge.size());
    } else {
      sign = signFirst ? front : charge.back();
      const std::string_view digits =
          signFirst ? charge.substr(1) : charge.substr(0, charge.size() - 1);
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      // Refuses a bare number such as "2", whose last character is no sign, a leading zero as in
      // "+0", trailing characters and a magnitude too large for int.
      if ((sign != '+' && sign != '-') || digits.empty() || digits.front() == '0' ||
          result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        problem = "the charge of a label is +, -, +N or N+ (Fe+2 or Fe2+), not \"" +
                  std::string(charge) + "\"";
        return std::nullopt;
      }
    }
  }
  if (sign != 0) {
    choice.label += sign;
    // A magnitude of 1 is left out, so "Fe+1" becomes "Fe+". byIon compares labels as text, so the
    // spelling has to be the one ionLabel writes.
    if (magnitude != 1) choice.label += std::to_string(magnitude);
  }

  if (!rest.empty()) {
    std::string_view key = rest;
    if (key.front() == 'k' || key.front() == 'K') key.remove_prefix(1);
    std::int32_t value = 0;
    const auto result = std::from_chars(key.data(), key.data() + key.size(), value);
    // std::from_chars would accept a minus sign, so signs are tested by hand. "k" alone leaves
    // nothing to read, and "2 3" stops before the end; both are refused.
    if (key.empty() || key.front() == '-' || key.front() == '+' || result.ec != std::errc() ||
        result.ptr != key.data() + key.size()) {
      problem = "the key after the label is a whole number (\"Fe+ 2\" or \"Fe+ k2\"), not \"" +
                std::string(rest) + "\"";
      return std::nullopt;
    }
    choice.key = value;
  }
  return choice;
}

// The options exclude each other, so the order of the tests does not matter. --entry is what
// remains, which relies on requireEntryChoice having run; --all is left to the caller.
ChosenEntry chooseEntry(const std::string& library, const EntryChoice& choice) {
  if (choice.selectOption->count() > 0) return bySelection(library, choice);
  if (choice.ionOption->count() > 0) return byIon(library, choice);
  return byNumber(library, choice);
}

}  // namespace stotab
