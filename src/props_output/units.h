#pragma once
// The unit of every quantity the property outputs hold, in one place: the
// JSON's "units" members, the CSV's headings and the HDF5 attributes all take
// them from here. Atomic units (bohr, hartree), the form factor's s in
// inverse angstrom; "1" for a pure number. Powers are written bohr^-3,
// fractional ones bohr^(-3/2).

#include <string_view>

namespace stotab::units {

inline constexpr std::string_view kNone = "1";
inline constexpr std::string_view kBohr = "bohr";
inline constexpr std::string_view kInverseBohr = "bohr^-1";
inline constexpr std::string_view kInverseAngstrom = "angstrom^-1";
inline constexpr std::string_view kHartree = "hartree";

// bohr^k, k = -7..7: "bohr^-2", "1", "bohr", "bohr^3".
std::string_view bohrPower(int k);

}  // namespace stotab::units
