// Writes one file the way the program keeps what it must not lose, for a test
// that watches the system calls: "profile PATH" sets a key of a profile file,
// "journal ROOT" journals one collected examination under ROOT.
#include "exam/collectedjournal.h"
#include "platform/system/profilefile.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) return 2;
  QString why;
  bool ok = false;
  if (args[1] == u"profile"_s) {
    ok = ProfileFile::WriteString(args[2], u"LUM"_s, u"Klinikk"_s, u"Øyeklinikken"_s);
  } else if (args[1] == u"journal"_s) {
    ExaminationRecord record{};
    record.TestIdfEye = 'D';
    record.TestIdfTestDateYear = 2026;
    record.TestIdfTestDateMonth = 12;
    record.TestIdfTestDateDay = 24;
    record.PtNrMax = 54;
    const CollectedJournal journal(u"0123456789abcdef0123456789abcdef"_s, args[2]);
    ok = journal.Write({10001, u"Hansen"_s, u"Ola"_s, QDate(1950, 3, 14)}, record, &why);
  }
  if (!ok) std::fprintf(stderr, "durablewriter: %s\n", why.toLocal8Bit().constData());
  return ok ? 0 : 1;
}
