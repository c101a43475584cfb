/*
 * Sorts a command's words into arguments and options by a list of known options, then answers
 * queries about them. Parse comes first and empties the results of an earlier call. Given options
 * and their values lie in two parallel lists, so a value is found by its option's position.
 */
#include "tools/commandline.h"

#include "platform/system/uitext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool CommandLine::Parse(const QStringList& words, const std::vector<Option>& known, int minArguments,
                        int maxArguments, QString& error) {
  m_arguments.clear();
  m_given.clear();
  m_values.clear();
  bool options = true;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& word = words[i];
    if (options && word == u"--"_s) {
      options = false;
      continue;
    }
    // A lone "-" is an argument, while "-5" is looked up as an option unless it follows "--".
    if (!options || !word.startsWith(u'-') || word == u"-"_s) {
      m_arguments << word;
      continue;
    }
    const auto option = std::find_if(known.begin(), known.end(), [&](const Option& o) { return o.name == word; });
    if (option == known.end()) {
      error = UI_TR("Lumetra", "ukjent valg «%1»").arg(word);
      return false;
    }
    if (m_given.contains(word)) {
      error = UI_TR("Lumetra", "%1 er gitt to ganger").arg(word);
      return false;
    }
    QString value;
    if (option->takesValue) {
      if (i + 1 >= words.size()) {
        error = UI_TR("Lumetra", "%1 trenger en verdi").arg(word);
        return false;
      }
      // The next word is the value whatever it looks like: "--out --reports" gives --out the value
      // "--reports".
      value = words[++i];
    }
    m_given << word;
    m_values << value;
  }
  if (m_arguments.size() < minArguments || m_arguments.size() > maxArguments) {
    error = UI_TR("Lumetra", "feil antall argumenter");
    return false;
  }
  return true;
}

QString CommandLine::Value(const QString& option) const {
  const qsizetype at = m_given.indexOf(option);
  return at < 0 ? QString() : m_values[at];
}

bool CommandLine::AsksForHelp(const QStringList& words) {
  for (const QString& word : words) {
    if (word == u"--"_s) return false;
    if (word == u"--help"_s || word == u"-h"_s) return true;
  }
  return false;
}
