// DROP INDEX: the index dropped from the data store's table.
#include "VAZAziruz/ETree/Statement/ETDropIndexStatement.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IIndexMetadataList.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETDropIndexStatement::ETDropIndexStatement(const tolva_wstring& in_indexName, SharedPtr<DSIExtResultSet> in_table,
                                           DSIExtDataEngineContext* in_context)
    : m_indexName(in_indexName), m_table(in_table), m_deContext(in_context)
{
}

void ETDropIndexStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitDropIndexStatement(this);
}

// The name is resolved when the statement runs, not when it is built, so what counts is the
// table's index list at that moment.
void ETDropIndexStatement::DoExecuteCurrentParamSet()
{
    TOLVA_ASSERT(!m_table.IsNull());
    // DropIndex takes the metadata entry, not the name, so this lookup has to come first.
    const IIndexMetadata* index = m_table->GetIndexes().GetIndexMetadata(m_indexName);
    // A null entry means the table lists no such index; the throw keeps null from reaching
    // DropIndex and carries the name as the error's single parameter.
    if (nullptr == index)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INDEX_NOT_FOUND), std::vector<tolva_wstring>{m_indexName}));
    }
    m_table->DropIndex(index);
}
