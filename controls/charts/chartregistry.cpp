/*
 * Ties each chart class identifier to a factory that builds the widget under the parent it is
 * handed.
 */
#include "controls/charts/chartregistry.h"

#include "controls/charts/odoschart.h"
#include "controls/charts/serieschart.h"
#include "controls/charts/singlechart.h"
#include "controls/charts/trendchart.h"
#include "platform/controlhost/controlregistry.h"

void ChartRegistry::RegisterAll() {
  // The lambdas capture nothing and registering builds no widget; a chart comes into being only
  // when its factory is called.
  ControlRegistry::Register(OdOsChart::kClsid, [](QWidget* parent) { return std::make_unique<OdOsChart>(parent); });
  ControlRegistry::Register(SingleChart::kClsid, [](QWidget* parent) { return std::make_unique<SingleChart>(parent); });
  ControlRegistry::Register(TrendChart::kClsid, [](QWidget* parent) { return std::make_unique<TrendChart>(parent); });
  ControlRegistry::Register(SeriesChart::kClsid, [](QWidget* parent) { return std::make_unique<SeriesChart>(parent); });
}
