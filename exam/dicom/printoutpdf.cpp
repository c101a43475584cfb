/*
 * Renders examination records to PDF through the chart widgets and adds the results to a patient's
 * instances. AddTo makes the single printouts and groups the records by day and by eye in one
 * loop, then makes the day pairs and the trends; each goes through the local add, which calls
 * Render and then PdfInstance::Make. Records, instances, bookings and numbers are matched by
 * position, so a record's index must find its own instance. New instances wait in a separate list
 * until the end, which keeps those positions and references valid.
 */
#include "exam/dicom/printoutpdf.h"

#include "controls/analysis/trendselection.h"
#include "controls/charts/chartcontrol.h"
#include "controls/charts/odoschart.h"
#include "controls/charts/pageprinter.h"
#include "controls/charts/singlechart.h"
#include "controls/charts/trendchart.h"
#include "exam/dicom/pdfinstance.h"
#include "exam/examinationrecord.h"
#include "platform/system/uitext.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The charts take their data as an array of integers, so a record travels as its address and must
// outlive the chart's use of it.
std::intptr_t Cell(const ExaminationRecord* r) { return reinterpret_cast<std::intptr_t>(r); }

// A tuple compares year first, then month, then day, so it serves both as a map key and for
// ordering.
auto Day(const ExaminationRecord& r) {
  return std::tuple(int(std::int16_t(r.TestIdfTestDateYear)), int(std::int16_t(r.TestIdfTestDateMonth)),
                    int(std::int16_t(r.TestIdfTestDateDay)));
}

// Extends Day by hour, minute and second: (2024, 3, 5, 9, 30, 0) sorts before (2024, 3, 5, 14, 0,
// 0).
auto Moment(const ExaminationRecord& r) {
  return std::tuple_cat(Day(r), std::tuple(int(std::int16_t(r.TestIdfTestTimeHour)),
                                           int(std::int16_t(r.TestIdfTestTimeMinute)),
                                           int(std::int16_t(r.TestIdfTestTimeSecond))));
}

// Drops the last four characters, the length of an extension like .dcm: x.dcm with odos becomes
// x_odos.pdf.dcm.
QString Stem(const PatientInstances::Instance& of, const QString& analysis) {
  return of.name.left(of.name.size() - 4) + u'_' + analysis + u".pdf.dcm"_s;
}

}  // namespace

// An empty result covers no records, an unknown analysis, odos with other than two records, and a
// chart that fails to load or print. AddTo takes it as no printout and goes on.
QByteArray PrintoutPdf::Render(const QString& analysis, const std::vector<const ExaminationRecord*>& records,
                               const QString& clinic, const QString& user, const QString& patientNumber,
                               const QString& trendChoices) {
  if (records.empty()) return {};
  std::unique_ptr<ChartControl> chart;
  std::vector<std::intptr_t> cells;
  // Declared out here because cells holds addresses into it after the odos branch has ended.
  std::vector<ExaminationRecord> copies;
  if (analysis == u"single") {
    chart = std::make_unique<SingleChart>();
    // The first cell is the number of cells that follow.
    cells = {1, Cell(records.front())};
  } else if (analysis == u"odos" && records.size() == 2) {
    copies = {*records[0], *records[1]};  // left eye first
    copies[0].EntryNumber = 0;
    copies[1].EntryNumber = 1;
    chart = std::make_unique<OdOsChart>();
    cells = {2, Cell(&copies[0]), Cell(&copies[1])};
  } else if (analysis == u"trend") {
    auto trend = std::make_unique<TrendChart>();
    trend->SetChoices(trendChoices);
    chart = std::move(trend);
    // Each record takes two cells, left then right, with 0 for the eye it is not. Two left-eye
    // records give 4, r1, 0, r2, 0.
    cells = {static_cast<std::intptr_t>(2 * records.size())};
    for (const ExaminationRecord* r : records) {
      const bool left = std::int16_t(r->TestIdfEye) == 'S';
      cells.push_back(left ? Cell(r) : 0);
      cells.push_back(left ? 0 : Cell(r));
    }
  } else {
    return {};
  }
  // The strings are captured by value, so the chart can ask for them whenever it draws.
  chart->SetAmbientSource([=](int dispid, DispVariant& value) {
    if (dispid == DispatchControl::kAmbientClinicName) value = clinic;
    else if (dispid == DispatchControl::kAmbientUserName) value = user;
    else if (dispid == DispatchControl::kAmbientPatientNumber) value = patientNumber;
    else return false;
    return true;
  });
  // Nothing shows the chart or lays it out, so it gets its size by hand before it is loaded and
  // printed.
  chart->resize(900, 640);
  if (!chart->LoadData(QString::fromLatin1(ChartControl::kOwnerTag), cells.data())) return {};
  // The directory is removed with the PDF in it when dir goes out of scope, so the bytes are read
  // before the return.
  QTemporaryDir dir;
  const QString path = dir.filePath(u"printout.pdf"_s);
  if (!dir.isValid() || !PagePrinter::WritePdf(*chart, path)) return {};
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PrintoutPdf::AddTo(PatientInstances& built, const DicomSettings& settings, const QString& user) {
  const QString clinic = settings.institution.isEmpty() ? u"Lumetra"_s : settings.institution;
  std::vector<PatientInstances::Instance> added;
  // The argument of must be an element of built.instances itself, never a copy, because its
  // position is worked out from its address.
  auto add = [&](const QString& analysis, const std::vector<const ExaminationRecord*>& records,
                 const PatientInstances::Instance& of, const QString& title, const QString& choices = {}) {
    const QByteArray pdf = Render(analysis, records, clinic, user, QString::number(built.patient.number), choices);
    if (pdf.isEmpty()) return;
    PatientInstances::Instance instance;
    instance.name = Stem(of, analysis);
    // In the study of the examination it is a printout of.
    const auto at = static_cast<std::size_t>(&of - built.instances.data());
    // Bookings may be fewer than instances. The conditional makes a temporary optional, which the
    // const reference keeps alive while Make uses its address.
    const auto& booking = at < built.bookings.size() ? built.bookings[at] : std::nullopt;
    instance.file = PdfInstance::Make(pdf, *records.back(), built.patient, settings, analysis, title,
                                      booking ? &*booking : nullptr);
    added.push_back(std::move(instance));
  };
  // Positions are stored plus one so that 0 can mean no examination: left at index 0 and right at
  // index 3 give {1, 4}. With several of one eye on a day, the last in record order stays.
  std::map<std::tuple<int, int, int>, std::pair<std::size_t, std::size_t>> days;  // left, right + 1
  std::vector<const ExaminationRecord*> eyes[2];
  for (std::size_t i = 0; i < built.records.size(); ++i) {
    const ExaminationRecord& r = built.records[i];
    add(u"single"_s, {&r}, built.instances[i], UI_TR("Lumetra", "Enkeltfelt"));
    // Any value other than S counts as the right eye.
    const bool left = std::int16_t(r.TestIdfEye) == 'S';
    auto& day = days[Day(r)];
    (left ? day.first : day.second) = i + 1;
    eyes[left ? 0 : 1].push_back(&r);
  }
  for (const auto& [day, pair] : days)
    if (pair.first && pair.second)
      add(u"odos"_s, {&built.records[pair.first - 1], &built.records[pair.second - 1]},
          built.instances[std::max(pair.first, pair.second) - 1], UI_TR("Lumetra", "Høyre og venstre øye"));
  for (auto& eye : eyes)
    if (eye.size() >= 2) {
      // Stable, so examinations with the same test moment keep their record order.
      std::stable_sort(eye.begin(), eye.end(), [](const ExaminationRecord* a, const ExaminationRecord* b) {
        return Moment(*a) < Moment(*b);
      });
      // Taken while the pointers still lead into built.records; the copies made below have other
      // addresses.
      const auto last = static_cast<std::size_t>(eye.back() - built.records.data());
      // The trend as the clinician shaped it: each record numbered for the chart, its choice by that number.
      std::vector<ExaminationRecord> numbered;
      std::map<int, TrendSelection::Choice> byEntry;
      for (const ExaminationRecord* r : eye) {
        numbered.push_back(*r);
        // The size after the push numbers the copies 1, 2, 3 in time order, and byEntry uses the
        // same numbers as keys.
        numbered.back().EntryNumber = static_cast<std::int32_t>(numbered.size());
        const auto at = static_cast<std::size_t>(r - built.records.data());
        // A record without a database number gets -1 and so matches no choice.
        const std::int32_t number = at < built.numbers.size() ? built.numbers[at] : -1;
        for (const TrendChoice& c : built.trendChoices)
          if (number > 0 && c.lopenummer == number)
            byEntry[numbered.back().EntryNumber] = {c.leftOut, !c.leftOut, c.reason, c.by, c.on};
      }
      // Addresses are collected only once numbered is full, since each push_back may move its
      // elements.
      std::vector<const ExaminationRecord*> cells;
      for (const ExaminationRecord& r : numbered) cells.push_back(&r);
      add(u"trend"_s, cells, built.instances[last], UI_TR("Lumetra", "Trend"), TrendSelection::Text(byEntry));
    }
  // Appending earlier could reallocate built.instances and leave the reference held by add
  // dangling.
  for (auto& instance : added) built.instances.push_back(std::move(instance));
}
