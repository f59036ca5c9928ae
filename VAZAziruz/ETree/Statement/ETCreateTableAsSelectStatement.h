// CREATE TABLE ... AS SELECT: the data engine begins the new table as a
// template, every row of the query is copied into it, and it is finished;
// a failure while copying abandons the template unfinished. Long values
// move in pieces. Reports the rows copied.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/ETree/Statement/ETDDLStatement.h"

namespace Tolva {
namespace DSI {
class ITableTemplate;
} // namespace DSI

namespace VAZAziruz {

class DSIExtDataEngineContext;

class ETCreateTableAsSelectStatement : public ETDDLStatement
{
public:
    // The context is borrowed (null is a broken invariant); a null
    // specification throws SEInvalidArgumentException. The query's columns
    // are the specification's, in number and type.
    ETCreateTableAsSelectStatement(DSIExtDataEngineContext* in_context,
                                   Support::SharedPtr<TableSpecification> in_specification,
                                   Support::AutoPtr<ETRelationalExpr> in_query,
                                   Support::AutoPtr<ETMemoryManager> in_memoryManager,
                                   const DSI::CancelFlag& in_isCanceled);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CREATE_TABLE_STATEMENT; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETCreateTableAsSelectStatement");
    }
    bool GetRowCount(tolva_uint64& out_rowCount) override
    {
        out_rowCount = m_rowCount;
        return true;
    }

protected:
    // An existing table: "TableOrViewAlreadyExists" before the query opens;
    // no template: "CannotCreateTable" naming the table qualified.
    void DoExecuteCurrentParamSet() override;

private:
    void Insert(DSI::ITableTemplate& io_template);
    Support::tolva_wstring QualifiedName() const;

    DSIExtDataEngineContext* m_deContext;
    Support::SharedPtr<TableSpecification> m_tableSpecification;
    Support::AutoPtr<ETRelationalExpr> m_relExp;
    Support::AutoVector<ETDataRequest> m_dataRequests;
    tolva_uint64 m_rowCount;
    const DSI::CancelFlag& m_isCanceled;
    Support::AutoPtr<ETMemoryManager> m_memoryManager;
};

} // namespace VAZAziruz
} // namespace Tolva
