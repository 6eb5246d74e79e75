/*
 * Evaluates the closed-form transforms chi(p) of a group of orbitals and integrates their squares
 * over momentum. MomentumOrbitals turns each term and coefficient into a factor, held both plain
 * and as a logarithm, and its evaluate sums the terms over an array of points. MomentumIntegrals
 * lays quadrature nodes out on panels once, keeps chi^2 at them, and then answers expectation,
 * tails and compton as weighted sums for different powers of p. Nodes must all be placed before
 * they are filled, because chi^2 is stored with the number of nodes as its stride.
 */
#include "properties/momentum_space.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "numerics/factorial_power.h"
#include "properties/grid_kernels.h"

namespace stotab::properties {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// For maxN = 0 the quotient is infinite and the minimum takes it to 1, so the ratio is 1.5, as for
// every maxN up to 8. For maxN = 16 the exponent is 0.5 and the ratio sqrt(1.5), about 1.22.
double panelRatio(std::int64_t maxN) {
  const double n = static_cast<double>(std::clamp<std::int64_t>(maxN, 0, kMaxTransformN));
  return std::exp(std::log(kPanelRatio) * std::min(1.0, kPanelRatioReachN / n));
}

// For maxN = 2 the sum is 10 and the floor of 12 points holds; for maxN = 10 the rule has 18.
int tailPoints(std::int64_t maxN) {
  const std::int64_t n = std::clamp<std::int64_t>(maxN, 0, kMaxTransformN);
  return static_cast<int>(std::max<std::int64_t>(kPanelPoints, n + kTailSmoothPoints));
}

// The first basis stands for the group: its l, n, alpha and broken flag are read, and the others
// are indexed by its term numbers. Bases with fewer terms would be read past their end, so the
// group has to pass orbitalsShareTerms first.
MomentumOrbitals::MomentumOrbitals(std::span<const OrbitalBasis* const> bases)
    : l_(bases.front()->l), count_(bases.size()) {
  const OrbitalBasis& shared = *bases.front();
  defined_ = !shared.broken && l_ >= 0;
  const double root = std::sqrt(2.0 / std::numbers::pi);
  for (std::size_t j = 0; j < shared.terms.size() && defined_; ++j) {
    const Term& t = shared.terms[j];
    // One term outside the range makes the whole group undefined, not just that term. It also
    // ensures m = n - l >= 0 for the factorial below.
    if (t.n < l_ || t.n > kMaxTransformN) {
      defined_ = false;
      break;
    }
    terms_.push_back({t.n, t.alpha});
    const std::int64_t m = t.n - l_;
    for (const OrbitalBasis* basis : bases) {
      const Term& own = basis->terms[j];
      Factor factor;
      factor.sign = own.sign;
      // The logarithm is formed for every term, since even a finite plain factor can leave the
      // range once evaluate multiplies it by the powers at a point.
      factor.logAbsFactor = 0.5 * std::log(2.0 / std::numbers::pi) + own.logAbsCn +
                            logGamma(static_cast<double>(m) + 1.0) +
                            static_cast<double>(l_) * std::numbers::ln2 +
                            logGamma(static_cast<double>(l_) + 1.0);
      if (own.direct && m <= kMaxFiniteFactorial) {
        // For n = 2 and l = 1 this is root * cn * 1! * 2 * 1!, twice root * cn. The product can
        // still overflow, hence the test of the result before `direct` is set.
        factor.factor = root * own.cn * factorialOf(static_cast<std::int32_t>(m)) *
                        std::ldexp(1.0, static_cast<int>(l_)) *
                        factorialOf(static_cast<std::int32_t>(l_));
        factor.direct = std::isfinite(factor.factor);
      }
      factors_.push_back(factor);
    }
  }
  // Drops the terms gathered before the failing one, so an undefined group holds no partial sum;
  // evaluate then gives NaN by `defined_`, not by its terms.
  if (!defined_) {
    terms_.clear();
    factors_.clear();
  }
}

namespace {

using TransformTerm = MomentumOrbitals::TransformTerm;
using Factor = MomentumOrbitals::Factor;

// The sums of MomentumOrbitals::evaluate for `count` orbitals of angular momentum l.
STOTAB_LANES_INLINE void momentumOverBody(std::span<const TransformTerm> terms,
                                          std::span<const Factor> factors, std::size_t count,
                                          std::int64_t l_, std::span<const double> points,
                                          std::span<double> out) {
  const std::size_t n = points.size();
  std::fill(out.begin(), out.end(), 0.0);
  const auto l = static_cast<std::int32_t>(l_);
  // One allocation serves nine arrays of n values each; array(k) is the k-th.
  std::vector<double> buffer(9 * n);
  const auto array = [&](int k) { return std::span<double>(buffer.data() + k * n, n); };
  const std::span<double> p = array(0), s = array(1), inverse = array(2), u = array(3),
                          v = array(4), polynomial = array(5), vl = array(6), power = array(7),
                          values = array(8);
  std::vector<double> scratch(n);
  std::vector<unsigned char> usable(n);
  // The sums are formed at |p|, so a negative point gives the value of its positive twin.
  for (std::size_t i = 0; i < n; ++i) p[i] = std::fabs(points[i]);

  // Walks the factors in the order the constructor stored them, term by term and orbital by
  // orbital within a term. Both ways through the inner loop, the `continue` included, must advance
  // it once per orbital.
  const Factor* factor = factors.data();
  for (const TransformTerm& t : terms) {
    radiusOver(t.alpha, p, s);
    // With s = sqrt(alpha^2 + p^2), u = alpha / s and v = p / s. For alpha = 3 and p = 4, s is 5,
    // u is 0.6 and v is 0.8. These depend on the term and the point alone, so the whole group
    // shares them.
    for (std::size_t i = 0; i < n; ++i) {
      inverse[i] = 1.0 / s[i];
      u[i] = t.alpha * inverse[i];
      v[i] = p[i] * inverse[i];
    }
    gegenbauerOver(t.n - l_, static_cast<double>(l_) + 1.0, u, polynomial, scratch);
    powIntOver(v, l, vl, scratch);
    powIntOver(inverse, static_cast<std::int32_t>(t.n + 2), power, scratch);  // s^-(n+2)
    for (std::size_t i = 0; i < n; ++i)
      usable[i] = finiteNormal(power[i]) && (l == 0 || finiteNormal(vl[i]));
    // The smallest and largest magnitudes over all points let the loop below settle the range
    // question once per orbital instead of once per point.
    const Magnitudes powers = magnitudesOf(power);
    const Magnitudes vls = magnitudesOf(vl);
    for (std::size_t o = 0; o < count; ++o, ++factor) {
      double* sums = out.data() + o * n;
      // The bounds are tested in the order of the multiplications, first f * vl and then times the
      // power, so that an intermediate result cannot leave the normal range unnoticed even when
      // the final product is back in it.
      const double f = std::fabs(factor->factor);
      if (factor->direct && powers.finiteNormal && vls.finiteNormal &&
          surelyNormal(f * vls.smallest, f * vls.largest) &&
          surelyNormal(f * vls.smallest * powers.smallest, f * vls.largest * powers.largest)) {
        // Every plain product is in range: no point needs the logarithms.
        for (std::size_t i = 0; i < n; ++i)
          sums[i] += factor->factor * vl[i] * power[i] * polynomial[i];
        continue;
      }
      // The plain products first; the points where one leaves the doubles'
      // full precision are redone in logarithms.
      unsigned inRange = factor->direct ? 1u : 0u;
      // The flags are joined with & and no branch, so the loop stays a straight run over the
      // points; one bad point clears `inRange` for the array.
      for (std::size_t i = 0; i < n; ++i) {
        values[i] = factor->factor * vl[i] * power[i];
        inRange &=
            static_cast<unsigned>(usable[i]) & static_cast<unsigned>(finiteNormal(values[i]));
      }
      if (inRange == 0u) {
        // Points whose plain product was good keep it, so a point's value does not depend on which
        // other points are in the same call.
        for (std::size_t i = 0; i < n; ++i) {
          if (factor->direct && usable[i] && finiteNormal(values[i])) continue;
          // (p/s)^l: l log(p/s) is -infinity at p = 0, which gives 0 for l > 0.
          const double logV = l == 0 ? 0.0 : l * std::log(v[i]);
          // The logarithm carries the magnitude, so the sign is applied outside. For l = 0 the
          // test above avoids 0 times -infinity at p = 0, which would be NaN.
          values[i] = factor->sign * std::exp(factor->logAbsFactor + logV -
                                              static_cast<double>(t.n + 2) * std::log(s[i]));
        }
      }
      // The polynomial stays out of the logarithms because it can be zero or negative.
      for (std::size_t i = 0; i < n; ++i) sums[i] += values[i] * polynomial[i];
    }
  }
}

[[gnu::noinline]] void momentumOverPortable(std::span<const TransformTerm> terms,
                                            std::span<const Factor> factors, std::size_t count,
                                            std::int64_t l_, std::span<const double> points,
                                            std::span<double> out) {
  momentumOverBody(terms, factors, count, l_, points, out);
}

[[gnu::noinline]] STOTAB_AVX2 void momentumOverAvx2(std::span<const TransformTerm> terms,
                                                    std::span<const Factor> factors,
                                                    std::size_t count, std::int64_t l_,
                                                    std::span<const double> points,
                                                    std::span<double> out) {
  momentumOverBody(terms, factors, count, l_, points, out);
}

// The requested build is taken as given and the processor is not asked here: kAvx2 must come from
// a caller that knows it runs, as hostGridKernels does.
void momentumOver(GridKernels kernels, std::span<const TransformTerm> terms,
                  std::span<const Factor> factors, std::size_t count, std::int64_t l_,
                  std::span<const double> points, std::span<double> out) {
  if (STOTAB_HAS_AVX2_BUILD && kernels == GridKernels::kAvx2) {
    momentumOverAvx2(terms, factors, count, l_, points, out);
  } else {
    momentumOverPortable(terms, factors, count, l_, points, out);
  }
}

}  // namespace

// `out` needs count() * points.size() places. A defined group without terms gives zeros, an
// undefined one NaN.
void MomentumOrbitals::evaluate(std::span<const double> points, std::span<double> out,
                                GridKernels kernels) const {
  if (!defined_) {
    std::fill(out.begin(), out.end(), kNaN);
    return;
  }
  momentumOver(kernels, terms_, factors_, count_, l_, points, out);
}

// `chi` is kept by reference and has to outlive this object. Without terms or a defined transform
// the panels stay empty, which expectation and tails test for.
MomentumIntegrals::MomentumIntegrals(const OrbitalBasis& basis, const MomentumOrbitals& chi)
    : chi_(chi),
      rule_(gaussLegendre(kPanelPoints)),
      mediumRule_(gaussLegendre(kPanelPoints / 2)),
      narrowRule_(gaussLegendre(kPanelPoints / 3)),
      tailRule_(gaussLegendre(tailPoints(basis.maxN))) {
  if (!chi.defined() || chi.empty()) return;
  // For exponents from 1 to 2 and maxN = 3, p0 = 1 / (4 * 2) = 0.125 and p1 = 8. Their ratio 64
  // needs log 64 / log 1.5 = 10.3, so 11 panels, each with a ratio of about 1.46. With [0, p0] in
  // front there are 12 panels and 13 breaks.
  const double p0 = basis.minAlpha / (4.0 * std::sqrt(static_cast<double>(basis.maxN) + 1.0));
  const double p1 = 4.0 * basis.maxAlpha;
  const int count = std::max(
      1, static_cast<int>(std::ceil(std::log(p1 / p0) / std::log(panelRatio(basis.maxN)))));
  breaks_.push_back(0.0);
  for (int i = 0; i < count; ++i) breaks_.push_back(p0 * std::pow(p1 / p0, static_cast<double>(i) / count));
  // Pushed as it is, not computed by the power, so that the last panel ends at exactly the value
  // where the tail begins.
  breaks_.push_back(p1);
  for (std::size_t i = 0; i + 1 < breaks_.size(); ++i) {
    panels_.push_back(addPanel(panelNodes_, breaks_[i], breaks_[i + 1], rule_));
  }
  // The tail has to be the last range: tails starts its running sum from panels_.back(), and
  // panels_[i] has to match breaks_[i] and breaks_[i + 1].
  panels_.push_back(addTail(panelNodes_, p1));
  fill(panelNodes_);
}

// Nodes added after this call would change the stride and make the stored chi^2 unreadable, so
// each set is laid out completely first. The values are squared in place.
void MomentumIntegrals::fill(Nodes& nodes) const {
  nodes.chiSquared.resize(nodes.p.size() * chi_.count());
  chi_.evaluate(nodes.p, nodes.chiSquared);
  for (double& value : nodes.chiSquared) value = value * value;
}

MomentumIntegrals::Range MomentumIntegrals::addPanel(Nodes& nodes, double from, double to,
                                                     const GaussRule& rule) const {
  const Range range{nodes.p.size(), nodes.p.size() + rule.nodes.size()};
  const double half = 0.5 * (to - from);
  const double middle = 0.5 * (to + from);
  for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
    nodes.p.push_back(middle + half * rule.nodes[i]);
    nodes.weight.push_back(half * rule.weights[i]);
  }
  return range;
}

// Needs from > 0. With from = 8, the node at t = 0.5 lands at p = 16 and its weight is scaled by
// 0.5 * 8 / 0.25 = 16.
MomentumIntegrals::Range MomentumIntegrals::addTail(Nodes& nodes, double from) const {
  // p = from / t for t in (0, 1]: dp = from / t^2 dt.
  const Range range{nodes.p.size(), nodes.p.size() + tailRule_.nodes.size()};
  for (std::size_t i = 0; i < tailRule_.nodes.size(); ++i) {
    const double t = 0.5 * (1.0 + tailRule_.nodes[i]);
    nodes.p.push_back(from / t);
    nodes.weight.push_back(0.5 * tailRule_.weights[i] * from / (t * t));
  }
  return range;
}

void MomentumIntegrals::integrate(const Nodes& nodes, Range range, int k,
                                  std::span<double> sums) const {
  const std::size_t stride = nodes.p.size();
  // Weight times p^(k+2) is the same for every orbital and is formed once. Where it overflows to
  // infinity, a chi^2 of 0 would give NaN, so such nodes are left out below.
  std::vector<double> weighted(range.end - range.begin);
  for (std::size_t i = range.begin; i < range.end; ++i) {
    weighted[i - range.begin] = nodes.weight[i] * powInt(nodes.p[i], k + 2);
  }
  for (std::size_t o = 0; o < sums.size(); ++o) {
    const double* chiSquared = nodes.chiSquared.data() + o * stride;
    double sum = 0.0;
    for (std::size_t i = range.begin; i < range.end; ++i) {
      // Far out in the tail the weight and the power may overflow where chi^2 is 0.
      if (chiSquared[i] != 0.0) sum += weighted[i - range.begin] * chiSquared[i];
    }
    sums[o] = sum;
  }
}

// Sums the panels in order with the tail last. A defined group without terms has no panels and
// gives 0.
std::vector<double> MomentumIntegrals::expectation(int k) const {
  const std::size_t count = chi_.count();
  if (!chi_.defined()) return std::vector<double>(count, kNaN);
  std::vector<double> total(count, 0.0), part(count);
  for (const Range& panel : panels_) {
    integrate(panelNodes_, panel, k, part);
    for (std::size_t o = 0; o < count; ++o) total[o] += part[o];
  }
  return total;
}

MomentumIntegrals::Range MomentumIntegrals::addSegment(Nodes& nodes, double from, double to,
                                                       std::size_t panel) const {
  const double low = breaks_[panel], high = breaks_[panel + 1];
  // A part of a panel is further from chi's poles, relative to its width,
  // than the panel: fewer points reach the same accuracy.
  const double fraction = (to - from) / (high - low);
  // On a panel [4, 8] the part [4, 4.25] is a sixteenth and takes 4 points, [4, 5] is a quarter
  // and takes 6, and [4, 6] takes the full 12.
  const GaussRule& rule = fraction <= 1.0 / 16 ? narrowRule_ : fraction <= 0.25 ? mediumRule_ : rule_;
  return addPanel(nodes, from, to, rule);
}

// With k = -1 the weight p^(k+2) is p itself, which leaves just the factor one half to apply.
std::vector<std::vector<double>> MomentumIntegrals::compton(std::span<const double> qs) const {
  std::vector<std::vector<double>> profiles = tails(qs, -1);
  for (std::vector<double>& profile : profiles) {
    for (double& value : profile) value *= 0.5;
  }
  return profiles;
}

// Integrates each stretch between neighbouring points once and accumulates from high momentum to
// low, instead of integrating afresh from every q. The points may come in any order and with
// either sign; results go back to their original places.
std::vector<std::vector<double>> MomentumIntegrals::tails(std::span<const double> qs,
                                                          int k) const {
  const std::size_t count = chi_.count();
  std::vector<std::vector<double>> profiles(count);
  // NaN where chi is undefined, 0 for an orbital without terms.
  const double initial = chi_.defined() && panels_.empty() ? 0.0 : kNaN;
  for (std::vector<double>& profile : profiles) profile.assign(qs.size(), initial);
  if (!chi_.defined() || panels_.empty()) return profiles;

  // Beyond the last break, each q has its own tail; below it the profile is
  // summed from the tail down, point after point, over the parts of the
  // panels between them (whole panels have their nodes already). The points
  // go a block at a time: the plan of a block, chi at its new nodes all at
  // once, then its sums in the plan's order, so that the nodes held stay
  // those of one block however long the grid (the sums are those of one
  // plan of every point).
  constexpr std::size_t kBlock = 4096;
  // kAdd adds the integral over `range` to the running sum; kRecord copies that sum to the result
  // at `point`. Keeping the plan apart from the sums lets chi be evaluated at all new nodes of a
  // block in one call.
  struct Step {
    enum Kind { kAdd, kRecord } kind;
    std::size_t point = 0;
    Range range;
    bool ownNodes = true;  // in `extra`, not in panelNodes_
  };
  const double p1 = breaks_.back();
  std::vector<std::size_t> inside, beyond;
  // A NaN point joins neither list and keeps the initial NaN. A point at exactly p1 counts as
  // beyond and gets its own tail.
  for (std::size_t i = 0; i < qs.size(); ++i) {
    const double q = std::fabs(qs[i]);
    if (q < p1) {
      inside.push_back(i);
    } else if (!std::isnan(q)) {
      beyond.push_back(i);
    }
  }
  std::vector<double> part(count);
  for (std::size_t start = 0; start < beyond.size(); start += kBlock) {
    Nodes extra;
    std::vector<Range> ranges;
    const std::size_t end = std::min(beyond.size(), start + kBlock);
    for (std::size_t t = start; t < end; ++t)
      ranges.push_back(addTail(extra, std::fabs(qs[beyond[t]])));
    fill(extra);
    for (std::size_t t = start; t < end; ++t) {
      integrate(extra, ranges[t - start], k, part);
      for (std::size_t o = 0; o < count; ++o) profiles[o][beyond[t]] = part[o];
    }
  }

  // Sorts positions, not values, by falling |q|, so the sweep goes downwards and still knows where
  // each result belongs.
  std::stable_sort(inside.begin(), inside.end(), [&](std::size_t a, std::size_t b) {
    return std::fabs(qs[a]) > std::fabs(qs[b]);
  });
  // The integral from x to infinity for each orbital once a block's steps are done. Together with
  // x and `panel` it lives outside the block loop, so that a block goes on where the previous one
  // ended.
  std::vector<double> above(count);
  integrate(panelNodes_, panels_.back(), k, above);
  double x = p1;
  std::size_t panel = breaks_.size() - 2;
  for (std::size_t start = 0; start < inside.size(); start += kBlock) {
    std::vector<Step> steps;
    Nodes extra;
    const auto add = [&](double from, double to, std::size_t in) {
      // Exact comparison works because whole-panel ends are copied from breaks_ and never
      // recomputed; a match reuses the nodes filled by the constructor.
      if (from == breaks_[in] && to == breaks_[in + 1]) {
        steps.push_back({Step::kAdd, 0, panels_[in], false});
      } else {
        steps.push_back({Step::kAdd, 0, addSegment(extra, from, to, in)});
      }
    };
    const std::size_t end = std::min(inside.size(), start + kBlock);
    for (std::size_t n = start; n < end; ++n) {
      const std::size_t i = inside[n];
      const double q = std::fabs(qs[i]);
      // With breaks 0, 1, 2, 4 and points 3 and 0.5, the plan is: add [3, 4], record; add [2, 3],
      // the whole panel [1, 2] and [0.5, 1], record. The loop ends at panel 0 at the latest, as
      // its lower break is 0 and q >= 0. After a point exactly on a break the next descent adds a
      // part of zero width, which weighs nothing.
      while (q < breaks_[panel]) {
        add(breaks_[panel], x, panel);
        x = breaks_[panel];
        --panel;
      }
      // A repeated |q| equals x, adds nothing and records the same sum again.
      if (q < x) {
        add(q, x, panel);
        x = q;
      }
      steps.push_back({Step::kRecord, i, {}});
    }
    fill(extra);
    // Replays the plan in order: a record has to see every part added before it and none after.
    for (const Step& step : steps) {
      if (step.kind == Step::kAdd) {
        integrate(step.ownNodes ? extra : panelNodes_, step.range, k, part);
        for (std::size_t o = 0; o < count; ++o) above[o] += part[o];
      } else {
        for (std::size_t o = 0; o < count; ++o) profiles[o][step.point] = above[o];
      }
    }
  }
  return profiles;
}

}  // namespace stotab::properties
