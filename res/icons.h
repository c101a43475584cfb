#pragma once

#include <QIcon>

// Icon 129: the program's icon, a visual field with its blind spot.
QIcon ProgramIcon();
