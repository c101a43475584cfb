#pragma once

// The events of the access log.
enum class AccessAction {
  kLogin,
  kLoginRefused,
  kLogout,
  kPatientOpened,
  kStored,
  kRemoved,
  kPrinted,
  kWrittenToPdf,
  kDicomExported,
  kDicomSent,
  kImported,
  kPasted,
  kCopied,
  kUserAdded,
  kSchemaCreated,
  kSchemaUpgraded,
  kSearched,
  kPreviewed,
  kAssociationRefused,
  kRestored,
  kTrendChosen,  // an examination left out of its trend, taken back in, or made its baseline
};

// The action as the log's handling column holds it.
const char* AccessActionName(AccessAction action);
