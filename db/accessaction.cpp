/*
 * Maps each access log event to the fixed text that stands for it in the log.
 */
#include "db/accessaction.h"

// The texts are stored data: changing one leaves earlier rows with the old text, so a search by
// the new one misses them. They are string literals, valid for the whole run and not to be freed.
const char* AccessActionName(AccessAction action) {
  switch (action) {
    case AccessAction::kLogin: return "innlogging";
    case AccessAction::kLoginRefused: return "innlogging-avvist";
    case AccessAction::kLogout: return "utlogging";
    case AccessAction::kPatientOpened: return "pasient-apnet";
    case AccessAction::kStored: return "lagret";
    case AccessAction::kRemoved: return "fjernet";
    case AccessAction::kPrinted: return "skrevet-ut";
    case AccessAction::kWrittenToPdf: return "pdf";
    case AccessAction::kDicomExported: return "dicom-eksport";
    case AccessAction::kDicomSent: return "dicom-sendt";
    case AccessAction::kImported: return "importert";
    case AccessAction::kPasted: return "limt-inn";
    case AccessAction::kCopied: return "kopiert";
    case AccessAction::kUserAdded: return "bruker-lagt-til";
    case AccessAction::kSchemaCreated: return "skjema-opprettet";
    case AccessAction::kSchemaUpgraded: return "skjema-oppgradert";
    case AccessAction::kSearched: return "pasientsok";
    case AccessAction::kPreviewed: return "forhandsvist";
    case AccessAction::kAssociationRefused: return "dicom-avvist";
    case AccessAction::kRestored: return "gjenopprettet";
    case AccessAction::kTrendChosen: return "trend-valg";
  }
  // Reached only by a value without a case above, such as a new enumerator not yet given its text.
  return "ukjent";
}
