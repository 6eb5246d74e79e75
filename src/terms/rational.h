#pragma once
// An exact fraction of two 64-bit integers, always reduced, with a positive
// denominator. Every operation is computed in 128 bits and checked: a result
// that does not fit throws std::overflow_error instead of wrapping.

#include <cstdint>
#include <string>

namespace stotab::terms {

class Rational {
 public:
  constexpr Rational() = default;
  Rational(std::int64_t numerator, std::int64_t denominator = 1);  // NOLINT: integers convert

  std::int64_t numerator() const { return num_; }
  std::int64_t denominator() const { return den_; }
  bool isZero() const { return num_ == 0; }

  // The nearest double to the fraction (both parts below 2^53 give a correctly rounded quotient).
  double toDouble() const;
  // "-3/25", or "2" for an integer.
  std::string text() const;

  friend Rational operator+(const Rational& a, const Rational& b);
  friend Rational operator-(const Rational& a, const Rational& b);
  friend Rational operator*(const Rational& a, const Rational& b);
  friend Rational operator/(const Rational& a, const Rational& b);
  Rational operator-() const;
  Rational& operator+=(const Rational& b) { return *this = *this + b; }
  Rational& operator-=(const Rational& b) { return *this = *this - b; }
  Rational& operator*=(const Rational& b) { return *this = *this * b; }
  Rational& operator/=(const Rational& b) { return *this = *this / b; }
  friend bool operator==(const Rational&, const Rational&) = default;
  friend bool operator<(const Rational& a, const Rational& b);

 private:
  std::int64_t num_ = 0;
  std::int64_t den_ = 1;
};

// The square root of a fraction that is the square of a fraction; throws
// std::domain_error otherwise.
Rational exactSquareRoot(const Rational& square);

}  // namespace stotab::terms
