// A data store's own aggregate function, found by name, set quantifier and
// argument count. The algebraic tree reads its name, quantifier and result
// type and lets it adapt that type to its operand's; only the data store
// evaluates it, when the aggregation is passed down.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtAggregateFunction : public Support::UnsafeSharedObject
{
public:
    virtual void GetFunctionName(Support::tolva_wstring& out_name) const = 0;
    // The result type; owned by the function, valid while it lives.
    virtual Support::SqlTypeMetadata* GetResultMetadata() = 0;
    virtual SESetQuantifier GetSetQuantifier() const = 0;
    // Adapts the result type to the operand's type (the one element); true
    // when it changed.
    virtual bool RetypeForArguments(const std::vector<Support::SqlTypeMetadata*>& in_argumentTypes,
                                    bool in_isFirstTyping) = 0;

protected:
    ~DSIExtAggregateFunction() override {}
};

} // namespace VAZAziruz
} // namespace Tolva
