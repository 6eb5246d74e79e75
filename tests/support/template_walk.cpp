#include "support/template_walk.h"

#include <memory>
#include <set>
#include <string_view>

#include "driver/console_diagnostics.h"
#include "library/load_messages.h"
#include "library/scratch_round_trip.h"
#include "numerics/evaluation.h"
#include "reports/reports.h"

namespace stotab::test {

namespace {

class TemplateRecorder final : public RecordTarget {
 public:
  void putRecord(std::string_view) override {}
  std::string_view name() const override { return "template recorder"; }

  void beginWrite(const RecordTemplate& format, std::span<const Item> items) override {
    if (!seen_.emplace(format.source()).second) return;
    UsedTemplate used{std::string(format.source()), {}};
    for (const Item& item : items) {
      used.items.push_back({item.kind(), item.integer(), item.real(), std::string(item.text())});
    }
    templates.push_back(std::move(used));
  }

  std::vector<UsedTemplate> templates;

 private:
  std::set<std::string, std::less<>> seen_;
};

// `count` orbitals 1s, 2s, ... of one term each: every orbital group size of
// the tabulated page and every configuration of the database page.
std::unique_ptr<WaveFunction> waveFunction(std::int32_t nei, std::int32_t Z, std::int32_t key,
                                           int count) {
  auto wf = std::make_unique<WaveFunction>();
  wf->nei = nei;
  wf->Z = Z;
  wf->key = key;
  wf->Nspin = 1;
  wf->mxtabs = count;
  for (int i = 0; i < count; ++i) {
    WfTable& table = wf->tables[i];
    table.nl = 10 * (i + 1);
    table.occupation = 2;
    table.nterms = 1;
    table.terms[0] = {10, 1.0, 1.0};
  }
  return wf;
}

void writeReportsAndPages(TemplateRecorder& recorder) {
  const auto results = std::make_unique<Evaluation>();
  // Every family of reference and citation, the relativistic key without
  // energies, a key without a family, the database layout.
  const std::int32_t keys[] = {1, 2, 3, 50, 100};
  // nei and Z: a neutral atom, charges +1, +2 and -1, a title of two shells,
  // nei past the title table; 18 and 19 electrons choose the two index pages.
  const std::int32_t atoms[][2] = {{2, 2}, {10, 11}, {18, 20}, {19, 18}, {26, 26}, {60, 60}};
  for (std::int32_t key : keys) {
    for (const auto& atom : atoms) {
      for (int count = 0; count <= kMaxTables; ++count) {
        const auto wf = waveFunction(atom[0], atom[1], key, count);
        writeTextReport(*wf, *results, CitationSettings{}, recorder);
        writePage(*wf, *results, CitationSettings{}, recorder);
      }
    }
  }
}

void writeLibraryRecords(TemplateRecorder& recorder) {
  writeLoadMessages({3, 3.0, 1}, 2, false, recorder, recorder);
  Field80 columns{};
  columns.fill(' ');
  writeOrbitalRecord(recorder, columns);
  writeTermRecord(recorder, ' ', columns);
}

void writeFactorialMessages(TemplateRecorder& recorder) {
  ConsoleDiagnostics diagnostics(recorder);
  diagnostics.negativeFactorials(-1, ConsoleDiagnostics::kMaxMessages + 1);
}

}  // namespace

std::vector<Item> UsedTemplate::itemViews() const {
  std::vector<Item> views;
  for (const OwnedItem& item : items) {
    switch (item.kind) {
      case Item::Kind::Integer: views.emplace_back(item.integer); break;
      case Item::Kind::Real: views.emplace_back(item.real); break;
      case Item::Kind::Text: views.emplace_back(std::string_view(item.text)); break;
    }
  }
  return views;
}

const std::vector<UsedTemplate>& templatesOfTheTool() {
  static const std::vector<UsedTemplate> templates = [] {
    TemplateRecorder recorder;
    writeReportsAndPages(recorder);
    writeLibraryRecords(recorder);
    writeFactorialMessages(recorder);
    return std::move(recorder.templates);
  }();
  return templates;
}

}  // namespace stotab::test
