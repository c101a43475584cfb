#pragma once

#include <QString>

#include <functional>
#include <memory>

class DispatchControl;
class QWidget;

// Class identifiers of the hosted controls -> their factories.
class ControlRegistry {
 public:
  using Factory = std::function<std::unique_ptr<DispatchControl>(QWidget* parent)>;

  static void Register(const QString& clsid, Factory factory);
  // None when no control is registered under the identifier.
  static std::unique_ptr<DispatchControl> Create(const QString& clsid, QWidget* parent);
};
