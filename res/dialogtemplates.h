#pragma once

#include "platform/framework/dialogtemplate.h"

// The dialog and form template with the id, or none.
const DialogTemplate* FindDialogTemplate(int id);
