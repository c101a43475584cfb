#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

#include <utility>
#include <vector>

// Sets the locale variables LC_ALL, LC_MESSAGES and LANG (none: unset) while it
// lives and puts the old values back.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* all, const char* messages, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_MESSAGES", messages);
    Set("LANG", lang);
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value.isNull()) qunsetenv(name);
      else qputenv(name, value);
    }
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

 private:
  void Set(const char* name, const char* value) {
    m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    if (value) qputenv(name, value);
    else qunsetenv(name);
  }
  std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// The environment of a program a test starts, with the locale LANG alone: the
// tools speak the locale's language, and a test that reads their lines says which.
inline QProcessEnvironment LocaleOf(const QString& lang,
                                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
  environment.remove(QStringLiteral("LC_ALL"));
  environment.remove(QStringLiteral("LC_MESSAGES"));
  if (lang.isEmpty()) environment.remove(QStringLiteral("LANG"));
  else environment.insert(QStringLiteral("LANG"), lang);
  return environment;
}

inline QProcessEnvironment EnglishEnvironment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
  return LocaleOf(QStringLiteral("en_GB.UTF-8"), environment);
}
