#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The words of one command: its arguments and its options, each option one the
// command knows, with a value or without. Anything else that starts with '-' is
// refused, so a mistyped option never becomes a file name; after "--" every word
// is an argument.
class CommandLine {
 public:
  struct Option {
    QString name;     // "--out"
    bool takesValue;  // "--out DIR" against "--reports"
  };

  // False, with the reason, for an unknown option, an option without its value or
  // one given twice, or a number of arguments outside minArguments..maxArguments.
  bool Parse(const QStringList& words, const std::vector<Option>& known, int minArguments, int maxArguments,
             QString& error);

  const QStringList& Arguments() const { return m_arguments; }
  bool Has(const QString& option) const { return m_given.contains(option); }
  // The option's value, or empty when it was not given.
  QString Value(const QString& option) const;

  // Whether the words ask for help (--help or -h before any "--").
  static bool AsksForHelp(const QStringList& words);

 private:
  QStringList m_arguments;
  QStringList m_given;
  QStringList m_values;  // one per m_given, empty for an option without a value
};
