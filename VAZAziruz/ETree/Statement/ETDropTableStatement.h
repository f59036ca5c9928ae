// DROP TABLE: the data engine drops the named table; a table it cannot find
// is "TableOrViewNotFound". No row count.
#pragma once

#include "VAZAziruz/ETree/Statement/ETDDLStatement.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class ETDropTableStatement : public ETDDLStatement
{
public:
    // The context is borrowed; null is a broken invariant.
    ETDropTableStatement(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
                         const Support::tolva_wstring& in_table, DSIExtDataEngineContext* in_context);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_DROP_TABLE_STATEMENT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDropTableStatement"); }
    bool GetRowCount(tolva_uint64&) override { return false; }

protected:
    void DoExecuteCurrentParamSet() override;

private:
    Support::tolva_wstring m_catalog;
    Support::tolva_wstring m_schema;
    Support::tolva_wstring m_table;
    DSIExtDataEngineContext* m_deContext;
};

} // namespace VAZAziruz
} // namespace Tolva
