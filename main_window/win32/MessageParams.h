#pragma once

#include <type_traits>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace main_window::win32 {

// Win32 hands handles and pointers over in integer message parameters and results (WPARAM, LPARAM,
// LRESULT, window longs); this is the one place that turns them back.
template <class Pointer, class Integer> Pointer ParamAs(Integer value) noexcept {
    static_assert(std::is_pointer_v<Pointer> && sizeof(Integer) == sizeof(void*));
    return reinterpret_cast<Pointer>(value); // NOLINT(performance-no-int-to-ptr)
}

} // namespace main_window::win32
