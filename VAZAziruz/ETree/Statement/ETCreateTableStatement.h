// CREATE TABLE: the data engine creates the specified table, unless a table
// of that name exists already. No row count.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"
#include "VAZAziruz/ETree/Statement/ETDDLStatement.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class ETCreateTableStatement : public ETDDLStatement
{
public:
    // The context is borrowed (null is a broken invariant); a null
    // specification throws SEInvalidArgumentException.
    ETCreateTableStatement(DSIExtDataEngineContext* in_context, Support::SharedPtr<TableSpecification> in_specification);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CREATE_TABLE_STATEMENT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCreateTableStatement"); }
    bool GetRowCount(tolva_uint64&) override { return false; }

protected:
    // An existing table: "TableOrViewAlreadyExists" naming it.
    void DoExecuteCurrentParamSet() override;

private:
    DSIExtDataEngineContext* m_deContext;
    Support::SharedPtr<TableSpecification> m_tableSpecification;
};

} // namespace VAZAziruz
} // namespace Tolva
