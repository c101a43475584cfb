#pragma once

#include "controls/wire/wireframe.h"
#include "exam/examinationrecord.h"
#include "tests/app/shellfixture.h"
#include "tests/controls/ptypair.h"

#include <QSerialPort>
#include <QSettings>

// The shell with two patients and a perimeter on a pty pair at the receiver's COM1.
class PerimeterFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetUpClinic(2);
    ASSERT_TRUE(m_pty.Start());
    QSettings(m_receivers, QSettings::IniFormat).setValue(QStringLiteral("HFA7/COM1"), m_pty.Device());
  }
  bool OpenPerimeter() { return m_perimeter.open(QIODevice::ReadWrite); }
  // Sends the examination as the perimeter does and gives the answer it got (0: none).
  char Send(const ExaminationRecord& r) {
    m_perimeter.write(WireFrame::Encode("HFA7", QByteArray(reinterpret_cast<const char*>(&r), sizeof r)));
    if (!WaitFor([this] { return m_perimeter.bytesAvailable() > 0; }, 10000)) return 0;
    char c = 0;
    m_perimeter.getChar(&c);
    return c;
  }

  PtyPair m_pty{m_profileDir.path()};
  QSerialPort m_perimeter{m_pty.Perimeter()};
};
