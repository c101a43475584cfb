#pragma once

#include <optional>

// The processor's vector registers as the analyses meet them. Code built for
// 256- or 512-bit registers (the raster paint engine's fills, string functions)
// may return with their upper halves marked in use; on many x86-64 processors
// every legacy-encoded floating-point instruction after that — the default
// x86-64 code and most of libm — waits on those halves, several times slower.
// The analyses clear the mark where they start, so they run as fast inside the
// GUI program as in a plain process.
class VectorUnit {
 public:
  // Marks the upper halves of the vector registers unused where the processor
  // has them (VZEROUPPER); nothing elsewhere.
  static void ClearUpperState();
  // Whether the upper halves are marked in use now; none where the processor
  // does not tell (XGETBV 1 on x86-64).
  static std::optional<bool> UpperStateInUse();
};
