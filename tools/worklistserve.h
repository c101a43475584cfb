#pragma once

struct DicomSettings;
struct OraSession;

// lumetra-admin worklist-serve: the receiver's Modality Worklist on a workstation
// without the program, on the profile's port and AE title for its callers, from
// the logged-in session's schedule, until SIGINT or SIGTERM. It takes no
// examinations: an instance sent to it is refused, so the sender keeps it.
class WorklistServe {
 public:
  // The exit code: 0 after a signal, 1 when the receiver cannot start.
  static int Run(OraSession& session, const DicomSettings& settings);
};
