#pragma once

#include "platform/controlhost/dispvariant.h"

#include <QRect>

#include <functional>
#include <vector>

class QWidget;

// A hosted control, reached only through its dispatch interface: properties by
// DISPID, methods by DISPID with a small argument list, events raised by DISPID
// to the host, and the property pages through DoVerb(-7).
class DispatchControl {
 public:
  static constexpr int kVerbProperties = -7;
  using EventSink = std::function<void(int dispid, std::vector<DispVariant>& args)>;

  virtual ~DispatchControl() = default;
  virtual bool GetProperty(int dispid, DispVariant& value) = 0;
  virtual bool PutProperty(int dispid, const DispVariant& value) = 0;
  virtual bool Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) = 0;
  // false when the control has no such verb.
  virtual bool DoVerb(int verb, QWidget* parent, const QRect& rect) { (void)verb; (void)parent; (void)rect; return false; }
  // The widget the control shows in its site, or none for an invisible control.
  virtual QWidget* Widget() { return nullptr; }

  void SetEventSink(EventSink sink) { m_sink = std::move(sink); }

 protected:
  void RaiseEvent(int dispid, std::vector<DispVariant>& args) {
    if (m_sink) m_sink(dispid, args);
  }

 private:
  EventSink m_sink;
};
