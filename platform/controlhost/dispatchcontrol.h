#pragma once

#include "platform/controlhost/dispvariant.h"

#include <QRect>

#include <functional>
#include <vector>

class QWidget;

// A hosted control, reached only through its dispatch interface: properties by
// DISPID, methods by DISPID with a small argument list, events raised by DISPID
// to the host, the property pages through DoVerb(-7), and the ambient
// properties its host offers (what the surroundings say about themselves).
class DispatchControl {
 public:
  static constexpr int kVerbProperties = -7;
  // Ambient properties of this program's hosts.
  static constexpr int kAmbientClinicName = 1001;  // the clinic's name for printed pages
  static constexpr int kAmbientUserName = 1002;    // the user logged in
  static constexpr int kAmbientPatientNumber = 1003;  // the register's number of the open patient
  // Examinations whose delivered patient identity differs from the open patient's:
  // one line each, the record's moment key (PageIdentity::MomentKey), a tab and
  // who the examination names ("Olsen, Kari, født 02-05-1990").
  static constexpr int kAmbientIdentityMarks = 1004;
  // Imported examinations whose source device reported a visual field index: one
  // line each, the record's moment key, a tab and the device's index in percent.
  static constexpr int kAmbientDeviceVfis = 1005;
  using EventSink = std::function<void(int dispid, std::vector<DispVariant>& args)>;
  // Fills the value and answers true when the host knows the ambient property.
  using AmbientSource = std::function<bool(int dispid, DispVariant& value)>;

  virtual ~DispatchControl() = default;
  virtual bool GetProperty(int dispid, DispVariant& value) = 0;
  virtual bool PutProperty(int dispid, const DispVariant& value) = 0;
  virtual bool Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) = 0;
  // false when the control has no such verb.
  virtual bool DoVerb(int verb, QWidget* parent, const QRect& rect) { (void)verb; (void)parent; (void)rect; return false; }
  // The widget the control shows in its site, or none for an invisible control.
  virtual QWidget* Widget() { return nullptr; }

  void SetEventSink(EventSink sink) { m_sink = std::move(sink); }
  void SetAmbientSource(AmbientSource source) { m_ambient = std::move(source); }

 protected:
  void RaiseEvent(int dispid, std::vector<DispVariant>& args) {
    if (m_sink) m_sink(dispid, args);
  }
  // The host's text for an ambient property, or empty when it has none.
  QString AmbientText(int dispid) const {
    DispVariant value;
    if (!m_ambient || !m_ambient(dispid, value)) return {};
    const auto* text = std::get_if<QString>(&value);
    return text ? *text : QString();
  }

 private:
  EventSink m_sink;
  AmbientSource m_ambient;
};
