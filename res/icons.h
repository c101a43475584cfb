#pragma once

#include <QIcon>
#include <QPixmap>

// Icon 129: the program's icon, a visual field with its blind spot.
QIcon ProgramIcon();
// The icon drawn at one size in pixels (the desktop's icon theme takes it as PNG).
QPixmap ProgramIconPixmap(int size);
