/*
 * Stores and fetches the one device row that may accompany an examination. Write neither commits
 * nor rolls back, so its row stands or falls with the caller's transaction. An absent field index
 * is stored as -1, which Read turns back into an empty optional.
 */
#include "exam/sourcedevicestore.h"

#include "db/oracletexts.h"
#include "db/orastatement.h"
#include "platform/system/cp1252.h"

namespace {

constexpr int kTextBytes = 64;  // a DICOM LO

}  // namespace

bool SourceDeviceStore::Write(OraSession& session, std::int32_t lopenummer, const SourceDevice& device) {
  const QByteArray manufacturer = device.manufacturer.left(64).toUtf8();
  const QByteArray model = device.modelName.left(64).toUtf8();
  const QByteArray software = device.softwareVersions.left(64).toUtf8();
  // An index outside 0 to 100, or none at all, becomes -1: 87.5 is stored as 87.5, 130 as -1.
  const float vfi = device.vfi && *device.vfi >= 0 && *device.vfi <= 100 ? static_cast<float>(*device.vfi) : -1.0f;
  OraStatement insert;
  insert.Open("SourceDeviceStore", &session, OracleText::kInsertPerimetriUtstyr, 1);
  insert.BindInt(":lopenummer", &lopenummer);
  insert.BindString(":produsent", manufacturer);
  insert.BindString(":modell", model);
  insert.BindString(":programvare", software);
  insert.BindFloat(":vfi", &vfi);
  insert.Run();
  // A zero status is not enough: the insert must also report exactly one row.
  const bool written = insert.Status() == 0 && insert.RowCount() == 1;
  insert.Close();
  return written;
}

std::optional<SourceDevice> SourceDeviceStore::Read(OraSession& session, std::int32_t lopenummer) {
  QByteArray manufacturer, model, software;
  float vfi = -1;
  OraStatement read;
  read.Open("SourceDeviceStore", &session, OracleText::kSelectPerimetriUtstyr, 1);
  read.BindInt(":lopenummer", &lopenummer);
  read.DefineString(&manufacturer, 1, kTextBytes);
  read.DefineString(&model, 2, kTextBytes);
  read.DefineString(&software, 3, kTextBytes);
  read.DefineFloat(&vfi, 4);
  read.Execute();
  // No row and a failed statement both give an empty result, so the session's error record must
  // tell them apart.
  const bool found = read.Status() == 0 && read.RowCount() == 1;
  read.Close();
  if (!found) return std::nullopt;
  // The statement layer delivers texts in the record's code page.
  auto text = [](const QByteArray& b) { return FromCp1252(b.constData(), b.size()); };
  return SourceDevice{text(manufacturer), text(model), text(software),
                      vfi >= 0 ? std::optional<double>(vfi) : std::nullopt};
}
