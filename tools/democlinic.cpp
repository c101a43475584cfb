/*
 * Fills a new embedded clinic database with invented patients, bookings, consultations and visual
 * field examinations. Build works in two phases. The first writes the demo user and then, in one
 * transaction, the register rows over a plain Qt SQL connection, and closes it. The second logs in
 * as that user and stores each generated ExaminationRecord with SavePerimetri, walking the patient
 * list that the first phase kept in memory. Apart from the password, the random values come from
 * one seeded generator that is passed along, so adding or dropping a draw shifts the values after
 * it.
 */
#include "tools/democlinic.h"

#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "exam/recordtext.h"
#include "platform/sqliteengine.h"
#include "tools/klinorschema.h"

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

constexpr int kDemoUserNumber = 1;
// The bookings read patients up to index 91 and the consultations up to index 124, so this must
// stay at 125 or more.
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

QString RandomPassword() {
  // Leaves out i, l, o, I, O, 0 and 1, which are easily misread. Fourteen draws from the remaining
  // 55 characters give about 81 bits; the - 1 keeps the terminating null out of the draw.
  static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString password;
  for (int i = 0; i < 14; ++i)
    password += QChar::fromLatin1(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
  return password;
}

// Kept beside the database row because Examination needs a date of birth even for a patient whose
// registered one is null, such as index 304.
struct Patient {
  int number;
  QDate born;
};

// The 54 test locations of a 24-2 grid, in degrees, right-eye orientation.
std::vector<std::pair<int, int>> Grid242() {
  std::vector<std::pair<int, int>> points;
  for (int y : {21, 15, 9, 3, -3, -9, -15, -21}) {
    const int ay = std::abs(y);
    // Half-width of the row: 9, 15, 21 or 27 degrees, giving 4, 6, 8 or 10 points. The two
    // innermost rows then lose x = 27, so both halves together have 2 x (4 + 6 + 8 + 9) = 54.
    const int reach = ay == 21 ? 9 : ay == 15 ? 15 : ay == 9 ? 21 : 27;
    for (int x = -reach; x <= reach; x += 6) {
      if (ay == 3 && x == 27) continue;  // the nasal step point lies on the other side only
      points.emplace_back(x, y);
    }
  }
  return points;
}

// One examination of one eye: thresholds from an age-corrected hill of vision,
// a defect that deepens with the years, and test-retest noise.
ExaminationRecord Examination(const Patient& p, char eye, const QDateTime& when, double defectRate,
                              int testNumber, std::mt19937& rng) {
  ExaminationRecord r{};
  r.MemoryVersion = 2;
  r.Type = 1;
  r.PatientNummer = p.number;
  r.TestIdfNumber = testNumber;
  r.TestIdfPatDobDay = static_cast<std::int16_t>(p.born.day());
  r.TestIdfPatDobMonth = static_cast<std::int16_t>(p.born.month());
  r.TestIdfPatDobYear = static_cast<std::int16_t>(p.born.year());
  const double age = p.born.daysTo(when.date()) / 365.25;
  r.TestIdfPatientenAge = static_cast<float>(age);
  r.TestIdfEye = eye;
  r.TestIdfTestDateDay = static_cast<std::int16_t>(when.date().day());
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(when.date().month());
  r.TestIdfTestDateYear = static_cast<std::int16_t>(when.date().year());
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(when.time().hour());
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(when.time().minute());
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(when.time().second());
  r.TestIdfDevice = 1;
  r.TestIdfProgrammNumber = 242;
  r.TestIdfProgrammType = 1;
  SetRecordText(r.TestIdfProgrammName, "24-2");
  SetRecordText(r.PatientIdent, QByteArray::number(p.number).toStdString());
  SetRecordText(r.PatientDiagnosis, defectRate > 0 ? "Glaukom" : "Kontroll");
  SetRecordText(r.PatientActAcuity, "1.0");
  SetRecordText(r.PatientActSphere, "-1.25");
  SetRecordText(r.PatientActCylinder, "-0.50");
  SetRecordText(r.PatientActAxis, "90");
  SetRecordText(r.PatientActPupil, "4 mm");
  r.TMBackgrdIntensity = 31.5f;
  r.TMStimulusSize = 3;
  r.TMStimulusDuration = 0.2f;
  r.TMTestType = 1;
  r.TMStrategieNumber = 1;
  r.TMStrategieType = 1;
  SetRecordText(r.TMStrategieName, "Standard");
  r.TMBlindSpotMark = 1;
  r.TMFixationMark = 1;
  r.TMNormalsAvailable = 1;

  std::normal_distribution<double> noise(0.0, 1.3);
  std::uniform_int_distribution<int> few(0, 2);
  const auto grid = Grid242();
  // Years since the start of 2010, which serve as the age of the defect: an examination on day 183
  // of 2016 gives 6 + 183 / 365, about 6.5, so a rate of 0.9 lowers the arcuate points by some 5.9
  // dB.
  const double years = std::max(0.0, (when.date().year() - 2010) + when.date().dayOfYear() / 365.0);
  double sumThreshold = 0, sumTd = 0;
  int counted = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const int x = eye == 'S' ? -grid[i].first : grid[i].first;  // left eye mirrored
    const int y = grid[i].second;
    const double eccentricity = std::hypot(x, y);
    // 33 dB at the centre, less 0.1 dB for each degree outwards and 0.07 dB for each year of age
    // over 20. At (3, 3) and age 60 that is 33 - 0.42 - 2.8, about 29.8.
    const double normal = 33.0 - 0.1 * eccentricity - 0.07 * std::max(0.0, age - 20.0);
    // Two of the 54 locations per eye, at x = 15 for 'D' and x = -15 for 'S', with y = 3 and y =
    // -3. They get the value -1 and stay out of the averages.
    const bool blindSpot = std::abs(x) == 15 && std::abs(y) == 3 && (x > 0) == (eye == 'D');
    // Superior arcuate loss, the commonest early glaucomatous defect.
    const bool arcuate = y > 0 && eccentricity > 8 && eccentricity < 26 && (x < 0) == (eye == 'D');
    // The arcuate area covers 12 points above the horizontal on the nasal side, which is x < 0 for
    // 'D'. The clamp below holds a deep loss at 0, so that -1 remains the mark of the blind spot
    // alone.
    double measured = normal + noise(rng) - (arcuate ? defectRate * years : 0.0);
    measured = std::clamp(measured, 0.0, 40.0);
    const auto value = static_cast<std::int16_t>(blindSpot ? -1 : std::lround(measured));
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(x);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(y);
    r.PointValues[i].PointBasedB1 = value;
    r.PointValues[i].PointBasePres = 1;
    r.PointValues[i].PointBaseNorm = static_cast<float>(std::round(normal * 10) / 10);
    if (!blindSpot) {
      sumThreshold += std::max<int>(value, 0);
      sumTd += std::max<int>(value, 0) - normal;
      ++counted;
    }
  }
  r.PtNrMax = static_cast<std::int16_t>(grid.size());
  // Means over the 52 points outside the blind spot, stored as tenths in an integer: a threshold
  // sum of 1404 gives 27.0 and is stored as 270. The second mean is negative when the eye sees
  // less than normal.
  r.IndexBase[0] = static_cast<std::int16_t>(std::lround(10 * sumThreshold / counted));  // MS x 10
  r.IndexBase[1] = static_cast<std::int16_t>(std::lround(10 * sumTd / counted));         // MTD x 10
  r.TRDurationMinute = static_cast<std::int16_t>(5 + few(rng));
  r.TRDurationSecond = static_cast<std::int16_t>(rng() % 60);
  r.TRQuestions = static_cast<std::int16_t>(280 + rng() % 120);
  r.TRBlindSpotX = eye == 'D' ? 15 : -15;
  r.TRBlindSpotY = -3;
  r.TRFixLostHits = static_cast<std::int16_t>(few(rng));
  r.TRFixLostTotal = 16;
  r.TRPosCatchTrialsHits = static_cast<std::int16_t>(few(rng));
  r.TRPosCatchTrialsTotal = 12;
  r.TRNegCatchTrialsHits = static_cast<std::int16_t>(few(rng));
  r.TRNegCatchTrialsTotal = 12;
  return r;
}

// Keeps the database's text of the failure; the loops in Build test ok before each round and so
// stop there.
bool Exec(QSqlQuery& q, QString& error) {
  if (q.exec()) return true;
  error = q.lastError().databaseText();
  return false;
}

}  // namespace

// Returns false at the first failed step and leaves the file where it is; in lumetra-admin
// ClinicFile::Make removes it, since Build runs inside its callback.
bool DemoClinic::Build(const QString& path, Result& result, QString& error) {
  if (!KlinorSchema::Create(path, error)) return false;
  // The fixed seed gives one build of the program the same patients on each run; the password
  // comes from libsodium instead and differs.
  std::mt19937 rng(1955);
  result.userName = u"DEMO"_s;
  result.password = RandomPassword();
  const QDateTime now = QDateTime::currentDateTime();
  const QDate today = now.date();
  std::vector<Patient> patients;

  const QString name = u"lumetra-demo"_s;
  bool ok = KlinorSchema::Open(name, path, error);
  if (ok) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // AddUser runs before the transaction opens, so the rollback below does not cover it.
    ok = KlinorSchema::AddUser(db, result.userName, kDemoUserNumber, result.password, error) &&
         db.transaction();
    QSqlQuery q(db);
    for (int g = 0; ok && g < 4; ++g) {
      q.prepare(u"INSERT INTO klinor.beh_gruppe VALUES (?, ?)"_s);
      q.addBindValue(g + 1);
      q.addBindValue(QString::fromUtf8(kGroups[g]));
      ok = Exec(q, error);
    }
    // Prepared once and executed for each patient. Every round has to bind exactly sixteen values
    // in the order of the columns, with typed nulls where a value is missing.
    q.prepare(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato, "
              u"personnummer, kjonn, adresse, telefon, sivilstatus, stillingskategori, postnummer, "
              u"sted, kommune, fast_lege, frikort, cave) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    for (int i = 0; ok && i < kPatients; ++i) {
      const int number = 10001 + i;
      const QDate born = QDate(1932, 1, 1).addDays(static_cast<qint64>(rng() % (68 * 365)));
      const Place& place = kPlaces[rng() % std::size(kPlaces)];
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
      const Patient& p = patients[static_cast<std::size_t>(slot * 7)];
      // Name and date of birth are read back from the register because the patients vector has no
      // names and does not know which dates are null; the booking thus repeats the patient's row.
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
      // Each booking lasts 25 of its 30 minutes: slot 13, the last, runs from 14:30 to 14:55,
      // inside the schedule that ends at 15:30.
      q.addBindValue(Iso(dayStart.addSecs(slot * 1800)));
      q.addBindValue(Iso(dayStart.addSecs(slot * 1800 + 1500)));
      q.addBindValue(slot == 5 || slot == 11 ? 0 : 1);  // two cancelled bookings
      q.addBindValue(slot % 5 == 4 ? QVariant(QMetaType::fromType<int>()) : QVariant(1 + slot % 4));
      q.addBindValue(50000 + slot);
      ok = Exec(q, error);
    }

    // Consultations of the last two days, most under the demo user.
    q.prepare(u"INSERT INTO klinor.konsultasjon (pasientnr1, KONSDATO, BRUKER_NO, soknad_lopenr) "
              u"VALUES (?, ?, ?, ?)"_s);
    for (int k = 0; ok && k < 12; ++k) {
      q.addBindValue(patients[static_cast<std::size_t>(3 + k * 11)].number);
      q.addBindValue(Iso(now.addSecs(-3600 * (k * 3 + 1))));
      q.addBindValue(k % 4 == 3 ? 2 : kDemoUserNumber);
      q.addBindValue(60000 + k);
      ok = Exec(q, error);
    }
    ok = ok && db.commit();
    if (!ok) db.rollback();
    db.close();
  }
  // The query and db ended with the block above; Qt wants neither left when a connection is
  // removed.
  QSqlDatabase::removeDatabase(name);
  result.patients = ok ? kPatients : 0;
  if (!ok) return false;

  // Examinations go in through the program's own save, as the demo user.
  OraSession session;
  const OraLoginResult login =
      OraLogin(session, u"sqlite:"_s + path, result.userName, result.password);
  if (login.kind != OraLoginResult::kOpen) {
    error = u"The demo user could not log in."_s;
    return false;
  }
  int testNumber = 1;
  for (std::size_t i = 0; i < patients.size(); i += 4) {
    const Patient& p = patients[i];
    // Every fourth patient is examined, 80 in all, and they take turns: no defect, a slow one, a
    // fast one.
    const double rate = i % 12 == 0 ? 0.0 : i % 12 == 4 ? 0.35 : 0.9;  // dB a year in the arcuate area
    // Days stop at 28 so that every month gives a valid date. Further visits follow 150 to 389
    // days apart, as long as they lie more than 30 days back.
    QDate visit = QDate(2013 + int(rng() % 5), 1 + int(rng() % 12), 1 + int(rng() % 28));
    while (visit < today.addDays(-30)) {
      const QDateTime at(visit, QTime(9 + int(rng() % 6), int(rng() % 4) * 15, int(rng() % 60)));
      for (char eye : {'D', 'S'}) {
        if (rng() % 10 == 0) continue;  // now and then only one eye is tested
        // testNumber moves on only when an eye is really examined, so the numbers run without gaps
        // over all patients; the left eye follows nine minutes after the right.
        const ExaminationRecord r =
            Examination(p, eye, eye == 'D' ? at : at.addSecs(540), rate, testNumber++, rng);
        std::int32_t number = 0;
        if (!SavePerimetri(session, p.number, r, &number)) {
          error = u"An examination could not be stored."_s;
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
