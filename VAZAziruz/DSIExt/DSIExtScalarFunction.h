// A data store's own scalar function, found by name and argument count. The
// algebraic tree reads its name and declared types and lets it adapt its
// result type to the actual argument types; the execution tree runs it.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtInputParameterValue;

class DSIExtScalarFunction : public Support::UnsafeSharedObject
{
public:
    // Computes the value for the current row from the input values.
    virtual void Execute(std::vector<DSIExtInputParameterValue>& io_inputs) = 0;
    virtual void GetFunctionName(Support::tolva_wstring& out_name) const = 0;
    // The declared type of each argument, in order; owned by the function.
    virtual const std::vector<Support::SqlTypeMetadata*>& GetInputMetadata() const = 0;
    // The result type; owned by the function, valid while it lives. May be
    // null before the function is typed.
    virtual Support::SqlTypeMetadata* GetResultMetadata() = 0;
    // Writes the value, or the piece of at most in_maxSize bytes (-1 for
    // all) from in_offset, into io_data (NULL for a NULL result); true
    // while more remains.
    virtual bool RetrieveData(Support::SqlData* io_data, tolva_int64 in_offset, tolva_int64 in_maxSize) = 0;
    // Adapts the result type to the actual argument types; true when it
    // changed. The builder passes in_isFirstTyping true, re-typing false.
    virtual bool RetypeForArguments(const std::vector<Support::SqlTypeMetadata*>& in_argumentTypes,
                                    bool in_isFirstTyping) = 0;

protected:
    ~DSIExtScalarFunction() override {}
};

} // namespace VAZAziruz
} // namespace Tolva
