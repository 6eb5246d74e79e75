#pragma once
// What the fast integral route keeps its data in: the bases the orbitals
// share, the families of pair densities of one or two bases, how a table of
// R^k places the densities of a family, and the tables themselves.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/wave_function.h"
#include "numerics/density_radial.h"
#include "numerics/recorded_events.h"

namespace stotab::fast_integrals {

// The terms several orbitals share: n, alpha and the normalisation factor. A
// factor of a term with n < 0 keeps its reports (and stop), which the sums
// pass on each time they take the factor.
struct Basis {
  int count = 0;
  std::array<std::int32_t, kMaxTerms> n{};
  std::array<double, kMaxTerms> alpha{};
  std::array<double, kMaxTerms> N{};
  std::array<std::int32_t, kMaxTerms> normEvents{};
  bool loudNorms = false;  // some factor reports or stops
  EventLog log;
};

// Whether two tables have the same terms: the same n and the same bits of alpha.
bool sameBasis(const WfTable& a, const WfTable& b);

Basis makeBasis(const WfTable& table);

// The pair densities of one basis with itself (g == h) or of two bases g < h.
// Within one basis the density of terms (a, b) is that of (b, a): slot
// hi (hi + 1) / 2 + lo. Between two bases (term a of g, term b of h): slot
// b * count(g) + a, so that G^k(i, j) of orbitals with bases of their own
// (j <= i, the basis of i the later one) reads consecutive rows.
struct Family {
  int g = 0;
  int h = 0;
  auto operator<=>(const Family&) const = default;
};

inline int triangle(int a, int b) {
  const int hi = std::max(a, b);
  const int lo = std::min(a, b);
  return hi * (hi + 1) / 2 + lo;
}

// The number of slots of a family of `bases`.
int slotCount(std::span<const Basis> bases, const Family& f);

// m and A of every slot of a family.
void slotDensities(std::span<const Basis> bases, const Family& f, std::vector<std::int32_t>& m,
                   std::vector<double>& A);

// How a table keeps the densities of a family. As first densities (rows) it
// has one row per slot. As second densities (columns) it has one column per
// ordered pair of terms, b * count(g) + a for term a of basis g and term b of
// basis h; within one basis the density of (a, b) stands twice, at (a, b) and
// at (b, a). So the innermost loop of either sum, which runs over the second
// term of its second density, reads one stretch of a row. (Between two bases
// that holds for G^k(i, j) when the basis of i is the later one, h, which it
// is whenever the orbitals j <= i have bases of their own.)
//
// A table is filled in tiles: the slots of a square of terms (a, b) with a
// and b in ranges of kRowBlockTerms as rows, against the slots of such a
// square of kColumnBlockTerms as columns. The rows and the columns of one
// square each take a few stretches of the table, so both the entries of a
// tile and the entries with the roles of its densities exchanged fill whole
// cache lines close together. The slots of a column block stand in order of
// m, so that those of one m are evaluated DensityRadial::kBatch at a time.
struct FamilyLayout {
  static constexpr int kRowBlockTerms = 8;
  static constexpr int kColumnBlockTerms = 16;

  std::vector<std::array<int, 2>> column;  // slot -> its columns (the second -1 if one)
  std::size_t columns = 0;
  std::vector<std::vector<int>> rowBlocks;     // slots, in increasing order
  std::vector<std::vector<int>> columnBlocks;  // slots, by m (stable)
};

FamilyLayout makeLayout(std::span<const Basis> bases, const Family& f);

// A table of R^k between the densities of families a <= b.
struct TableKey {
  std::int32_t k = 0;
  Family a;
  Family b;
  auto operator<=>(const TableKey&) const = default;
};

// One pair density at the order of a table. A loud one (m < k - 2) can make
// slaterRadial report or stop; its integrals are evaluated one by one with
// their reports recorded, the others through DensityRadial.
struct Density {
  std::int32_t m = 0;
  double A = 0.0;
  bool loud = false;
  PreparedDensity prepared;
};

// Storage for `count` doubles, left unwritten. Tables of megabytes are read
// row after row a stride apart, a page or more each: their storage lies in
// huge pages where the system grants them, so that the rows do not each cost
// an address translation. Throws std::bad_alloc when memory runs out.
struct TableStorageFree {
  void operator()(double* p) const;
};
std::unique_ptr<double[], TableStorageFree> allocateTableStorage(std::size_t count);

// R^k(first density, second density) of the densities of a table's two
// families: side 0 with first densities of family a, side 1 (only when a
// differs from b) with first densities of family b, each at row * stride +
// column (see FamilyLayout). With a == b side 0 holds both orders. Both sides
// live in one block of storage, which a table filled later takes over.
struct RadialTable {
  struct Side {
    double* values = nullptr;
    std::vector<std::int32_t> events;  // per entry; empty when no entry reports or stops
    std::size_t stride = 0;
    bool stops = false;  // some entry stops
  };
  std::array<Side, 2> sides;
  EventLog log;

  // Gives the sides rows0 x columns0 and rows1 x columns1 entries (0 for a
  // side not used), leaving their values to be written.
  // The storage only grows, and is not cleared: the fill writes every entry.
  void shape(std::size_t rows0, std::size_t columns0, std::size_t rows1, std::size_t columns1) {
    const std::size_t first = rows0 * columns0;
    const std::size_t needed = first + rows1 * columns1;
    if (capacity_ < needed) {
      storage_ = allocateTableStorage(needed);
      capacity_ = needed;
    }
    sides[0].values = storage_.get();
    sides[0].stride = columns0;
    sides[1].values = storage_.get() + first;
    sides[1].stride = columns1;
  }

  std::size_t bytes() const {
    std::size_t total = log.bytes() + capacity_ * sizeof(double);
    for (const Side& s : sides) total += s.events.capacity() * sizeof(std::int32_t);
    return total;
  }

 private:
  std::unique_ptr<double[], TableStorageFree> storage_;
  std::size_t capacity_ = 0;
};

}  // namespace stotab::fast_integrals
