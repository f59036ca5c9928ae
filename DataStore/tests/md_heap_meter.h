// The most heap a piece of code holds at once, for the tests that bound
// memory: the sanitizer's allocator reports every allocation and release
// to hooks that keep the live bytes and their peak. Without a sanitizer
// there are no hooks and IsAvailable() says so.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define MD_HEAP_METER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MD_HEAP_METER_HOOKS 1
#endif
#endif

#ifdef MD_HEAP_METER_HOOKS
// The sanitizer's allocator interface; its header is not installed with every compiler.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*in_malloc)(const volatile void*, size_t),
                                                         void (*in_free)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* in_pointer);
extern "C" int __sanitizer_get_ownership(const volatile void* in_pointer);
#endif

namespace MDTest {

class PeakHeapMeter
{
public:
    // Measures from now on; one meter at a time.
    PeakHeapMeter()
    {
        s_live = 0;
        s_peak = 0;
        s_active = Install();
    }
    ~PeakHeapMeter() { s_active = false; }
    PeakHeapMeter(const PeakHeapMeter&) = delete;
    PeakHeapMeter& operator=(const PeakHeapMeter&) = delete;

    static bool IsAvailable() { return Install(); }

    // The most bytes held at once beyond what was held at the start.
    size_t PeakBytes() const { return static_cast<size_t>(std::max<long long>(0, s_peak.load())); }

private:
#ifdef MD_HEAP_METER_HOOKS
    static void OnMalloc(const volatile void*, size_t in_size)
    {
        if (s_active)
        {
            const long long live = s_live += static_cast<long long>(in_size);
            long long peak = s_peak.load();
            while ((live > peak) && !s_peak.compare_exchange_weak(peak, live))
            {
            }
        }
    }
    static void OnFree(const volatile void* in_pointer)
    {
        if (s_active && (nullptr != in_pointer) && (0 != __sanitizer_get_ownership(in_pointer)))
        {
            s_live -= static_cast<long long>(__sanitizer_get_allocated_size(in_pointer));
        }
    }
    static bool Install()
    {
        static const bool s_installed = 0 != __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
        return s_installed;
    }
#else
    static bool Install() { return false; }
#endif

    static inline std::atomic<bool> s_active{false};
    static inline std::atomic<long long> s_live{0};
    static inline std::atomic<long long> s_peak{0};
};

} // namespace MDTest
