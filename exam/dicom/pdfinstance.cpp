/*
 * Wraps the bytes of a finished PDF in a DICOM dataset, in memory, without reading or writing a
 * file. One pass fills in the identifiers, the patient and study, the series and last the document
 * itself. The study, series and accession number come from OpvUids and depend on the record and
 * the booking. Dates and times are taken from the record's test moment, not from the clock, so a
 * printout made later still carries the time of the examination.
 */
#include "exam/dicom/pdfinstance.h"

#include "exam/dicom/dicomitems.h"
#include "exam/dicom/opvuids.h"
#include "exam/examinationrecord.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <QDate>
#include <QTime>

using namespace DicomItems;

// A null booking is allowed and goes on to OpvUids::Of as it is. The booking plays no part in the
// instance UID, which is made from the root, the patient number, the record and the analysis.
std::unique_ptr<DcmFileFormat> PdfInstance::Make(const QByteArray& pdf, const ExaminationRecord& r,
                                                 const DicomPatient& patient, const DicomSettings& settings,
                                                 const QString& analysis, const QString& title,
                                                 const ExaminationOrigin::Booking* booking) {
  auto file = std::make_unique<DcmFileFormat>();
  DcmDataset& ds = *file->getDataset();
  const OpvUids uids = OpvUids::Of(settings.uidRoot, patient.number, r, booking);
  const std::string day = Date(QDate(std::int16_t(r.TestIdfTestDateYear), std::int16_t(r.TestIdfTestDateMonth),
                                     std::int16_t(r.TestIdfTestDateDay)));
  const std::string time = Time(QTime(std::int16_t(r.TestIdfTestTimeHour), std::int16_t(r.TestIdfTestTimeMinute),
                                      std::int16_t(r.TestIdfTestTimeSecond)));
  // ISO_IR 192 declares the dataset's texts to be UTF-8.
  ds.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
  ds.putAndInsertString(DCM_SOPClassUID, kSopClass);
  // The analysis has to go into the UID because one record can be the subject of several
  // printouts, such as its single field and the trend it ends.
  ds.putAndInsertString(DCM_SOPInstanceUID, OpvUids::Report(settings.uidRoot, patient.number, r, analysis).c_str());
  const QDate birth(std::int16_t(r.TestIdfPatDobYear), std::int16_t(r.TestIdfPatDobMonth),
                    std::int16_t(r.TestIdfPatDobDay));
  PutPatientAndStudy(ds, PatientOf(patient, birth), uids.study,
                     QDate(std::int16_t(r.TestIdfTestDateYear), std::int16_t(r.TestIdfTestDateMonth),
                           std::int16_t(r.TestIdfTestDateDay)),
                     QTime(std::int16_t(r.TestIdfTestTimeHour), std::int16_t(r.TestIdfTestTimeMinute),
                           std::int16_t(r.TestIdfTestTimeSecond)),
                     uids.accessionNumber);
  ds.putAndInsertString(DCM_Modality, "DOC");
  ds.putAndInsertString(DCM_SeriesInstanceUID, uids.reportSeries.c_str());
  ds.putAndInsertString(DCM_SeriesNumber, "2");
  ds.putAndInsertString(DCM_SeriesDate, day.c_str());
  ds.putAndInsertString(DCM_SeriesTime, time.c_str());
  ds.putAndInsertString(DCM_SeriesDescription, "Utskrifter");
  // Manufacturer is written even when the setting is empty, then as Unknown, while an empty
  // institution is left out altogether.
  PutText(ds, DCM_Manufacturer, settings.manufacturer.isEmpty() ? QStringLiteral("Unknown") : settings.manufacturer);
  if (!settings.institution.isEmpty()) PutText(ds, DCM_InstitutionName, settings.institution);
  ds.putAndInsertString(DCM_ConversionType, "WSD");
  ds.putAndInsertString(DCM_InstanceNumber, "1");
  ds.putAndInsertString(DCM_ContentDate, day.c_str());
  ds.putAndInsertString(DCM_ContentTime, time.c_str());
  // A DT value is the date with the time run on: 20240305 and 143000 give 20240305143000.
  ds.putAndInsertString(DCM_AcquisitionDateTime, (day + time).c_str());
  // YES tells a receiver that the page itself may identify the patient, so blanking the attributes
  // alone would not make the instance anonymous.
  ds.putAndInsertString(DCM_BurnedInAnnotation, "YES");
  PutText(ds, DCM_DocumentTitle, title);
  // The standard wants this sequence present but lets it be empty, hence an element without items.
  ds.insertEmptyElement(DCM_ConceptNameCodeSequence);
  ds.putAndInsertString(DCM_MIMETypeOfEncapsulatedDocument, "application/pdf");
  // The padding goes on a copy, as the caller's bytes are const. A PDF of 1001 bytes is stored as
  // 1002, and the length passed below must be the padded one.
  QByteArray bytes = pdf;
  if (bytes.size() % 2) bytes.append('\0');  // OB values have an even length
  ds.putAndInsertUint8Array(DCM_EncapsulatedDocument, reinterpret_cast<const Uint8*>(bytes.constData()),
                            static_cast<unsigned long>(bytes.size()));
  return file;
}
