/*
 * Installs the translation for the messages locale, giving ChooseUiLanguage no profile choice to
 * prefer over it.
 */
#include "platform/system/toollanguage.h"

#include "platform/system/uilanguage.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void InstallToolLanguage(UiTranslation& translation) {
#ifdef Q_OS_WIN
  SetConsoleOutputCP(CP_UTF8);
#endif
  translation.Install(ChooseUiLanguage({}, MessagesLocaleName()));
}
