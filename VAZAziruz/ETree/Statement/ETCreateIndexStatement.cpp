// CREATE INDEX: the index made on the data store's table.
#include "VAZAziruz/ETree/Statement/ETCreateIndexStatement.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IIndexMetadataList.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Keeps the parts of one index definition and hands them to the table's result set when the
// statement executes. The constructor only stores its arguments, so a name already in use shows up
// at execution, through the lookup that comes before the creation.
ETCreateIndexStatement::ETCreateIndexStatement(const tolva_wstring& in_name,
                                               const std::vector<DSIExtIndexColumn>& in_columns,
                                               const tolva_wstring& in_type, bool in_isUnique,
                                               SharedPtr<DSIExtResultSet> in_table,
                                               DSIExtDataEngineContext* in_context)
    : m_name(in_name), m_columns(in_columns), m_type(in_type), m_isUnique(in_isUnique), m_table(in_table),
      m_deContext(in_context)
{
}

void ETCreateIndexStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitCreateIndexStatement(this);
}

void ETCreateIndexStatement::DoExecuteCurrentParamSet()
{
    // The constructor takes the table unchecked, so this is the first test of it, ahead of both
    // uses below.
    TOLVA_ASSERT(!m_table.IsNull());
    // Non-null metadata means the name is taken; throwing here leaves the table's indexes as they
    // were.
    if (nullptr != m_table->GetIndexes().GetIndexMetadata(m_name))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INDEX_ALREADY_EXISTS), std::vector<tolva_wstring>{m_name}));
    }
    // The result set may keep the columns it is given.
    std::vector<DSIExtIndexColumn> columns(m_columns);
    m_table->CreateIndex(m_name, columns, m_type, m_isUnique);
}
