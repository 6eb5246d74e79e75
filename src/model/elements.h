/*
 * Turns a nuclear charge into text through one constant table ordered by charge, so a lookup is an
 * index and not a search. Both lookups ask isElement first and then read row Z - 1; a charge
 * outside the table gives an empty view, which a caller can test for. Everything here is
 * constexpr, so no set-up has to run first and the lookups also work in constant expressions.
 */
#pragma once
// The chemical elements Z = 1..118: symbol and English name (IUPAC spelling).

#include <array>
#include <cstdint>
#include <string_view>

namespace stotab {

// Both views point at string literals, which live as long as the program, so a view handed out by
// the lookups never dangles.
struct ElementNames {
  std::string_view symbol;
  std::string_view name;
};

// Sizes the table and bounds isElement, so the two stay in step. An initializer with more rows
// than this does not compile, but one with fewer does and leaves empty rows at the end.
inline constexpr std::int32_t kElementCount = 118;

// Z = 1 first.
inline constexpr std::array<ElementNames, kElementCount> kElements{{
    {"H", "Hydrogen"},     {"He", "Helium"},       {"Li", "Lithium"},      {"Be", "Beryllium"},
    {"B", "Boron"},        {"C", "Carbon"},        {"N", "Nitrogen"},      {"O", "Oxygen"},
    {"F", "Fluorine"},     {"Ne", "Neon"},         {"Na", "Sodium"},       {"Mg", "Magnesium"},
    {"Al", "Aluminium"},   {"Si", "Silicon"},      {"P", "Phosphorus"},    {"S", "Sulfur"},
    {"Cl", "Chlorine"},    {"Ar", "Argon"},        {"K", "Potassium"},     {"Ca", "Calcium"},
    {"Sc", "Scandium"},    {"Ti", "Titanium"},     {"V", "Vanadium"},      {"Cr", "Chromium"},
    {"Mn", "Manganese"},   {"Fe", "Iron"},         {"Co", "Cobalt"},       {"Ni", "Nickel"},
    {"Cu", "Copper"},      {"Zn", "Zinc"},         {"Ga", "Gallium"},      {"Ge", "Germanium"},
    {"As", "Arsenic"},     {"Se", "Selenium"},     {"Br", "Bromine"},      {"Kr", "Krypton"},
    {"Rb", "Rubidium"},    {"Sr", "Strontium"},    {"Y", "Yttrium"},       {"Zr", "Zirconium"},
    {"Nb", "Niobium"},     {"Mo", "Molybdenum"},   {"Tc", "Technetium"},   {"Ru", "Ruthenium"},
    {"Rh", "Rhodium"},     {"Pd", "Palladium"},    {"Ag", "Silver"},       {"Cd", "Cadmium"},
    {"In", "Indium"},      {"Sn", "Tin"},          {"Sb", "Antimony"},     {"Te", "Tellurium"},
    {"I", "Iodine"},       {"Xe", "Xenon"},        {"Cs", "Caesium"},      {"Ba", "Barium"},
    {"La", "Lanthanum"},   {"Ce", "Cerium"},       {"Pr", "Praseodymium"}, {"Nd", "Neodymium"},
    {"Pm", "Promethium"},  {"Sm", "Samarium"},     {"Eu", "Europium"},     {"Gd", "Gadolinium"},
    {"Tb", "Terbium"},     {"Dy", "Dysprosium"},   {"Ho", "Holmium"},      {"Er", "Erbium"},
    {"Tm", "Thulium"},     {"Yb", "Ytterbium"},    {"Lu", "Lutetium"},     {"Hf", "Hafnium"},
    {"Ta", "Tantalum"},    {"W", "Tungsten"},      {"Re", "Rhenium"},      {"Os", "Osmium"},
    {"Ir", "Iridium"},     {"Pt", "Platinum"},     {"Au", "Gold"},         {"Hg", "Mercury"},
    {"Tl", "Thallium"},    {"Pb", "Lead"},         {"Bi", "Bismuth"},      {"Po", "Polonium"},
    {"At", "Astatine"},    {"Rn", "Radon"},        {"Fr", "Francium"},     {"Ra", "Radium"},
    {"Ac", "Actinium"},    {"Th", "Thorium"},      {"Pa", "Protactinium"}, {"U", "Uranium"},
    {"Np", "Neptunium"},   {"Pu", "Plutonium"},    {"Am", "Americium"},    {"Cm", "Curium"},
    {"Bk", "Berkelium"},   {"Cf", "Californium"},  {"Es", "Einsteinium"},  {"Fm", "Fermium"},
    {"Md", "Mendelevium"}, {"No", "Nobelium"},     {"Lr", "Lawrencium"},   {"Rf", "Rutherfordium"},
    {"Db", "Dubnium"},     {"Sg", "Seaborgium"},   {"Bh", "Bohrium"},      {"Hs", "Hassium"},
    {"Mt", "Meitnerium"},  {"Ds", "Darmstadtium"}, {"Rg", "Roentgenium"},  {"Cn", "Copernicium"},
    {"Nh", "Nihonium"},    {"Fl", "Flerovium"},    {"Mc", "Moscovium"},    {"Lv", "Livermorium"},
    {"Ts", "Tennessine"},  {"Og", "Oganesson"},
}};

// Guards the index Z - 1: charge 118 reaches the last row, 117, while 0 would become -1 and wrap
// to a huge unsigned index.
constexpr bool isElement(std::int32_t Z) { return Z >= 1 && Z <= kElementCount; }

// The symbol ("Fe", "H") and name ("Iron") of Z; empty outside 1..118.
constexpr std::string_view chemicalSymbol(std::int32_t Z) {
  // Row 0 holds charge 1, hence the shift: Z = 26 reads row 25, "Fe".
  return isElement(Z) ? kElements[static_cast<std::size_t>(Z - 1)].symbol : std::string_view();
}
constexpr std::string_view elementName(std::int32_t Z) {
  // The name comes from the same row as the symbol, so the two cannot disagree about Z.
  return isElement(Z) ? kElements[static_cast<std::size_t>(Z - 1)].name : std::string_view();
}

}  // namespace stotab
