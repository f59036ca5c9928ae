// The rows of INSERT ... VALUES with the columns that receive them: the
// output columns are the target columns, the children the rows, each with
// one value per target column.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEInsertionTable : public AERelationalExpr
{
public:
    // Takes the target columns (not null: SEInvalidArgumentException) and
    // moves the rows out of io_rows in order, emptying each slot. A row
    // whose value count differs from the column count throws
    // InvalidNumberInsertValues (target count, row count); the rows taken
    // so far go with the node, the others stay with the caller. A null row
    // throws SEInvalidArgumentException.
    AEInsertionTable(Support::AutoPtr<DSI::IColumns> in_targetColumns, Support::AutoVector<AEValueList>& io_rows);
    ~AEInsertionTable() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The rows cloned; the copy owns copies of the target columns.
    AEInsertionTable* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_INSERTIONTABLE; }
    Support::tolva_wstring GetLogString() const override;

    // The rows; an index not below the row count throws
    // SEInvalidArgumentException.
    size_t GetChildCount() const override { return m_insertionRows.size(); }
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

    tolva_uint16 GetColumnCount() const override { return m_targetColumns->GetColumnCount(); }
    // A position not below the count throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // The values are computed, not read: nothing to mark.
    void SetDataNeeded(tolva_uint16, bool) override {}

    AEInsertionTable* GetAsInsertionTable() override { return this; }
    const AEInsertionTable* GetAsInsertionTable() const override { return this; }

    size_t GetRowCount() const { return m_insertionRows.size(); }
    AEValueList* GetRow(size_t in_index) const;
    const DSI::IColumns& GetTargetColumns() const { return *m_targetColumns; }

private:
    AEInsertionTable(const AEInsertionTable& in_other);

    Support::AutoPtr<DSI::IColumns> m_targetColumns;
    std::vector<Support::AutoPtr<AEValueList> > m_insertionRows;
};

} // namespace VAZAziruz
} // namespace Tolva
