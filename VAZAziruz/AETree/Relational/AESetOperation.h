// The base of UNION, EXCEPT and INTERSECT over two owned relational
// operands: the ALL flag, and the result columns, one per column of the
// left operand, typed by the set-operation rules of the node's kind (the
// data store's coercion handler first, then the engine's table) when the
// node is made, again in every copy and when bound markers retype the
// operands.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AELookupTableCode.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SESqlErrorType.h"

namespace Tolva {
namespace VAZAziruz {

class AESetOperation : public AEBinaryRelationalExpr
{
public:
    AESetOperation* Clone() const override = 0;

    bool IsAllOptPresent() const { return m_isAllOptPresent; }
    void SetAllOptPresent(bool in_isAllOptPresent) { m_isAllOptPresent = in_isAllOptPresent; }
    ICoercionHandler* GetCoercionHandler() const { return m_coercionHandler; }

    // The result columns' count.
    tolva_uint16 GetColumnCount() const override;
    // A column not below the count throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // The same column of both operands, left first.
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;
    // Types the result columns again from the operands' current columns: a
    // bound marker may have changed an operand's type (9 + ? typed BIGINT at
    // prepare, NUMERIC once an INTEGER is bound), and the nodes above, and
    // every copy of this one, read the new types.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;

protected:
    // Takes both operands (a null one throws SEInvalidArgumentException and
    // frees the other) and types the result columns: operands whose column
    // counts differ throw InvalidNumberColumnsSet, a pair of columns
    // without a common type in_typeError. A null handler throws
    // SEInvalidArgumentException.
    AESetOperation(ICoercionHandler* in_handler, Support::AutoPtr<AERelationalExpr> in_left,
                   Support::AutoPtr<AERelationalExpr> in_right, bool in_isAllOptPresent,
                   AELookupTableCode in_lookupCode, SESqlErrorType in_typeError);
    // The operands cloned, the result columns typed again from the clones.
    AESetOperation(const AESetOperation& in_other);

private:
    void InitializeMetadata();

    bool m_isAllOptPresent;
    ICoercionHandler* m_coercionHandler;
    AELookupTableCode m_lookupCode;
    SESqlErrorType m_typeError;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_resultColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
