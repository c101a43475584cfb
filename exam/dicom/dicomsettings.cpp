/*
 * Fills a DicomSettings from the profile file, key by key. Texts are trimmed, and where a default
 * matters a blank or unusable value leaves it standing.
 */
#include "exam/dicom/dicomsettings.h"

#include "platform/system/profilefile.h"

using namespace Qt::StringLiterals;

DicomSettings DicomSettings::FromProfile(const QString& path) {
  DicomSettings s;
  const QString section = u"DICOM"_s;
  // A value that is empty after trimming gives the fallback, so a blank AETitle keeps LUMETRA.
  auto text = [&](const QString& key, const QString& fallback = {}) {
    const QString value = ProfileFile::GetString(path, section, key).trimmed();
    return value.isEmpty() ? fallback : value;
  };
  s.uidRoot = text(u"UIDRoot"_s);
  s.institution = ProfileFile::GetString(path, u"LUM"_s, u"Klinikk"_s).trimmed();
  s.manufacturer = text(u"Manufacturer"_s);
  s.modelName = text(u"ModelName"_s);
  s.serialNumber = text(u"DeviceSerialNumber"_s);
  s.softwareVersions = text(u"SoftwareVersions"_s);
  bool ok = false;
  const double maxAsb = text(u"MaxStimulusLuminance"_s).toDouble(&ok);
  // Text that does not parse, such as "10000,5" with its comma, or a value of zero or less keeps
  // the default of 10000.
  if (ok && maxAsb > 0) s.maxStimulusAsb = maxAsb;
  s.port = ProfileFile::GetInt(path, section, u"Port"_s, 0);
  s.aeTitle = text(u"AETitle"_s, s.aeTitle);
  // SkipEmptyParts drops the gap in "A,,B" but not the one in "A, ,B", hence the second test.
  for (const QString& caller : text(u"Callers"_s).split(u',', Qt::SkipEmptyParts))
    if (!caller.trimmed().isEmpty()) s.callers << caller.trimmed();
  for (const QString& resource : text(u"WorklistResources"_s).split(u',', Qt::SkipEmptyParts)) {
    bool number = false;
    const int n = resource.trimmed().toInt(&number);
    if (number) s.worklistResources << n;
  }
  s.peerAeTitle = text(u"PeerAETitle"_s);
  s.peerHost = text(u"PeerHost"_s);
  s.peerPort = ProfileFile::GetInt(path, section, u"PeerPort"_s, 0);
  s.callingAeTitle = text(u"CallingAETitle"_s);
  s.pullAeTitle = text(u"PullAETitle"_s);
  s.pullHost = text(u"PullHost"_s);
  s.pullPort = ProfileFile::GetInt(path, section, u"PullPort"_s, 0);
  // Whatever is not "move", in either case, means get.
  s.pullMove = text(u"PullRetrieve"_s).compare(u"move"_s, Qt::CaseInsensitive) == 0;
  const int timeout = ProfileFile::GetInt(path, section, u"Timeout"_s, s.timeout);
  if (timeout > 0) s.timeout = timeout;
  return s;
}
