#pragma once

// Update hints broadcast to a patient document's views.
enum UpdateHint : int {
  HintExaminationsChanged = 3000,
  HintShowOdOs = 3001,
  HintShowSingle = 3002,
  HintShowTrend = 3003,
  HintRefreshAnalysis = 3004,
  HintSetCursor = 3005,
};
