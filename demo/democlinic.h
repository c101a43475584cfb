#pragma once

#include <QString>

class QSqlDatabase;

// A demo clinic in a new embedded database: a user with a random password,
// a few hundred patients, today's schedule and recent consultations for that
// user, and years of 24-2 examinations of both eyes for some of the patients.
class DemoClinic {
 public:
  // What the examinations of a patient show: healthy eyes, glaucoma with a fixed
  // arcuate defect, or glaucoma whose defect deepens (MD 0.5 to 2 dB a year).
  enum class Course { kHealthy, kStableGlaucoma, kProgressingGlaucoma };
  static Course CourseOf(int patientNumber);

  struct Result {
    QString userName;
    QString password;  // shown once by the caller, stored nowhere
    int patients = 0;
    int examinations = 0;
  };
  static bool Build(const QString& path, Result& result, QString& error);
  // The same on a clinic server, in the database of the administrator's connection;
  // the demo user is a login role of the server.
  static bool BuildOnServer(QSqlDatabase& db, const QString& connectId, Result& result, QString& error);

 private:
  // The clinic's rows through the connection, then the examinations through the
  // program's own save as the demo user.
  static bool Fill(QSqlDatabase& db, const QString& connectId, Result& result, QString& error);
};
