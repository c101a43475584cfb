#pragma once

#include "platform/controlhost/dispvariant.h"

#include <QRect>

#include <vector>

class DispatchControl;
class QWidget;

// The thin wrapper of a hosted control: every operation is one dispatch call.
// Without a control (it could not be created) the calls are skipped.
class CControlWrapper {
 public:
  virtual ~CControlWrapper() = default;
  void Attach(DispatchControl* control) { m_control = control; }
  DispatchControl* Control() const { return m_control; }

 protected:
  std::int32_t GetIntProperty(int dispid) const;
  void SetIntProperty(int dispid, std::int32_t value);
  bool InvokeBool(int dispid);
  DispVariant InvokeHelper(int dispid, std::vector<DispVariant> args);
  bool DoVerb(int verb, QWidget* parent, const QRect& rect);

 private:
  DispatchControl* m_control = nullptr;
};
