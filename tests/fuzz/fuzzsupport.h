#pragma once

#include <cstddef>
#include <cstdint>

class CTorvaDataController;

// What the fuzz harnesses share: an offscreen application, a message presenter
// that gives every question its cautious answer, Qt warnings that end the run
// (invalid geometry reaching a painter is a finding), and the painting of a
// series through all four charts.
namespace fuzz {

// Call from LLVMFuzzerInitialize.
void Start(int* argc, char*** argv);

// Builds every chart data block the series offers and paints each chart with it.
void PaintCharts(CTorvaDataController& series);

// Messages shown since the last call (the presenter counts them).
int TakeMessageCount();

}  // namespace fuzz
