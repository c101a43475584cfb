#pragma once

#include <QString>

// Source texts of the user interface, in Norwegian, marked for the translation
// catalogue (lupdate reads both markers as QT_TRANSLATE_NOOP; the context is
// always "Lumetra"):
//
//  UI_TEXT("Lumetra", "Lagre") only marks: for texts that pass through a seam that
//    translates them (menu and template tables, the string table, ShowMessage).
//  UI_TR("Lumetra", "Lagre") marks and translates at once: for texts put on a
//    widget, painted or formatted, UI_TR("Lumetra", "Side %1 av %2").arg(n).arg(m).
#define UI_TEXT(context, text) QStringLiteral(text)
#define UI_TR(context, text) Translated(QStringLiteral(text))

// The text in the language of the user interface; the text itself when the
// catalogue has no translation for it (Norwegian, or text from outside).
QString Translated(const QString& source);
