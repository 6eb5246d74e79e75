#pragma once
// What the bindings share: a library held in memory with its entries, and the
// conversions between the tool's plain data and Python objects.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/library_scan.h"
#include "terms/term_energy.h"

namespace stotab::python {

namespace py = pybind11;

// A library's text and where it came from; entries keep it alive.
struct LibraryText {
  std::string path;  // the file's path, or the name given to from_text
  std::string text;
};

// One entry as the scanner read it, with its library.
struct EntryHandle {
  std::shared_ptr<const LibraryText> library;
  std::shared_ptr<const LibraryEntry> entry;
  std::int64_t number = 0;  // its place in the library, from 1
};

// Raises stotab.LibraryError(path, line, message); line None when it is 0.
[[noreturn]] void raiseLibraryError(const std::string& path, std::int64_t line,
                                    const std::string& message);

// A 1-D grid of float64 from any array-like: no copy when it already is one,
// contiguous. ValueError for another shape, a NaN, an infinity or a negative point.
py::array_t<double, py::array::c_style> gridArray(const py::object& values, const char* name);

// A vector's values as a 1-D array that owns them (no copy).
py::array_t<double> ownedArray(std::vector<double>&& values);

// Thread count of a call: `jobs` when given (at least 1), else the command's default.
int jobCount(const std::optional<int>& jobs);

// The module's cache of term coefficients, shared by every entry and thread.
TermCoefficientCache* termCache();

void bindLibrary(py::module_& module);
void bindEntry(py::module_& module);

}  // namespace stotab::python
