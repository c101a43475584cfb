#pragma once

#include "exam/dicom/dicompull.h"

#include <QString>

#include <functional>
#include <vector>

class CLUMApp;

// Fil → "Hent fra PACS": the open patient's earlier fields from the PACS the
// profile names, each taken as dicom-import takes it, beside a progress window
// that stops the pull between instances (its Cancel button, Escape, the close
// box, or stop). What is stored joins the open series as it comes. One summary
// follows; instances whose name differs from the register's only in its
// spelling are offered in it, taken only on Ja.
class PacsPull {
 public:
  // Whether the profile names a PACS to pull from.
  static bool Configured(const QString& profile);
  // Runs the pull for the open patient; stop is polled between instances (true:
  // the main window wants to close, the pull ends there and asks nothing more).
  static void Run(CLUMApp& app, const std::function<bool()>& stop);
  // The question after the summary: both spellings of each, and whom they would join.
  static QString SpellingQuestion(const std::vector<DicomSpelling>& spelling, const QString& patient);
};
