#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <iosfwd>

struct DicomPeer;
struct DicomSettings;
struct OraSession;

// lumetra-admin dicom-pull: the patient's OPV instances from the PACS, each
// instance's outcome printed as it happens, then the summary. Instances whose
// name is only spelled otherwise than the register's are taken after a yes to
// the question naming both spellings (ask, on a terminal), or when the pull names
// that spelling (--take-spelling); else they are left and the summary says how to
// take them. SIGINT or SIGTERM stops the pull between instances.
class DicomPullCommand {
 public:
  struct Request {
    std::int32_t patient = 0;
    QDate since;
    QString takeSpelling;  // Patient's Name as the PACS spells it, "HANSSEN^OLE"
    QString command;       // the command line to repeat with --take-spelling
  };
  // A question answered on the terminal: true for yes. Empty: no terminal.
  using Ask = std::function<bool(const QString& question)>;

  // The exit code: 0 when the PACS answered and nothing was refused or left.
  static int Run(OraSession& session, const DicomSettings& settings, const DicomPeer& pacs, const Request& request,
                 const Ask& ask, std::ostream& out, std::ostream& err);
};
