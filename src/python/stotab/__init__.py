"""Analytic Hartree-Fock wave functions (Slater-type orbital expansions).

    import stotab
    lib = stotab.Library("atoms.src")
    fe = lib["Fe"]
    d = fe.density(numpy.geomspace(1e-4, 20, 2000))
    d["rho"], d["radial_distribution"]

Every value is computed by the same C++ code as the stotab command; arrays are
numpy float64 in atomic units (bohr, 1/bohr, hartree), except s in 1/angstrom.
"""

from ._stotab import Entry, Finding, Library, Orbital, Orbitals, __version__


class LibraryError(Exception):
    """A library that cannot be read: the file, the line (None when the fault
    has none) and what is wrong."""

    def __init__(self, path, line, message):
        super().__init__(path, line, message)
        self.path = path
        self.line = line
        self.message = message

    def __str__(self):
        where = self.path if self.line is None else f"{self.path}:{self.line}"
        return f"{where}: {self.message}"


__all__ = ["Entry", "Finding", "Library", "LibraryError", "Orbital", "Orbitals", "__version__"]
