#include "res/strings.h"

#include "res/resource.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString LoadResourceString(int id) {
  static const QHash<int, QString> strings = {
      {128, u"Lumetra"_s},
      {57344, u"Lumetra"_s},
      {IDS_LAGRE_PERIMETRI, u"Lagre Perimetri data"_s},
      {IDR_LUMTYPE, u"\nLumetr\nLumetr\n\n\nLumetra.Document\nLumetr Document"_s},
  };
  return strings.value(id);
}
