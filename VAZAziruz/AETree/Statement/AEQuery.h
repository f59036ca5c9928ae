// The statement of a query: SELECT, a set operation, a VALUES list or a
// query with a WITH clause, ordered and limited or not. Everything about
// the rows lives in its one child, the query operation.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEQueryOperation.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"

namespace Tolva {
namespace DSI {
class DSIResultSetColumns;
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class AEQuery : public AEUnaryExprT<AEStatement, AEQueryOperation, Support::AutoPtr<AEQueryOperation> >
{
    typedef AEUnaryExprT<AEStatement, AEQueryOperation, Support::AutoPtr<AEQueryOperation> > Block;

public:
    // A null operand throws SEInvalidArgumentException.
    explicit AEQuery(Support::AutoPtr<AEQueryOperation> in_operand);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A deep copy with no execution state.
    AEQuery* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_QUERY; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEQuery"); }
    AEQuery* GetAsQuery() override { return this; }
    const AEQuery* GetAsQuery() const override { return this; }
    // The select-cursor statement.
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    // The operand's output columns, in order; owned by the caller.
    Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetColumns() const;
    // Points a list made by CreateResultSetColumns at the operand's current
    // output columns.
    void UpdateResultSetColumns(DSI::IColumns* io_columns) const;

private:
    AEQuery(const AEQuery& in_other) : Block(in_other) {}

    // The operand; without one throws AEInvalidAetException.
    const AEQueryOperation& Operand() const;
};

} // namespace VAZAziruz
} // namespace Tolva
