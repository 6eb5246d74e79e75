#include "properties/momentum_space.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "numerics/factorial_power.h"

namespace stotab::properties {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double gegenbauer(std::int64_t m, double lambda, double x) {
  if (m == 0) return 1.0;
  double previous = 1.0;
  double current = 2.0 * lambda * x;
  for (std::int64_t k = 2; k <= m; ++k) {
    const double kd = static_cast<double>(k);
    const double next = (2.0 * x * (kd + lambda - 1.0) * current - (kd + 2.0 * lambda - 2.0) * previous) / kd;
    previous = current;
    current = next;
  }
  return current;
}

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
    const double s = std::hypot(t.alpha, p);
    const double u = t.alpha / s;
    const double v = p / s;
    const double polynomial = gegenbauer(t.n - l_, static_cast<double>(l_) + 1.0, u);
    double direct = kNaN;
    if (t.direct) {
      const double vl = powInt(v, l);
      const double sn = powInt(s, static_cast<std::int32_t>(t.n + 2));
      if (finiteNormal(sn) && (l == 0 || finiteNormal(vl))) direct = t.factor * vl / sn;
    }
    sum += directOrLog(direct, t.sign, [&] {
             // (p/s)^l: l log(p/s) is -infinity at p = 0, which gives 0 for l > 0.
             const double logV = l == 0 ? 0.0 : l * std::log(v);
             return t.logAbsFactor + logV - static_cast<double>(t.n + 2) * std::log(s);
           }) * polynomial;
  }
  return sum;
}

MomentumIntegrals::MomentumIntegrals(const OrbitalBasis& basis, const MomentumOrbital& chi,
                                     const GaussRule& rule)
    : chi_(chi), rule_(rule) {
  if (!chi.defined() || chi.empty()) return;
  const double p0 = basis.minAlpha / (4.0 * std::sqrt(static_cast<double>(basis.maxN) + 1.0));
  const double p1 = 4.0 * basis.maxAlpha;
  const int count = std::max(1, static_cast<int>(std::ceil(std::log(p1 / p0) / std::log(kPanelRatio))));
  breaks_.push_back(0.0);
  for (int i = 0; i < count; ++i) breaks_.push_back(p0 * std::pow(p1 / p0, static_cast<double>(i) / count));
  breaks_.push_back(p1);
  for (std::size_t i = 0; i + 1 < breaks_.size(); ++i) panels_.push_back(panelNodes(breaks_[i], breaks_[i + 1]));
  panels_.push_back(tailNodes(p1));
}

std::vector<MomentumIntegrals::Node> MomentumIntegrals::panelNodes(double from, double to) const {
  std::vector<Node> nodes;
  const double half = 0.5 * (to - from);
  const double middle = 0.5 * (to + from);
  for (std::size_t i = 0; i < rule_.nodes.size(); ++i) {
    const double p = middle + half * rule_.nodes[i];
    const double value = chi_(p);
    nodes.push_back({p, half * rule_.weights[i], value * value});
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

std::vector<double> MomentumIntegrals::compton(const std::vector<double>& qs) const {
  if (!chi_.defined()) return std::vector<double>(qs.size(), kNaN);
  if (panels_.empty()) return std::vector<double>(qs.size(), 0.0);
  // above[i]: the integral over the panels from i on, the tail last.
  std::vector<double> above(panels_.size() + 1, 0.0);
  for (std::size_t i = panels_.size(); i-- > 0;) above[i] = integrate(panels_[i], -1) + above[i + 1];
  std::vector<double> profile;
  profile.reserve(qs.size());
  const double p1 = breaks_.back();
  for (double q : qs) {
    q = std::fabs(q);
    double integral;
    if (!(q < p1)) {
      integral = integrate(tailNodes(q), -1);
    } else {
      // breaks_[i] <= q < breaks_[i + 1]
      const auto i = static_cast<std::size_t>(std::upper_bound(breaks_.begin(), breaks_.end(), q) - breaks_.begin()) - 1;
      integral = integrate(panelNodes(q, breaks_[i + 1]), -1) + above[i + 1];
    }
    profile.push_back(0.5 * integral);
  }
  return profile;
}

}  // namespace stotab::properties
