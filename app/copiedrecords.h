#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

struct ExaminationRecord;

// Where the examinations this program put on the clipboard came from (patient
// and examination number), so that a paste names its source in the access log.
class CopiedRecords {
 public:
  void Remember(const ExaminationRecord& record, std::int32_t patient, std::int32_t lopenummer);
  // The source of a record as the log's detail: its patient and examination when
  // this program copied it, else the patient name, moment and eye it carries.
  QString Source(const ExaminationRecord& record) const;

 private:
  struct Origin {
    std::int32_t patient = -1;
    std::int32_t lopenummer = -1;
  };
  QHash<QByteArray, Origin> m_origins;  // by the digest of the record's bytes
};
