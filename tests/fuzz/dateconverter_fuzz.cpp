// Typed date texts and database DDMMYYYY texts through the date converter. A
// date it takes must come back unchanged from its own database form.
#include "patients/dateconverter.h"
#include "platform/system/cp1252.h"
#include "tests/fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what, const QString& text) {
  if (condition) return;
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.toUtf8().constData());
  std::abort();
}

void Convert(const QString& text) {
  DateConverter::ParseDDMMYYYY(text);
  DateConverter::DisplayFromDDMMYYYY(text);
  DateConverter typed;
  typed.DisableWindowUpdate();
  typed.SetFromText(text);  // a bad date brings the warning and keeps the old value
  DateConverter converter;
  converter.DisableWindowUpdate();
  if (converter.TrySetFromText(text) != 0 || text.isEmpty()) return;
  const QString shown = converter.GetText();
  Check(typed.GetText() == shown, "the two setters disagree", text);
  const QString stored = converter.GetDDMMYYYY();
  Check(stored.size() <= 8, "the database form is longer than eight digits", text);
  Check(DateConverter::DisplayFromDDMMYYYY(stored) == shown, "the database form does not give the date back", text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Convert(QString::fromUtf8(bytes));
  Convert(FromCp1252(bytes));
  fuzz::TakeMessageCount();
  return 0;
}
