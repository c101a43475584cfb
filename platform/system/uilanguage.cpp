/*
 * Chooses between English and Norwegian from the first letters of a name, ignoring case. The
 * choice itself works on its two arguments alone; the environment is read separately, in
 * MessagesLocaleName.
 */
#include "platform/system/uilanguage.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

bool IsEnglish(const QString& name) { return name.startsWith(u"en"_s, Qt::CaseInsensitive); }

bool IsNorwegian(const QString& name) {
  for (const QString& code : {u"nb"_s, u"nn"_s, u"no"_s})
    if (name.startsWith(code, Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

// A forced value that is neither language, such as "de", falls through to the locale just as an
// empty one does. The locale "en_GB.UTF-8" then gives English, "C" Norwegian.
UiLanguage ChooseUiLanguage(const QString& forced, const QString& localeName) {
  const QString choice = forced.trimmed();
  if (IsEnglish(choice)) return UiLanguage::English;
  if (IsNorwegian(choice)) return UiLanguage::Norwegian;
  return IsEnglish(localeName.trimmed()) ? UiLanguage::English : UiLanguage::Norwegian;
}

QString MessagesLocaleName() {
#ifndef Q_OS_WIN
  // LC_ALL overrides the others, so it comes first; a variable set to nothing counts as unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value;
  }
#endif
  return QLocale::system().uiLanguages().value(0, QLocale::system().name());
}

QString LanguageCode(UiLanguage language) { return language == UiLanguage::English ? u"en"_s : u"nb"_s; }
