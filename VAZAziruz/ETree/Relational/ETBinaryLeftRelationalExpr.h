// The base of the relational operators over an owned relational input (left)
// and an owned operand of kind T (right: a condition or a value list):
// data-needed and bookmarks are the input's.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

template <class T>
class ETBinaryLeftRelationalExpr
    : public ETBinaryExprT<ETRelationalExpr, ETRelationalExpr, T, Support::AutoPtr<ETRelationalExpr>, Support::AutoPtr<T>>
{
    typedef ETBinaryExprT<ETRelationalExpr, ETRelationalExpr, T, Support::AutoPtr<ETRelationalExpr>, Support::AutoPtr<T>>
        Holder;

public:
    bool GetDataNeeded(tolva_uint16 in_column) override { return this->m_leftOperand->GetDataNeeded(in_column); }
    tolva_uint16 GetBookmarkSize() override { return this->m_leftOperand->GetBookmarkSize(); }
    void GetBookmark(tolva_byte* out_bookmark) override { this->m_leftOperand->GetBookmark(out_bookmark); }
    bool GotoBookmark(const tolva_byte* in_bookmark) override
    {
        return this->m_leftOperand->GotoBookmark(in_bookmark);
    }

protected:
    // A null operand throws SEInvalidArgumentException.
    ETBinaryLeftRelationalExpr(Support::AutoPtr<ETRelationalExpr> in_input, Support::AutoPtr<T> in_operand)
        : Holder(in_input, in_operand)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
