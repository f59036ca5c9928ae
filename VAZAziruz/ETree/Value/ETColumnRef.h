// The value of one column of the current row of a relational operator. Reads
// and cell marks are single calls to the operator; the materializer may point
// the reference at another operator (and shift its column) when it pushes a
// projection down.
#pragma once

#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETColumnRef : public ETValueExpr
{
public:
    // The relation is borrowed and outlives the reference; a null one throws
    // SEInvalidArgumentException. in_isOuterRef: the column belongs to an
    // enclosing query.
    ETColumnRef(ETRelationalExpr* in_relExpr, tolva_uint16 in_columnNum, bool in_isOuterRef = false);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_COLUMN_REF; }
    size_t GetChildCount() const override { return 0; }
    // Refuses every index: SEInvalidOperationException naming GetChild.
    ETNode* GetChild(size_t in_index) override;
    // "ETColumnRef: " and catalog.schema.table.column, empty parts left out;
    // an unnamed column shows the relation's log string and its number.
    Support::tolva_wstring GetLogString() const override;

    void Open() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
    bool MarkCell() override { return m_relationalExpr->MarkCell(m_columnNum); }
    bool RetrieveData(ETDataRequest& io_request) override
    {
        return m_relationalExpr->RetrieveData(m_columnNum, io_request);
    }
    ETColumnRef* GetAsColumnRef() override { return this; }
    const ETColumnRef* GetAsColumnRef() const override { return this; }

    ETRelationalExpr* GetRelationalExpr() const { return m_relationalExpr; }
    tolva_uint16 GetColumnNumber() const { return m_columnNum; }
    bool IsOuterRef() const { return m_isOuterRef; }
    // A null relation throws SEInvalidArgumentException.
    void SetRelationalExpr(ETRelationalExpr* in_relExpr);
    void SetColumnNumber(tolva_uint16 in_columnNum) { m_columnNum = in_columnNum; }

private:
    ETRelationalExpr* m_relationalExpr;
    tolva_uint16 m_columnNum;
    bool m_isOuterRef;
};

} // namespace VAZAziruz
} // namespace Tolva
