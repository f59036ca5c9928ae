// Whether a node class is defined in the including file. The base classes
// reach some node classes of their own family (the column references a
// relation notifies, the classes the visitor dispatches to) that may not be
// built yet: code that needs one is written as a template over the class
// and does its work only when the class is complete, which it is wherever
// AENodeClasses.h lists the class. No instance of a class that is not
// defined can exist, so the other branch meets only empty lists and nulls.
// Internal to each file: the answer may differ from file to file; ask it
// only after including AENodeClasses.h, so that a file's answers agree.
#pragma once

#include <type_traits>

namespace Tolva {
namespace VAZAziruz {
namespace {

template <typename T, typename = void>
struct AEIsClassComplete : std::false_type
{
};

template <typename T>
struct AEIsClassComplete<T, decltype(void(sizeof(T)))> : std::true_type
{
};

} // namespace
} // namespace VAZAziruz
} // namespace Tolva
