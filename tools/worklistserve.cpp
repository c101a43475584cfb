#include "tools/worklistserve.h"

#include "db/accesslog.h"
#include "db/orasession.h"
#include "exam/dicom/dicomreceiver.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/dicom/worklistservice.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

}  // namespace

int WorklistServe::Run(OraSession& session, const DicomSettings& settings) {
  if (settings.port <= 0) {
    std::cerr << "lumetra-admin: the profile names no port for the receiver (section DICOM, Port).\n";
    return 1;
  }
  if (settings.callers.isEmpty()) {
    std::cerr << "lumetra-admin: the profile names no calling AE titles (section DICOM, Callers).\n";
    return 1;
  }
  DicomReceiver receiver([](const OpvReader::Result&, const QString&) {
    return u"this workstation takes no examinations"_s;
  });
  receiver.SetRefusal([&session](const QString& caller, const QString& address) {
    AccessLog::Write(session, AccessAction::kAssociationRefused, -1, -1,
                     u"kallende AE-tittel %1 fra %2"_s.arg(caller.left(16), address.left(64)));
    std::cerr << "Refused an association from " << address.toStdString() << ": the AE title "
              << caller.toStdString() << " is not among the profile's Callers.\n";
  });
  receiver.SetWorklist([&session, &settings](const WorklistQuery& query, const QString& caller) {
    QString failure;
    std::optional<DicomReceiver::Answers> answers = WorklistService::Answer(session, settings, query, caller, failure);
    if (!answers) std::cerr << "A worklist query of " << caller.toStdString() << " failed: " << failure.toStdString() << '\n';
    return answers;
  });
  QString error;
  if (!receiver.Start(settings.port, settings.aeTitle, settings.callers, error)) {
    std::cerr << "lumetra-admin: the receiver could not start on port " << settings.port << " (" << error.toStdString()
              << ").\n";
    return 1;
  }
  // A signal only sets the flag (nothing else is safe in a handler); the event
  // loop looks at it a few times a second, on every platform alike.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [] {
    if (g_stop) QCoreApplication::quit();
  });
  watch.start(200);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << "Serving the worklist as " << settings.aeTitle.toStdString() << " on port " << settings.port << std::endl;
  QCoreApplication::exec();
  receiver.Stop();
  std::cout << "Stopped." << std::endl;
  return 0;
}
