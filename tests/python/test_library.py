"""The library as a sequence, its lookups, its errors and the checker's findings."""

import pytest

import stotab

# A hydrogen 1s on one term of exponent 1 (normalised: C = 1), once with
# key 1 and once with key 2, and a hydrogen anion.
HYDROGENS = """hydrogens
c two keys of one atom

    1    2    0    1.0    1
#  1   10  -0.5
   10   1.0   1.0

    1    2    0    1.0    2
#  1   10  -0.5
   10   1.0   1.0

    2    1    0    1.0    2
#  2   10  -0.0277
   10   1.0   0.7

"""


def test_sequence_and_lookups():
    lib = stotab.Library.from_text(HYDROGENS, name="h.src")
    assert len(lib) == 3
    assert [e.label for e in lib] == ["H", "H", "H-"]
    assert lib[-1].line == lib[2].line == 12
    assert (lib[0].nei, lib[0].zz, lib[0].key, lib[0].Nspin, lib[0].Ltot) == (1, 1.0, 1, 2, 0)
    assert (lib[2].Z, lib[2].charge, lib[2].symbol) == (1, -1, "H")
    assert lib["H-"].configuration == "1s2"
    assert lib["H", 2].line == 8
    with pytest.raises(KeyError, match="several keys"):
        lib["H"]
    with pytest.raises(KeyError):
        lib["He"]
    with pytest.raises(IndexError):
        lib[3]


def test_select_follows_the_run():
    lib = stotab.Library.from_text(HYDROGENS, name="h.src")
    # The charge may be off by less than 1 %; the first match wins.
    assert lib.select(1, 1.005, 2).line == 8
    with pytest.raises(KeyError):
        lib.select(1, 1.02, 2)


def test_orbitals_and_terms():
    orbital = stotab.Library.from_text(HYDROGENS)[2].orbitals[0]
    assert (orbital.label, orbital.n, orbital.l, orbital.occupation) == ("1s", 1, 0, 2)
    assert orbital.energy == -0.0277
    terms = orbital.terms
    assert terms.dtype.names == ("nl", "n", "l", "C", "alpha")
    assert terms["nl"].tolist() == [10] and terms["alpha"].tolist() == [0.7]


def test_missing_file(tmp_path):
    missing = tmp_path / "none.src"
    with pytest.raises(stotab.LibraryError) as error:
        stotab.Library(str(missing))
    assert error.value.path == str(missing)
    assert error.value.line is None
    assert "file not found" in error.value.message


def test_broken_entry_names_its_line():
    broken = HYDROGENS.replace("   10   1.0   1.0\n\n    1    2", "   10   1.x   1.0\n\n    1    2", 1)
    lib = stotab.Library.from_text(broken, name="broken.src")
    assert len(lib) == 3
    with pytest.raises(stotab.LibraryError) as error:
        lib[0]
    assert (error.value.path, error.value.line) == ("broken.src", 6)
    assert "1.x" in error.value.message
    assert lib[1].label == "H"


def test_check_findings():
    # C = 2 makes the norm 4 where it must be 1.
    doubled = HYDROGENS.replace("   10   1.0   1.0", "   10   2.0   1.0", 1)
    findings = stotab.Library.from_text(doubled, name="h.src").check(jobs=2)
    norms = [f for f in findings if f.code == "norm"]
    assert len(norms) == 1
    assert norms[0].line == 5 and norms[0].severity in ("warning", "error")
    assert not [f for f in stotab.Library.from_text(HYDROGENS).check() if f.code == "norm"]
    with pytest.raises(ValueError):
        stotab.Library.from_text(HYDROGENS).check(norm_tolerance=float("nan"))
