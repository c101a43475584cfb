#pragma once

#include <QString>
#include <QList>
#include <QStringList>

// The DICOM settings of the profile (section DICOM), with the clinic's name from
// section LUM. Every key is optional; the defaults stand beside the members.
struct DicomSettings {
  QString uidRoot;            // UIDRoot: the clinic's UID root; empty: 2.25. UIDs
  QString institution;        // LUM/Klinikk
  QString manufacturer;       // Manufacturer, when the record names none
  QString modelName;          // ModelName
  QString serialNumber;       // DeviceSerialNumber
  QString softwareVersions;   // SoftwareVersions
  double maxStimulusAsb = 10000;  // MaxStimulusLuminance: apostilb at 0 dB
  // The receiver: its port (0: none), its AE title and the calling AE titles it lets in.
  int port = 0;               // Port
  QString aeTitle = QStringLiteral("LUMETRA");  // AETitle
  QStringList callers;        // Callers: comma-separated
  // The schedules the receiver's worklist answers from.
  QList<int> worklistResources;  // WorklistResources: comma-separated resource numbers; empty: every one
  // The PACS that "Send til PACS" sends to.
  QString peerAeTitle;        // PeerAETitle
  QString peerHost;           // PeerHost
  int peerPort = 0;           // PeerPort
  QString callingAeTitle;     // CallingAETitle; empty: AETitle
  // The PACS that "Hent fra PACS" pulls from; a key left empty: the send key's value.
  QString pullAeTitle;        // PullAETitle
  QString pullHost;           // PullHost
  int pullPort = 0;           // PullPort
  bool pullMove = false;      // PullRetrieve: get (C-GET, the default) or move (C-MOVE to AETitle on Port)
  int timeout = 30;           // Timeout: seconds a PACS may take to connect, associate and answer

  static DicomSettings FromProfile(const QString& path);
  QString CallingAeTitle() const { return callingAeTitle.isEmpty() ? aeTitle : callingAeTitle; }
};
