/*
 * Runs dciodvfy on a file and filters the lines of its report that start with Error.
 */
#include "tests/exam/iodcheck.h"

#include <QProcess>

using namespace Qt::StringLiterals;

QString IodReport(const QString& file) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(u"dciodvfy"_s, {file});
  // This text also starts with Error, so IodErrors returns it as a failure.
  if (!p.waitForFinished(60000)) return u"Error - dciodvfy did not run: "_s + p.errorString();
  return QString::fromLocal8Bit(p.readAll());
}

QStringList IodErrors(const QString& file) {
  QStringList errors;
  for (const QString& line : IodReport(file).split(u'\n'))
    if (line.startsWith(u"Error"_s)) errors << line;
  return errors;
}
