// CREATE TABLE: the table made by the data engine.
#include "VAZAziruz/ETree/Statement/ETCreateTableStatement.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Creates an empty table by passing its specification to the data engine, after checking that the
// name is free. The constructor rejects a null specification, which lets execution use it without
// a further test. The context is kept as a plain pointer and must outlive the statement, since the
// engine is fetched from it at each execution.
ETCreateTableStatement::ETCreateTableStatement(DSIExtDataEngineContext* in_context,
                                               SharedPtr<TableSpecification> in_specification)
    : m_deContext(in_context), m_tableSpecification(in_specification)
{
    TOLVA_ASSERT_AS(NULL != m_deContext, "NULL != m_deContext");
    if (m_tableSpecification.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Statement/ETCreateTableStatement");
    }
}

void ETCreateTableStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitCreateTableStatement(this);
}

void ETCreateTableStatement::DoExecuteCurrentParamSet()
{
    DSIExtSqlDataEngine* engine = m_deContext->GetDataEngine();
    TOLVA_ASSERT(engine);
    // The lookup uses catalog, schema and name together, so the same name under another schema is
    // a different key; the error carries the bare name only.
    if (engine->DoesTableExist(m_tableSpecification->GetCatalog(), m_tableSpecification->GetSchema(),
                               m_tableSpecification->GetName()))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS),
                                        std::vector<tolva_wstring>{m_tableSpecification->GetName()}));
    }
    // The engine shares the stored specification, which the statement keeps.
    engine->CreateTable(m_tableSpecification);
}
