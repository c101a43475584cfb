#pragma once

#include "platform/framework/menutable.h"

// Menu 129 with keyboard table 129: the main window's and every child frame's.
const MenuTable& Menu129();
