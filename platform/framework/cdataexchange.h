#pragma once

#include <QString>

class CControlHost;

// Direction and state of one data exchange between a dialog's members and its controls.
class CDataExchange {
 public:
  CDataExchange(CControlHost* host, bool saveAndValidate)
      : m_pDlgWnd(host), m_bSaveAndValidate(saveAndValidate) {}

  // Marks the exchange failed after a validation message; UpdateData then returns false.
  void Fail() { m_failed = true; }
  bool Failed() const { return m_failed; }

  CControlHost* m_pDlgWnd;
  bool m_bSaveAndValidate;

 private:
  bool m_failed = false;
};

// Moves a text between a member and the edit or static control with the id.
void DDX_Text(CDataExchange* dx, int id, QString& value);
// The same for an integer; a text that is no integer gives "Enter an integer.".
void DDX_Text(CDataExchange* dx, int id, int& value);
