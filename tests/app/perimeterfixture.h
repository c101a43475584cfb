#pragma once

#include "controls/wire/wireframe.h"
#include "exam/examinationrecord.h"
#include "tests/app/shellfixture.h"
#include "tests/controls/ptypair.h"
#include "tests/platform/scriptedresponder.h"

#include <cstring>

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

  // OLE HANSEN's examination of 01-12-2026 10:00, right eye, as the perimeter was
  // typed: born 14-03-1987, not 01-03-1950.
  static ExaminationRecord FrameOfAnotherBirthDate() {
    ExaminationRecord r = Exam('D', 2026, 12, 1);
    std::strncpy(r.PatientName, "HANSEN, OLE", sizeof r.PatientName - 1);
    r.TestIdfPatDobYear = 1987;
    r.TestIdfPatDobMonth = 3;
    r.TestIdfPatDobDay = 14;
    return r;
  }
  // The question before it is stored under patient 1.
  static QString IdentityQuestionOfHansen() {
    return QStringLiteral("Identiteten avviker: undersøkelsen fra 01-12-2026 10:00 ble tatt av HANSEN, OLE, født "
                          "14-03-1987, men den åpne pasienten er HANSEN, OLE, født 01-03-1950.\n\nLagre den hos "
                          "HANSEN, OLE, født 01-03-1950?");
  }
  // Opens patient 1 again: the one examination waiting is offered, Ja, and stored on Ja to its question.
  void ReopenHansenConfirming() {
    ScriptedResponder responder;
    responder.Expect(QStringLiteral("Undersøkelser som ble samlet inn for OLE HANSEN  f.01-03-1950 tidligere, er ikke "
                                    "lagret i databasen (antall: 1). Lagre dem nå?"),
                     MsgAnswer::Yes);
    responder.Expect(IdentityQuestionOfHansen(), MsgAnswer::Yes);
    app->OpenPatient(1);
  }

  PtyPair m_pty{m_profileDir.path()};
  QSerialPort m_perimeter{m_pty.Perimeter()};
};
