#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Searches for the few bytes that end a key line or start the next, sixteen bytes at a time inline, or 32 in
// one call where the processor has AVX2: a file has a key line every few hundred bytes, and a library call
// per search would cost more than the bytes it looks at.
namespace platform::wine {

// Where the first `wanted` in [from, end) is; `end` when there is none.
inline const char* FindByte(const char* from, const char* end, char wanted) {
#if defined(__SSE2__)
    const __m128i pattern = _mm_set1_epi8(wanted);
    for (; end - from >= 32; from += 32) {
        const __m128i low = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), pattern);
        const __m128i high =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)), pattern);
        if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0) {
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(low)) |
                              (static_cast<unsigned>(_mm_movemask_epi8(high)) << 16);
            return from + __builtin_ctz(hits);
        }
    }
#endif
    const void* found =
        from == end ? nullptr : std::memchr(from, wanted, static_cast<std::size_t>(end - from));
    return found == nullptr ? end : static_cast<const char*>(found);
}

// Where the line that `from` is in ends for Wine: the first '\n' or NUL in [from, end); `end` when there is
// neither.
inline const char* FindLineEnd(const char* from, const char* end) {
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; end - from >= 32; from += 32) {
        const __m128i lowBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i highBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i low = _mm_or_si128(_mm_cmpeq_epi8(lowBytes, newline), _mm_cmpeq_epi8(lowBytes, nul));
        const __m128i high = _mm_or_si128(_mm_cmpeq_epi8(highBytes, newline), _mm_cmpeq_epi8(highBytes, nul));
        if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0) {
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(low)) |
                              (static_cast<unsigned>(_mm_movemask_epi8(high)) << 16);
            return from + __builtin_ctz(hits);
        }
    }
#endif
    while (from != end && *from != '\n' && *from != '\0') {
        ++from;
    }
    return from;
}

// Where the key line whose name starts at `name` ends for Wine (see FindLineEnd), and the first '[' after
// that end; `end` where there is none.
struct LineSpan {
    const char* lineEnd;
    const char* nextBracket;
};

inline LineSpan FindLineSpanSse2(const char* name, const char* end) {
    const char* lineEnd = FindLineEnd(name, end);
    return {lineEnd, lineEnd == end ? end : FindByte(lineEnd + 1, end, '[')};
}

#if defined(__x86_64__)
// The same, 32 bytes a compare; only where the processor has AVX2.
LineSpan FindLineSpanAvx2(const char* name, const char* end);
#endif

// Whether FindLineSpanAvx2 may run here.
inline bool HasAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// FindLineSpanAvx2 where `avx2`, else FindLineSpanSse2: a call per key line is cheaper than the compares it
// saves, a test per call cheaper than asking the processor.
inline LineSpan FindLineSpan(const char* name, const char* end, [[maybe_unused]] bool avx2) {
#if defined(__x86_64__)
    if (avx2) {
        return FindLineSpanAvx2(name, end);
    }
#endif
    return FindLineSpanSse2(name, end);
}

} // namespace platform::wine
