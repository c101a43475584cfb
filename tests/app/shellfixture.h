#pragma once

#include "app/clumapp.h"
#include "tests/db/dbfixture.h"

class CInnlogg;

#include <QTemporaryDir>

#include <functional>
#include <memory>

// A clinic database, a profile pointing at it and an application object that
// started up for real, logging in through its dialog as LEGE.
class ShellFixture : public DbFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the profile's connect identifier (none: no profile file at all).
  void WriteProfile(const QString& connectId);
  // Runs the start-up; the login dialog, when it comes, is shown to look (when
  // given) and answered with the fixture user's name and password.
  bool StartUp(const std::function<void(CInnlogg*)>& look = {});
  // Ends the run as it stands (no question is asked) and makes a new application object.
  void Restart();
  // Patient rows for OpenPatient.
  void AddPatient(int number, const QString& surname, const QString& first, const QString& born);
  // The profile at the fixture's database and patient 1, OLE HANSEN (born 1 March
  // 1950), and with two patients also patient 2, LIV BERG (no birth date).
  void SetUpClinic(int patients);
  CMainFrame* Main() { return app->MainFrame(); }
  CLUMDoc* Doc() { return app->m_pPatientDoc; }

  QTemporaryDir m_profileDir;
  QTemporaryDir m_runtimeDir;  // owner-only, as a runtime folder is
  QByteArray m_previousRuntime;
  QTemporaryDir m_dataDir;  // the user's data folder: the journal of collected examinations
  QByteArray m_previousData;
  QString m_profile;
  QString m_receivers;
  std::unique_ptr<CLUMApp> app;
};

// The save question about patient 1 (OLE HANSEN, born 1 March 1950) with waiting examinations.
QString SaveQuestionOfHansen(int waiting);

// The permission bits of a file or folder (-1 when it is missing).
int ModeOf(const QString& path);

// An examination of the eye on the day, 10:00.
struct ExaminationRecord;
ExaminationRecord Exam(char eye, int year, int month, int day, int minute = 0);
