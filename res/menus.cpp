/*
 * Builds one fixed table that ties the program's menu texts and keyboard shortcuts to command ids.
 * The first part lists the menus in the order they are written, the second pairs key sequences
 * with ids. Both parts use the same ids, so a choice in the menu and its shortcut name the same
 * command, as Ctrl+P and "Skriv ut" do with ID_FILE_PRINT. Nothing here runs a command; the table
 * is only data for its callers.
 */
#include "res/menus.h"

#include "platform/framework/ccmdtarget.h"
#include "platform/system/uitext.h"
#include "res/resource.h"

using namespace Qt::StringLiterals;

// An entry with empty text and id 0 names no command and parts the groups of the first menu. A
// command may have several keys, as ID_EDIT_CUT has Ctrl+X and Shift+Delete, and a key needs no
// menu entry: ID_EDIT_UNDO and ID_NEXT_PANE are reached here by keyboard alone.
const MenuTable& Menu129() {
  static const MenuTable table = {
      {
          {UI_TEXT("Lumetra", "&File"),
           {{UI_TEXT("Lumetra", "Eksporter DICOM…"), ID_FIL_EKSPORTER_DICOM},
            {UI_TEXT("Lumetra", "Send til PACS"), ID_FIL_SEND_PACS},
            {UI_TEXT("Lumetra", "Hent fra PACS"), ID_FIL_HENT_PACS},
            {{}, 0},
            {UI_TEXT("Lumetra", "&Skriv ut.."), ID_FILE_PRINT},
            {UI_TEXT("Lumetra", "Forhåndsvisning"), ID_FILE_PRINT_PREVIEW},
            {UI_TEXT("Lumetra", "Utskr&iiftsformat.."), ID_FILE_PRINT_SETUP},
            {{}, 0},
            {UI_TEXT("Lumetra", "&Lukk"), ID_FILE_CLOSE},
            {UI_TEXT("Lumetra", "&Avslutt"), ID_APP_EXIT}}},
          {UI_TEXT("Lumetra", "&Rediger"),
           {{UI_TEXT("Lumetra", "Klipp &ut"), ID_EDIT_CUT}, {UI_TEXT("Lumetra", "&Kopier"), ID_EDIT_COPY}, {UI_TEXT("Lumetra", "&Lim inn"), ID_EDIT_PASTE}}},
          {UI_TEXT("Lumetra", "&Pasient"), {{UI_TEXT("Lumetra", "Velg &Pasient"), ID_PASIENT_VELG}}},
          {UI_TEXT("Lumetra", "&Innsamling"),
           {{UI_TEXT("Lumetra", "&Lagre"), ID_INNSAMLING_LAGRE},
            {UI_TEXT("Lumetra", "Innsamlede &undersøkelser..."), ID_INNSAMLING_JOURNAL}}},
          {UI_TEXT("Lumetra", "Ins&trumenter"), {{UI_TEXT("Lumetra", "&Oppsett"), ID_INSTRUMENTER_OPPSETT}}},
          {UI_TEXT("Lumetra", "Aktive &vindu"),
           {{UI_TEXT("Lumetra", "&Neste vindu"), ID_WINDOW_NEXT},
            {UI_TEXT("Lumetra", "&Forrige vindu"), ID_WINDOW_PREV},
            {UI_TEXT("Lumetra", "&Ordne Ikoner"), ID_WINDOW_ARRANGE}}},
          {UI_TEXT("Lumetra", "&Hjelp"), {{UI_TEXT("Lumetra", "Om &Lumetra..."), ID_APP_ABOUT}}},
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
          {QKeySequence(Qt::CTRL | Qt::Key_F4), ID_FILE_CLOSE},
          {QKeySequence(Qt::CTRL | Qt::Key_F6), ID_WINDOW_NEXT},
          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), ID_WINDOW_PREV},
      }};
  // The table is built on the first call and lives until the program ends, so the reference stays
  // valid and later calls return the same object.
  return table;
}
