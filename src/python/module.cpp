// The extension module stotab._stotab; the package stotab re-exports it.

#include "python/library_binding.h"

PYBIND11_MODULE(_stotab, module) {
  module.doc() = "Analytic Hartree-Fock wave functions: libraries, reports and properties";
  module.attr("__version__") = STOTAB_VERSION;
  stotab::python::bindLibrary(module);
  stotab::python::bindEntry(module);
}
