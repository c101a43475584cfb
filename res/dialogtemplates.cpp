/*
 * Holds the layouts of the dialogs and forms as data, one function for each, and finds them by
 * resource id. A template gives its id, caption, width, height, font and font size, then its
 * controls, each with id, kind, text, x, y, width, height and flags. The measures are dialog
 * units, which TemplateBuilder converts to pixels. UI_TEXT only marks a text, so the stored
 * templates hold source texts and do not depend on the language in use when they were built.
 */
#include "res/dialogtemplates.h"

#include "platform/system/uitext.h"
#include "res/resource.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using C = ControlTemplate;
// The id of the confirming button. The other templates write it as a plain 1, and use 2 for the
// button that cancels or closes.
constexpr int IDOK_BUTTON = 1;

// The sign-in dialog. Labels that need no lookup have the id -1; they share it, so it cannot
// single one out. Each label ends level with its field: the user name's at 40 + 12 = 52, its field
// at 36 + 16 = 52.
DialogTemplate Innlogg() {
  const unsigned edit = C::kBorder | C::kTabStop;
  return {IDD_INNLOGG,
          UI_TEXT("Lumetra", "Perimetri innlogg"),
          323,
          162,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_BRUKERNAVN, C::kEdit, {}, 152, 36, 51, 16, edit},
              {IDC_PASSORD, C::kEdit, {}, 152, 68, 51, 16, edit | C::kPassword},
              {1, C::kButton, UI_TEXT("Lumetra", "OK"), 72, 112, 56, 16, C::kDefault | C::kTabStop},
              {2, C::kButton, UI_TEXT("Lumetra", "Avbryt"), 184, 112, 60, 16, C::kTabStop},
              {-1, C::kLabel, UI_TEXT("Lumetra", "Brukernavn"), 92, 40, 52, 12},
              {-1, C::kLabel, UI_TEXT("Lumetra", "Passord"), 92, 72, 48, 12},
          }};
}

// The collected examinations on this machine that wait or were set aside.
DialogTemplate Journal() {
  // The text line and the list start empty, as their content is only known at run time. Both reach
  // from 7 to 413 of the 420 units, and the closing button ends at the same edge, 353 + 60. That
  // button is the default one, not those that save or delete.
  return {IDD_JOURNAL,
          UI_TEXT("Lumetra", "Innsamlede undersøkelser"),
          420,
          220,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_JOURNAL_TEXT, C::kLabel, {}, 7, 7, 406, 20},
              {IDC_JOURNAL_LIST, C::kListBox, {}, 7, 30, 406, 160, C::kBorder | C::kTabStop | C::kVScroll},
              {IDC_JOURNAL_TAKE, C::kButton, UI_TEXT("Lumetra", "&Lagre dem som kan lagres nå"), 7, 198, 130, 16,
               C::kTabStop},
              {IDC_JOURNAL_DISCARD, C::kButton, UI_TEXT("Lumetra", "&Slett valgt..."), 143, 198, 80, 16, C::kTabStop},
              {2, C::kButton, UI_TEXT("Lumetra", "Lukk"), 353, 198, 60, 16, C::kDefault | C::kTabStop},
          }};
}

// The box with the program's version. LUMETRA_VERSION_SHORT is joined to the text by the compiler,
// so it has to be a string literal; a number or a variable would not build. The version line is
// not marked for translation and reads the same in both languages.
DialogTemplate About() {
  return {IDD_ABOUTBOX,
          UI_TEXT("Lumetra", "About Lumetra"),
          217,
          80,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_ABOUT_ICON, C::kIcon, {}, 11, 17, 20, 20},
              {IDC_ABOUT_SOURCES, C::kLabel, {}, 40, 24, 170, 48},
              {-1, C::kLabel, QStringLiteral("Lumetra Version " LUMETRA_VERSION_SHORT), 40, 10, 119, 8},
              {IDOK_BUTTON, C::kButton, UI_TEXT("Lumetra", "OK"), 178, 7, 32, 14, C::kDefault | C::kTabStop},
          }};
}

// The progress box. Its caption is a single space, and the percentage is not marked for
// translation. The cancel button is made but hidden, so it is of use only where the running code
// shows it.
DialogTemplate Progress() {
  return {IDD_PROGRESS,
          u" "_s,
          186,
          46,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_PROGRESS_TEXT, C::kLabel, u" 0 %"_s, 7, 7, 172, 8},
              {IDC_PROGRESS_BAR, C::kProgress, {}, 7, 19, 172, 12},
              {2, C::kButton, UI_TEXT("Lumetra", "Cancel"), 68, 30, 50, 14, C::kHidden},
          }};
}

// The patient selection form: a child form without caption.
DialogTemplate VelgPas() {
  // The surname and date fields lie on the same spot, at x 67 and 68 with the same y and size, and
  // neither is hidden here: the code that runs the form has to choose which one shows. The group
  // box frames the four radio buttons, from y 5 to 79, with the last button ending at 64 + 11 =
  // 75; move them together. Only the first of the four is a tab stop.
  return {IDD_VELGPAS,
          {},
          282,
          296,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_VELG_ETTERNAVN_LABEL, C::kLabel, UI_TEXT("Lumetra", "Etternavn"), 12, 16, 52, 8},
              {IDC_VELG_ETTERNAVN, C::kEdit, {}, 67, 16, 84, 12, C::kBorder | C::kTabStop | C::kAutoHScroll},
              {IDC_VELG_DATO, C::kEdit, {}, 68, 16, 84, 12, C::kBorder | C::kTabStop | C::kAutoHScroll},
              {IDC_VELG_FORNAVN_LABEL, C::kLabel, UI_TEXT("Lumetra", "Fornavn"), 12, 36, 44, 8},
              {IDC_VELG_FORNAVN, C::kEdit, {}, 68, 32, 84, 12, C::kBorder | C::kTabStop | C::kAutoHScroll},
              {IDC_VELG_SOK, C::kButton, u"Button1"_s, 12, 52, 50, 14, C::kDefault | C::kHidden},
              {-1, C::kGroupBox, UI_TEXT("Lumetra", "Søk på"), 175, 5, 99, 74},
              {IDC_VELG_FODT, C::kRadio, UI_TEXT("Lumetra", "Fødselsdato"), 184, 17, 71, 14, C::kTabStop},
              {IDC_VELG_NAVN, C::kRadio, UI_TEXT("Lumetra", "Etternavn"), 184, 32, 66, 13},
              {IDC_VELG_DAGENS, C::kRadio, UI_TEXT("Lumetra", "Dagens pasienter"), 184, 48, 71, 12},
              {IDC_VELG_KONS, C::kRadio, UI_TEXT("Lumetra", "Endre konsultasjon"), 184, 64, 76, 11},
              {IDC_VELG_ANTALL, C::kLabel, {}, 9, 85, 34, 7},
              {IDC_VELG_ANTALL_TEKST, C::kLabel, {}, 49, 84, 227, 8},
              {IDC_VELG_LISTE, C::kListBox, {}, 8, 96, 267, 194, C::kVScroll | C::kNotify | C::kTabStop},
          }};
}

// The examination list form.
DialogTemplate InfoView() {
  // Two columns of equal size: the left ends at 7 + 150 = 157 and the right starts at 170. The
  // lists allow no selection, so the cursor index is typed into the field below and sent with its
  // button.
  return {IDD_INFOVIEW,
          {},
          330,
          230,
          u"MS Sans Serif"_s,
          8,
          {
              {-1, C::kLabel, UI_TEXT("Lumetra", "LEFT"), 7, 7, 150, 8},
              {-1, C::kLabel, UI_TEXT("Lumetra", "RIGHT"), 170, 7, 150, 8},
              {IDC_INFO_LEFT, C::kListBox, {}, 7, 18, 150, 160, C::kVScroll | C::kNoSelection},
              {IDC_INFO_RIGHT, C::kListBox, {}, 170, 18, 150, 160, C::kVScroll | C::kNoSelection},
              {IDC_INFO_REFRESH, C::kButton, UI_TEXT("Lumetra", "Refresh"), 7, 186, 50, 14, C::kTabStop},
              {-1, C::kLabel, UI_TEXT("Lumetra", "Set Cursor index"), 7, 209, 60, 8},
              {IDC_INFO_CURSOR, C::kEdit, {}, 70, 207, 40, 12, C::kBorder | C::kTabStop},
              {IDC_INFO_SET_CURSOR, C::kButton, UI_TEXT("Lumetra", "Set Cursor"), 116, 206, 50, 14, C::kTabStop},
          }};
}

// The instrument setup dialog.
DialogTemplate Oppsett() {
  // Both combo boxes start empty, as their choices are not part of the template. The status label
  // is 24 units high, room for three lines, since a line of the dialog font is 8 units. The saving
  // button has the confirming id 1.
  return {IDD_OPPSETT,
          UI_TEXT("Lumetra", "Perimetri oppsett"),
          250,
          120,
          u"MS Sans Serif"_s,
          8,
          {
              {-1, C::kLabel, UI_TEXT("Lumetra", "Perimetri type"), 10, 12, 60, 8},
              {IDC_OPPSETT_TYPE, C::kComboBox, {}, 75, 10, 165, 14, C::kTabStop},
              {-1, C::kLabel, UI_TEXT("Lumetra", "Com port"), 10, 32, 60, 8},
              {IDC_OPPSETT_COMPORT, C::kComboBox, {}, 75, 30, 60, 14, C::kTabStop},
              {IDC_OPPSETT_INSTRUMENT, C::kButton, UI_TEXT("Lumetra", "Instrument oppsett"), 145, 30, 95, 14, C::kTabStop},
              {-1, C::kLabel, UI_TEXT("Lumetra", "Status"), 10, 54, 60, 8},
              {IDC_OPPSETT_STATUS, C::kLabel, {}, 75, 54, 165, 24},
              {1, C::kButton, UI_TEXT("Lumetra", "Lagre"), 75, 96, 60, 16, C::kDefault | C::kTabStop},
              {2, C::kButton, UI_TEXT("Lumetra", "Avbryt"), 145, 96, 60, 16, C::kTabStop},
          }};
}

// The hidden input dialog with the three receiver controls.
DialogTemplate DataInp() {
  // For a kControl the text is no caption but a class id in braces that says which control to
  // create, so it must not be translated or reworded. The three stand side by side, 10 units each,
  // at x 0, 10 and 20.
  return {IDD_DATAINP,
          {},
          60,
          40,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_HFARX, C::kControl, u"{FDF85044-430D-11D1-AE4B-444553540000}"_s, 0, 0, 10, 10},
              {IDC_OC123RX, C::kControl, u"{562DB8B3-0F5B-11D2-9616-F14C6590AF34}"_s, 10, 0, 10, 10},
              {IDC_OC500RX, C::kControl, u"{01AFD0F3-1436-11D3-BE68-8EF4CB000000}"_s, 20, 0, 10, 10},
          }};
}

// The analysis view: the three analysis charts, all collapsed at first.
DialogTemplate DataShowView() {
  // All three get the whole area of 300 by 200, so they cover one another until the code that owns
  // the view arranges them.
  return {IDD_DATASHOWVIEW,
          {},
          300,
          200,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_ODOS, C::kControl, u"{27C26343-903D-11D0-B0E5-444553540000}"_s, 0, 0, 300, 200},
              {IDC_SINGLE, C::kControl, u"{7C541D4C-CD41-11D0-BC1F-FFD6B612D73A}"_s, 0, 0, 300, 200},
              {IDC_TREND, C::kControl, u"{1EBE3B23-CE3F-11D1-B12E-444553540000}"_s, 0, 0, 300, 200},
          }};
}

// Why an examination is left out of its trend: a reason of the list or the clinician's own words.
DialogTemplate TrendGrunn() {
  // The question and the reasons are filled in at run time. The two buttons are centred: 56 units
  // free on the left, 56 + 16 + 56 for the buttons and the gap, and 240 - 184 = 56 free on the
  // right.
  return {IDD_TRENDGRUNN,
          UI_TEXT("Lumetra", "Utelat fra trenden"),
          240,
          84,
          u"MS Sans Serif"_s,
          8,
          {
              {IDC_TRENDGRUNN_SPORSMAL, C::kLabel, {}, 10, 8, 220, 20},
              {IDC_TRENDGRUNN_GRUNN, C::kComboBox, {}, 10, 32, 220, 14, C::kTabStop},
              {1, C::kButton, UI_TEXT("Lumetra", "OK"), 56, 60, 56, 16, C::kDefault | C::kTabStop},
              {2, C::kButton, UI_TEXT("Lumetra", "Avbryt"), 128, 60, 56, 16, C::kTabStop},
          }};
}

// The series view: the series chart.
DialogTemplate SeriesView() {
  // The one chart fills the template, so its size has to change together with the 200 by 300 above
  // it.
  return {IDD_SERIESVIEW,
          {},
          200,
          300,
          u"MS Sans Serif"_s,
          8,
          {{IDC_SERIES, C::kControl, u"{0067A043-DDFD-11D0-BC1F-FFD6B612D73A}"_s, 0, 0, 200, 300}}};
}

}  // namespace

// Gives null for an unknown id. Otherwise the pointer leads into a table that lives until the
// program ends and never changes, so a TemplateBuilder may keep its reference; the caller must not
// delete it.
const DialogTemplate* FindDialogTemplate(int id) {
  // Built whole at the first call and kept. A new template needs an entry here besides its
  // function, or it is not found; of two entries with one id, the later would replace the earlier.
  static const QHash<int, DialogTemplate> templates = {{IDD_ABOUTBOX, About()},
                                                       {IDD_INNLOGG, Innlogg()},
                                                       {IDD_PROGRESS, Progress()},
                                                       {IDD_VELGPAS, VelgPas()},
                                                       {IDD_OPPSETT, Oppsett()},
                                                       {IDD_DATAINP, DataInp()},
                                                       {IDD_INFOVIEW, InfoView()},
                                                       {IDD_SERIESVIEW, SeriesView()},
                                                       {IDD_DATASHOWVIEW, DataShowView()},
                                                       {IDD_JOURNAL, Journal()},
                                                       {IDD_TRENDGRUNN, TrendGrunn()}};
  // The iterator gives the address of the stored template; the hash's own value() would return a
  // copy that is gone after this call.
  const auto it = templates.constFind(id);
  return it == templates.constEnd() ? nullptr : &it.value();
}
