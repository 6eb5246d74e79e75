/*
 * Turns a template and a list of items into records. A RecordTemplate parses its text on first use
 * and keeps the result, so repeated writes with one template share a single parse. Each write
 * first refuses a template whose parse recorded a fault, then announces itself to the target with
 * beginWrite, and only then lets a RecordWalker step through the parsed nodes. The walker builds
 * one record at a time in `record_` and hands it over at a slash, when the template starts again,
 * and when the write ends.
 */
#include "records/record_formatter.h"

#include <string>

#include "core/fatal.h"
#include "records/field_editors.h"
#include "records/template_parser.h"

namespace stotab {

RecordTemplate::RecordTemplate(std::string_view text) : text_(text) {}

RecordTemplate::~RecordTemplate() { delete parsed_.load(); }

RecordTemplate::RecordTemplate(RecordTemplate&& other) noexcept
    : text_(std::move(other.text_)), parsed_(other.parsed_.exchange(nullptr)) {}

RecordTemplate& RecordTemplate::operator=(RecordTemplate&& other) noexcept {
  if (this != &other) {
    text_ = std::move(other.text_);
    // The inner exchange takes the parse away from `other`, so that its destructor does not delete
    // it too; the outer one frees the parse that belonged to the text just replaced.
    delete parsed_.exchange(other.parsed_.exchange(nullptr));
  }
  return *this;
}

const RecordTemplate::Parsed& RecordTemplate::parsed() const {
  if (const Parsed* done = parsed_.load(std::memory_order_acquire)) return *done;
  // Threads that meet here at once each parse; the first to finish is kept.
  auto fresh = std::make_unique<Parsed>();
  parseTemplate(text_, *fresh);
  Parsed* expected = nullptr;
  // On success the cache owns the object, hence release(). On failure `expected` has been set to
  // the parse another thread stored, and `fresh` deletes the surplus one on return. The release
  // order here pairs with the acquire load above, so a reader that sees the pointer also sees the
  // finished parse.
  if (parsed_.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
  return *expected;
}

std::string_view RecordTemplate::source() const { return text_; }

namespace {

using Parsed = RecordTemplate::Parsed;
using Op = Parsed::Op;

const char* kindName(Item::Kind kind) {
  switch (kind) {
    case Item::Kind::Integer: return "an integer";
    case Item::Kind::Real: return "a real";
    case Item::Kind::Text: return "a text";
  }
  return "an item";
}

// One write operation: walks the template's nodes, takes the items in turn and
// passes every finished record to the target.
class RecordWalker {
 public:
  RecordWalker(RecordTarget& target, const Parsed& format, std::span<const Item> items)
      : target_(target), format_(format), items_(items) {
    record_.reserve(128);
  }

  void run() {
    const std::vector<Parsed::Node>& nodes = format_.nodes;
    std::size_t pc = 0;
    for (;;) {
      const Parsed::Node& node = nodes[pc];
      // Counts every node, groups and slashes included, and returns to zero only when an item is
      // taken.
      if (++idleSteps_ > kMaxIdleSteps) runaway();
      switch (node.op) {
        case Op::Text:
          // Pending blanks count only here, when text makes them real. The test comes before the
          // append, so the record never grows past the limit first.
          idleChars_ += pending_ + node.textLength;
          if (idleChars_ > kMaxIdleChars) runaway();
          appendPending();
          record_.append(format_.texts, node.textStart, node.textLength);
          ++pc;
          break;
        case Op::Blanks:
          pending_ += static_cast<std::size_t>(node.count);
          ++pc;
          break;
        case Op::Slash:
          // Two slashes in a row pass an empty record to the target.
          endRecord();
          ++pc;
          break;
        case Op::GroupOpen:
          // The first pass starts by falling through to the next node, so a count of 3 leaves 2
          // passes. Depth is not checked here: the template must nest no deeper than
          // kMaxGroupDepth.
          stack_[depth_++] = Frame{pc, node.count - 1};
          ++pc;
          break;
        case Op::GroupClose: {
          Frame& frame = stack_[depth_ - 1];
          if (frame.passesLeft > 0) {
            --frame.passesLeft;
            // Resumes behind the GroupOpen node; going back to the node itself would push a second
            // frame and restart the count.
            pc = frame.open + 1;
          } else {
            --depth_;
            ++pc;
          }
          break;
        }
        case Op::End:
          if (next_ == items_.size()) {
            endRecord();
            return;
          }
          // Going round again would take no item here, so the write fails at once instead of
          // putting out records until the idle limit.
          if (!format_.revertTakesItems) {
            throw FatalError(errc::kBadTemplate, "WRITE", std::string(target_.name()),
                             "malformed template: " + std::to_string(items_.size() - next_) +
                                 " items left and no data descriptor to take them in " +
                                 format_.source);
          }
          endRecord();
          // For example, if this leads back to a lone Integer node with count 2, five items give
          // three records holding 2, 2 and 1 items. Four items give two, because the test at the
          // top of this case ends the write first.
          pc = format_.revertTo;
          break;
        case Op::Integer:
        case Op::Fixed:
        case Op::Exponent:
        case Op::Alpha:
          for (std::int32_t r = 0; r < node.count; ++r) {
            // The write stops at the first descriptor that finds no item. Text already appended
            // still goes out, so an empty item list writes the text in front of the first data
            // descriptor.
            if (next_ == items_.size()) {
              endRecord();
              return;
            }
            appendField(node, items_[next_]);
            ++next_;
            idleSteps_ = 0;
            idleChars_ = 0;
          }
          ++pc;
          break;
      }
    }
  }

 private:
  struct Frame {
    std::size_t open;
    std::int32_t passesLeft;
  };

  // The tool's templates take a few dozen steps between two items. Repeat
  // counts nested without data descriptors could make one write run for years
  // or fill the memory; such a template is treated as malformed.
  static constexpr std::size_t kMaxIdleSteps = std::size_t{1} << 22;
  static constexpr std::size_t kMaxIdleChars = std::size_t{1} << 24;

  [[noreturn]] void runaway() const {
    throw FatalError(errc::kBadTemplate, "WRITE", std::string(target_.name()),
                     "malformed template: repeats without taking an item (more than " +
                         std::to_string(kMaxIdleSteps) + " steps or " +
                         std::to_string(kMaxIdleChars) + " characters) in " + format_.source);
  }

  void appendPending() {
    record_.append(pending_, ' ');
    pending_ = 0;
  }

  // Blanks from nX never end a record.
  void endRecord() {
    pending_ = 0;
    target_.putRecord(record_);
    record_.clear();
  }

  [[noreturn]] void mismatch(const Parsed::Node& node, const Item& item) const {
    throw FatalError(errc::kItemMismatch, "WRITE", std::string(target_.name()),
                     "item " + std::to_string(next_ + 1) + " is " + kindName(item.kind()) +
                         ", which does not fit " + std::string(format_.sourceOf(node)) +
                         " in " + format_.source);
  }

  void appendField(const Parsed::Node& node, const Item& item) {
    const Item::Kind wanted = node.op == Op::Integer ? Item::Kind::Integer
                              : node.op == Op::Alpha ? Item::Kind::Text
                                                     : Item::Kind::Real;
    // Kinds must match exactly; an integer is not converted for a real field. Records finished
    // before the mismatch have already reached the target.
    if (item.kind() != wanted) mismatch(node, item);
    appendPending();
    switch (node.op) {
      case Op::Integer: fields::appendInteger(record_, item.integer(), node.width); break;
      case Op::Fixed: fields::appendFixed(record_, item.real(), node.width, node.decimals); break;
      case Op::Exponent:
        fields::appendExponent(record_, item.real(), node.width, node.decimals);
        break;
      default: fields::appendText(record_, item.text(), node.width); break;
    }
  }

  RecordTarget& target_;
  const Parsed& format_;
  std::span<const Item> items_;
  std::size_t next_ = 0;
  // Blanks asked for but not yet in `record_`; they are written only once text or a field follows,
  // and dropped at the end of a record.
  std::size_t pending_ = 0;
  std::string record_;
  Frame stack_[Parsed::kMaxGroupDepth];
  int depth_ = 0;
  std::size_t idleSteps_ = 0;
  std::size_t idleChars_ = 0;  // text and blanks appended since the last item
};

}  // namespace

void RecordFormatter::write(RecordTarget& target, const RecordTemplate& format,
                            std::span<const Item> items) {
  const Parsed& parsed = format.parsed();
  // The fault is kept with the parse, so each write with this template reports it, before the
  // target is told of any write.
  if (!parsed.fault.empty()) {
    throw FatalError(errc::kBadTemplate, "WRITE", std::string(target.name()), parsed.fault);
  }
  target.beginWrite(format, items);
  RecordWalker(target, parsed, items).run();
}

void RecordFormatter::write(RecordTarget& target, const RecordTemplate& format,
                            std::initializer_list<Item> items) {
  write(target, format, std::span<const Item>(items.begin(), items.size()));
}

void RecordFormatter::write(RecordTarget& target, std::string_view format,
                            std::span<const Item> items) {
  // Parsed anew on each call; a caller that writes often with one format saves this by keeping a
  // RecordTemplate.
  const RecordTemplate parsed(format);
  write(target, parsed, items);
}

void RecordFormatter::write(RecordTarget& target, std::string_view format,
                            std::initializer_list<Item> items) {
  write(target, format, std::span<const Item>(items.begin(), items.size()));
}

}  // namespace stotab
