#include "import/element_names.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace stotab {

namespace {

struct Name {
  std::int32_t Z;
  std::string_view name;
};

// English names of Z = 1..118, and the other spellings the tables use.
constexpr std::array kNames = {
    Name{1, "HYDROGEN"},      Name{2, "HELIUM"},        Name{3, "LITHIUM"},
    Name{4, "BERYLLIUM"},     Name{5, "BORON"},         Name{6, "CARBON"},
    Name{7, "NITROGEN"},      Name{8, "OXYGEN"},        Name{9, "FLUORINE"},
    Name{10, "NEON"},         Name{11, "SODIUM"},       Name{12, "MAGNESIUM"},
    Name{13, "ALUMINIUM"},    Name{13, "ALUMINUM"},     Name{14, "SILICON"},
    Name{15, "PHOSPHORUS"},   Name{16, "SULFUR"},       Name{16, "SULPHUR"},
    Name{17, "CHLORINE"},     Name{18, "ARGON"},        Name{19, "POTASSIUM"},
    Name{20, "CALCIUM"},      Name{21, "SCANDIUM"},     Name{22, "TITANIUM"},
    Name{23, "VANADIUM"},     Name{24, "CHROMIUM"},     Name{25, "MANGANESE"},
    Name{26, "IRON"},         Name{27, "COBALT"},       Name{28, "NICKEL"},
    Name{29, "COPPER"},       Name{30, "ZINC"},         Name{31, "GALLIUM"},
    Name{32, "GERMANIUM"},    Name{33, "ARSENIC"},      Name{34, "SELENIUM"},
    Name{35, "BROMINE"},      Name{36, "KRYPTON"},      Name{37, "RUBIDIUM"},
    Name{38, "STRONTIUM"},    Name{39, "YTTRIUM"},      Name{40, "ZIRCONIUM"},
    Name{41, "NIOBIUM"},      Name{42, "MOLYBDENUM"},   Name{43, "TECHNETIUM"},
    Name{44, "RUTHENIUM"},    Name{45, "RHODIUM"},      Name{46, "PALLADIUM"},
    Name{47, "SILVER"},       Name{48, "CADMIUM"},      Name{49, "INDIUM"},
    Name{50, "TIN"},          Name{51, "ANTIMONY"},     Name{52, "TELLURIUM"},
    Name{53, "IODINE"},       Name{54, "XENON"},        Name{55, "CESIUM"},
    Name{55, "CAESIUM"},      Name{56, "BARIUM"},       Name{57, "LANTHANUM"},
    Name{58, "CERIUM"},       Name{59, "PRASEODYMIUM"}, Name{60, "NEODYMIUM"},
    Name{61, "PROMETHIUM"},   Name{62, "SAMARIUM"},     Name{63, "EUROPIUM"},
    Name{64, "GADOLINIUM"},   Name{65, "TERBIUM"},      Name{66, "DYSPROSIUM"},
    Name{67, "HOLMIUM"},      Name{68, "ERBIUM"},       Name{69, "THULIUM"},
    Name{70, "YTTERBIUM"},    Name{71, "LUTETIUM"},     Name{72, "HAFNIUM"},
    Name{73, "TANTALUM"},     Name{74, "TUNGSTEN"},     Name{75, "RHENIUM"},
    Name{76, "OSMIUM"},       Name{77, "IRIDIUM"},      Name{78, "PLATINUM"},
    Name{79, "GOLD"},         Name{80, "MERCURY"},      Name{81, "THALLIUM"},
    Name{82, "LEAD"},         Name{83, "BISMUTH"},      Name{84, "POLONIUM"},
    Name{85, "ASTATINE"},     Name{86, "RADON"},        Name{87, "FRANCIUM"},
    Name{88, "RADIUM"},       Name{89, "ACTINIUM"},     Name{90, "THORIUM"},
    Name{91, "PROTACTINIUM"}, Name{92, "URANIUM"},      Name{93, "NEPTUNIUM"},
    Name{94, "PLUTONIUM"},    Name{95, "AMERICIUM"},    Name{96, "CURIUM"},
    Name{97, "BERKELIUM"},    Name{98, "CALIFORNIUM"},  Name{99, "EINSTEINIUM"},
    Name{100, "FERMIUM"},     Name{101, "MENDELEVIUM"}, Name{102, "NOBELIUM"},
    Name{103, "LAWRENCIUM"},  Name{104, "RUTHERFORDIUM"}, Name{105, "DUBNIUM"},
    Name{106, "SEABORGIUM"},  Name{107, "BOHRIUM"},     Name{108, "HASSIUM"},
    Name{109, "MEITNERIUM"},  Name{110, "DARMSTADTIUM"}, Name{111, "ROENTGENIUM"},
    Name{112, "COPERNICIUM"}, Name{113, "NIHONIUM"},    Name{114, "FLEROVIUM"},
    Name{115, "MOSCOVIUM"},   Name{116, "LIVERMORIUM"}, Name{117, "TENNESSINE"},
    Name{118, "OGANESSON"},
};

// Letters replaced, left out, added, or two neighbours swapped, each counting one.
std::size_t distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

constexpr std::size_t kMostSlips = 2;

}  // namespace

NamedElement elementNamed(std::string_view name) {
  for (const Name& known : kNames) {
    if (known.name == name) return {known.Z, known.name, true, false};
  }
  NamedElement nearest;
  std::size_t best = kMostSlips + 1;
  for (const Name& known : kNames) {
    // Short names are too near each other for a slip to tell them apart.
    if (known.name.size() < 5 && name.size() < 5) continue;
    const std::size_t slips = distance(name, known.name);
    if (slips < best) {
      best = slips;
      nearest = {known.Z, known.name, false, false};
    } else if (slips == best && known.Z != nearest.Z) {
      nearest.ambiguous = true;
    }
  }
  if (best > kMostSlips || nearest.ambiguous) return {0, {}, false, nearest.ambiguous};
  return nearest;
}

}  // namespace stotab
