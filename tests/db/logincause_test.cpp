#include "db/cinnlogg.h"
#include "db/klinorschema.h"
#include "db/orasession.h"
#include "res/resource.h"
#include "tests/db/dbfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <functional>
#include <vector>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString kNoServer = u"Kan ikke finne  Oracle Server. Kontakt Vardex!!"_s;

// Logs in through the dialog and gives the one message it showed.
QString LoginMessage(const QString& connectId, const QString& password) {
  ScriptedResponder responder;
  responder.Expect({});
  OraSession session;
  CInnlogg dialog(session, connectId);
  dialog.show();
  qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_BRUKERNAVN))->setText(u"LEGE"_s);
  qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_PASSORD))->setText(password);
  qobject_cast<QPushButton*>(dialog.GetDlgItem(CDialog::IDOK))->click();
  EXPECT_EQ(dialog.result(), CDialog::IDCANCEL);
  EXPECT_EQ(dialog.m_failedAttempts, 0);
  EXPECT_EQ(responder.Messages().size(), 1u);
  return responder.Messages().empty() ? QString() : responder.Messages()[0].text;
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Overwrite(const QString& path, qint64 at, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(at));
  f.write(bytes);
}

#ifdef Q_OS_UNIX
// While it lives, a process running as root acts as the unprivileged user
// nobody, so file permissions apply to it as they do to a clinician.
class AsUnprivileged {
 public:
  static const passwd* User() { return getpwnam("nobody"); }
  AsUnprivileged() {
    const passwd* user = User();
    m_switched = user && setegid(user->pw_gid) == 0 && seteuid(user->pw_uid) == 0;
  }
  ~AsUnprivileged() {
    if (seteuid(0) != 0 || setegid(0) != 0) std::abort();  // never go on as the wrong user
  }
  bool Switched() const { return m_switched; }

 private:
  bool m_switched = false;
};
#endif

}  // namespace

// A clinic file the program cannot use: the fixed text stays, and beneath it the
// database's own reason tells the clinic what to do about it.
class LoginCause : public DbFixture {};

TEST_F(LoginCause, AnUnusableClinicFileGivesItsReasonBeneathTheFixedText) {
  const QString fresh = m_dir.filePath(u"fresh.db"_s);
  QString error;
  ASSERT_TRUE(KlinorSchema::Create(fresh, error)) << error.toStdString();
  const QByteArray clinic = Bytes(fresh);
  struct Case {
    const char* what;
    std::function<void(const QString& path)> make;
    const char* reason;
    bool unprivileged = false;  // root writes anywhere: this one logs in as nobody
  };
  std::vector<Case> cases = {
      {"not a database file", [](const QString& p) { Overwrite(p, 0, QByteArray(4096, 'x')); }, "not a database"},
      {"made by a newer version",
       [](const QString& p) {
         // user_version is the big-endian number at offset 60 of the header.
         Overwrite(p, 60, QByteArray("\x00\x00\x00\x63", 4));
       },
       "newer"},
      {"malformed", [](const QString& p) { Overwrite(p, 100, QByteArray(3000, '\xA5')); }, "malformed"},
  };
#ifdef Q_OS_UNIX
  // A folder without write access, the clinic file itself writable: the journal
  // cannot be made. Root may write anywhere, so as root the login runs as nobody,
  // who then owns the file.
  const bool root = geteuid() == 0;
  ASSERT_TRUE(!root || AsUnprivileged::User()) << "no user nobody to log in as";
  cases.push_back({"a read-only folder",
                   [root](const QString& p) {
                     const QByteArray folder = QFile::encodeName(QFileInfo(p).absolutePath());
                     if (root) {
                       const passwd* nobody = AsUnprivileged::User();
                       ASSERT_EQ(chown(QFile::encodeName(p).constData(), nobody->pw_uid, nobody->pw_gid), 0);
                       ASSERT_EQ(chown(folder.constData(), nobody->pw_uid, nobody->pw_gid), 0);
                     }
                     ASSERT_EQ(chmod(folder.constData(), 0555), 0);
                   },
                   "readonly", root});
  // The way to the folder is open to nobody while the cases run.
  ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = m_dir.filePath(u"klinikk-%1"_s.arg(&c - cases.data()));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u"/klinikk.db"_s;
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(clinic);
    }
    c.make(path);
    QString text;
#ifdef Q_OS_UNIX
    if (c.unprivileged) {
      AsUnprivileged nobody;
      ASSERT_TRUE(nobody.Switched());
      text = LoginMessage(u"sqlite:"_s + path, QString::fromUtf8(Password()));
    } else
#endif
      text = LoginMessage(u"sqlite:"_s + path, QString::fromUtf8(Password()));
    EXPECT_TRUE(text.startsWith(kNoServer + u"\n\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8(Password()))) << "a password reached a message";
#ifdef Q_OS_UNIX
    chmod(QFile::encodeName(folder).constData(), 0700);  // so the temporary folder can go
#endif
  }
}
