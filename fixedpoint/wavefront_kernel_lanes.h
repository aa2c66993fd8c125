#pragma once
// The vector lanes of the per-instruction-set code (the wavefront kernel and the fast test
// signal), compiled once per instruction set by the file that includes them, with that set's
// compiler flags, so everything lives in an unnamed namespace. The width follows the flags:
// 8 doubles with AVX-512, 4 with AVX2, 2 otherwise.
#include <bit>
#include <cstdint>
#include <limits>

#if defined(__AVX512F__) || defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {
namespace {

#if defined(__AVX512F__)
constexpr int kLanes = 8;
#elif defined(__AVX2__)
constexpr int kLanes = 4;
#else
constexpr int kLanes = 2;
#endif

using Vec = double __attribute__((vector_size(kLanes * 8)));
using Mask = std::int64_t __attribute__((vector_size(kLanes * 8)));

// x in every lane; x - 0 keeps the sign of a zero, x + 0 would not.
inline Vec splat(double x) {
    return x - Vec{};
}

inline Mask signBit() {
    return Mask{} + std::numeric_limits<std::int64_t>::min();
}

// Round halves to even, keeping the sign of a zero as nearbyint does.
inline Vec roundHalfEven(Vec v) {
#if defined(__AVX512F__)
    return _mm512_mask_roundscale_pd(v, 0xFF, v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
#elif defined(__AVX2__)
    return _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
#else
    // 1.5 * 2^52: the sum keeps no fraction bits, so it rounds to an integer, halves to even.
    // Beyond 2^51 the result may be off by one, which the saturation that follows hides.
    const Vec shifter = splat(6755399441055744.0);
    const Vec rounded = (v + shifter) - shifter;
    return std::bit_cast<Vec>(std::bit_cast<Mask>(rounded) | (std::bit_cast<Mask>(v) & signBit()));
#endif
}

// a > b ? a : b in one instruction (b where either is NaN).
inline Vec larger(Vec a, Vec b) {
#if defined(__AVX512F__)
    // Masked with every lane on, as in roundHalfEven: GCC's plain form starts from an
    // undefined vector and warns.
    const auto x = std::bit_cast<__m512d>(a);
    return std::bit_cast<Vec>(_mm512_mask_max_pd(x, 0xFF, x, std::bit_cast<__m512d>(b)));
#elif defined(__AVX2__)
    return std::bit_cast<Vec>(_mm256_max_pd(std::bit_cast<__m256d>(a), std::bit_cast<__m256d>(b)));
#elif defined(__SSE2__)
    return std::bit_cast<Vec>(_mm_max_pd(std::bit_cast<__m128d>(a), std::bit_cast<__m128d>(b)));
#else
    return a > b ? a : b;
#endif
}

inline Vec magnitude(Vec v) {
    return std::bit_cast<Vec>(std::bit_cast<Mask>(v) & ~signBit());
}

// Whether every lane of a comparison holds true (all bits set), in one test.
inline bool allLanes(Mask m) {
#if defined(__AVX512F__)
    return _mm512_cmpneq_epi64_mask(std::bit_cast<__m512i>(m), _mm512_set1_epi64(-1)) == 0;
#elif defined(__AVX2__)
    return _mm256_movemask_pd(std::bit_cast<__m256d>(m)) == 0xF;
#elif defined(__SSE2__)
    return _mm_movemask_pd(std::bit_cast<__m128d>(m)) == 0x3;
#else
    bool all = true;
    for (int i = 0; i < kLanes; ++i) {
        all = all && m[i] != 0;
    }
    return all;
#endif
}

}  // namespace
}  // namespace zel
