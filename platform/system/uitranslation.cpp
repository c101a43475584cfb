/*
 * Keeps the application's translators and default locale in step with one language. Install clears
 * the previous state through Remove, then has Load add the catalogues; the destructor runs Remove
 * as well.
 */
#include "platform/system/uitranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

UiTranslation::~UiTranslation() { Remove(); }

void UiTranslation::Remove() {
  for (const auto& translator : m_translators) QCoreApplication::removeTranslator(translator.get());
  m_translators.clear();
  m_language = UiLanguage::Norwegian;
  QLocale::setDefault(QLocale::system());
}

bool UiTranslation::Load(const QString& file, const QString& directory) {
  auto translator = std::make_unique<QTranslator>();
  // Only a translator that was both loaded and installed is kept; a failed one is destroyed on
  // return.
  if (!translator->load(file, directory) || !QCoreApplication::installTranslator(translator.get())) return false;
  m_translators.push_back(std::move(translator));
  return true;
}

bool UiTranslation::Install(UiLanguage language) {
  Remove();
  // Set before any catalogue loads, so Language() reports the requested language even when Install
  // returns false.
  m_language = language;
  QLocale::setDefault(language == UiLanguage::English ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                      : QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
  const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (language == UiLanguage::Norwegian) {
    // Qt ships no Bokmål catalogue on every system; Nynorsk has the same Ja, Nei and Avbryt.
    for (const QString& code : {u"nb"_s, u"no"_s, u"nn"_s})
      if (Load(u"qtbase_"_s + code, qtDirectory)) break;
    return true;
  }
  const QString code = LanguageCode(language);
  // The result is ignored: without Qt's catalogue only Qt's own texts stay untranslated.
  Load(u"qtbase_"_s + code, qtDirectory);
  // Installed last, so Qt searches the program's catalogue before its own.
  return Load(u"lumetra_"_s + code, u":/i18n"_s);
}
