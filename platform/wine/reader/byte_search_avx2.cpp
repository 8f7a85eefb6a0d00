#include "byte_search.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Compiled for AVX2 alone, and called only where the processor has it: nothing here but the two loops, so
// that no inline function shared with the rest of the program is made in an AVX2 copy.
namespace platform::wine {

__attribute__((target("avx2"))) LineSpan FindLineSpanAvx2(const char* name, const char* end) {
    const __m256i newline = _mm256_set1_epi8('\n');
    const __m256i nul = _mm256_setzero_si256();
    const __m256i bracket = _mm256_set1_epi8('[');
    const char* at = name;
    const char* lineEnd = nullptr;
    for (; lineEnd == nullptr && end - at >= 32; at += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const auto hits = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(bytes, newline), _mm256_cmpeq_epi8(bytes, nul))));
        if (hits != 0) {
            lineEnd = at + __builtin_ctz(hits);
        }
    }
    if (lineEnd == nullptr) {
        while (at != end && *at != '\n' && *at != '\0') {
            ++at;
        }
        lineEnd = at;
    }
    if (lineEnd == end) {
        return {end, end};
    }
    for (at = lineEnd + 1; end - at >= 32; at += 32) {
        const auto hits = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), bracket)));
        if (hits != 0) {
            return {lineEnd, at + __builtin_ctz(hits)};
        }
    }
    while (at != end && *at != '[') {
        ++at;
    }
    return {lineEnd, at};
}

} // namespace platform::wine
#endif
