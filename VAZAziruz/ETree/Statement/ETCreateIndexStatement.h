// CREATE INDEX: the table's result set creates the index, unless the table
// has one of that name already. No row count.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/ETree/Statement/ETDDLStatement.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class ETCreateIndexStatement : public ETDDLStatement
{
public:
    ETCreateIndexStatement(const Support::tolva_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                           const Support::tolva_wstring& in_type, bool in_isUnique,
                           Support::SharedPtr<DSIExtResultSet> in_table, DSIExtDataEngineContext* in_context);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CREATE_INDEX_STATEMENT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCreateIndexStatement"); }
    bool GetRowCount(tolva_uint64&) override { return false; }

protected:
    // An index of the name: "IndexAlreadyExists" naming it.
    void DoExecuteCurrentParamSet() override;

private:
    Support::tolva_wstring m_name;
    std::vector<DSIExtIndexColumn> m_columns;
    Support::tolva_wstring m_type;
    bool m_isUnique;
    Support::SharedPtr<DSIExtResultSet> m_table;
    DSIExtDataEngineContext* m_deContext;
};

} // namespace VAZAziruz
} // namespace Tolva
