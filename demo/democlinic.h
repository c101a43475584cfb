#pragma once

#include <QString>

// A demo clinic in a new embedded database: a user with a random password,
// a few hundred patients, today's schedule and recent consultations for that
// user, and years of 24-2 examinations of both eyes for some of the patients.
class DemoClinic {
 public:
  struct Result {
    QString userName;
    QString password;  // shown once by the caller, stored nowhere
    int patients = 0;
    int examinations = 0;
  };
  static bool Build(const QString& path, Result& result, QString& error);
};
