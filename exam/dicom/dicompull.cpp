/*
 * Fetches a patient's visual field instances from a PACS and stores the new ones. Run reads the
 * register's patient, logs the search, narrows studies to OPV series and then to instances, and
 * retrieves these one by one. Each file goes through Pulling::Take, which settles its outcome and
 * updates the summary shared with the caller. Files that differ only in the spelling of the name
 * wait in that summary with their bytes; TakeSpelling later sends them through the same Take, now
 * with the accepted name, without contacting the PACS.
 */
#include "exam/dicom/dicompull.h"

#include "db/accesslog.h"
#include "db/orasession.h"
#include "exam/dicom/dicomidentity.h"
#include "exam/dicom/dicomimport.h"
#include "exam/dicom/dicomitems.h"
#include "exam/dicom/dicompatient.h"
#include "exam/dicom/opvreader.h"
#include "exam/dicom/opvwriter.h"
#include "exam/dicom/pacsquery.h"
#include "exam/dicom/patientinstances.h"
#include "exam/dicom/pullreceiver.h"
#include "exam/identitycomparison.h"
#include "platform/system/uitext.h"

#include <dcmtk/dcmdata/dctk.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// All three UIDs are kept because a retrieve at image level must also name the study and series
// above the instance.
struct Located {
  std::string study, series, instance;
};

QString Str(DcmItem& item, const DcmTagKey& tag) { return DicomItems::Text(item, tag).trimmed(); }

// Without a value the key matches everything and asks the PACS to return that attribute in its
// answers.
void Put(DcmDataset& keys, const DcmTagKey& tag, const QString& value = {}) {
  keys.putAndInsertString(tag, value.toUtf8().constData());
}

// The instance in the user's words: its test moment and eye, else its UID.
QString NameOf(const OpvReader::Result& read, const std::string& uid) {
  if (!read.ok) return QString::fromStdString(uid);
  const ExaminationRecord& r = read.record;
  const QDate day(std::int16_t(r.TestIdfTestDateYear), std::int16_t(r.TestIdfTestDateMonth),
                  std::int16_t(r.TestIdfTestDateDay));
  const QTime time(std::int16_t(r.TestIdfTestTimeHour), std::int16_t(r.TestIdfTestTimeMinute),
                   std::int16_t(r.TestIdfTestTimeSecond));
  // Any value but S is named as the right eye.
  const QString eye = std::int16_t(r.TestIdfEye) == 'S' ? UI_TR("Lumetra", "venstre øye") : UI_TR("Lumetra", "høyre øye");
  return u"%1 %2, %3"_s.arg(day.toString(u"dd-MM-yyyy"_s), time.toString(u"HH:mm:ss"_s), eye);
}

// Works on a copy, so the caller's identity keeps its birth date and sex; the question to the user
// shows names alone.
QString NameOnly(PatientIdentity identity) {
  identity.born = {};
  identity.sex.clear();
  return IdentityComparison::Describe(identity);
}

// The work of one Run or TakeSpelling: the summary as it grows.
class Pulling {
 public:
  // Holds references only: patient, options and summary must outlive this object.
  Pulling(OraSession& session, const DicomPeer& pacs, const DicomPatient& patient, const DicomPullOptions& options,
          DicomPullSummary& summary)
      : m_session(session), m_pacs(pacs), m_patient(patient), m_options(options), m_summary(summary) {}

  // One instance's file: taken, refused, or left for its spelling. confirmed: the
  // delivered name whose spelling was accepted as the register patient's.
  void Take(const QByteArray& bytes, const std::string& uid, const QString& confirmed = {}) {
    OpvReader::Result read = OpvReader::ReadBytes(bytes);
    DicomPullOutcome outcome;
    outcome.name = NameOf(read, uid);
    if (!read.ok) return Refuse(outcome, read.reason);
    // The caller's own check comes before the identity checks and the store, and ends the matter
    // when it says yes.
    if (m_options.held && m_options.held(read.record)) return Report(outcome, DicomPullOutcome::Kind::kAlreadyHere);
    std::int32_t number = 0;
    const bool ours = DicomIdentity::PatientNumber(read.patientId, &number) && number == m_patient.number;
    PatientIdentity delivered = PatientIdentity::FromName(read.patientName);
    delivered.sex = read.sex;
    const PatientIdentity registered =
        IdentityComparison::OfRegister(m_patient.surname, m_patient.firstName, m_patient.born, m_patient.sex);
    const IdentityComparison::Verdict verdict = IdentityComparison::Compare(delivered, registered);
    // Patient number and birth date must agree and only the name may differ. The validity test
    // matters because two invalid dates compare equal, so two unknown birth dates would otherwise
    // count as agreement.
    const bool spelling = ours && read.born.isValid() && read.born == m_patient.born && verdict.nameDiffers &&
                          !verdict.sexDiffers;
    if (spelling) {
      // Acceptance covers exactly one delivered spelling: a yes to HANSSEN^OLE doesn't cover
      // HANSEN^OLA. Run passes no accepted name, so there a differing spelling is never stored at
      // once.
      if (confirmed.isEmpty() || confirmed != read.patientName) {
        // Asked about only when it could be taken: checked as the register's name.
        OpvReader::Result asRegistered = read;
        // Changed in a copy, since the delivered name is still needed below for the question or
        // the refusal.
        asRegistered.patientName = m_patient.surname + u'^' + m_patient.firstName;
        DicomPatient checked;
        bool already = false;
        const QString why = CheckDicomPatient(m_session, asRegistered, checked, &already);
        if (already) return Report(outcome, DicomPullOutcome::Kind::kAlreadyHere);
        if (!why.isEmpty()) return Refuse(outcome, why);
        DicomSpelling left{outcome.name, NameOnly(delivered), NameOnly(registered), read.patientName, bytes};
        // Both limits cover all that this object has kept. With 60 MiB waiting, a file of 4 MiB
        // still fits and one of 5 MiB is refused; the 201st instance is refused whatever its size.
        if (static_cast<int>(m_summary.spelling.size()) >= DicomPull::kSpellingInstances ||
            m_spellingBytes + bytes.size() > DicomPull::kSpellingBytes)
          return Refuse(outcome, DicomIdentity::Refusal(read, m_patient));
        m_spellingBytes += bytes.size();
        // Must be built before left is moved into the summary, as it reads both names from it.
        outcome.reason = UI_TR("Lumetra", "navnet %1 er stavet annerledes enn registerets %2")
                             .arg(left.delivered, left.registered);
        m_summary.spelling.push_back(std::move(left));
        return Report(outcome, DicomPullOutcome::Kind::kSpelling);
      }
      // The clinician accepted this spelling as the patient's.
      read.patientName = m_patient.surname + u'^' + m_patient.firstName;
    }
    const DicomImportResult result = ImportDicomInstance(m_session, read);
    if (!result.stored) {
      if (result.alreadyStored) return Report(outcome, DicomPullOutcome::Kind::kAlreadyHere);
      return Refuse(outcome, result.reason);
    }
    outcome.lopenummer = result.lopenummer;
    // The examination is stored by now, so a log row that fails becomes a warning on a stored
    // outcome, not a refusal.
    if (!AccessLog::Write(m_session, AccessAction::kImported, result.patientNumber, result.lopenummer,
                          u"fra PACS %1"_s.arg(m_pacs.Text())))
      outcome.reason = UI_TR("Lumetra", "tilgangsloggen tok den ikke: %1").arg(OraErrorText(u"AccessLog"_s, m_session));
    ++m_summary.stored;
    Report(outcome, DicomPullOutcome::Kind::kStored);
  }

  // Also called by Run, for an instance that brought no file to read.
  void Refuse(DicomPullOutcome& outcome, const QString& reason) {
    outcome.reason = reason;
    m_summary.refused << outcome.name + u": "_s + reason;
    Report(outcome, DicomPullOutcome::Kind::kRefused);
  }

 private:
  // Every outcome ends here, once. Only those already here are counted in this method; the other
  // kinds are entered in the summary before the call.
  void Report(DicomPullOutcome& outcome, DicomPullOutcome::Kind kind) {
    outcome.kind = kind;
    if (kind == DicomPullOutcome::Kind::kAlreadyHere) {
      outcome.reason = UI_TR("Lumetra", "finnes allerede hos pasienten");
      ++m_summary.alreadyHere;
    }
    if (m_options.outcome) m_options.outcome(outcome);
  }

  OraSession& m_session;
  const DicomPeer& m_pacs;
  const DicomPatient& m_patient;
  const DicomPullOptions& m_options;
  DicomPullSummary& m_summary;
  // Total size of the files waiting in m_summary.spelling; it must grow with each one added, or
  // the byte limit stops holding.
  qsizetype m_spellingBytes = 0;
};

// An empty failure text means that the patient isn't in the register, a filled one that the
// register couldn't be read.
bool Registered(OraSession& session, std::int32_t number, DicomPatient& patient, QString& error) {
  QString failure;
  if (PatientInstances::ReadPatient(session, number, patient, failure)) return true;
  error = failure.isEmpty() ? UI_TR("Lumetra", "Pasient %1 finnes ikke i registeret.").arg(number)
                            : UI_TR("Lumetra", "Pasientregisteret kunne ikke leses: %1").arg(failure);
  return false;
}

// The callback is optional, and calling an empty std::function throws.
bool Cancelled(const DicomPullOptions& options) { return options.cancelled && options.cancelled(); }

}  // namespace

// A stored instance can carry a reason too, which is then a warning. Refused leaves the switch for
// the last return.
QString DicomPullOutcome::Line() const {
  switch (kind) {
    case Kind::kStored:
      return reason.isEmpty() ? UI_TR("Lumetra", "%1: lagret").arg(name)
                              : UI_TR("Lumetra", "%1: lagret, men %2").arg(name, reason);
    case Kind::kAlreadyHere:
      return UI_TR("Lumetra", "%1: finnes allerede hos pasienten").arg(name);
    case Kind::kSpelling:
      return UI_TR("Lumetra", "%1: venter, %2").arg(name, reason);
    case Kind::kRefused:
      break;
  }
  return UI_TR("Lumetra", "%1: avvist, %2").arg(name, reason);
}

QString DicomPullSummary::Text() const {
  QString text = UI_TR("Lumetra", "Funnet i PACS: %1. Nye, lagret: %2. Fantes allerede: %3. Avvist: %4.")
                     .arg(found)
                     .arg(stored)
                     .arg(alreadyHere)
                     .arg(refused.size());
  if (!spelling.empty())
    text += u' ' + UI_TR("Lumetra", "Venter fordi navnet er stavet annerledes: %1.").arg(spelling.size());
  if (cancelled) text += u' ' + UI_TR("Lumetra", "Avbrutt: det som ble hentet før, er lagret.");
  if (!error.isEmpty()) text += u' ' + error;
  return text;
}

// Each part falls back by itself, so a pull title alone is combined with the host and port used
// for sending. The trip through text puts the mixture under Parse's checks.
bool DicomPull::PacsOf(const DicomSettings& s, DicomPeer& pacs) {
  DicomPeer p;
  p.aeTitle = s.pullAeTitle.isEmpty() ? s.peerAeTitle : s.pullAeTitle;
  p.host = s.pullHost.isEmpty() ? s.peerHost : s.pullHost;
  p.port = s.pullPort > 0 ? s.pullPort : s.peerPort;
  return DicomPeer::Parse(p.Text(), pacs);
}

DicomPull::DicomPull(OraSession& session, const DicomSettings& settings, const DicomPeer& pacs)
    : m_session(session), m_settings(settings), m_pacs(pacs) {}

DicomPullSummary DicomPull::Run(std::int32_t patientNumber, const DicomPullOptions& options) {
  DicomPullSummary out;
  DicomPatient patient;
  QString failure;
  // Comes first, so that an unknown patient number is neither logged as a search nor sent to the
  // PACS.
  if (!Registered(m_session, patientNumber, patient, out.error)) return out;
  // Logged before anything is asked: without its row nothing is pulled.
  const QString since = options.since.isValid() ? options.since.toString(u"yyyy-MM-dd"_s) : QString();
  // The log's own words, whatever the user's language.
  const QString detail = since.isEmpty() ? u"PACS %1: OPV"_s.arg(m_pacs.Text())
                                         : u"PACS %1: OPV fra %2"_s.arg(m_pacs.Text(), since);
  if (!AccessLog::Write(m_session, AccessAction::kSearched, patientNumber, -1, detail)) {
    out.error = UI_TR("Lumetra", "Tilgangsloggen tok ikke søket, og ingenting ble hentet: %1")
                    .arg(OraErrorText(u"AccessLog"_s, m_session));
    return out;
  }
  // Declared before query and so destroyed after it: the directory outlives the object that was
  // given a file name in it.
  QTemporaryDir spool;
  if (!spool.isValid()) {
    out.error = UI_TR("Lumetra", "Ingen midlertidig mappe: %1").arg(spool.errorString());
    return out;
  }
  const bool move = m_settings.pullMove;
  PullReceiver receiver;
  // For C-MOVE the PACS delivers over an association of its own, so the receiver must listen
  // before the first move is sent.
  if (move && !receiver.Start(m_settings.port, m_settings.aeTitle, m_pacs.aeTitle, failure)) {
    out.error = UI_TR("Lumetra", "Mottakeren for C-MOVE kunne ikke lytte på port %1: %2")
                    .arg(m_settings.port)
                    .arg(failure);
    return out;
  }
  std::unique_ptr<PacsQuery> query;
  // A new association (after one that broke is not used again).
  auto open = [&](QString& why) {
    // Replaces the earlier query object, so whatever is needed from that one must be read before
    // the call.
    query = std::make_unique<PacsQuery>(m_pacs, m_settings.CallingAeTitle(), m_settings.timeout,
                                        move ? PacsQuery::Retrieve::kMove : PacsQuery::Retrieve::kGet,
                                        spool.filePath(u"answer.dcm"_s));
    query->SetWaiting(options.waiting);
    return query->Open(why);
  };
  auto fail = [&](const QString& why) {
    out.error = UI_TR("Lumetra", "%1 svarte ikke som ventet: %2").arg(m_pacs.Text(), why);
    return out;
  };
  if (!open(failure)) return fail(failure);
  const QString id = QString::number(patientNumber);

  // The patient's studies, their OPV series, their instances.
  std::vector<Located> found;
  std::vector<std::unique_ptr<DcmDataset>> studies;
  {
    DcmDataset keys;
    Put(keys, DCM_QueryRetrieveLevel, u"STUDY"_s);
    Put(keys, DCM_PatientID, id);
    Put(keys, DCM_StudyInstanceUID);
    // A trailing hyphen makes an open range: 20240105- matches that day and all later ones. An
    // empty value matches every date.
    Put(keys, DCM_StudyDate, since.isEmpty() ? QString() : options.since.toString(u"yyyyMMdd"_s) + u'-');
    if (!query->Find(keys, studies, failure)) return fail(failure);
  }
  // A cancel during the queries: nothing is taken.
  auto stopped = [&] {
    if (!Cancelled(options)) return false;
    query->Close();
    out.found = static_cast<int>(found.size());
    // A cancel is no failure, so ok is set too; found holds what the queries had located up to
    // then.
    out.cancelled = out.ok = true;
    return true;
  };
  if (stopped()) return out;
  for (const auto& study : studies) {
    if (Str(*study, DCM_PatientID) != id) continue;  // another patient's is not asked for
    const QString studyUid = Str(*study, DCM_StudyInstanceUID);
    // An empty UID would match everything in the query one level down.
    if (studyUid.isEmpty()) continue;
    DcmDataset keys;
    Put(keys, DCM_QueryRetrieveLevel, u"SERIES"_s);
    Put(keys, DCM_StudyInstanceUID, studyUid);
    Put(keys, DCM_SeriesInstanceUID);
    Put(keys, DCM_Modality, u"OPV"_s);
    std::vector<std::unique_ptr<DcmDataset>> series;
    if (!query->Find(keys, series, failure)) return fail(failure);
    for (const auto& one : series) {
      const QString seriesUid = Str(*one, DCM_SeriesInstanceUID);
      // The modality is checked again in the answer, not left to the PACS's matching.
      if (seriesUid.isEmpty() || Str(*one, DCM_Modality) != u"OPV"_s) continue;
      DcmDataset image;
      Put(image, DCM_QueryRetrieveLevel, u"IMAGE"_s);
      Put(image, DCM_StudyInstanceUID, studyUid);
      Put(image, DCM_SeriesInstanceUID, seriesUid);
      Put(image, DCM_SOPInstanceUID);
      Put(image, DCM_SOPClassUID);
      std::vector<std::unique_ptr<DcmDataset>> instances;
      if (!query->Find(image, instances, failure)) return fail(failure);
      for (const auto& instance : instances) {
        const QString uid = Str(*instance, DCM_SOPInstanceUID);
        const QString sopClass = Str(*instance, DCM_SOPClassUID);
        // An answer without a SOP class is kept, and the reader decides once the file is here; one
        // that names another class is dropped.
        if (uid.isEmpty() || (!sopClass.isEmpty() && sopClass != QLatin1StringView(OpvWriter::kSopClass))) continue;
        found.push_back({studyUid.toStdString(), seriesUid.toStdString(), uid.toStdString()});
      }
      if (stopped()) return out;
    }
  }
  out.found = static_cast<int>(found.size());
  const int total = out.found;
  if (options.progress) options.progress(0, total);

  // One object for the whole loop, so that the spelling limits count across all instances.
  Pulling pulling(m_session, m_pacs, patient, options, out);
  int done = 0;
  bool again = false;  // the instance once more, on a new association
  for (std::size_t k = 0; k < found.size(); ++k) {
    const Located& one = found[k];
    // Unlike a cancel during the queries this leaves by the normal end: the association is closed
    // and what was stored stays counted.
    if (Cancelled(options)) {
      out.cancelled = true;
      break;
    }
    DcmDataset keys;
    Put(keys, DCM_QueryRetrieveLevel, u"IMAGE"_s);
    Put(keys, DCM_StudyInstanceUID, QString::fromStdString(one.study));
    Put(keys, DCM_SeriesInstanceUID, QString::fromStdString(one.series));
    Put(keys, DCM_SOPInstanceUID, QString::fromStdString(one.instance));
    std::vector<QByteArray> files;
    bool retrieved = false;
    if (move) {
      // Empties the receiver, so that a file arriving late from an earlier move isn't taken for
      // this instance.
      receiver.Take();  // nothing but what this move brings
      retrieved = query->Move(keys, m_settings.aeTitle, failure);
      files = receiver.Take();
    } else {
      retrieved = query->Get(keys, files, failure);
    }
    // A retrieve that fails on a standing association skips this block, and the instance is
    // refused below if no file came.
    if (!retrieved && !query->isConnected()) {
      // The association broke: an instance beyond the limit is refused, another
      // asked for once more; without a new association the pull ends here, and
      // what was taken stays.
      const bool tooLarge = query->TooLarge();
      QString why;
      if (!open(why)) {
        out.error = UI_TR("Lumetra", "Forbindelsen med %1 ble brutt: %2").arg(m_pacs.Text(), failure);
        return out;
      }
      // The first break repeats the instance. A second break in a row, or an instance over the
      // limit, goes on below instead, so one instance can't hold up the pull forever.
      if (!tooLarge && !again) {
        again = true;
        // Cancels the loop's increment. At the first instance k wraps to its largest value and the
        // increment brings it back to 0, which is well defined for an unsigned type.
        --k;
        continue;
      }
    }
    // Gives the next instance a retry of its own.
    again = false;
    if (files.empty()) {
      DicomPullOutcome outcome;
      outcome.name = QString::fromStdString(one.instance);
      pulling.Refuse(outcome, retrieved ? UI_TR("Lumetra", "PACS sendte den ikke") : failure);
    }
    // There may be several files, or some from a retrieve that failed; each is judged by itself,
    // while progress counts the instance once.
    for (const QByteArray& file : files) pulling.Take(file, one.instance);
    if (options.progress) options.progress(++done, total);
  }
  query->Close();
  // Means that the pull ran to its end or was cancelled; single instances may still have been
  // refused.
  out.ok = true;
  return out;
}

DicomPullSummary DicomPull::TakeSpelling(std::int32_t patientNumber, const std::vector<DicomSpelling>& confirmed,
                                         const DicomPullOptions& options) {
  DicomPullSummary out;
  DicomPatient patient;
  QString failure;
  // The register is read anew, so a name corrected there since the pull is the one compared.
  if (!Registered(m_session, patientNumber, patient, out.error)) return out;
  out.found = static_cast<int>(confirmed.size());
  if (options.progress) options.progress(0, out.found);
  Pulling pulling(m_session, m_pacs, patient, options, out);
  int done = 0;
  for (const DicomSpelling& one : confirmed) {
    if (Cancelled(options)) {
      out.cancelled = true;
      break;
    }
    // The bytes are parsed and checked again from the start. The stored name serves only as the
    // label if they can't be read.
    pulling.Take(one.bytes, one.name.toStdString(), one.patientName);
    if (options.progress) options.progress(++done, out.found);
  }
  out.ok = true;
  return out;
}
