/*
 * Probes the processor once through CPUID and XGETBV, and uses the result to decide whether the
 * upper register halves can be cleared or their state read. Where neither x86 branch applies, the
 * probe is compiled out and the public functions do nothing or return none.
 */
#include "controls/analysis/vectorunit.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define LUMETRA_VECTOR_GNU 1
#include <cpuid.h>
#include <immintrin.h>
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#define LUMETRA_VECTOR_MSVC 1
#include <immintrin.h>
#include <intrin.h>
#endif

#include <cstdint>

namespace {

#if defined(LUMETRA_VECTOR_GNU) || defined(LUMETRA_VECTOR_MSVC)

void Cpuid(unsigned leaf, unsigned subleaf, unsigned out[4]) {
#ifdef LUMETRA_VECTOR_GNU
  out[0] = out[1] = out[2] = out[3] = 0;
  __cpuid_count(leaf, subleaf, out[0], out[1], out[2], out[3]);
#else
  int info[4];
  __cpuidex(info, static_cast<int>(leaf), static_cast<int>(subleaf));
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned>(info[i]);
#endif
}

#ifdef LUMETRA_VECTOR_GNU
std::uint64_t Xgetbv(unsigned register_) {
  unsigned lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(register_));
  return (std::uint64_t{hi} << 32) | lo;
}
// The target attribute permits AVX in this function alone, so the rest of the file can be built
// for a baseline processor. Call it only after the probe has found AVX.
__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }
#else
std::uint64_t Xgetbv(unsigned register_) { return _xgetbv(register_); }
void ZeroUpper() { _mm256_zeroupper(); }
#endif

struct Support {
  bool avx = false;      // the processor and the system keep 256-bit registers
  bool inUseRead = false;  // XGETBV 1 tells which state is in use
};

Support Probe() {
  Support s;
  unsigned r[4];
  Cpuid(0, 0, r);
  const unsigned highest = r[0];
  if (highest < 1) return s;
  Cpuid(1, 0, r);
  const bool osxsave = (r[2] >> 27) & 1, avx = (r[2] >> 28) & 1;
  // XGETBV is an illegal instruction until the system has enabled it, so this return must come
  // before the first Xgetbv.
  if (!osxsave) return s;
  // Both bits are needed: a mask of 7 passes, 3 (no AVX state) does not.
  s.avx = avx && (Xgetbv(0) & 6) == 6;  // the system saves the SSE and AVX state
  if (highest >= 0xd) {
    Cpuid(0xd, 1, r);
    s.inUseRead = (r[0] >> 2) & 1;
  }
  return s;
}

// The static runs the slow CPUID queries on the first call only.
const Support& Supported() {
  static const Support s = Probe();
  return s;
}

#endif

}  // namespace

void VectorUnit::ClearUpperState() {
#if defined(LUMETRA_VECTOR_GNU) || defined(LUMETRA_VECTOR_MSVC)
  if (Supported().avx) ZeroUpper();
#endif
}

std::optional<bool> VectorUnit::UpperStateInUse() {
#if defined(LUMETRA_VECTOR_GNU) || defined(LUMETRA_VECTOR_MSVC)
  if (!Supported().avx || !Supported().inUseRead) return std::nullopt;
  return (Xgetbv(1) & 4) != 0;  // bit 2: the upper halves of YMM0–15
#else
  return std::nullopt;
#endif
}
