/*
 * Fills a new database with an invented clinic. Build (embedded file) and BuildOnServer (server)
 * each create the schema and the demo user, then hand over to Fill. Fill writes patients, schedule
 * and consultations in one transaction on the given connection, then logs in as the demo user and
 * saves the examinations through SavePerimetri. The user must therefore exist before Fill runs,
 * and the clinic's rows are committed before the login.
 */
#include "demo/democlinic.h"

#include "platform/system/uitext.h"

#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "platform/database/postgresengine.h"
#include "platform/database/sqliteengine.h"
#include "demo/demofield.h"
#include "db/klinorschema.h"
#include "db/klinorserverschema.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sodium.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The schedule and most consultations carry this number, because the program's lists select by the
// user's number.
constexpr int kDemoUserNumber = 1;
// Patient numbers run from 10001 to 10320. Fill picks patients by index up to 124 (3 + 11 * 11,
// the last consultation), so this must stay at 125 or more.
constexpr int kPatients = 320;

const char* const kSurnames[] = {
    "HANSEN", "JOHANSEN", "OLSEN", "LARSEN", "ANDERSEN", "PEDERSEN", "NILSEN", "KRISTIANSEN",
    "JENSEN", "KARLSEN", "JOHNSEN", "PETTERSEN", "ERIKSEN", "BERG", "HAUGEN", "HAGEN",
    "JOHANNESSEN", "ANDREASSEN", "JACOBSEN", "DAHL", "JØRGENSEN", "HALVORSEN", "HENRIKSEN", "LUND",
    "SØRENSEN", "MOEN", "GUNDERSEN", "IVERSEN", "STRAND", "SOLBERG", "SVENDSEN", "ÅS", "BRÅTEN",
    "LØKEN", "SÆTHER", "NÆSS", "ØDEGÅRD", "GRØNLI", "MÆLAND", "HØYLAND", "SKÅR", "FLØTTUM"};
const char* const kFirstNames[] = {
    "OLE", "KARI", "ANNE", "PER", "BJØRN", "INGRID", "ÅSE", "SØLVI", "KNUT", "SIGRID", "ØYVIND",
    "MARIT", "TROND", "LIV", "HÅKON", "GRO", "ASLAUG", "TORBJØRN", "RAGNHILD", "JØRGEN", "SOLVEIG",
    "ESPEN", "HEGE", "ÅGE", "BØRGE", "TONE", "MARTE", "JAN ERIK", "ANNE-LISE", "SVEIN"};
const char* const kStreets[] = {"STORGATA", "KIRKEVEIEN", "SJØGATA", "SKOGVEIEN", "ØVRE SLOTTSGATE",
                                "BRÅTAVEIEN", "FJELLVEIEN", "ÅSVEIEN", "HAMNEGATA", "TORGET"};
// Drawn as one entry, so that postcode, town and municipality of a patient agree.
struct Place {
  const char* postnummer;
  const char* sted;
  const char* kommune;
};
const Place kPlaces[] = {{"0150", "OSLO", "OSLO"},          {"5003", "BERGEN", "BERGEN"},
                         {"7010", "TRONDHEIM", "TRONDHEIM"}, {"9008", "TROMSØ", "TROMSØ"},
                         {"4006", "STAVANGER", "STAVANGER"}, {"2317", "HAMAR", "HAMAR"},
                         {"8006", "BODØ", "BODØ"},           {"3015", "DRAMMEN", "DRAMMEN"}};
const char* const kGroups[] = {"Glaukomkontroll", "Synsfelt", "Nevrooftalmologi", "Netthinne"};

QString Iso(const QDateTime& t) { return t.toString(u"yyyy-MM-dd HH:mm:ss"_s); }

// Draws from libsodium and not from Fill's generator, whose fixed seed would give the same
// password each time. The alphabet leaves out characters that are easily misread, such as l, 1, O
// and 0.
QString RandomPassword() {
  static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString password;
  // sizeof counts the terminating NUL; without the - 1 it could be drawn into the password.
  for (int i = 0; i < 14; ++i)
    password += QChar::fromLatin1(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
  return password;
}

struct Patient {
  int number;
  QDate born;
};

bool Exec(QSqlQuery& q, QString& error) {
  if (q.exec()) return true;
  error = q.lastError().databaseText();
  return false;
}

}  // namespace

DemoClinic::Course DemoClinic::CourseOf(int patientNumber) {
  // For example 10001 gives k = 0, healthy; 10005 gives k = 1, progressing; 10013 gives k = 3,
  // stable. Of the 80 patients with examinations, 16 progress, 16 are stable and 48 are healthy.
  const int k = (patientNumber - 10001) / 4;  // every fourth patient has examinations
  return k % 5 == 1 ? Course::kProgressingGlaucoma : k % 5 == 3 ? Course::kStableGlaucoma : Course::kHealthy;
}

bool DemoClinic::Build(const QString& path, Result& result, QString& error) {
  if (!KlinorSchema::Create(path, error)) return false;
  result.userName = u"DEMO"_s;
  result.password = RandomPassword();
  const QString name = u"lumetra-demo"_s;
  bool ok = KlinorSchema::Open(name, path, error);
  if (ok) {
    // The handle lives only in this block: Qt requires that no copy of the connection is left when
    // removeDatabase is called.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    ok = KlinorSchema::AddUser(db, result.userName, kDemoUserNumber, result.password, error) &&
         Fill(db, u"sqlite:"_s + path, result, error);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

bool DemoClinic::BuildOnServer(QSqlDatabase& db, const QString& connectId, Result& result,
                               QString& error) {
  result.userName = u"DEMO"_s;
  result.password = RandomPassword();
  if (!KlinorServerSchema::Create(db, error)) return false;
  // A demo that fails half way (its role exists on the server already, the
  // server goes) takes back what it made, so that a retry starts clean.
  const bool roleMade = KlinorServerSchema::AddUser(db, result.userName, kDemoUserNumber, result.password, error);
  if (roleMade && Fill(db, connectId, result, error)) return true;
  // The undo has its own error text, so that the first cause stays in error and a failed removal
  // is added below it.
  QString undo;
  // The role is named for removal only if this call made it; a role that already stood on the
  // server is not on the list.
  if (!KlinorServerSchema::Remove(db, roleMade ? QStringList{PostgresEngine::RoleName(result.userName)} : QStringList{},
                                  undo))
    error += u'\n' + UI_TR("Lumetra", "Det demoen laget, kunne ikke fjernes helt: %1").arg(undo);
  return false;
}

// db and connectId must lead to the same database, since the rows go in through one and the
// examinations through the other. A failure among the clinic's rows rolls them all back; a later
// one leaves them committed, and BuildOnServer then calls Remove.
bool DemoClinic::Fill(QSqlDatabase& db, const QString& connectId, Result& result, QString& error) {
  // The fixed seed repeats the patients from run to run of the same build. A draw added or removed
  // shifts all that follow.
  std::mt19937 rng(1955);
  const QDateTime now = QDateTime::currentDateTime();
  const QDate today = now.date();
  std::vector<Patient> patients;
  // From here ok guards each statement, so the first failure skips the remaining ones and its
  // error text is kept.
  bool ok = db.transaction();
  {
    QSqlQuery q(db);
    for (int g = 0; ok && g < 4; ++g) {
      q.prepare(u"INSERT INTO klinor.beh_gruppe VALUES (?, ?)"_s);
      q.addBindValue(g + 1);
      q.addBindValue(QString::fromUtf8(kGroups[g]));
      ok = Exec(q, error);
    }
    // Prepared once for all patients; the sixteen values below are bound by position and must
    // follow this column order.
    q.prepare(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato, "
              u"personnummer, kjonn, adresse, telefon, sivilstatus, stillingskategori, postnummer, "
              u"sted, kommune, fast_lege, frikort, cave) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    for (int i = 0; ok && i < kPatients; ++i) {
      const int number = 10001 + i;
      // 68 * 365 days fall 17 leap days short of 68 years, so the latest birth date is in December
      // 1999.
      const QDate born = QDate(1932, 1, 1).addDays(static_cast<qint64>(rng() % (68 * 365)));
      const Place& place = kPlaces[rng() % std::size(kPlaces)];
      // Keeps the birth date even where the row gets NULL (i = 13, 110, 207 and 304), because
      // DemoField::Make computes the age from it; i = 304 does have examinations.
      patients.push_back({number, born});
      q.addBindValue(number);
      q.addBindValue(QString::fromUtf8(kSurnames[rng() % std::size(kSurnames)]));
      q.addBindValue(QString::fromUtf8(kFirstNames[rng() % std::size(kFirstNames)]));
      // A few patients have no registered date of birth.
      q.addBindValue(i % 97 == 13 ? QVariant(QMetaType::fromType<QString>())
                                  : QVariant(born.toString(u"yyyy-MM-dd 00:00:00"_s)));
      q.addBindValue(i % 5 == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(10000 + int(rng() % 89999)));
      q.addBindValue(int(rng() % 2) + 1);
      q.addBindValue(QString(QString::fromUtf8(kStreets[rng() % std::size(kStreets)]) + u' ' +
                             QString::number(1 + rng() % 120)));
      // Eight digits: a draw of 4217 is padded to seven and gives 90004217.
      q.addBindValue(u"9%1"_s.arg(rng() % 10000000, 7, 10, QChar(u'0')));
      q.addBindValue(int(rng() % 4));
      q.addBindValue(int(rng() % 6));
      q.addBindValue(QString::fromUtf8(place.postnummer));
      q.addBindValue(QString::fromUtf8(place.sted));
      q.addBindValue(QString::fromUtf8(place.kommune));
      q.addBindValue(i % 3 == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(int(100 + rng() % 20)));
      q.addBindValue(int(rng() % 2));
      q.addBindValue(i % 40 == 7 ? QVariant(u"Allergi mot fluorescein"_s) : QVariant(QMetaType::fromType<QString>()));
      ok = Exec(q, error);
    }

    // Today's schedule for the demo user: bookings every 30 minutes from 08:00.
    const QDateTime dayStart(today, QTime(8, 0));
    q.prepare(u"INSERT INTO klinor.timeplan VALUES (?, ?, ?, ?)"_s);
    q.addBindValue(1);
    q.addBindValue(kDemoUserNumber);
    q.addBindValue(Iso(dayStart));
    q.addBindValue(Iso(QDateTime(today, QTime(15, 30))));
    ok = ok && Exec(q, error);
    for (int slot = 0; ok && slot < 14; ++slot) {
      // Every seventh patient, index 0 to 91. Slots 0, 4, 8 and 12 hit a multiple of four and so a
      // patient with examinations.
      const Patient& p = patients[static_cast<std::size_t>(slot * 7)];
      // A booking holds its own copy of name and birth date. The names were drawn straight into
      // the row and are not in patients, so they are read back here.
      QSqlQuery n(db);
      n.prepare(u"SELECT etternavn, fornavn, fodselsdato FROM klinor.pasient_nr WHERE pasientnr1 = ?"_s);
      n.addBindValue(p.number);
      ok = Exec(n, error) && n.next();
      if (!ok) break;
      q.prepare(u"INSERT INTO klinor.pasienter_i_timeplan (TIMEPLAN_LOPENR, PASIENTNR1, etternavn, "
                u"fornavn, fodselsdato, PASIENT_TIME_FRA, PASIENT_TIME_TIL, opptattkode, "
                u"BEHANDLINGSKODE, LOPENR_SOKNAD) VALUES (1,?,?,?,?,?,?,?,?,?)"_s);
      q.addBindValue(p.number);
      q.addBindValue(n.value(0));
      q.addBindValue(n.value(1));
      q.addBindValue(n.value(2));
      // Slot 3 runs from 09:30 to 09:55; the last, slot 13, ends at 14:55, within the schedule's
      // 15:30.
      q.addBindValue(Iso(dayStart.addSecs(slot * 1800)));
      q.addBindValue(Iso(dayStart.addSecs(slot * 1800 + 1500)));
      q.addBindValue(slot == 5 || slot == 11 ? 0 : 1);  // two cancelled bookings
      // Slots 4 and 9 have no treatment group; the others refer to the groups numbered 1 to 4
      // above.
      q.addBindValue(slot % 5 == 4 ? QVariant(QMetaType::fromType<int>()) : QVariant(1 + slot % 4));
      q.addBindValue(50000 + slot);
      ok = Exec(q, error);
    }

    // Consultations of the last two days, most under the demo user.
    q.prepare(u"INSERT INTO klinor.konsultasjon (pasientnr1, KONSDATO, BRUKER_NO, soknad_lopenr) "
              u"VALUES (?, ?, ?, ?)"_s);
    for (int k = 0; ok && k < 12; ++k) {
      q.addBindValue(patients[static_cast<std::size_t>(3 + k * 11)].number);
      // The times lie 1, 4, 7 and so on up to 34 hours back. The list of consultations takes those
      // less than a day older than the newest, k = 0 to 7 barring a clock change; k = 3 and 7
      // belong to user 2, so the demo user sees six.
      q.addBindValue(Iso(now.addSecs(-3600 * (k * 3 + 1))));
      q.addBindValue(k % 4 == 3 ? 2 : kDemoUserNumber);
      q.addBindValue(60000 + k);
      ok = Exec(q, error);
    }
    ok = ok && db.commit();
    if (!ok) db.rollback();
  }
  result.patients = ok ? kPatients : 0;
  if (!ok) return false;

  // Examinations go in through the program's own save, as the demo user.
  OraSession session;
  // Comes after the commit, so that this separate session can see the rows and does not meet an
  // open write transaction.
  const OraLoginResult login =
      OraLogin(session, connectId, result.userName, result.password);
  if (login.kind != OraLoginResult::kOpen) {
    error = UI_TR("Lumetra", "Demobrukeren kunne ikke logge inn.");
    return false;
  }
  int testNumber = 1;
  std::normal_distribution<double> level(0.0, 1.0);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  for (std::size_t i = 0; i < patients.size(); i += 4) {
    const Patient& p = patients[i];
    const Course kind = CourseOf(p.number);
    // Progressing eyes have been followed for five to eight years, the others since 2013 to 2017.
    QDate visit = kind == Course::kProgressingGlaucoma
                      ? today.addDays(-(5 * 365 + static_cast<qint64>(rng() % (3 * 365))))
                      : QDate(2013 + int(rng() % 5), 1 + int(rng() % 12), 1 + int(rng() % 28));
    DemoField::Course courses[2];
    // Drawn once per eye before the visits, right eye first, so that all fields of one eye share
    // the same level and defect. from is the first visit, where the defect has its starting depth.
    for (DemoField::Course& c : courses) {
      c.eyeLevel = level(rng);
      c.from = visit;
      if (kind == Course::kStableGlaucoma) c.defectDepth = 4 + 8 * share(rng);
      if (kind == Course::kProgressingGlaucoma) {
        c.defectDepth = 2 + 4 * share(rng);
        // The defect covers only part of the field, so its depth must grow faster than the wanted
        // MD loss of 0.5 to 2 dB a year; DefectRateForMd converts the one to the other.
        c.defectRate = DemoField::DefectRateForMd(0.5 + 1.5 * share(rng));
      }
    }
    // Visits lie 150 to 389 days apart. Even at the longest gap, a patient followed for 1825 days
    // is seen on days 0, 389, 778, 1167 and 1556, five visits for a trend.
    while (visit < today.addDays(-30)) {
      const QDateTime at(visit, QTime(9 + int(rng() % 6), int(rng() % 4) * 15, int(rng() % 60)));
      for (char eye : {'D', 'S'}) {
        // Each eye is left out on its own, so about one visit in a hundred has no examination at
        // all. A skipped eye uses no test number.
        if (rng() % 10 == 0) continue;  // now and then only one eye is tested
        const ExaminationRecord r = DemoField::Make(p.number, p.born, eye, eye == 'D' ? at : at.addSecs(540),
                                                    courses[eye == 'D' ? 0 : 1], testNumber++, rng);
        std::int32_t number = 0;
        if (!SavePerimetri(session, p.number, r, &number)) {
          error = UI_TR("Lumetra", "En undersøkelse kunne ikke lagres.");
          return false;
        }
        ++result.examinations;
      }
      visit = visit.addDays(150 + int(rng() % 240));
    }
  }
  OraLogoff(session);
  return true;
}
