#pragma once

#include "platform/system/uitranslation.h"

// For a command-line tool: installs the translation of the locale's language, as
// the program chooses it without a profile, so that every line of a run is of one
// language; on Windows the console then shows the UTF-8 the tool writes.
void InstallToolLanguage(UiTranslation& translation);
