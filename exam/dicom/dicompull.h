#pragma once

#include "exam/dicom/dicompeer.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/examinationrecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct OraSession;

// One instance of the PACS and what became of it, as it happens.
struct DicomPullOutcome {
  enum class Kind {
    kStored,       // new: stored for the patient
    kAlreadyHere,  // its eye and test moment are in the patient's series already
    kRefused,      // not the patient's, not readable, not sent: reason says why
    kSpelling,     // only the spelling of the name differs: left for a question
  };
  Kind kind = Kind::kRefused;
  QString name;    // the instance: test moment and eye where it could be read, else its SOP Instance UID
  QString reason;  // refused: why; stored: a warning (the log's row or the source device), else empty
  std::int32_t lopenummer = -1;  // stored: the examination's number
  QString Line() const;          // "name: what became of it"
};

// An instance left because only the spelling of the name differs from the
// register's (birth date and sex agree): taken by DicomPull::TakeSpelling once a
// question naming both spellings was answered yes.
struct DicomSpelling {
  QString name;         // the instance, as DicomPullOutcome::name
  QString delivered;    // the PACS's spelling, "HANSSEN, OLE"
  QString registered;   // the register's, "HANSEN, OLE"
  QString patientName;  // Patient's Name as the instance gives it, "HANSSEN^OLE"
  QByteArray bytes;     // the instance's file, walked once already
};

struct DicomPullSummary {
  bool ok = false;         // the PACS was asked and answered; false with error
  bool cancelled = false;  // stopped between instances: what was taken stays
  QString error;           // why the pull failed or stopped early
  int found = 0;           // OPV instances of the patient the PACS holds (since the date)
  int stored = 0, alreadyHere = 0;
  QStringList refused;     // one line per refused instance: "name: reason"
  std::vector<DicomSpelling> spelling;
  // The summary in the user's words: found, new, already here, refused,
  // left for the spelling, cancelled or failed.
  QString Text() const;
};

struct DicomPullOptions {
  QDate since;  // Study Date from this day on; invalid: every study
  // Called between instances: instances done and in all (total is known after the queries).
  std::function<void(int done, int total)> progress;
  std::function<void(const DicomPullOutcome&)> outcome;
  // Polled between the queries and between instances; true stops the pull there.
  std::function<bool()> cancelled;
  // Called again and again while the PACS is waited for (within the same
  // timeout): the caller's events, say. Nothing of the pull's may run from it.
  std::function<void()> waiting;
  // Whether the examination is held already where the store cannot see it (the
  // open patient's collected examinations): true takes it as already here,
  // nothing stored.
  std::function<bool(const ExaminationRecord&)> held;
};

// Pulling a patient's earlier fields from the PACS of the profile (section DICOM:
// PullAETitle, PullHost, PullPort, else the PACS sent to; PullRetrieve get|move).
// C-FIND at study level by Patient ID (pasientnr1) and Study Date, at series level
// for Modality OPV, at image level for the instances; then each instance by C-GET
// on the same association, or by C-MOVE to the receiver's own AE title, received
// on the receiver's port by DicomPull itself while it runs (the program's own
// receiver is stopped first and started again after). Every answer and instance
// is spooled to a file and walked by DicomScan before DCMTK reads it, and each
// instance is taken as dicom-import takes it (ImportDicomInstance): identity
// checks, the same examination never twice. Logged: the pull as a search of the
// PACS before anything is asked (without that row nothing is pulled), each stored
// instance as an import. Runs on the caller's thread (the session's).
class DicomPull {
 public:
  // The PACS to pull from: the Pull keys, else the send keys; false when none is set.
  static bool PacsOf(const DicomSettings& settings, DicomPeer& pacs);

  DicomPull(OraSession& session, const DicomSettings& settings, const DicomPeer& pacs);

  DicomPullSummary Run(std::int32_t patientNumber, const DicomPullOptions& options = {});
  // The instances a pull left for their spelling, taken as the patient's after the
  // question naming both spellings was answered yes: the identity checks run again
  // with the register's name for the delivered one (birth date, sex, the same
  // examination never twice).
  DicomPullSummary TakeSpelling(std::int32_t patientNumber, const std::vector<DicomSpelling>& confirmed,
                                const DicomPullOptions& options = {});

  // At most this many instances, and bytes in all, are kept for their spelling;
  // beyond them an instance is refused, naming the spelling.
  static constexpr int kSpellingInstances = 200;
  static constexpr qsizetype kSpellingBytes = 64 * 1024 * 1024;

 private:
  OraSession& m_session;
  DicomSettings m_settings;
  DicomPeer m_pacs;
};
