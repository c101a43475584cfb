#pragma once

#include <QString>

// A source text of the user interface, in Norwegian, marked for the translation
// catalogue: lupdate reads UI_TEXT as QT_TRANSLATE_NOOP. The context is always
// "Lumetra". The text stays as it is here; it is translated where it is shown:
// the menu and template builders, the string table, the message seam and the
// chart labels call Translated. Code that formats a text before it reaches a seam
// translates the pattern first: Translated(UI_TEXT("Lumetra", "%1 funnet")).arg(n).
#define UI_TEXT(context, text) QStringLiteral(text)

// The text in the language of the user interface; the text itself when the
// catalogue has no translation for it (Norwegian, or text from outside).
QString Translated(const QString& source);
