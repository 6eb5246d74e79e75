#pragma once
// The names of an entry's files on the site: the element symbol and charge,
// "-k" and the data-set key, and for the second and later entry with the same
// symbol, charge and key "-2", "-3", ... in file order:
//
//   Ar-k2      argon, key 2            Fe+2-k1    Fe2+, key 1
//   Cl--k3     Cl-, key 3              O-2-k1     O2-, key 1
//   Ar-k2-2    a second argon of key 2  Z119-k100  a charge without a symbol
//
// A name is ASCII and stable: it depends only on the headers of the entries up
// to it (not on the thread count, nor on which entries fail to load). It is
// unique: the symbol never holds "-k", and the key and the count are integers.

#include <map>
#include <string>

#include "model/wave_function.h"

namespace stotab {

class EntryNamer {
 public:
  // The name of the next entry in file order (whose header gave `wf` its nei,
  // Z and key).
  std::string next(const WaveFunction& wf);

 private:
  std::map<std::string, int> count_;  // entries named so far, by name without the count
};

}  // namespace stotab
