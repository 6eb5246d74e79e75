#include "records/free_form.h"

namespace stotab {

// Placeholder until the reader lands.
void readValues(TextFile&, std::initializer_list<ValueRef>) {}
int readValuesWithStatus(TextFile&, std::initializer_list<ValueRef>) { return 0; }
int readValuesWithStatus(TextFile&, std::span<const ValueRef>) { return 0; }
void readWholeLine(TextFile&, Field80&) {}
int readWholeLineWithStatus(TextFile&, Field80&) { return 0; }
void readSplitLine(TextFile&, char&, Field80&) {}
int readSplitLineWithStatus(TextFile&, char&, Field80&) { return 0; }

}  // namespace stotab
