#pragma once

#include "platform/framework/cdialog.h"

#include <QPointer>

class QProgressBar;

// A modeless progress window with a bar and a percent text. While it exists its
// owner (normally the main window) is disabled. A window made cancellable shows
// its Cancel button; the button, Escape and the close box then ask the work to
// stop (Cancelled()), which the work reads where stopping loses nothing.
class CProgressDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CProgressDlg(int captionId = 0);
  ~CProgressDlg() override;

  bool Create(QWidget* parent = nullptr);
  void SetRange(int lower, int upper);
  void SetStep(int step);
  int StepIt();
  void UpdatePercent(int position);
  // Words in place of the percent until the next one (work whose size is not known yet).
  void SetText(const QString& text);
  void PumpMessages();
  void ReEnableOwner();
  bool DestroyWindow();
  // Before Create: shows the Cancel button.
  void SetCancellable();
  bool Cancelled() const { return m_cancelled; }

  QProgressBar* m_progress = nullptr;
  int m_captionId;
  int m_lower = 0;
  int m_upper = 100;
  int m_step = 10;
  int m_ownerDisabled = 0;

 protected:
  bool OnInitDialog() override;
  // Escape and the close box leave a window that cannot be cancelled open.
  void OnCancel() override;

 private:
  QPointer<QWidget> m_owner;
  bool m_cancellable = false;
  bool m_cancelled = false;
};
