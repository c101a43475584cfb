#pragma once

#include <QString>

// The string table entry with the id in the user interface's language; empty when
// there is none.
QString LoadResourceString(int id);
