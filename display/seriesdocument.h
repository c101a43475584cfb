#pragma once

#include "exam/ctorvadatacontroller.h"

#include <QString>

// What the views of an open patient need of its document: the series of
// examinations, and an analysis view brought up when one is asked for.
class SeriesDocument {
 public:
  virtual ~SeriesDocument() = default;
  virtual CTorvaDataController& GetController() = 0;
  // Brings the document's analysis view forward; when there is none, creates
  // one if create is set.
  virtual void ShowAnalysisView(bool create) = 0;
  // Logs a printout of the current analysis (named by analysis), or its print
  // preview, with every examination on its page, before a page is written or
  // shown; false, with the reason shown, when it cannot be logged: the printout
  // or the preview is then refused.
  virtual bool LogPrintout(const QString& analysis, CTorvaDataController::Page page, bool preview = false) = 0;
  // The clinician's choices of the trend as the text a trend chart takes
  // (TrendSelection::Text, by entry number).
  virtual QString TrendChoicesText() const { return {}; }
  // What the trend chart's menu asks for (its event's first cell).
  enum TrendAction : int { kLeaveOutOfTrend = 1, kTakeIntoTrend = 2, kSetTrendBaseline = 3 };
  // Carries out a choice for the examination of the entry (the reason where it
  // leaves the examination out); true when it was stored, else the reason has
  // been shown.
  virtual bool ChooseForTrend(int entry, int action, const QString& reason) {
    (void)entry;
    (void)action;
    (void)reason;
    return false;
  }
};
