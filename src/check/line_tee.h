#pragma once
// One reading of a library for two readers that go through it side by side
// (the scanner of entries and the run's search): each line is read from the
// source once and kept until both readers have passed it, so memory holds the
// lines between the two readers, not the library.
//
//   LineTee tee(file);
//   LibraryScanner scanner(tee.reader(0));
//   SearchWalk walk(tee.reader(1));

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>

#include "records/line_source.h"

namespace stotab {

class LineTee {
 public:
  // Lines are kept up to `keep` characters of usable text, the most any reader
  // asks for.
  LineTee(LineSource& source, std::size_t keep);
  LineTee(const LineTee&) = delete;
  LineTee& operator=(const LineTee&) = delete;

  // Reader 0 or 1. Each sees the source's lines from the first, as the source
  // gives them: a read with a smaller `keep` gets the start of the kept line.
  LineSource& reader(int which) { return readers_[which]; }

  // Tells that a reader reads no further: the lines are no longer held for it.
  void leave(int which);

  // Lines held for the reader that is behind.
  std::size_t heldLines() const { return held_.size(); }

 private:
  struct Line {
    std::string text;
    bool cut = false;
  };
  class Reader final : public LineSource {
   public:
    bool readLine(std::string& text, std::size_t keep, bool& cut) override;
    std::string_view name() const override { return tee->source_.name(); }

    LineTee* tee = nullptr;
    std::int64_t next = 0;  // the number of the next line it reads, from 0
  };

  // The line numbered `index`, read from the source when no reader has had
  // it yet; null past the end.
  const Line* line(std::int64_t index);
  // Drops the lines both readers have passed.
  void release();

  LineSource& source_;
  std::size_t keep_;
  std::array<Reader, 2> readers_;
  std::deque<Line> held_;
  std::int64_t first_ = 0;  // the number of held_.front()
  bool ended_ = false;
};

}  // namespace stotab
