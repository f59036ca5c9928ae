// DROP INDEX: the table's result set drops the named index; a name the
// table does not have is "IndexNotFound". No row count.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/ETree/Statement/ETDDLStatement.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class ETDropIndexStatement : public ETDDLStatement
{
public:
    ETDropIndexStatement(const Support::tolva_wstring& in_indexName, Support::SharedPtr<DSIExtResultSet> in_table,
                         DSIExtDataEngineContext* in_context);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_DROP_INDEX_STATEMENT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDropIndexStatement"); }
    bool GetRowCount(tolva_uint64&) override { return false; }

protected:
    void DoExecuteCurrentParamSet() override;

private:
    Support::tolva_wstring m_indexName;
    Support::SharedPtr<DSIExtResultSet> m_table;
    DSIExtDataEngineContext* m_deContext;
};

} // namespace VAZAziruz
} // namespace Tolva
