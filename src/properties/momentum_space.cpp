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

MomentumOrbital::MomentumOrbital(const OrbitalBasis& basis) : l_(basis.l) {
  defined_ = !basis.broken && l_ >= 0;
  const double root = std::sqrt(2.0 / std::numbers::pi);
  for (const Term& t : basis.terms) {
    if (t.n < l_ || t.n > kMaxTransformN) defined_ = false;
    if (!defined_) break;
    TransformTerm term;
    term.n = t.n;
    term.alpha = t.alpha;
    term.sign = t.sign;
    const std::int64_t m = t.n - l_;
    term.logAbsFactor = 0.5 * std::log(2.0 / std::numbers::pi) + t.logAbsCn +
                        std::lgamma(static_cast<double>(m) + 1.0) +
                        static_cast<double>(l_) * std::numbers::ln2 +
                        std::lgamma(static_cast<double>(l_) + 1.0);
    if (t.direct && m <= kMaxFiniteFactorial) {
      term.factor = root * t.cn * factorialOf(static_cast<std::int32_t>(m)) *
                    std::ldexp(1.0, static_cast<int>(l_)) * factorialOf(static_cast<std::int32_t>(l_));
      term.direct = std::isfinite(term.factor);
    }
    terms_.push_back(term);
  }
}

double MomentumOrbital::operator()(double p) const {
  if (!defined_) return kNaN;
  p = std::fabs(p);
  const auto l = static_cast<std::int32_t>(l_);
  double sum = 0.0;
  for (const TransformTerm& t : terms_) {
    const double s = radius(t.alpha, p);
    const double inverse = 1.0 / s;
    const double u = t.alpha * inverse;
    const double v = p * inverse;
    const double polynomial = gegenbauer(t.n - l_, static_cast<double>(l_) + 1.0, u);
    double direct = kNaN;
    if (t.direct) {
      const double vl = powInt(v, l);
      const double power = powInt(inverse, static_cast<std::int32_t>(t.n + 2));  // s^-(n+2)
      if (finiteNormal(power) && (l == 0 || finiteNormal(vl))) direct = t.factor * vl * power;
    }
    sum += directOrLog(direct, t.sign, [&] {
             // (p/s)^l: l log(p/s) is -infinity at p = 0, which gives 0 for l > 0.
             const double logV = l == 0 ? 0.0 : l * std::log(v);
             return t.logAbsFactor + logV - static_cast<double>(t.n + 2) * std::log(s);
           }) * polynomial;
  }
  return sum;
}

MomentumIntegrals::MomentumIntegrals(const OrbitalBasis& basis, const MomentumOrbital& chi)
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

std::vector<MomentumIntegrals::Node> MomentumIntegrals::panelNodes(double from, double to,
                                                                   const GaussRule& rule) const {
  std::vector<Node> nodes;
  const double half = 0.5 * (to - from);
  const double middle = 0.5 * (to + from);
  for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
    const double p = middle + half * rule.nodes[i];
    const double value = chi_(p);
    nodes.push_back({p, half * rule.weights[i], value * value});
  }
  return nodes;
}

std::vector<MomentumIntegrals::Node> MomentumIntegrals::tailNodes(double from) const {
  // p = from / t for t in (0, 1]: dp = from / t^2 dt.
  std::vector<Node> nodes;
  for (std::size_t i = 0; i < rule_.nodes.size(); ++i) {
    const double t = 0.5 * (1.0 + rule_.nodes[i]);
    const double p = from / t;
    const double value = chi_(p);
    nodes.push_back({p, 0.5 * rule_.weights[i] * from / (t * t), value * value});
  }
  return nodes;
}

double MomentumIntegrals::integrate(const std::vector<Node>& nodes, int k) const {
  double sum = 0.0;
  for (const Node& node : nodes) {
    // Far out in the tail the weight and the power may overflow where chi^2 is 0.
    if (node.chiSquared != 0.0) sum += node.weight * powInt(node.p, k + 2) * node.chiSquared;
  }
  return sum;
}

double MomentumIntegrals::expectation(int k) const {
  if (!chi_.defined()) return kNaN;
  double sum = 0.0;
  for (const auto& panel : panels_) sum += integrate(panel, k);
  return sum;
}

double MomentumIntegrals::segment(double from, double to, std::size_t panel) const {
  const double low = breaks_[panel], high = breaks_[panel + 1];
  if (from == low && to == high) return integrate(panels_[panel], -1);
  // A part of a panel is further from chi's poles, relative to its width,
  // than the panel: fewer points reach the same accuracy.
  const double fraction = (to - from) / (high - low);
  const GaussRule& rule = fraction <= 1.0 / 16 ? narrowRule_ : fraction <= 0.25 ? mediumRule_ : rule_;
  return integrate(panelNodes(from, to, rule), -1);
}

std::vector<double> MomentumIntegrals::compton(const std::vector<double>& qs) const {
  if (!chi_.defined()) return std::vector<double>(qs.size(), kNaN);
  if (panels_.empty()) return std::vector<double>(qs.size(), 0.0);
  std::vector<double> profile(qs.size(), kNaN);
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
      profile[i] = 0.5 * integrate(tailNodes(q), -1);
    }
  }
  std::stable_sort(inside.begin(), inside.end(),
                   [&](std::size_t a, std::size_t b) { return std::fabs(qs[a]) > std::fabs(qs[b]); });
  double above = integrate(panels_.back(), -1);
  double x = p1;
  std::size_t panel = breaks_.size() - 2;
  for (std::size_t i : inside) {
    const double q = std::fabs(qs[i]);
    while (q < breaks_[panel]) {
      above += segment(breaks_[panel], x, panel);
      x = breaks_[panel];
      --panel;
    }
    if (q < x) {
      above += segment(q, x, panel);
      x = q;
    }
    profile[i] = 0.5 * above;
  }
  return profile;
}

}  // namespace stotab::properties
