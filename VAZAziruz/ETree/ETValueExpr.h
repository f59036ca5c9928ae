// A value expression of the execution tree: it writes the current value into
// a data request. Shared through SharedPtr (one value may hang under several
// parents); the count is plain. The typed casts refuse by default with
// SEInvalidOperationException naming the cast; the class of the kind answers
// itself.
#pragma once

#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETExpr.h"
#include "VAZAziruz/ETree/UnsafeSharedObjectT.h"

namespace Tolva {
namespace VAZAziruz {

class ETColumnRef;
class ETConvertBase;
class ETHashAggrFnWrapper;
class ETNativeValueExpr;
class ETParameter;

class ETValueExpr : public UnsafeSharedObjectT<ETExpr>
{
public:
    bool IsValueExpr() const override { return true; }
    void Reset() override {}

    // Prepares for a new execution.
    virtual void Open() = 0;
    // Asks the source of the value to mark the current cell; false here.
    virtual bool MarkCell() { return false; }
    // Writes the current value (or NULL, or the DEFAULT marker) into the
    // request; true while more of the value remains beyond the piece written.
    virtual bool RetrieveData(ETDataRequest& io_request) = 0;
    // Lets an aggregate take the current input row in; nothing here.
    virtual void Update() {}

    virtual ETConvertBase* GetAsETConvertBase();
    virtual ETParameter* GetAsParameter();
    virtual const ETParameter* GetAsParameter() const;
    virtual ETColumnRef* GetAsColumnRef();
    virtual const ETColumnRef* GetAsColumnRef() const;
    virtual ETNativeValueExpr* GetAsNativeValueExpr();
    virtual const ETNativeValueExpr* GetAsNativeValueExpr() const;
    virtual ETHashAggrFnWrapper* GetAsHashAggrFnWrapper();
    virtual const ETHashAggrFnWrapper* GetAsHashAggrFnWrapper() const;
};

} // namespace VAZAziruz
} // namespace Tolva
