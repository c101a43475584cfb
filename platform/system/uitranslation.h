#pragma once

#include "platform/system/uilanguage.h"

#include <QTranslator>

#include <memory>
#include <vector>

// The translators of one language, installed in the application while this
// object lives: the program's catalogue (":/i18n/lumetra_LANG.qm", none for the
// Norwegian source texts) and Qt's own texts (buttons of message boxes and file
// dialogs) from Qt's translations folder. The default locale (numbers) follows.
class UiTranslation {
 public:
  UiTranslation() = default;
  UiTranslation(const UiTranslation&) = delete;
  UiTranslation& operator=(const UiTranslation&) = delete;
  ~UiTranslation();

  // Replaces the installed translators with those of the language. False when
  // the program's catalogue of the language is missing (the texts stay Norwegian).
  bool Install(UiLanguage language);
  void Remove();
  UiLanguage Language() const { return m_language; }

 private:
  bool Load(const QString& file, const QString& directory);

  std::vector<std::unique_ptr<QTranslator>> m_translators;
  UiLanguage m_language = UiLanguage::Norwegian;
};
