#pragma once

// Fixed ids of the program's templates and controls.
enum ResourceId : int {
  IDD_ABOUTBOX = 100,
  IDD_INNLOGG = 102,
  IDC_BRUKERNAVN = 1000,
  IDC_PASSORD = 1005,
};
