/*
 * Recognises a record by the SHA-256 of its bytes, so a copy that comes back with even one byte
 * changed is described by what it carries instead.
 */
#include "app/copiedrecords.h"

#include "exam/ctorvadatacontroller.h"
#include "exam/examinationrecord.h"
#include "platform/system/cp1252.h"

#include <QCryptographicHash>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QByteArray DigestOf(const ExaminationRecord& record) {
  return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(&record), ExaminationRecord::kSize),
                                  QCryptographicHash::Sha256);
}

}  // namespace

void CopiedRecords::Remember(const ExaminationRecord& record, std::int32_t patient, std::int32_t lopenummer) {
  // Copying identical bytes again replaces the earlier origin, so the latest copy is named.
  m_origins.insert(DigestOf(record), {patient, lopenummer});
}

QString CopiedRecords::Source(const ExaminationRecord& record) const {
  const auto found = m_origins.constFind(DigestOf(record));
  if (found != m_origins.constEnd())
    return found->lopenummer >= 0 ? u"fra pasient %1, lopenummer %2"_s.arg(found->patient).arg(found->lopenummer)
                                  : u"fra pasient %1, ikke lagret"_s.arg(found->patient);
  // The length is bounded by the field, as a name that fills it has no terminating zero.
  const QString name =
      FromCp1252(record.PatientName, static_cast<qsizetype>(strnlen(record.PatientName, sizeof record.PatientName)))
          .simplified();
  // Both arguments are filled in one pass, so a "%2" inside the name stays text.
  return u"ikke fra dette programmet: %1, %2"_s.arg(name, CTorvaDataController::LogMomentText(record));
}
