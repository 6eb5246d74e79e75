#include "properties/momentum_space.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "numerics/factorial_power.h"
#include "properties/gegenbauer.h"

namespace stotab::properties {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

MomentumOrbitals::MomentumOrbitals(std::span<const OrbitalBasis* const> bases)
    : l_(bases.front()->l), count_(bases.size()) {
  const OrbitalBasis& shared = *bases.front();
  defined_ = !shared.broken && l_ >= 0;
  const double root = std::sqrt(2.0 / std::numbers::pi);
  for (std::size_t j = 0; j < shared.terms.size() && defined_; ++j) {
    const Term& t = shared.terms[j];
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
      factor.logAbsFactor = 0.5 * std::log(2.0 / std::numbers::pi) + own.logAbsCn +
                            std::lgamma(static_cast<double>(m) + 1.0) +
                            static_cast<double>(l_) * std::numbers::ln2 +
                            std::lgamma(static_cast<double>(l_) + 1.0);
      if (own.direct && m <= kMaxFiniteFactorial) {
        factor.factor = root * own.cn * factorialOf(static_cast<std::int32_t>(m)) *
                        std::ldexp(1.0, static_cast<int>(l_)) *
                        factorialOf(static_cast<std::int32_t>(l_));
        factor.direct = std::isfinite(factor.factor);
      }
      factors_.push_back(factor);
    }
  }
  if (!defined_) {
    terms_.clear();
    factors_.clear();
  }
}

void MomentumOrbitals::evaluate(double p, std::span<double> out) const {
  if (!defined_) {
    std::fill(out.begin(), out.end(), kNaN);
    return;
  }
  std::fill(out.begin(), out.end(), 0.0);
  p = std::fabs(p);
  const auto l = static_cast<std::int32_t>(l_);
  const Factor* factor = factors_.data();
  for (const TransformTerm& t : terms_) {
    const double s = radius(t.alpha, p);
    const double inverse = 1.0 / s;
    const double u = t.alpha * inverse;
    const double v = p * inverse;
    const double polynomial = gegenbauer(t.n - l_, static_cast<double>(l_) + 1.0, u);
    const double vl = powInt(v, l);
    const double power = powInt(inverse, static_cast<std::int32_t>(t.n + 2));  // s^-(n+2)
    const bool usable = finiteNormal(power) && (l == 0 || finiteNormal(vl));
    for (std::size_t o = 0; o < count_; ++o, ++factor) {
      const double direct = factor->direct && usable ? factor->factor * vl * power : kNaN;
      out[o] += directOrLog(direct, factor->sign, [&] {
                  // (p/s)^l: l log(p/s) is -infinity at p = 0, which gives 0 for l > 0.
                  const double logV = l == 0 ? 0.0 : l * std::log(v);
                  return factor->logAbsFactor + logV - static_cast<double>(t.n + 2) * std::log(s);
                }) * polynomial;
    }
  }
}

MomentumIntegrals::MomentumIntegrals(const OrbitalBasis& basis, const MomentumOrbitals& chi)
    : chi_(chi),
      rule_(gaussLegendre(kPanelPoints)),
      mediumRule_(gaussLegendre(kPanelPoints / 2)),
      narrowRule_(gaussLegendre(kPanelPoints / 3)) {
  if (!chi.defined() || chi.empty()) return;
  const double p0 = basis.minAlpha / (4.0 * std::sqrt(static_cast<double>(basis.maxN) + 1.0));
  const double p1 = 4.0 * basis.maxAlpha;
  const int count = std::max(1, static_cast<int>(std::ceil(std::log(p1 / p0) / std::log(kPanelRatio))));
  breaks_.push_back(0.0);
  for (int i = 0; i < count; ++i) breaks_.push_back(p0 * std::pow(p1 / p0, static_cast<double>(i) / count));
  breaks_.push_back(p1);
  for (std::size_t i = 0; i + 1 < breaks_.size(); ++i) panels_.push_back(panelNodes(breaks_[i], breaks_[i + 1], rule_));
  panels_.push_back(tailNodes(p1));
}

void MomentumIntegrals::fill(Nodes& nodes) const {
  const std::size_t count = chi_.count();
  nodes.chiSquared.resize(nodes.p.size() * count);
  for (std::size_t i = 0; i < nodes.p.size(); ++i) {
    const std::span<double> values(nodes.chiSquared.data() + i * count, count);
    chi_.evaluate(nodes.p[i], values);
    for (double& value : values) value = value * value;
  }
}

MomentumIntegrals::Nodes MomentumIntegrals::panelNodes(double from, double to, const GaussRule& rule) const {
  Nodes nodes;
  const double half = 0.5 * (to - from);
  const double middle = 0.5 * (to + from);
  for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
    nodes.p.push_back(middle + half * rule.nodes[i]);
    nodes.weight.push_back(half * rule.weights[i]);
  }
  fill(nodes);
  return nodes;
}

MomentumIntegrals::Nodes MomentumIntegrals::tailNodes(double from) const {
  // p = from / t for t in (0, 1]: dp = from / t^2 dt.
  Nodes nodes;
  for (std::size_t i = 0; i < rule_.nodes.size(); ++i) {
    const double t = 0.5 * (1.0 + rule_.nodes[i]);
    nodes.p.push_back(from / t);
    nodes.weight.push_back(0.5 * rule_.weights[i] * from / (t * t));
  }
  fill(nodes);
  return nodes;
}

void MomentumIntegrals::integrate(const Nodes& nodes, int k, std::span<double> sums) const {
  const std::size_t count = chi_.count();
  std::fill(sums.begin(), sums.end(), 0.0);
  for (std::size_t i = 0; i < nodes.p.size(); ++i) {
    const double* chiSquared = nodes.chiSquared.data() + i * count;
    // Far out in the tail the weight and the power may overflow where chi^2 is 0.
    const double weighted = nodes.weight[i] * powInt(nodes.p[i], k + 2);
    for (std::size_t o = 0; o < count; ++o) {
      if (chiSquared[o] != 0.0) sums[o] += weighted * chiSquared[o];
    }
  }
}

std::vector<double> MomentumIntegrals::expectation(int k) const {
  const std::size_t count = chi_.count();
  if (!chi_.defined()) return std::vector<double>(count, kNaN);
  std::vector<double> total(count, 0.0), part(count);
  for (const Nodes& panel : panels_) {
    integrate(panel, k, part);
    for (std::size_t o = 0; o < count; ++o) total[o] += part[o];
  }
  return total;
}

void MomentumIntegrals::segment(double from, double to, std::size_t panel, std::span<double> sums) const {
  const double low = breaks_[panel], high = breaks_[panel + 1];
  if (from == low && to == high) {
    integrate(panels_[panel], -1, sums);
    return;
  }
  // A part of a panel is further from chi's poles, relative to its width,
  // than the panel: fewer points reach the same accuracy.
  const double fraction = (to - from) / (high - low);
  const GaussRule& rule = fraction <= 1.0 / 16 ? narrowRule_ : fraction <= 0.25 ? mediumRule_ : rule_;
  integrate(panelNodes(from, to, rule), -1, sums);
}

std::vector<std::vector<double>> MomentumIntegrals::compton(const std::vector<double>& qs) const {
  const std::size_t count = chi_.count();
  std::vector<std::vector<double>> profiles(count);
  // NaN where chi is undefined, 0 for an orbital without terms.
  const double initial = chi_.defined() && panels_.empty() ? 0.0 : kNaN;
  for (std::vector<double>& profile : profiles) profile.assign(qs.size(), initial);
  if (!chi_.defined() || panels_.empty()) return profiles;
  std::vector<double> part(count);
  // Beyond the last break, each q has its own tail; below it the profile is
  // summed from the tail down, point after point, over the parts of the
  // panels between them.
  const double p1 = breaks_.back();
  std::vector<std::size_t> inside;
  for (std::size_t i = 0; i < qs.size(); ++i) {
    const double q = std::fabs(qs[i]);
    if (q < p1) {
      inside.push_back(i);
    } else if (!std::isnan(q)) {
      integrate(tailNodes(q), -1, part);
      for (std::size_t o = 0; o < count; ++o) profiles[o][i] = 0.5 * part[o];
    }
  }
  std::stable_sort(inside.begin(), inside.end(),
                   [&](std::size_t a, std::size_t b) { return std::fabs(qs[a]) > std::fabs(qs[b]); });
  std::vector<double> above(count);
  integrate(panels_.back(), -1, above);
  double x = p1;
  std::size_t panel = breaks_.size() - 2;
  const auto add = [&](double from, double to, std::size_t in) {
    segment(from, to, in, part);
    for (std::size_t o = 0; o < count; ++o) above[o] += part[o];
  };
  for (std::size_t i : inside) {
    const double q = std::fabs(qs[i]);
    while (q < breaks_[panel]) {
      add(breaks_[panel], x, panel);
      x = breaks_[panel];
      --panel;
    }
    if (q < x) {
      add(q, x, panel);
      x = q;
    }
    for (std::size_t o = 0; o < count; ++o) profiles[o][i] = 0.5 * above[o];
  }
  return profiles;
}

}  // namespace stotab::properties
