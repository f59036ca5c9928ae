// The base of the predicates that compare one value with the rows of a
// one-column subquery (ANY, ALL, IN): the outer value (shared), the subquery
// (owned) and a cache of each side in the comparison's common type. Every
// evaluation resets the subquery and reads it again from its first row, only
// as far as the answer needs; nothing is kept between evaluations.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETMoveRequest.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETComplexBooleanExpr
    : public ETBinaryExprT<ETBooleanExpr, ETValueExpr, ETRelationalExpr, Support::SharedPtr<ETValueExpr>,
                           Support::AutoPtr<ETRelationalExpr>>
{
public:
    // Opens the value, then the subquery, forward only and without a row limit.
    void Open() override;
    void Close() override;
    // The subquery is not asked when the value is closed.
    bool IsOpen() override;
    void Reset() override;

protected:
    // A null value or subquery throws SEInvalidArgumentException, and both
    // are given back; the type is copied into each side's cache.
    ETComplexBooleanExpr(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                         Support::AutoPtr<ETRelationalExpr> in_subquery);

    // Both caches not NULL and of length 0, so that a source only marks NULLs.
    void ResetCache();
    // Column 0 of the subquery's current row into the right cache.
    void FillRightData();
    // One row on; the subquery's listeners learn of every move.
    bool MoveSubquery() { return m_rightOperand->Move(m_moveRequest); }
    bool IsLeftNull() const;
    bool IsRightNull() const;

    // The typed scan: NULLs are skipped without comparing. ANY answers true
    // at the first row that satisfies in_compare, ALL false at the first
    // that fails it; a NULL seen decides unknown otherwise. A NULL value
    // costs one move.
    template <class Compare>
    ETBoolean ScanTyped(bool in_isAll, const Compare& in_compare)
    {
        const ETBooleanValue decided = in_isAll ? ET_FALSE : ET_TRUE;
        const ETBooleanValue exhausted = in_isAll ? ET_TRUE : ET_FALSE;
        ResetCache();
        m_rightOperand->Reset();
        m_leftOperand->RetrieveData(m_leftData);
        if (IsLeftNull())
        {
            return MoveSubquery() ? ETBoolean(ET_UNKNOWN) : ETBoolean(exhausted);
        }
        bool sawNull = false;
        while (MoveSubquery())
        {
            FillRightData();
            if (IsRightNull())
            {
                sawNull = true;
                continue;
            }
            if (in_compare() != in_isAll)
            {
                return ETBoolean(decided);
            }
        }
        return sawNull ? ETBoolean(ET_UNKNOWN) : ETBoolean(exhausted);
    }

    // The character scan: the functor answers three-valued and decides the
    // NULLs itself; without in_compareNullLeft a NULL value is answered
    // from one move.
    template <class Functor>
    ETBoolean ScanCharacters(bool in_isAll, bool in_compareNullLeft, const Functor& in_functor)
    {
        const ETBooleanValue decided = in_isAll ? ET_FALSE : ET_TRUE;
        const ETBooleanValue exhausted = in_isAll ? ET_TRUE : ET_FALSE;
        ResetCache();
        m_rightOperand->Reset();
        m_leftOperand->RetrieveData(m_leftData);
        if (!in_compareNullLeft && IsLeftNull())
        {
            return MoveSubquery() ? ETBoolean(ET_UNKNOWN) : ETBoolean(exhausted);
        }
        bool sawUnknown = false;
        while (MoveSubquery())
        {
            m_rightData.GetSqlData()->SetLength(0);
            FillRightData();
            const ETBoolean answer = in_functor.Evaluate();
            if (ET_UNKNOWN == answer)
            {
                sawUnknown = true;
            }
            else if (decided == answer)
            {
                return answer;
            }
        }
        return sawUnknown ? ETBoolean(ET_UNKNOWN) : ETBoolean(exhausted);
    }

    ETDataRequest m_leftData;
    ETDataRequest m_rightData;
    ETMoveRequest m_moveRequest;
};

} // namespace VAZAziruz
} // namespace Tolva
