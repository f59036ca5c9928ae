// The base of the relational operators over two owned relational inputs
// (joins, union all).
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETBinaryRelationalExpr
    : public ETBinaryExprT<ETRelationalExpr, ETRelationalExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>,
                           Support::AutoPtr<ETRelationalExpr>>
{
protected:
    // A null input throws SEInvalidArgumentException.
    ETBinaryRelationalExpr(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right)
        : ETBinaryExprT<ETRelationalExpr, ETRelationalExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>,
                        Support::AutoPtr<ETRelationalExpr>>(in_left, in_right)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
