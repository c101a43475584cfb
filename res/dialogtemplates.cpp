#include "res/dialogtemplates.h"

#include "res/resource.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using C = ControlTemplate;

DialogTemplate Innlogg() {
  const unsigned edit = C::kBorder | C::kTabStop;
  return {IDD_INNLOGG,
          u"Perimetri innlogg"_s,
          323,
          162,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_BRUKERNAVN, C::kEdit, {}, 152, 36, 51, 16, edit},
              {IDC_PASSORD, C::kEdit, {}, 152, 68, 51, 16, edit | C::kPassword},
              {1, C::kButton, u"OK"_s, 72, 112, 56, 16, C::kDefault | C::kTabStop},
              {2, C::kButton, u"Avbryt"_s, 184, 112, 60, 16, C::kTabStop},
              {-1, C::kLabel, u"Brukernavn"_s, 92, 40, 52, 12},
              {-1, C::kLabel, u"Passord"_s, 92, 72, 48, 12},
          }};
}

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  static const QHash<int, DialogTemplate> templates = {{IDD_INNLOGG, Innlogg()}};
  const auto it = templates.constFind(id);
  return it == templates.constEnd() ? nullptr : &it.value();
}
