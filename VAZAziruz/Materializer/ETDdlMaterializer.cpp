// Turns the schema statements into their execution statements.
#include "VAZAziruz/Materializer/ETDdlMaterializer.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"
#include "VAZAziruz/ETree/Statement/ETCreateIndexStatement.h"
#include "VAZAziruz/ETree/Statement/ETCreateTableAsSelectStatement.h"
#include "VAZAziruz/ETree/Statement/ETCreateTableStatement.h"
#include "VAZAziruz/ETree/Statement/ETDropIndexStatement.h"
#include "VAZAziruz/ETree/Statement/ETDropTableStatement.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds the execution statement of a schema statement. Materialize has the statement call back
// the Visit method of its kind, which stores its product in m_etDdlStatement, and then returns
// what was stored. The simple visits need the ETMaterializer just for the data engine context.
// CREATE TABLE ... AS SELECT also has it build the query, reads the new columns off the finished
// tree, and passes tree, table description and memory manager on together.
const char* const ET_DDL_MATERIALIZER_UNIT = "Materializer/ETDdlMaterializer";

} // namespace

ETDdlMaterializer::ETDdlMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_DDL_MATERIALIZER_UNIT);
    }
}

ETDdlMaterializer::~ETDdlMaterializer()
{
}

AutoPtr<ETStatement> ETDdlMaterializer::Materialize(AERowCountStatement* in_statement)
{
    // Checked first because the dispatch below calls straight into the statement.
    if (nullptr == in_statement)
    {
        SETHROW_INVALID_ARG(ET_DDL_MATERIALIZER_UNIT);
    }
    in_statement->AcceptVisitor(*this);
    // An empty member here means that the dispatch ended without a Visit method storing a
    // statement.
    TOLVA_ASSERT_AS(!m_etDdlStatement.IsNull(), "!m_etDdlStatement.IsNull()");
    return m_etDdlStatement;
}

// Looked up through the executor context on each call instead of being kept in a member.
DSIExtDataEngineContext* ETDdlMaterializer::GetDataEngineContext() const
{
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    TOLVA_ASSERT(context);
    return context->GetDataEngineContext();
}

void ETDdlMaterializer::VisitDropTable(AEDropTable* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    m_etDdlStatement = new ETDropTableStatement(in_node->GetCatalog(), in_node->GetSchema(), in_node->GetTable(),
                                                GetDataEngineContext());
}

void ETDdlMaterializer::VisitCreateIndex(AECreateIndex* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    m_etDdlStatement = new ETCreateIndexStatement(in_node->GetName(), in_node->GetColumns(), in_node->GetType(),
                                                  in_node->IsUnique(), in_node->GetTable(), GetDataEngineContext());
}

void ETDdlMaterializer::VisitDropIndex(AEDropIndex* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    m_etDdlStatement = new ETDropIndexStatement(in_node->GetName(), in_node->GetTable(), GetDataEngineContext());
}

void ETDdlMaterializer::VisitCreateTable(AECreateTable* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    m_etDdlStatement = new ETCreateTableStatement(GetDataEngineContext(), in_node->GetTableSpecification());
}

void ETDdlMaterializer::VisitCreateTableAsSelect(AECreateTableAsSelect* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AERelationalExpr* query = in_node->GetOperand();
    TOLVA_ASSERT(query);
    const tolva_uint16 count = query->GetColumnCount();
    const std::vector<tolva_wstring>& names = in_node->GetColumns();
    // An empty list means that none was written, and the query's own names are used. With names
    // (a, b) over a query of three columns the error carries 3 first, then 2.
    if (!names.empty() && (names.size() != count))
    {
        TOLVA_THROW(SESqlErrorException(
            SESqlError(SE_ERR_AS_CLAUSE_INVALID_NUM_COLUMNS),
            std::vector<tolva_wstring>{NumberConverter::ConvertUInt32ToWString(count),
                                       NumberConverter::ConvertUInt32ToWString(
                                           static_cast<tolva_uint32>(names.size()))}));
    }
    // No push-down container is passed, as there is no filter outside the query to offer to it.
    AutoPtr<ETRelationalExpr> rows = m_materializer->MaterializeRelationalExpr(query, nullptr);
    // Built after the query on purpose: materializing can register memory consumers with this
    // context, as the cache of an IN sub-query over a table does, and the manager is made from the
    // context.
    AutoPtr<ETMemoryManager> memoryManager = m_materializer->GetMaterializerContext()->BuildETreeMemManager();

    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        // The columns are taken from the materialized rows and cloned, so the new table's
        // description does not share objects with the tree that reads the query.
        IColumn* source = rows->GetColumn(i);
        AutoPtr<SqlTypeMetadata> type(source->GetMetadata()->Clone());
        AutoPtr<DSIColumnMetadata> description(source->GetColumnMetadata().Clone());
        if (names.empty())
        {
            source->GetName(description->m_name);
        }
        else
        {
            TOLVA_ASSERT_AS(i < names.size(), "columnNum < columnList.size()");
            description->m_name = names[i];
        }
        // Worked out after the name is final, because the clone brings the query column's flag
        // along. An expression such as a + 1 may have no name in the query yet gets one from the
        // column list.
        description->m_unnamed = description->m_name.IsNull();
        columns->AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(type, description)));
    }
    // Left empty: the new table takes columns from the query, but no constraints.
    AutoVector<TableConstraint> constraints;
    // The column set is detached from its AutoPtr so that the specification becomes its owner.
    SharedPtr<TableSpecification> specification(new TableSpecification(
        in_node->GetCatalogName(), in_node->GetSchemaName(), in_node->GetTableName(), constraints,
        AutoPtr<IColumns>(columns.Detach())));
    m_etDdlStatement = new ETCreateTableAsSelectStatement(GetDataEngineContext(), specification, rows, memoryManager,
                                                          m_materializer->GetExecutorContext()->IsCanceled());
}
