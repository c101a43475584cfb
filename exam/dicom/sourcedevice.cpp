/*
 * Stores and fetches the device row that belongs to an examination, found by its lopenummer. Both
 * methods open a statement, bind, run it, judge the outcome by status and row count, and close it.
 */
#include "exam/dicom/sourcedevice.h"

#include "db/oracletexts.h"
#include "db/orastatement.h"
#include "platform/system/cp1252.h"

namespace {

constexpr int kTextBytes = 64;  // a DICOM LO

}  // namespace

bool SourceDevice::Write(OraSession& session, std::int32_t lopenummer, const SourceDevice& device) {
  // The cut counts characters before encoding, not bytes: a name of 70 characters loses its last
  // six.
  const QByteArray manufacturer = device.manufacturer.left(64).toUtf8();
  const QByteArray model = device.modelName.left(64).toUtf8();
  const QByteArray software = device.softwareVersions.left(64).toUtf8();
  OraStatement insert;
  insert.Open("SourceDevice", &session, OracleText::kInsertPerimetriUtstyr, 1);
  insert.BindInt(":lopenummer", &lopenummer);
  insert.BindString(":produsent", manufacturer);
  insert.BindString(":modell", model);
  insert.BindString(":programvare", software);
  insert.Run();
  // Success means exactly one row inserted. The outcome is read before Close ends the statement.
  const bool written = insert.Status() == 0 && insert.RowCount() == 1;
  insert.Close();
  return written;
}

std::optional<SourceDevice> SourceDevice::Read(OraSession& session, std::int32_t lopenummer) {
  QByteArray manufacturer, model, software;
  OraStatement read;
  read.Open("SourceDevice", &session, OracleText::kSelectPerimetriUtstyr, 1);
  read.BindInt(":lopenummer", &lopenummer);
  read.DefineString(&manufacturer, 1, kTextBytes);
  read.DefineString(&model, 2, kTextBytes);
  read.DefineString(&software, 3, kTextBytes);
  read.Execute();
  // A failed query and a missing row both end as nullopt, so a caller cannot tell them apart from
  // the result.
  const bool found = read.Status() == 0 && read.RowCount() == 1;
  read.Close();
  if (!found) return std::nullopt;
  // The statement layer delivers texts in the record's code page.
  auto text = [](const QByteArray& b) { return FromCp1252(b.constData(), b.size()); };
  return SourceDevice{text(manufacturer), text(model), text(software)};
}
