#pragma once

#include <QString>
#include <QStringList>

// dciodvfy's verdict on a DICOM file: its error lines (none for a valid instance),
// or one line saying why it could not run.
QStringList IodErrors(const QString& file);
// The whole report, for a failing test's message.
QString IodReport(const QString& file);
