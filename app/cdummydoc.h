#pragma once

#include "platform/framework/cdocument.h"

// The placeholder document of the patient selection view.
class CDummyDoc : public CDocument {
 public:
  void OnCloseDocument() override;
};
