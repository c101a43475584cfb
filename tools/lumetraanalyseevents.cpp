// lumetra-analyse --events: event-based progression of one eye's series, and the
// test–retest limits it rests on.
#include "controls/analysis/eventprogression.h"
#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/recordfacts.h"
#include "controls/analysis/retestlimits.h"
#include "exam/examinationrecord.h"
#include "platform/system/uitext.h"

#include <QFile>
#include <QList>
#include <QMap>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Writes to stderr, so that the CSV on stdout stays free of messages, and hands back 2 so that a
// caller can end with return Fail(...). Status 1 means a failed write to stdout.
int Fail(const QString& message) {
  std::cerr << "lumetra-analyse: " << message.toStdString() << '\n';
  return 2;
}

// A field of a retest table (columns id, eye, date, time, age, type, fpr, fnr, fl,
// duration, l1..l54, the locations in the order of the normative 24-2 model, every
// field in right-eye orientation) as a record; reliable when its fractions of
// fixation losses, false positives and false negatives are within the limits.
ExaminationRecord RetestField(const QList<QByteArray>& row, bool& reliable) {
  const NormativeModel& model = NormativeModel::Builtin24d2();
  ExaminationRecord r{};
  // The row's eye column is not consulted: the coordinates below come from the model as they
  // stand, so a left eye's row must count as a right eye too.
  r.TestIdfEye = 'D';
  r.TestIdfPatientenAge = row[4].toFloat();
  const auto& locations = model.Locations();
  for (std::size_t i = 0; i < locations.size(); ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(locations[i].x);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(locations[i].y);
    // Ten columns precede l1, so location 0 reads column 10 and the 54th reads column 63. The
    // caller must have checked for 64 columns first.
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(row[10 + static_cast<qsizetype>(i)].toInt());
  }
  r.PtNrMax = static_cast<std::int16_t>(locations.size());
  constexpr double kRound = 1e-9;  // the fractions carry two decimals: 0.33 is 4 of 12
  const double fpr = row[6].toDouble(), fnr = row[7].toDouble(), fl = row[8].toDouble();
  // Fixation losses and false positives may equal their limit, false negatives may not: fl 0.20
  // passes, while fnr 0.33 makes the field unreliable. The tolerance keeps a parsed decimal from
  // landing on the wrong side.
  reliable = !(fl > 0.20 + kRound || fpr > 0.15 + kRound || fnr >= 0.33 - kRound);
  return r;
}

}  // namespace

int PrintLimits(const QString& from) {
  if (from.isEmpty()) {
    std::cout << RetestLimits::Shipped().ToCsv().toStdString();
    return std::cout ? 0 : 1;
  }
  QFile f(from);
  if (!f.open(QIODevice::ReadOnly)) return Fail(UI_TR("Lumetra", "%1: kan ikke leses").arg(from));
  QList<QByteArray> lines = f.readAll().split('\n');
  if (lines.isEmpty() || !lines[0].startsWith("id,eye,date,time,age,type,fpr,fnr,fl,duration,l1,"))
    return Fail(UI_TR("Lumetra", "%1: ikke en tabell over felt (id, eye, date, time, age, type, fpr, fnr, fl, duration, "
                                 "l1..l54)")
                    .arg(from));
  QMap<QByteArray, std::vector<std::vector<double>>> eyes;
  for (qsizetype n = 1; n < lines.size(); ++n) {
    // Trimming drops the carriage return of a CRLF file; the empty piece after the last newline is
    // then skipped.
    const QByteArray line = lines[n].trimmed();
    if (line.isEmpty()) continue;
    const QList<QByteArray> row = line.split(',');
    if (row.size() != 64) return Fail(UI_TR("Lumetra", "%1: linje %2 har ikke 64 kolonner").arg(from).arg(n + 1));
    bool reliable = false;
    const ExaminationRecord r = RetestField(row, reliable);
    // Worked out for unreliable rows as well, so a row without a usable result stops the run even
    // if its values would not have been kept.
    const auto pd = EventProgression::Pd(NormativeAnalysis::Of(r, NormativeModel::Builtin24d2()));
    if (!pd) return Fail(UI_TR("Lumetra", "%1: linje %2 er ikke et 24-2-felt med kjent alder").arg(from).arg(n + 1));
    // The key joins id and eye, so two eyes under one id form separate series. Neither part can
    // hold a comma after the split, so keys cannot collide. Fields stay in table order, and an eye
    // without a reliable field gets no entry.
    if (reliable) eyes[row[0] + ',' + row[1]].push_back(*pd);
  }
  std::vector<std::vector<std::vector<double>>> all(eyes.begin(), eyes.end());
  std::cout << RetestLimits::Compute(all).ToCsv().toStdString();
  return std::cout ? 0 : 1;
}

int PrintEvents(const std::vector<const ExaminationRecord*>& series) {
  const EventProgression e = EventProgression::Of(series);
  // Each absence returns before the header is printed, so such a run leaves stdout empty.
  switch (e.absence) {
    case EventProgression::Absence::kNone: break;
    case EventProgression::Absence::kOtherGrid: return Fail(UI_TR("Lumetra", "--events: et pålitelig felt er ikke et helt 24-2-felt"));
    case EventProgression::Absence::kAgeUnknown: return Fail(UI_TR("Lumetra", "--events: alderen ved et pålitelig felt er ukjent"));
    case EventProgression::Absence::kTooFewFields: return Fail(UI_TR("Lumetra", "--events: færre enn to pålitelige felt"));
  }
  std::cout << "date,time,role,flagged,state\n";
  for (std::size_t i = 0; i < series.size(); ++i) {
    const ExaminationRecord& r = *series[i];
    // fields runs parallel to series: entry i describes record i, so unreliable records get a row
    // too.
    const EventProgression::Field& f = e.fields[i];
    char moment[64];
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02d,%02d:%02d:%02d", int(r.TestIdfTestDateYear),
                  int(r.TestIdfTestDateMonth), int(r.TestIdfTestDateDay), int(r.TestIdfTestTimeHour),
                  int(r.TestIdfTestTimeMinute), int(r.TestIdfTestTimeSecond));
    std::string flagged;
    // Semicolons between points and a space inside each keep the list in one CSV column, as in x1
    // y1;x2 y2.
    for (const EventProgression::Flag& flag : f.flagged)
      flagged += (flagged.empty() ? "" : ";") + std::to_string(flag.x) + ' ' + std::to_string(flag.y);
    const char* role = f.role == EventProgression::Role::kBaseline   ? "baseline"
                       : f.role == EventProgression::Role::kFollowUp ? "followup"
                                                                     : "unreliable";
    const char* state = f.state == EventProgression::State::kLikely     ? "likely"
                        : f.state == EventProgression::State::kPossible ? "possible"
                                                                        : "";
    std::cout << moment << ',' << role << ',' << flagged << ',' << state << '\n';
  }
  return std::cout ? 0 : 1;
}
