/*
 * Runs a DICOM receiver in a console process and blocks until a signal ends it. Run checks the
 * settings, hands the receiver its three callbacks, starts it and then enters the Qt event loop,
 * where a timer turns the signal flag into a normal quit. The callbacks hold references to the
 * caller's session and settings, so both must stay alive until Run returns.
 */
#include "tools/worklistserve.h"

#include "db/accesslog.h"
#include "db/orasession.h"
#include "exam/dicom/dicomreceiver.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/dicom/worklistservice.h"
#include "platform/system/uitext.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Once set it stays set, so after a signal a later Run in the same process would quit at its first
// timer tick.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

}  // namespace

int WorklistServe::Run(OraSession& session, const DicomSettings& settings) {
  if (settings.port <= 0) {
    std::cerr << "lumetra-admin: "
              << UI_TR("Lumetra", "profilen nevner ingen port for mottakeren (seksjon DICOM, Port).").toStdString() << '\n';
    return 1;
  }
  if (settings.callers.isEmpty()) {
    std::cerr << "lumetra-admin: "
              << UI_TR("Lumetra", "profilen nevner ingen kallende AE-titler (seksjon DICOM, Callers).").toStdString()
              << '\n';
    return 1;
  }
  DicomReceiver receiver([](const OpvReader::Result&, const QString&) {
    return UI_TR("Lumetra", "denne arbeidsstasjonen tar ikke imot undersøkelser");
  });
  receiver.SetRefusal([&session](const QString& caller, const QString& address) {
    // Both strings come from the connecting side, so the log entry caps their length: a
    // 20-character title is logged as its first 16, while the console line below shows it whole.
    AccessLog::Write(session, AccessAction::kAssociationRefused, -1, -1,
                     u"kallende AE-tittel %1 fra %2"_s.arg(caller.left(16), address.left(64)));
    std::cerr << UI_TR("Lumetra", "Avviste en forbindelse fra %1: AE-tittelen %2 er ikke blant profilens Callers.")
                     .arg(address, caller)
                     .toStdString()
              << '\n';
  });
  receiver.SetWorklist([&session, &settings](const WorklistQuery& query, const QString& caller) {
    QString failure;
    std::optional<DicomReceiver::Answers> answers = WorklistService::Answer(session, settings, query, caller, failure);
    // Only a missing value counts as failure; a search that matches nothing can still return an
    // empty set, which passes without a message.
    if (!answers)
      std::cerr << UI_TR("Lumetra", "Et arbeidslistesøk fra %1 mislyktes: %2").arg(caller, failure).toStdString() << '\n';
    return answers;
  });
  QString error;
  if (!receiver.Start(settings.port, settings.aeTitle, settings.callers, error)) {
    std::cerr << "lumetra-admin: "
              << UI_TR("Lumetra", "mottakeren kunne ikke starte på port %1 (%2).").arg(settings.port).arg(error).toStdString()
              << '\n';
    return 1;
  }
  // A signal only sets the flag (nothing else is safe in a handler); the event
  // loop looks at it a few times a second, on every platform alike.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [] {
    if (g_stop) QCoreApplication::quit();
  });
  watch.start(200);
  // Installed only after a successful start; until here a signal has its default effect and ends
  // the process at once.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << UI_TR("Lumetra", "Betjener arbeidslisten som %1 på port %2").arg(settings.aeTitle).arg(settings.port).toStdString()
            << std::endl;
  QCoreApplication::exec();
  receiver.Stop();
  std::cout << UI_TR("Lumetra", "Stoppet.").toStdString() << std::endl;
  return 0;
}
