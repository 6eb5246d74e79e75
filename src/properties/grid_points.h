#pragma once
// The points of a grid as a request and its results hold them: either shared
// (made from a vector, kept alive by every copy) or a view of the caller's
// own points (an array handed in from elsewhere), which the caller keeps
// alive and unchanged while a request or result that holds the view is in
// use. Copies never copy the points.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace stotab {

class GridPoints {
 public:
  GridPoints() = default;
  GridPoints(std::vector<double> points)  // NOLINT: a vector is a grid
      : owner_(std::make_shared<const std::vector<double>>(std::move(points))), points_(*owner_) {}
  GridPoints(std::initializer_list<double> points) : GridPoints(std::vector<double>(points)) {}

  // The caller's points, not copied.
  static GridPoints view(std::span<const double> points) {
    GridPoints grid;
    grid.points_ = points;
    return grid;
  }

  operator std::span<const double>() const { return points_; }  // NOLINT: a grid is a span
  std::span<const double> points() const { return points_; }
  std::size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  const double* data() const { return points_.data(); }
  double operator[](std::size_t i) const { return points_[i]; }
  double front() const { return points_.front(); }
  double back() const { return points_.back(); }
  auto begin() const { return points_.begin(); }
  auto end() const { return points_.end(); }

 private:
  std::shared_ptr<const std::vector<double>> owner_;  // empty for a view
  std::span<const double> points_;
};

}  // namespace stotab
