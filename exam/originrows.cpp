/*
 * Keeps and fetches the rows that tell where an examination came from. Write stores the device
 * first and then at most one booking row, stopping at the first failure; it neither commits nor
 * rolls back, so the caller must end the transaction. ReadBooking fetches the booking by the same
 * number.
 */
#include "exam/originrows.h"

#include "db/oracletexts.h"
#include "db/orastatement.h"
#include "exam/sourcedevicestore.h"

namespace {

constexpr int kAccessionBytes = 16;
constexpr int kUidBytes = 64;

}  // namespace

bool OriginRows::Write(OraSession& session, std::int32_t lopenummer, const ExaminationOrigin& origin) {
  if (!origin.device.Empty() && !SourceDeviceStore::Write(session, lopenummer, origin.device)) return false;
  if (!origin.booking) return true;
  const QByteArray accession = origin.booking->accessionNumber.toLatin1();
  const QByteArray study = origin.booking->studyInstanceUid.toLatin1();
  OraStatement insert;
  insert.Open("OriginRows", &session, OracleText::kInsertPerimetriBestilling, 1);
  insert.BindInt(":lopenummer", &lopenummer);
  insert.BindString(":aksesjonsnummer", accession);
  insert.BindString(":studie_uid", study);
  insert.Run();
  // An insert that ran without error but did not report exactly one row is a failure too.
  const bool written = insert.Status() == 0 && insert.RowCount() == 1;
  insert.Close();
  return written;
}

std::optional<ExaminationOrigin::Booking> OriginRows::ReadBooking(OraSession& session, std::int32_t lopenummer,
                                                                  bool* read) {
  QByteArray accession, study;
  OraStatement select;
  select.Open("OriginRows", &session, OracleText::kSelectPerimetriBestilling, 1);
  select.BindInt(":lopenummer", &lopenummer);
  select.DefineString(&accession, 1, kAccessionBytes);
  select.DefineString(&study, 2, kUidBytes);
  select.Execute();
  const int status = select.Status();
  const bool found = status == 0 && select.RowCount() == 1;
  select.Close();
  // Zero and positive statuses count as read, so an empty result with read true means no booking,
  // with read false a failed query.
  if (read) *read = status >= 0;
  if (!found) return std::nullopt;
  return ExaminationOrigin::Booking{QString::fromLatin1(accession), QString::fromLatin1(study)};
}
