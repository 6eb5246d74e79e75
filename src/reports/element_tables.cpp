#include "reports/element_tables.h"

#include <array>

namespace stotab {

namespace {

// Two characters per element, Z = 1 first: the model's symbols, a
// one-letter symbol after a blank.
constexpr std::array<char, 2 * kElementCount> kPaddedSymbols = [] {
  std::array<char, 2 * kElementCount> padded{};
  for (std::size_t i = 0; i < kElements.size(); ++i) {
    const std::string_view symbol = kElements[i].symbol;
    padded[2 * i] = symbol.size() == 2 ? symbol[0] : ' ';
    padded[2 * i + 1] = symbol.back();
  }
  return padded;
}();

constexpr std::array<ValenceConfig, 54> kValence{{
    {10, 1, 0, 0},  {10, 2, 0, 0},                                   // H, He
    {20, 1, 0, 0},  {20, 2, 0, 0},                                   // Li, Be
    {21, 1, 0, 0},  {21, 2, 0, 0},  {21, 3, 0, 0},  {21, 4, 0, 0},   // B..O
    {21, 5, 0, 0},  {21, 6, 0, 0},                                   // F, Ne
    {30, 1, 0, 0},  {30, 2, 0, 0},                                   // Na, Mg
    {31, 1, 0, 0},  {31, 2, 0, 0},  {31, 3, 0, 0},  {31, 4, 0, 0},   // Al..S
    {31, 5, 0, 0},  {31, 6, 0, 0},                                   // Cl, Ar
    {40, 1, 0, 0},  {40, 2, 0, 0},                                   // K, Ca
    {32, 1, 40, 2}, {32, 2, 40, 2}, {32, 3, 40, 2}, {32, 5, 40, 1},  // Sc..Cr
    {32, 5, 40, 2}, {32, 6, 40, 2}, {32, 7, 40, 2}, {32, 8, 40, 2},  // Mn..Ni
    {32, 10, 40, 1}, {32, 10, 40, 2},                                // Cu, Zn
    {41, 1, 0, 0},  {41, 2, 0, 0},  {41, 3, 0, 0},  {41, 4, 0, 0},   // Ga..Se
    {41, 5, 0, 0},  {41, 6, 0, 0},                                   // Br, Kr
    {50, 1, 0, 0},  {50, 2, 0, 0},                                   // Rb, Sr
    {42, 1, 50, 2}, {42, 2, 50, 2}, {42, 4, 50, 1}, {42, 5, 50, 1},  // Y..Mo
    {42, 5, 50, 2}, {42, 7, 50, 1}, {42, 8, 50, 1}, {42, 10, 0, 0},  // Tc..Pd
    {42, 10, 50, 1}, {42, 10, 50, 2},                                // Ag, Cd
    {51, 1, 0, 0},  {51, 2, 0, 0},  {51, 3, 0, 0},  {51, 4, 0, 0},   // In..Te
    {51, 5, 0, 0},  {51, 6, 0, 0},                                   // I, Xe
}};

// The letter at position `index` of `letters`, or `other` outside it.
std::string_view letterAt(std::string_view letters, std::int32_t index, std::string_view other) {
  if (index < 0 || index >= static_cast<std::int32_t>(letters.size())) return other;
  return letters.substr(static_cast<std::size_t>(index), 1);
}

}  // namespace

std::string_view elementSymbol(std::int32_t Z) {
  if (Z < 1 || Z > kElementCount) return "??";
  return {kPaddedSymbols.data() + 2 * static_cast<std::size_t>(Z - 1), 2};
}

std::optional<ValenceConfig> valenceConfig(std::int32_t nei) {
  if (nei < 1 || nei > static_cast<std::int32_t>(kValence.size())) return std::nullopt;
  return kValence[static_cast<std::size_t>(nei - 1)];
}

std::string_view termLetter(std::int32_t Ltot) { return letterAt("SPDFGH", Ltot, " "); }

std::string_view titleShellLetter(std::int32_t l) { return letterAt("spdfgh", l, " "); }

std::string_view tableShellLetter(std::int32_t l) { return letterAt("spdfghiklm", l, "?"); }

}  // namespace stotab
