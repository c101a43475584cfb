#pragma once

#include <QString>

// The languages of the user interface: the Norwegian source texts, or English.
enum class UiLanguage { Norwegian, English };

// The profile's choice ("LUM"/"Language": "en…" English, "nb", "nn" or "no"
// Norwegian) holds; with none, the locale's: English when its name starts with
// "en", Norwegian otherwise.
UiLanguage ChooseUiLanguage(const QString& forced, const QString& localeName);

// The locale that names the language of messages: on Unix the first of LC_ALL,
// LC_MESSAGES and LANG that is set, else the system locale's name.
QString MessagesLocaleName();

// The short name of a language for file names: "en" or "nb".
QString LanguageCode(UiLanguage language);
