/*
 * Forwards property reads, property writes and calls to the attached control by dispatch id.
 * Without a control, reads and calls work on a default-constructed DispVariant and writes do
 * nothing.
 */
#include "platform/controlhost/ccontrolwrapper.h"

#include "platform/controlhost/dispatchcontrol.h"

std::int32_t CControlWrapper::GetIntProperty(int dispid) const {
  DispVariant v;
  if (m_control) m_control->GetProperty(dispid, v);
  return DispInt(v);
}

void CControlWrapper::SetIntProperty(int dispid, std::int32_t value) {
  if (m_control) m_control->PutProperty(dispid, value);
}

bool CControlWrapper::InvokeBool(int dispid) { return DispBool(InvokeHelper(dispid, {})); }

DispVariant CControlWrapper::InvokeHelper(int dispid, std::vector<DispVariant> args) {
  DispVariant result;
  if (m_control) m_control->Invoke(dispid, args, result);
  return result;
}

bool CControlWrapper::DoVerb(int verb, QWidget* parent, const QRect& rect) {
  // The null test comes first, so a missing control gives false.
  return m_control && m_control->DoVerb(verb, parent, rect);
}
