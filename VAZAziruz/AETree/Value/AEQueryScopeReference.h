// A counted reference to a query scope, for the value nodes that keep the
// scope they were resolved or registered in: a query scope counts its
// references as an UnsafeSharedObject.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"

namespace Tolva {
namespace VAZAziruz {

typedef Support::SharedPtr<const Support::UnsafeSharedObject> AEQueryScopeReference;

// A new reference to in_scope; none for null.
inline AEQueryScopeReference AEReferenceQueryScope(AEQueryScope* in_scope)
{
    return AEQueryScopeReference(in_scope);
}

} // namespace VAZAziruz
} // namespace Tolva
