#include "res/menus.h"

#include "platform/framework/ccmdtarget.h"
#include "res/resource.h"

using namespace Qt::StringLiterals;

const MenuTable& Menu129() {
  static const MenuTable table = {
      {
          {u"&File"_s,
           {{u"&Skriv ut.."_s, ID_FILE_PRINT},
            {u"Forhåndsvisning"_s, ID_FILE_PRINT_PREVIEW},
            {u"Utskr&iiftsformat.."_s, ID_FILE_PRINT_SETUP},
            {{}, 0},
            {u"&Avslutt"_s, ID_APP_EXIT}}},
          {u"&Rediger"_s,
           {{u"Klipp &ut"_s, ID_EDIT_CUT}, {u"&Kopier"_s, ID_EDIT_COPY}, {u"&Lim inn"_s, ID_EDIT_PASTE}}},
          {u"&Pasient"_s, {{u"Velg &Pasient"_s, ID_PASIENT_VELG}}},
          {u"&Innsamling"_s, {{u"&Lagre"_s, ID_INNSAMLING_LAGRE}}},
          {u"Ins&trumenter"_s, {{u"&Oppsett"_s, ID_INSTRUMENTER_OPPSETT}}},
          {u"Aktive &vindu"_s, {{u"&Ordne Ikoner"_s, ID_WINDOW_ARRANGE}}},
          {u"&Hjelp"_s, {{u"Om &Lumetra..."_s, ID_APP_ABOUT}}},
      },
      {
          {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
          {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
          {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
          {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
          {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
          {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
          {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
          {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
          {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
          {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
          {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
          {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
          {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
          {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
      }};
  return table;
}
