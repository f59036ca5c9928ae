// The frame of every native: no C++ exception may cross into the JVM, which
// would end the process. An exception (out of memory, a text that cannot be
// converted) gives the native's failure value after in_onError has seen its
// description (null when it has none).
#pragma once

#include <exception>

namespace Tolva {
namespace JvmBridge {

template <typename OnError>
void JNIReport(OnError& in_onError, const char* in_what) noexcept
{
    try
    {
        in_onError(in_what);
    }
    catch (...)
    {
    }
}

template <typename Result, typename Body, typename OnError>
Result JNIGuard(Result in_failure, Body in_body, OnError in_onError) noexcept
{
    try
    {
        return in_body();
    }
    catch (const std::exception& e)
    {
        JNIReport(in_onError, e.what());
    }
    catch (...)
    {
        JNIReport(in_onError, nullptr);
    }
    return in_failure;
}

template <typename Body, typename OnError>
void JNIGuardVoid(Body in_body, OnError in_onError) noexcept
{
    JNIGuard(0, [&]() {
        in_body();
        return 0;
    }, in_onError);
}

} // namespace JvmBridge
} // namespace Tolva
