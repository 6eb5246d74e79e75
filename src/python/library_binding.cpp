// stotab.Library: a library file read into memory, its entries as a sequence,
// the run's selection rule, lookups by label, and the checker's findings.

#include "python/library_binding.h"

#include <pybind11/stl.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "check/library_check.h"
#include "library/selection.h"
#include "parallel/work_pool.h"
#include "records/line_source.h"
#include "model/labels.h"

namespace stotab::python {

namespace {

// Scans library text once into a list of entries and serves them to Python by position, label,
// label with key, or selection. Both constructors end in scanText, which keeps faulty entries in
// the list so that positions match the file. Indexing, iteration and label lookup all finish in
// handleAt, which turns a stored fault into LibraryError when that entry is asked for. The select
// and check methods read the text again instead of using the scanned entries. Handles share
// ownership of the text and the entry, so they stay valid after the Library object is gone.
struct Library {
  std::shared_ptr<const LibraryText> library;
  std::vector<std::shared_ptr<const LibraryEntry>> entries;
};

// A fault does not stop the scan: the entry is stored with it and raises later, when handleAt is
// asked for it.
Library scanText(std::shared_ptr<const LibraryText> text) {
  Library library{std::move(text), {}};
  // The text parameter is null after the move above, so the lines must be read through
  // library.library.
  TextLines lines(library.library->text, library.library->path);
  LibraryScanner scanner(lines);
  while (std::optional<LibraryEntry> entry = scanner.next()) {
    library.entries.push_back(std::make_shared<const LibraryEntry>(std::move(*entry)));
  }
  return library;
}

std::string readFile(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw for a missing path; it returns false, and the open
  // below then reports the cause. Directories are refused first because some platforms let a
  // stream open one.
  if (std::filesystem::is_directory(path, error)) raiseLibraryError(path, 0, "is a directory");
  // Binary mode keeps CR LF and other bytes as they are in the file, without newline translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // Copied at once, since building the message strings could overwrite errno.
    const int cause = errno;
    raiseLibraryError(path, 0,
                      cause == ENOENT ? "file not found: No such file or directory"
                                      : std::string("cannot open: ") + std::strerror(cause));
  }
  std::ostringstream text;
  text << file.rdbuf();
  // Tests the file stream, not the string stream: an empty file inserts no characters and sets
  // failbit on text, yet is returned here as an empty string.
  if (file.bad()) raiseLibraryError(path, 0, "read refused");
  return std::move(text).str();
}

// Follows Python's index rules. With 3 entries, -1 becomes 2 and gives the handle number 3, while
// -4 becomes -1 and is refused, as is 3. The IndexError comes before the fault check, so a
// LibraryError means that the entry exists but could not be read.
EntryHandle handleAt(const Library& library, std::int64_t index) {
  const auto count = static_cast<std::int64_t>(library.entries.size());
  if (index < 0) index += count;
  if (index < 0 || index >= count) throw py::index_error("entry index out of range");
  const auto& entry = library.entries[static_cast<std::size_t>(index)];
  if (entry->fault) {
    raiseLibraryError(library.library->path, entry->fault->line, entry->fault->message);
  }
  return {library.library, entry, index + 1};
}

// The entries whose label (and key, when given) match, in file order.
std::vector<std::int64_t> entriesLabelled(const Library& library, const std::string& label,
                                          std::optional<std::int32_t> key) {
  std::vector<std::int64_t> found;
  for (std::size_t i = 0; i < library.entries.size(); ++i) {
    const LibraryEntry& entry = *library.entries[i];
    // Must come before wf is dereferenced below. It also means that a label lookup passes over
    // faulty entries rather than raising their faults.
    if (entry.fault) continue;
    if (ionLabel(*entry.wf) != label) continue;
    if (key && entry.header.key != *key) continue;
    found.push_back(static_cast<std::int64_t>(i));
  }
  return found;
}

// Without a key the label must lead to a single key, otherwise KeyError; entries sharing both
// label and key are not ambiguous, and the first in the file wins. Keys 2, 2 give the first entry,
// while keys 1, 1, 2 fail with the list "1, 1, 2".
EntryHandle lookUp(const Library& library, const std::string& label,
                   std::optional<std::int32_t> key) {
  const std::vector<std::int64_t> found = entriesLabelled(library, label, key);
  if (found.empty()) {
    throw py::key_error("no entry " + label +
                        (key ? " with key " + std::to_string(*key) : std::string()) + " in " +
                        library.library->path);
  }
  if (!key) {
    for (std::int64_t i : found) {
      // Comparing each match with the first is enough to detect a second key.
      if (library.entries[static_cast<std::size_t>(i)]->header.key !=
          library.entries[static_cast<std::size_t>(found.front())]->header.key) {
        std::string keys;
        for (std::int64_t j : found) {
          keys += (keys.empty() ? "" : ", ") +
                  std::to_string(library.entries[static_cast<std::size_t>(j)]->header.key);
        }
        throw py::key_error(label + " has entries of several keys (" + keys +
                            "): name one, as lib[\"" + label + "\", KEY]");
      }
    }
  }
  return handleAt(library, found.front());
}

// A finding of the checker, as Python sees it.
struct PyFinding {
  std::string severity;
  std::string code;
  std::optional<std::int64_t> line;
  std::optional<std::size_t> column;
  std::string message;
  std::optional<std::string> entry;  // the entry's label; None for the file as a whole
};

// Copies the checker's result into plain PyFinding values. File findings come first, then those of
// each entry in the order the checker returned them.
std::vector<PyFinding> check(const Library& library, double normTolerance, double virialTolerance,
                             const std::optional<int>& jobs) {
  // Written as negated acceptance: NaN, infinity and negative values are refused, and zero is
  // allowed.
  if (!(std::isfinite(normTolerance) && normTolerance >= 0.0) ||
      !(std::isfinite(virialTolerance) && virialTolerance >= 0.0)) {
    throw py::value_error("tolerances must be finite and not negative");
  }
  CheckOptions options;
  options.normTolerance = normTolerance;
  options.virialTolerance = virialTolerance;
  // Declared outside the block so that it outlives the pool and is read after the GIL is held
  // again.
  LibraryCheck result;
  {
    // Other Python threads can run during the check, so nothing in this block may touch Python
    // objects. The pool is declared later and therefore destroyed first, before the GIL is taken
    // back. The ValueError jobCount may throw is a plain C++ exception, turned into a Python one
    // only after unwinding has restored the GIL.
    py::gil_scoped_release release;
    WorkPool pool(jobCount(jobs));
    result = checkLibrary(library.library->text, options, pool);
  }
  std::vector<PyFinding> findings;
  // A line or column of 0 means unknown and becomes None. A null entry marks a finding about the
  // whole file.
  const auto add = [&](const Finding& finding, const CheckedEntry* entry) {
    PyFinding out{std::string(severityText(finding.severity)),
                  finding.code,
                  finding.line > 0 ? std::optional<std::int64_t>(finding.line) : std::nullopt,
                  finding.column > 0 ? std::optional<std::size_t>(finding.column) : std::nullopt,
                  finding.message,
                  std::nullopt};
    if (entry) out.entry = entryName(*entry);
    findings.push_back(std::move(out));
  };
  for (const Finding& finding : result.fileFindings) add(finding, nullptr);
  for (const CheckedEntry& entry : result.entries) {
    for (const Finding& finding : entry.findings) add(finding, &entry);
  }
  return findings;
}

}  // namespace

[[noreturn]] void raiseLibraryError(const std::string& path, std::int64_t line,
                                    const std::string& message) {
  // Needs the GIL. The class is looked up at the time of raising, so this module can initialise
  // before the package has defined it.
  py::object type = py::module_::import("stotab").attr("LibraryError");
  py::object error = type(path, line > 0 ? py::object(py::int_(line)) : py::object(py::none()),
                          message);
  // The order matters: error_already_set takes over the Python error that is pending when it is
  // constructed.
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

TermCoefficientCache* termCache() {
  // Libraries repeat configurations; the cache lives as long as the module.
  static TermCoefficientCache* const cache = new TermCoefficientCache();
  return cache;
}

int jobCount(const std::optional<int>& jobs) {
  if (!jobs) return defaultJobCount();
  if (*jobs < 1) throw py::value_error("jobs must be at least 1");
  return *jobs;
}

// Finding is registered before Library so that the generated signature of check can name it. The
// __getitem__ overloads are told apart by argument type: an integer, a string, or the two-item
// tuple that lib["X", 2] passes.
void bindLibrary(py::module_& module) {
  py::class_<PyFinding>(module, "Finding", "A finding of the library checker.")
      .def_readonly("severity", &PyFinding::severity, "\"error\" or \"warning\"")
      .def_readonly("code", &PyFinding::code, "the kind of finding: \"norm\", \"unreadable\", ...")
      .def_readonly("line", &PyFinding::line, "library line, from 1 (None when unknown)")
      .def_readonly("column", &PyFinding::column, "column, from 1 (None when unknown)")
      .def_readonly("message", &PyFinding::message)
      .def_readonly("entry", &PyFinding::entry, "the entry it is about (None: the whole file)")
      .def("__repr__", [](const PyFinding& f) {
        return "<Finding " + f.severity + " " + f.code + " line " +
               (f.line ? std::to_string(*f.line) : std::string("-")) + ": " + f.message + ">";
      });

  py::class_<Library>(module, "Library",
                      "A library of wave functions: its entries in file order.\n\n"
                      "Library(path) reads a library file; Library.from_text(text, name=...) "
                      "reads one held in a string.")
      .def(py::init([](const std::string& path) {
             auto text = std::make_shared<LibraryText>(LibraryText{path, readFile(path)});
             return scanText(std::move(text));
           }),
           py::arg("path"))
      .def_static(
          "from_text",
          [](std::string text, const std::string& name) {
            return scanText(std::make_shared<LibraryText>(LibraryText{name, std::move(text)}));
          },
          py::arg("text"), py::arg("name") = "<text>")
      .def_property_readonly("path", [](const Library& l) { return l.library->path; })
      .def("__len__", [](const Library& l) { return l.entries.size(); })
      .def("__getitem__", [](const Library& l, std::int64_t index) { return handleAt(l, index); })
      .def("__getitem__",
           [](const Library& l, const std::string& label) { return lookUp(l, label, std::nullopt); })
      .def("__getitem__",
           [](const Library& l, const std::pair<std::string, std::int32_t>& labelAndKey) {
             return lookUp(l, labelAndKey.first, labelAndKey.second);
           })
      .def("__iter__",
           [](const Library& l) {
             // All handles are made before iteration starts, so one faulty entry raises
             // LibraryError from iter() itself, before the first item. The returned iterator keeps
             // the list alive.
             py::list entries;
             for (std::size_t i = 0; i < l.entries.size(); ++i) {
               entries.append(handleAt(l, static_cast<std::int64_t>(i)));
             }
             return py::iter(entries);
           })
      .def(
          "select",
          [](const Library& l, std::int32_t nei, double zz, std::int32_t key) {
            TextLines lines(l.library->text, l.library->path);
            EntrySearch search = findEntry(lines, AtomSelection{nei, zz, key});
            if (!search.entry) {
              // With no entry found, a fault marked fatalInRun is reported as LibraryError;
              // otherwise the selection simply has no match and gives KeyError.
              if (search.fault && search.fault->fatalInRun) {
                raiseLibraryError(l.library->path, search.fault->line, search.fault->message);
              }
              throw py::key_error("no entry for nei " + std::to_string(nei) + ", zz " +
                                  realText(zz) + ", key " + std::to_string(key));
            }
            if (search.entry->fault) {
              raiseLibraryError(l.library->path, search.entry->fault->line,
                                search.entry->fault->message);
            }
            // The search returns its own entry object, so its place is recovered by comparing
            // header lines with the scanned entries. The number stays 0 if none agrees.
            std::int64_t number = 0;
            for (std::size_t i = 0; i < l.entries.size(); ++i) {
              if (l.entries[i]->headerLine == search.entry->headerLine) number = i + 1;
            }
            // The handle owns this newly loaded entry, not the one in the list. The move must
            // follow the loop above, which still reads the header line.
            return EntryHandle{l.library,
                               std::make_shared<const LibraryEntry>(std::move(*search.entry)),
                               number};
          },
          py::arg("nei"), py::arg("zz"), py::arg("key"),
          "The entry the run without arguments loads for this selection: the first whose nei "
          "and key are equal and whose charge is within 1 % of zz, loaded with the selection's "
          "nei, key and charge. KeyError when none matches.")
      .def("check", &check, py::arg("norm_tolerance") = CheckOptions{}.normTolerance,
           py::arg("virial_tolerance") = CheckOptions{}.virialTolerance,
           py::arg("jobs") = std::nullopt,
           "Every fault and doubtful function of the library, as `stotab check` finds them: a "
           "list of Finding objects, file findings first, then each entry's in line order.")
      .def("__repr__", [](const Library& l) {
        return "<stotab.Library " + l.library->path + ": " + std::to_string(l.entries.size()) +
               " entries>";
      });
}

}  // namespace stotab::python
