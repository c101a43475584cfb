/*
 * Pins down the Windows behaviour that the platform layer reproduces on Qt: profile files, named
 * clipboard formats, synchronous window messages and system metrics. The cases share no fixture;
 * the clipboard case empties the clipboard itself.
 */
#include "platform/system/clipboardformat.h"
#include "platform/system/profilefile.h"
#include "platform/system/systemmetrics.h"
#include "platform/system/windowmessage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(ProfileFile, WindowsSemantics) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"XYZXYZ.INI"_s);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[lum]\r\nipaddr = sqlite:/x.db \r\n[Perimetri]\r\nBaudrate=9600baud\r\nTimeout=x\r\n");
  }
  EXPECT_EQ(ProfileFile::GetString(ini, u"LUM"_s, u"IPAddr"_s), u"sqlite:/x.db"_s);
  EXPECT_EQ(ProfileFile::GetInt(ini, u"PERIMETRI"_s, u"baudrate"_s, -1), 9600);  // leading digits
  // A key that is there but has no leading digits reads as 0; the default of -1 is for a missing
  // key.
  EXPECT_EQ(ProfileFile::GetInt(ini, u"Perimetri"_s, u"Timeout"_s, -1), 0);
  EXPECT_EQ(ProfileFile::GetInt(ini, u"Perimetri"_s, u"RsPort"_s, -1), -1);  // missing: the default
  EXPECT_EQ(ProfileFile::GetString(dir.filePath(u"none.ini"_s), u"LUM"_s, u"IPAddr"_s), QString());

  ASSERT_TRUE(ProfileFile::WriteString(ini, u"perimetri"_s, u"RsPort"_s, u"2"_s));
  // Names match without regard to case, but the line takes the caller's spelling:
  // Baudrate=9600baud becomes BAUDRATE=19200 in its old place. RsPort joins the end of its
  // section, and the new section Ny goes last.
  ASSERT_TRUE(ProfileFile::WriteString(ini, u"Perimetri"_s, u"BAUDRATE"_s, u"19200"_s));
  ASSERT_TRUE(ProfileFile::WriteString(ini, u"Ny"_s, u"Key"_s, u"v"_s));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("; comment\r\n[lum]\r\nipaddr = sqlite:/x.db \r\n[Perimetri]\r\nBAUDRATE=19200\r\n"
                                    "Timeout=x\r\nRsPort=2\r\n[Ny]\r\nKey=v\r\n"));
}

TEST(ClipboardFormat, ANamedFormatCarriesItsBytes) {
  const ClipboardFormat format(u"VIDERORU: VISUALFIELD 2.0"_s);
  const QByteArray block(15200 * 2, '\x07');
  format.Set(block);
  EXPECT_TRUE(format.IsAvailable());
  EXPECT_EQ(format.Get(), block);
  EXPECT_FALSE(ClipboardFormat(u"other"_s).IsAvailable());
  ClipboardFormat::EmptyClipboard();
  EXPECT_FALSE(format.IsAvailable());
}

namespace {
class Receiver : public QObject {
 public:
  bool event(QEvent* e) override {
    // Other events must go to the base class, or QObject would lose its normal handling of them.
    if (e->type() != WindowMessage::EventType()) return QObject::event(e);
    auto* m = static_cast<WindowMessage*>(e);
    seen = m->m_message;
    // The sum shows that both parameters arrive and the result travels back: 40 + 2 = 42.
    m->m_result = static_cast<std::intptr_t>(m->m_wParam) + m->m_lParam;
    return true;
  }
  int seen = 0;
};
}  // namespace

TEST(WindowMessage, SendIsSynchronousAndGivesTheResult) {
  Receiver r;
  EXPECT_EQ(SendWindowMessage(&r, WM_USER, 40, 2), 42);
  EXPECT_EQ(r.seen, WM_USER);
  // Without a receiver the call returns 0.
  EXPECT_EQ(SendWindowMessage(nullptr, WM_USER, 1, 1), 0);
}

TEST(SystemMetrics, IconMetricsAtPixelRatioOne) {
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICONSPACING), 75);
}
