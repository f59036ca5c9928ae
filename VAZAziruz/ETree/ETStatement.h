// The root of an executable statement: a node, not an expression, shared
// between the result factory and the results that read from it. The casts
// to the statement kinds refuse here with SEInvalidOperationException.
#pragma once

#include "VAZAziruz/ETree/ETNode.h"
#include "VAZAziruz/ETree/UnsafeSharedObjectT.h"

namespace Tolva {
namespace VAZAziruz {

class ETModifiedRowsStatement;
class ETProcedureCall;
class ETQuery;
class ETRowCountStatement;

class ETStatement : public UnsafeSharedObjectT<ETNode>
{
public:
    virtual ETModifiedRowsStatement* GetAsModifiedRowsStatement();
    virtual ETProcedureCall* GetAsProcedureCall();
    virtual ETQuery* GetAsQuery();
    virtual ETRowCountStatement* GetAsRowCountStatement();
};

} // namespace VAZAziruz
} // namespace Tolva
