// CREATE TABLE ... AS: the table made and filled from its query.
#include "VAZAziruz/ETree/Statement/ETCreateTableAsSelectStatement.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/ITableTemplate.h"
#include "Support/AttributeData.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Statement/ETOnExit.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Copies a query's result into a new table, row by row and column by column. The constructor
// prepares one data request per query column, and Insert reuses these for every row. Execution
// checks that the name is free, begins the table, allocates memory, opens the query, copies and
// only then finishes the table. The cancel flag is held by reference, so it must outlive the
// statement.
ETCreateTableAsSelectStatement::ETCreateTableAsSelectStatement(DSIExtDataEngineContext* in_context,
                                                               SharedPtr<TableSpecification> in_specification,
                                                               AutoPtr<ETRelationalExpr> in_query,
                                                               AutoPtr<ETMemoryManager> in_memoryManager,
                                                               const DSI::CancelFlag& in_isCanceled)
    : m_deContext(in_context), m_tableSpecification(in_specification), m_relExp(in_query), m_rowCount(0),
      m_isCanceled(in_isCanceled), m_memoryManager(in_memoryManager)
{
    TOLVA_ASSERT_AS(NULL != m_deContext, "NULL != m_deContext");
    if (m_tableSpecification.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Statement/ETCreateTableAsSelectStatement");
    }
    TOLVA_ASSERT(!m_relExp.IsNull() && !m_memoryManager.IsNull());
    IColumns* specified = m_tableSpecification->GetColumns();
    TOLVA_ASSERT(nullptr != specified);
    const tolva_uint16 count = m_relExp->GetColumnCount();
    TOLVA_ASSERT(count == specified->GetColumnCount());
    const tolva_int32 chunk = DSIDriverSingleton::GetMaxRetrieveDataChunkSize();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        SqlTypeMetadata* metadata = m_relExp->GetColumn(i)->GetMetadata();
        // Insert passes each value to the template as the query delivered it, with no conversion,
        // so the types have to agree column by column.
        TOLVA_ASSERT(ETMaterializerUtils::IsMetadataEqual(*metadata, *specified->GetColumn(i)->GetMetadata(), true));
        AutoPtr<ETDataRequest> request(new ETDataRequest(metadata, false));
        // Only long columns are read in pieces, and only when the driver sets a positive limit.
        // With a limit of 4096 a LOB column asks for at most 4096 at a time while an integer
        // column is fetched whole; with 0 both are fetched whole.
        request->SetMaxSize(((chunk > 0) && metadata->IsLOBType()) ? chunk : RETRIEVE_ALL_DATA);
        // The request stays owned by the AutoPtr until push_back has returned, so a throw there
        // does not leak it; Detach then leaves the vector as the single owner.
        m_dataRequests.push_back(request.Get());
        request.Detach();
    }
}

void ETCreateTableAsSelectStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitCreateTableAsSelectStatement(this);
}

// Builds the name for the error message. A catalog or a schema alone is enough to qualify it, and
// the separator stays empty when the connection property is absent or holds no wide string.
tolva_wstring ETCreateTableAsSelectStatement::QualifiedName() const
{
    const tolva_wstring& catalog = m_tableSpecification->GetCatalog();
    const tolva_wstring& schema = m_tableSpecification->GetSchema();
    const bool qualify = !catalog.IsEmpty() || !schema.IsEmpty();
    tolva_wstring separator;
    if (qualify)
    {
        const AttributeData* value = m_deContext->GetProperty(DSI_CONN_CATALOG_NAME_SEPARATOR);
        if ((nullptr != value) && (nullptr != value->GetWStringValue()))
        {
            separator = *value->GetWStringValue();
        }
    }
    return GetSchemaQualifiedNameForEntity(qualify, catalog, schema, m_tableSpecification->GetName(), separator);
}

void ETCreateTableAsSelectStatement::DoExecuteCurrentParamSet()
{
    DSIExtSqlDataEngine* engine = m_deContext->GetDataEngine();
    TOLVA_ASSERT(engine);
    const tolva_wstring catalog = m_tableSpecification->GetCatalog();
    const tolva_wstring schema = m_tableSpecification->GetSchema();
    const tolva_wstring name = m_tableSpecification->GetName();
    // Tested before BeginCreateTable, so a name clash leaves nothing begun.
    if (engine->DoesTableExist(catalog, schema, name))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS),
                                        std::vector<tolva_wstring>{name}));
    }
    AutoPtr<ITableTemplate> table = engine->BeginCreateTable(m_tableSpecification);
    if (table.IsNull())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CANNOT_CREATE_TABLE),
                                        std::vector<tolva_wstring>{QualifiedName()}));
    }
    // A failure on the way leaves the template unfinished; it goes last.
    m_memoryManager->Allocate();
    {
        // The guards run in reverse order of declaration, on return and on throw alike: the query
        // closes first, then its memory is freed. Swapping them would free the memory under an
        // open query.
        auto freeMemory = MakeOnExit([this]() { m_memoryManager->Free(); });
        m_relExp->Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY));
        auto closeQuery = MakeOnExit([this]() { m_relExp->Close(); });
        Insert(*table);
        // Reached only when Insert returns normally; cancellation or truncation throws past it.
        table->Finish();
    }
}

void ETCreateTableAsSelectStatement::Insert(ITableTemplate& io_template)
{
    TOLVA_ASSERT(m_relExp->IsOpen());
    const tolva_uint16 count = m_relExp->GetColumnCount();
    TOLVA_ASSERT(m_dataRequests.size() == count);
    // Starts again from zero, so a repeated execution does not add to the previous count.
    m_rowCount = 0;
    // Checked once before the first move and then after each complete row, so a cancel during a
    // long value takes effect once its row is written.
    CheckAndThrowIfCanceled(m_isCanceled);
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    while (m_relExp->Move(next))
    {
        io_template.AppendRow();
        for (tolva_uint16 column = 0; column < count; ++column)
        {
            ETDataRequest& request = *m_dataRequests[column];
            SqlData* value = request.GetSqlData();
            // The same value object served the previous row, so its null and default marks are
            // cleared before the next read.
            value->SetNull(false);
            request.SetDefault(false);
            tolva_signed_native offset = 0;
            bool hasMore = false;
            // Runs at least once, so even an empty value reaches the template. A value of length
            // 10 read in pieces of 4 is written at offsets 0, 4 and 8, the last piece having
            // length 2.
            do
            {
                request.SetOffset(offset);
                hasMore = m_relExp->RetrieveData(column, request);
                const bool truncated = io_template.WriteData(column, value, offset, false);
                offset += value->GetLength();
                if (truncated)
                {
                    // The loop index starts at 0 while the error reports columns from 1, so index
                    // 0 is named as column 1.
                    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, column + 1)));
                }
            } while (hasMore);
        }
        ++m_rowCount;
        CheckAndThrowIfCanceled(m_isCanceled);
    }
}
