// Throw-site shorthands for diagnostics and parameter lists. A parameter may
// be anything LocalizableStringVecBuilder::AddParameter takes; narrow char
// text is taken as terminated text in the application's char encoding.
#pragma once

#include "Support/LocalizableDiagnostic.h"
#include "Support/LocalizableStringVecBuilder.h"

#include <type_traits>
#include <utility>

namespace Tolva {
namespace Support {
namespace Impl {

// Turns the arguments of a throw site into a parameter list and, given a component id and key,
// into a LocalizableDiagnostic. MakeLocalizableStringVec hands each argument in turn to
// AddVelParameter, which picks the matching AddParameter call from the argument's type. The VEC
// macros yield the bare list, while the DIAG macros put it into a diagnostic.
template <typename T>
void AddVelParameter(LocalizableStringVecBuilder& io_builder, T&& in_parameter)
{
    // Decay turns an array into a pointer: the literal "abc" has type const char[4] and becomes
    // const char*, so literals and pointers take the same branch.
    typedef typename std::decay<T>::type Decayed;
    // The choice must be made at compile time: with a plain if, all three calls would have to
    // compile for each type, such as the call with length and encoding for a LocalizableString.
    if constexpr (std::is_same<Decayed, const char*>::value || std::is_same<Decayed, char*>::value)
    {
        io_builder.AddParameter(in_parameter, TOLVA_NTS, tolva_wstring::GetAppCharEncoding());
    }
    else if constexpr (std::is_same<Decayed, const wchar_t*>::value || std::is_same<Decayed, wchar_t*>::value)
    {
        io_builder.AddParameter(in_parameter, TOLVA_NTS);
    }
    else
    {
        // The list builder has no AddParameter for integers, so a number is turned into text
        // first, as ThrowInvalidOperation does with its line number.
        io_builder.AddParameter(std::forward<T>(in_parameter));
    }
}

template <typename... Params>
std::vector<LocalizableString> MakeLocalizableStringVec(Params&&... in_parameters)
{
    LocalizableStringVecBuilder builder(sizeof...(Params));
    (AddVelParameter(builder, std::forward<Params>(in_parameters)), ...);
    // GetParameters returns a reference, so without std::move the whole list would be copied.
    // Emptying the builder does no harm, as it ends here.
    return std::move(builder.GetParameters());
}

} // namespace Impl
} // namespace Support
} // namespace Tolva

// A comma inside template angle brackets would split a macro argument in two; such an argument
// needs its own parentheses at the call site.
#define VEL_LOCALIZABLE_STRING_VEC1(p1) Tolva::Support::Impl::MakeLocalizableStringVec((p1))
#define VEL_LOCALIZABLE_STRING_VEC2(p1, p2) Tolva::Support::Impl::MakeLocalizableStringVec((p1), (p2))
#define VEL_LOCALIZABLE_STRING_VEC3(p1, p2, p3) Tolva::Support::Impl::MakeLocalizableStringVec((p1), (p2), (p3))

// The empty vector's type is spelled out because {} would fit both the LocalizableString and the
// tolva_wstring list constructors.
#define VEL_LOCALIZABLE_DIAG(component, key)                                                                \
    Tolva::Support::LocalizableDiagnostic((component), (key), std::vector<Tolva::Support::LocalizableString>())
#define VEL_LOCALIZABLE_DIAG1(component, key, p1)                                                           \
    Tolva::Support::LocalizableDiagnostic((component), (key), Tolva::Support::Impl::MakeLocalizableStringVec((p1)))
#define VEL_LOCALIZABLE_DIAG2(component, key, p1, p2)                                                       \
    Tolva::Support::LocalizableDiagnostic((component), (key),                                               \
                                          Tolva::Support::Impl::MakeLocalizableStringVec((p1), (p2)))
#define VEL_LOCALIZABLE_DIAG3(component, key, p1, p2, p3)                                                   \
    Tolva::Support::LocalizableDiagnostic((component), (key),                                               \
                                          Tolva::Support::Impl::MakeLocalizableStringVec((p1), (p2), (p3)))
#define VEL_LOCALIZABLE_DIAG4(component, key, p1, p2, p3, p4)                                               \
    Tolva::Support::LocalizableDiagnostic(                                                                  \
        (component), (key), Tolva::Support::Impl::MakeLocalizableStringVec((p1), (p2), (p3), (p4)))
// For more than five parameters, MakeLocalizableStringVec can be called directly, since it takes
// any number.
#define VEL_LOCALIZABLE_DIAG5(component, key, p1, p2, p3, p4, p5)                                           \
    Tolva::Support::LocalizableDiagnostic(                                                                  \
        (component), (key), Tolva::Support::Impl::MakeLocalizableStringVec((p1), (p2), (p3), (p4), (p5)))
