/*
 * Turns choices stored per entry number into one choice per field of a series, and from those
 * tells which fields a trend rests on. Parse reads the stored text into a map and Text writes such
 * a map back. Of lines the map up with the records, after which the other methods work by field
 * index alone. Nothing is cached: Used and BeforeBaseline ask Baseline() afresh, so they follow a
 * change in choices at once.
 */
#include "controls/analysis/trendselection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

TrendSelection TrendSelection::Of(const std::vector<const ExaminationRecord*>& records,
                                  const std::map<int, Choice>& byEntry) {
  TrendSelection s;
  for (const ExaminationRecord* r : records) {
    // A null record, or one whose number is not in the map, still gets a default Choice, so
    // indexes in choices keep matching the records.
    const auto it = r ? byEntry.find(r->EntryNumber) : byEntry.end();
    s.choices.push_back(it == byEntry.end() ? Choice{} : it->second);
  }
  // One baseline: the latest field marked (a series holds one per eye).
  bool seen = false;
  // Going backwards lets the last mark win: with marks on fields 1 and 3, field 3 keeps its mark
  // and field 1 loses it.
  for (auto it = s.choices.rbegin(); it != s.choices.rend(); ++it) {
    if (it->baseline && seen) it->baseline = false;
    seen = seen || it->baseline;
  }
  return s;
}

std::map<int, TrendSelection::Choice> TrendSelection::Parse(const QString& text) {
  std::map<int, Choice> byEntry;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  // Text that is not a JSON array yields an empty array here, and so an empty map.
  for (const QJsonValue& v : doc.array()) {
    const QJsonObject o = v.toObject();
    const int entry = o.value(u"entry"_s).toInt(0);
    const QString choice = o.value(u"choice"_s).toString();
    // A missing or non-numeric entry has become 0 and is dropped here too.
    if (entry <= 0 || (choice != u"utelatt"_s && choice != u"grunnlinje"_s)) continue;
    Choice c;
    c.leftOut = choice == u"utelatt"_s;
    c.baseline = !c.leftOut;
    c.reason = o.value(u"reason"_s).toString().left(200);
    c.by = o.value(u"by"_s).toString().left(64);
    c.on = o.value(u"on"_s).toString().left(20);
    // When an entry number occurs twice, the later element replaces the earlier.
    byEntry[entry] = c;
  }
  return byEntry;
}

QString TrendSelection::Text(const std::map<int, Choice>& byEntry) {
  QJsonArray array;
  for (const auto& [entry, c] : byEntry) {
    // Without this skip a choice with neither flag would be written as a baseline.
    if (!c.leftOut && !c.baseline) continue;
    array.append(QJsonObject{{u"entry"_s, entry},
                             {u"choice"_s, c.leftOut ? u"utelatt"_s : u"grunnlinje"_s},
                             {u"reason"_s, c.reason},
                             {u"by"_s, c.by},
                             {u"on"_s, c.on}});
  }
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

int TrendSelection::Baseline() const {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].baseline) return static_cast<int>(i);
  // The same answer as for a baseline on the first field: in both cases no field lies before it.
  return 0;
}

bool TrendSelection::Used(std::size_t field) const {
  // A field beyond the choices counts as used, so an empty selection uses the whole series.
  if (field >= choices.size()) return true;
  return !choices[field].leftOut && static_cast<int>(field) >= Baseline();
}

std::vector<bool> TrendSelection::UsedFields(std::size_t count) const {
  std::vector<bool> used(count);
  for (std::size_t i = 0; i < count; ++i) used[i] = Used(i);
  return used;
}

int TrendSelection::LeftOut() const {
  return static_cast<int>(std::count_if(choices.begin(), choices.end(), [](const Choice& c) { return c.leftOut; }));
}

int TrendSelection::BeforeBaseline() const {
  int before = 0;
  // Fields left out are not counted, as LeftOut() has them already: with the baseline at 3 and
  // field 1 left out, this gives 2 and LeftOut() 1.
  for (int i = 0; i < Baseline(); ++i) before += choices[static_cast<std::size_t>(i)].leftOut ? 0 : 1;
  return before;
}

QString TrendSelection::Whose(bool baseline) const {
  QStringList whose;
  for (const Choice& c : choices) {
    if (baseline ? !c.baseline : !c.leftOut) continue;
    const QString one = c.on.isEmpty() ? c.by : c.by + u", "_s + c.on;
    if (!whose.contains(one)) whose << one;
  }
  return whose.join(u"; "_s);
}
