// A counted reference to a query scope, for the value nodes that keep the
// scope they were resolved or registered in. A query scope counts its
// references as an UnsafeSharedObject. The scope's class is built with the
// statement builders: until it is, no scope can exist and only null can be
// referenced. Internal to the including file, like AEClassCompleteness.h.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/TolvaAbort.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AEClassCompleteness.h"

#if __has_include("VAZAziruz/AEBuilder/AEQueryScope.h")
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#endif

namespace Tolva {
namespace VAZAziruz {

class AEQueryScope;

namespace {

typedef Support::SharedPtr<const Support::UnsafeSharedObject> AEQueryScopeReference;

template <typename ScopeT>
AEQueryScopeReference AEReferenceQueryScope(ScopeT* in_scope)
{
    if constexpr (AEIsClassComplete<ScopeT>::value)
    {
        return AEQueryScopeReference(in_scope);
    }
    else
    {
        TOLVA_ASSERT_AS(nullptr == in_scope, "query scopes exist only once their class is built");
        return AEQueryScopeReference();
    }
}

} // namespace
} // namespace VAZAziruz
} // namespace Tolva
