// Process-wide type utilities for the type-system tests, installed once.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <string>
#include <vector>

namespace SupportTest {

// Can be called from every SetUp: each singleton is created only if it is not yet set, so an
// instance installed earlier by other code stays in place.
inline void InstallTypeUtilities()
{
    using namespace Tolva::Support;
    if (!SingletonWrapperT<SqlDataTypeUtilities>::IsSet())
    {
        // The new object is handed to the wrapper and is not deleted here.
        SingletonWrapperT<SqlDataTypeUtilities>::SetInstance(new SqlDataTypeUtilities());
    }
    if (!SingletonWrapperT<SqlCDataTypeUtilities>::IsSet())
    {
        SingletonWrapperT<SqlCDataTypeUtilities>::SetInstance(new SqlCDataTypeUtilities());
    }
}

// The message key and the parameters of an error, as UTF-8.
struct ErrorShape
{
    // Holds the plain message text instead when the error carries no key.
    std::string m_key;
    std::vector<std::string> m_params;
};

inline ErrorShape ShapeOf(const Tolva::Support::ErrorException& in_error)
{
    ErrorShape shape;
    shape.m_key = in_error.GetMessageKeyOrText().GetAsUTF8();
    // The order of the parameters is kept, because tests compare the whole vector.
    for (const auto& p : *in_error.GetMessageParams())
    {
        shape.m_params.push_back(p.GetAsUTF8());
    }
    return shape;
}

} // namespace SupportTest
