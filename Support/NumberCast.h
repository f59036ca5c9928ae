// Range-tested integer casts. Each takes the caller's function, file and line
// and differs only in what a value that does not fit causes.
#pragma once

#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"
#include "Support/TolvaTypes.h"

#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace Tolva {
namespace Support {
namespace Impl {

// Throws ErrorException "NumberCastError" with the seven texts as parameters.
[[noreturn]] void ThrowNumberCastException(const char* in_function, int in_line, const char* in_source,
                                           const char* in_sourceName, const char* in_destName, const char* in_file,
                                           const char* in_check);

// The type's run-time name without a leading '*'.
inline const char* CastTypeName(const std::type_info& in_type)
{
    // The text belongs to the runtime and is not freed here; skipping a '*' just moves the
    // pointer. Its form depends on the compiler: GCC and Clang give "i" for int.
    const char* name = in_type.name();
    return ('*' == name[0]) ? name + 1 : name;
}

// One of three interchangeable policies for NumberCast. CHECKS decides at compile time whether the
// value is tested, and Fail receives the failure. A policy that tests must not return from Fail,
// or the cast would go on with the unfit value.
struct ThrowErrorBehavior
{
    static const bool CHECKS = true;
    [[noreturn]] static void Fail(const char* in_source, const char* in_sourceName, const char* in_destName,
                                  const char* in_check, const char* in_function, const char* in_file, int in_line)
    {
        // The line, file and check stand in different places in the two signatures. Most of the
        // arguments are const char*, so the compiler would not notice a swap.
        ThrowNumberCastException(in_function, in_line, in_source, in_sourceName, in_destName, in_file, in_check);
    }
};

// Takes the same test as ThrowErrorBehavior but ends in tolva_abort, so callers have nothing to
// catch. Fail is declared noreturn, which relies on tolva_abort not coming back.
struct ReleaseErrorBehavior
{
    static const bool CHECKS = true;
    [[noreturn]] static void Fail(const char* in_source, const char* in_sourceName, const char* in_destName,
                                  const char* in_check, const char* in_function, const char* in_file, int in_line)
    {
        tolva_abort(in_function, in_file, in_line,
                    "The cast failed: source value: (%s), source type: (%s), destination type: (%s). Failed Check: "
                    "(%s).",
                    in_source, in_sourceName, in_destName, in_check);
    }
};

// With CHECKS false the test is not compiled into NumberCast and this Fail is not called from
// there. An unfit value is simply converted: 300 to an 8-bit unsigned type gives 44.
struct DebugOnlyErrorBehavior
{
    static const bool CHECKS = false;
    static void Fail(const char*, const char*, const char*, const char*, const char*, const char*, int) {}
};

// The branch is chosen at compile time, so an unsigned type is never compared with zero, which
// compilers warn about as a test that is always false.
template <typename T>
constexpr bool IsNegative(T in_value)
{
    if constexpr (std::is_signed<T>::value)
    {
        return in_value < 0;
    }
    else
    {
        return false;
    }
}

// The check that in_source fails when converted to DestT, or null when it fits.
template <typename DestT, typename SourceT>
const char* FailedCastCheck(SourceT in_source)
{
    static_assert(std::is_integral<DestT>::value && std::is_integral<SourceT>::value, "integer casts only");
    // The conversion is done first and its result compared with the source, so no limits of either
    // type are needed. The tests below run from the most specific message to the most general.
    const DestT converted = static_cast<DestT>(in_source);
    // Must come before the next test, which would also catch -1 to an unsigned type but report it
    // as a minimum bound.
    if (std::is_unsigned<DestT>::value && IsNegative(in_source))
    {
        return "trying to assign a negative number to an unsigned type.";
    }
    // The sign was lost: -200 to a signed 8-bit type becomes 56.
    if (IsNegative(in_source) && !IsNegative(converted))
    {
        return "due to being outside the minimum bound of the new type.";
    }
    // The round trip below cannot replace this test: 4294967295 as a 32-bit unsigned value becomes
    // -1 in a signed 32-bit type and converts back to the same value.
    if (!IsNegative(in_source) && IsNegative(converted))
    {
        return "due to being outside the maximum bound of the new type.";
    }
    // Catches lost high bits where the sign happens to agree: 300 to a signed 8-bit type becomes
    // 44, and 44 is not 300.
    if (static_cast<SourceT>(converted) != in_source)
    {
        return "due to being outside the bound of the new type.";
    }
    return nullptr;
}

template <typename Behavior, typename DestT, typename SourceT>
DestT NumberCast(SourceT in_source, const char* in_function, const char* in_file, int in_line)
{
    if constexpr (Behavior::CHECKS)
    {
        const char* failed = FailedCastCheck<DestT>(in_source);
        if (nullptr != failed)
        {
            // Held in a local so that the pointer from c_str() stays valid during Fail. The text
            // is built on the failure path alone, so a value that fits costs no string.
            const tolva_string value = SourceToStr(in_source);
            Behavior::Fail(value.c_str(), CastTypeName(typeid(SourceT)), CastTypeName(typeid(DestT)), failed,
                           in_function, in_file, in_line);
        }
    }
    return static_cast<DestT>(in_source);
}

} // namespace Impl

// A value that does not fit throws ErrorException "NumberCastError".
template <typename DestT, typename SourceT>
DestT tolva_number_cast_throw(SourceT in_source, const char* in_function, const char* in_file, int in_line)
{
    return Impl::NumberCast<Impl::ThrowErrorBehavior, DestT>(in_source, in_function, in_file, in_line);
}

// A value that does not fit is a broken invariant.
template <typename DestT, typename SourceT>
DestT tolva_number_cast_release(SourceT in_source, const char* in_function, const char* in_file, int in_line)
{
    return Impl::NumberCast<Impl::ReleaseErrorBehavior, DestT>(in_source, in_function, in_file, in_line);
}

// Unchecked.
template <typename DestT, typename SourceT>
DestT tolva_number_cast(SourceT in_source, const char* in_function, const char* in_file, int in_line)
{
    return Impl::NumberCast<Impl::DebugOnlyErrorBehavior, DestT>(in_source, in_function, in_file, in_line);
}

} // namespace Support
} // namespace Tolva
