/*
 * Maps class ids to factories that create controls. Ids are upper-cased both when registered and
 * when looked up, so their case does not matter, and an unknown id yields null.
 */
#include "platform/controlhost/controlregistry.h"

#include "platform/controlhost/dispatchcontrol.h"

#include <QHash>

namespace {
QHash<QString, ControlRegistry::Factory>& Factories() {
  static QHash<QString, ControlRegistry::Factory> factories;
  return factories;
}
}  // namespace

void ControlRegistry::Register(const QString& clsid, Factory factory) {
  Factories().insert(clsid.toUpper(), std::move(factory));
}

std::unique_ptr<DispatchControl> ControlRegistry::Create(const QString& clsid, QWidget* parent) {
  const auto it = Factories().constFind(clsid.toUpper());
  return it == Factories().constEnd() ? nullptr : it.value()(parent);
}
