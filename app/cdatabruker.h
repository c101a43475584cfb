#pragma once

#include <cstdint>

// The current user: the number of the logged-in user, -1000 while none is known.
class CDataBruker {
 public:
  std::int32_t GetUserNumber() const { return bruker_no; }
  std::int32_t bruker_no = -1000;
};
