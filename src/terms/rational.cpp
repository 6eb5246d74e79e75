/*
 * Does exact fraction arithmetic on 64-bit numerators and denominators. Arithmetic operators form
 * their products in 128 bits and pass them to reduced, which fixes the sign, cancels the common
 * divisor and narrows the result or throws. The public constructor normalises in the same way, so
 * a value is held in lowest terms with a positive denominator, which the comparison and the square
 * root rely on.
 */
#include "terms/rational.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace stotab::terms {

namespace {

__extension__ typedef __int128 Wide;

// Euclid's algorithm; gcdOf(0, d) is |d|, so a zero numerator over any denominator reduces to 0/1.
Wide gcdOf(Wide a, Wide b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const Wide t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// The bound is symmetric, leaving out the lowest 64-bit value, so negating a stored numerator
// cannot overflow.
constexpr Wide kLimit = std::numeric_limits<std::int64_t>::max();

// A wide product of two narrow values cannot overflow 128 bits; their sums are checked.
Rational reduced(Wide n, Wide d) {
  if (d == 0) throw std::domain_error("a fraction with denominator 0");
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const Wide g = gcdOf(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
  // Tested only after cancelling, so large intermediate products pass if the reduced fraction
  // fits.
  if (n > kLimit || n < -kLimit || d > kLimit) {
    throw std::overflow_error("an exact angular coefficient exceeds 64-bit fractions");
  }
  return Rational(static_cast<std::int64_t>(n), static_cast<std::int64_t>(d));
}

std::int64_t integerSquareRoot(std::int64_t v) {
  if (v < 0) throw std::domain_error("the square root of a negative fraction");
  // Above 2^53 the conversion to double rounds, so the estimate may be off; the loops settle it to
  // the exact floor.
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (r > 0 && static_cast<Wide>(r) * r > v) --r;
  while (static_cast<Wide>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

}  // namespace

Rational::Rational(std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) throw std::domain_error("a fraction with denominator 0");
  if (numerator == std::numeric_limits<std::int64_t>::min() ||
      denominator == std::numeric_limits<std::int64_t>::min()) {
    throw std::overflow_error("an exact angular coefficient exceeds 64-bit fractions");
  }
  Wide n = numerator;
  Wide d = denominator;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const Wide g = gcdOf(n, d);
  num_ = static_cast<std::int64_t>(n / g);
  den_ = static_cast<std::int64_t>(d / g);
}

double Rational::toDouble() const {
  return static_cast<double>(num_) / static_cast<double>(den_);
}

std::string Rational::text() const {
  if (den_ == 1) return std::to_string(num_);
  return std::to_string(num_) + "/" + std::to_string(den_);
}

Rational operator+(const Rational& a, const Rational& b) {
  Wide n = 0;
  if (__builtin_add_overflow(Wide{a.num_} * b.den_, Wide{b.num_} * a.den_, &n)) {
    throw std::overflow_error("an exact angular coefficient exceeds 64-bit fractions");
  }
  return reduced(n, Wide{a.den_} * b.den_);
}

Rational operator-(const Rational& a, const Rational& b) { return a + (-b); }

Rational operator*(const Rational& a, const Rational& b) {
  return reduced(Wide{a.num_} * b.num_, Wide{a.den_} * b.den_);
}

Rational operator/(const Rational& a, const Rational& b) {
  if (b.num_ == 0) throw std::domain_error("a division by the fraction 0");
  // A negative divisor makes the denominator negative until reduced flips both: (1/2) / (-3/4)
  // gives 4/-6, then -2/3.
  return reduced(Wide{a.num_} * b.den_, Wide{a.den_} * b.num_);
}

Rational Rational::operator-() const { return Rational(-num_, den_); }

bool operator<(const Rational& a, const Rational& b) {
  // Cross-multiplying keeps the order because both denominators are positive.
  return Wide{a.num_} * b.den_ < Wide{b.num_} * a.den_;
}

// In lowest terms a fraction is a square only if both parts are: 8/18 is held as 4/9 and gives
// 2/3.
Rational exactSquareRoot(const Rational& square) {
  const std::int64_t n = integerSquareRoot(square.numerator());
  const std::int64_t d = integerSquareRoot(square.denominator());
  if (Wide{n} * n != square.numerator() || Wide{d} * d != square.denominator()) {
    throw std::domain_error("a fraction that is not the square of a fraction");
  }
  return Rational(n, d);
}

}  // namespace stotab::terms
