/*
 * Looks up fixed texts by number and hands them out translated.
 */
#include "res/strings.h"

#include "platform/system/uitext.h"
#include "res/resource.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString LoadResourceString(int id) {
  static const QHash<int, QString> strings = {
      {128, u"Lumetra"_s},
      {57344, u"Lumetra"_s},
      {IDS_LAGRE_PERIMETRI, UI_TEXT("Lumetra", "Lagre Perimetri data")},
      {IDS_SEND_TIL_PACS, UI_TEXT("Lumetra", "Send til PACS")},
      {IDS_HENT_FRA_PACS, UI_TEXT("Lumetra", "Hent fra PACS")},
      {IDR_LUMTYPE, u"\nLumetr\nLumetr\n\n\nLumetra.Document\nLumetr Document"_s},
  };
  // An unknown id gives an empty string from value(). Translation runs on each call because the
  // table is filled only once.
  return Translated(strings.value(id));
}
