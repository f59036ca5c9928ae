// DROP TABLE: the table dropped by the data engine.
#include "VAZAziruz/ETree/Statement/ETDropTableStatement.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETDropTableStatement::ETDropTableStatement(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                           const tolva_wstring& in_table, DSIExtDataEngineContext* in_context)
    : m_catalog(in_catalog), m_schema(in_schema), m_table(in_table), m_deContext(in_context)
{
    // DoExecuteCurrentParamSet calls through the context without a check of its own, so null has
    // to be stopped here.
    TOLVA_ASSERT_AS(NULL != m_deContext, "NULL != m_deContext");
}

void ETDropTableStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitDropTableStatement(this);
}

void ETDropTableStatement::DoExecuteCurrentParamSet()
{
    DSIExtSqlDataEngine* engine = m_deContext->GetDataEngine();
    TOLVA_ASSERT(engine);
    // The check uses the same three-part name as the drop, so a missing table ends in the SQL
    // error before DropTable is called. The error carries only the table part: for catalog C,
    // schema S and table T it names just T.
    if (!engine->DoesTableExist(m_catalog, m_schema, m_table))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND), std::vector<tolva_wstring>{m_table}));
    }
    // The drop mode is fixed here; the statement holds no field that could choose another.
    engine->DropTable(m_catalog, m_schema, m_table, TABLE_DROP_RESTRICT);
}
