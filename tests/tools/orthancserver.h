#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private Orthanc PACS for one test: storage and index in a temporary folder,
// DICOM and REST on free loopback ports, stopped with the object.
class OrthancServer {
 public:
  // extra: configuration keys beside the test's own (DicomModalities, say).
  explicit OrthancServer(const QJsonObject& extra = {});
  ~OrthancServer();

  // Empty while it runs; otherwise why it could not start (with its output).
  const QString& Error() const { return m_error; }
  int DicomPort() const { return m_dicomPort; }
  static QString AeTitle() { return QStringLiteral("TESTPACS"); }
  // The body of a REST answer (GET, or POST with a body), empty on failure.
  QByteArray Rest(const QString& path, const QByteArray& post = {}) const;

 private:
  QTemporaryDir m_folder;
  QProcess m_process;
  int m_dicomPort = 0, m_httpPort = 0;
  QString m_error;
};
