// The base of the relational operators over one owned relational input:
// data-needed and bookmarks are the input's.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"

namespace Tolva {
namespace VAZAziruz {

class ETUnaryRelationalExpr
    : public ETUnaryExprT<ETRelationalExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>>
{
public:
    bool GetDataNeeded(tolva_uint16 in_column) override { return m_operand->GetDataNeeded(in_column); }
    tolva_uint16 GetBookmarkSize() override { return m_operand->GetBookmarkSize(); }
    void GetBookmark(tolva_byte* out_bookmark) override { m_operand->GetBookmark(out_bookmark); }
    bool GotoBookmark(const tolva_byte* in_bookmark) override { return m_operand->GotoBookmark(in_bookmark); }

protected:
    // A null input throws SEInvalidArgumentException.
    explicit ETUnaryRelationalExpr(Support::AutoPtr<ETRelationalExpr> in_operand)
        : ETUnaryExprT<ETRelationalExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>>(in_operand)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
