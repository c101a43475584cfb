#pragma once

#include <QString>

// The string table entry with the id; empty when there is none.
QString LoadResourceString(int id);
