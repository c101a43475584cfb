// A block in the clipboard format pasted into the open patient through the main
// frame's paste command; what joins the patient is painted by every chart.
#include "app/clumapp.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "platform/system/clipboardformat.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QByteArray>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Shell {
  CLUMApp app;
  CMainFrame frame;
};

Shell* g_shell = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  g_shell = new Shell;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte repeats the rest that many times, so whole-record blocks of
  // several records are common.
  if (size < 1) return 0;
  const QByteArray once(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const QByteArray block = once.repeated(1 + data[0] % 4);

  auto doc = std::make_unique<CLUMDoc>();
  std::strcpy(doc->Patient().etternavn, "\xD8" "deg\xE5rd");  // Windows-1252, as the record holds it
  std::strcpy(doc->Patient().fornavn, "\xC5" "se");
  g_shell->app.m_pPatientDoc = doc.get();
  ClipboardFormat(QString::fromLatin1(CMainFrame::kClipboardFormat)).Set(block);
  g_shell->frame.OnEditPaste();
  fuzz::PaintCharts(doc->GetController());
  g_shell->app.m_pPatientDoc = nullptr;
  fuzz::TakeMessageCount();
  return 0;
}
