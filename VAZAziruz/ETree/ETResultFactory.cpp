// Makes the results of one prepared statement, one execution at a time.
#include "VAZAziruz/ETree/ETResultFactory.h"

#include "DSI/DSIConnPropertyKey.h"
#include "Support/AttributeData.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETModifiedRowsResultFactory.h"
#include "VAZAziruz/ETree/ETProcedureResultFactory.h"
#include "VAZAziruz/ETree/ETResultSetFactory.h"
#include "VAZAziruz/ETree/ETRowCountResultFactory.h"
#include "VAZAziruz/ETree/ETTreeLog.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RESULT_FACTORY_UNIT = "ETree/ETResultFactory";
// The data-access API value of a JDBC host, which has no parameter arrays.
const tolva_int32 ET_DATA_ACCESS_API_JDBC = 1;

// One parameter-array choice of the connection: whether the property holds 2.
bool IsCoalescing(DSIExtDataEngineContext& in_context, DSIConnPropertyKey in_key)
{
    // A property the connection does not hold comes back null and counts as not coalescing, so a
    // missing choice and a value other than 2 give the same answer.
    const AttributeData* value = in_context.GetProperty(in_key);
    return (nullptr != value) && (2 == value->GetUInt32Value());
}

// Chooses the factory of a statement's kind.
class ETResultFactoryChooser : public AENodeVisitor
{
public:
    // The two flags are only carried here: the visits hand them on unchanged, with the context, to
    // the factory they make. The context is held by reference and must outlive the chooser.
    ETResultFactoryChooser(DSIExtExecutorContext& in_context, bool in_coalesceRowCounts, bool in_coalesceResultSets)
        : m_context(in_context), m_coalesceRowCounts(in_coalesceRowCounts),
          m_coalesceResultSets(in_coalesceResultSets)
    {
    }

    // A visit returns nothing, so it leaves the new factory in m_factory, where Create picks it up
    // after AcceptVisitor.
    void VisitQuery(AEQuery* in_node) override
    {
        m_factory = new ETResultSetFactory(*in_node, m_context, m_coalesceRowCounts, m_coalesceResultSets);
    }
    void VisitProcedureCall(AEProcedureCall* in_node) override
    {
        m_factory = new ETProcedureResultFactory(*in_node, m_context, m_coalesceRowCounts, m_coalesceResultSets);
    }
    void VisitModifiedRows(AEModifiedRows* in_node) override
    {
        m_factory = new ETModifiedRowsResultFactory(*in_node, m_context, m_coalesceRowCounts, m_coalesceResultSets);
    }
    // The data-changing and data-definition statements report row counts.
#define ET_ROW_COUNT_KIND(kind)                                                                             \
    void Visit##kind(AE##kind* in_node) override { CreateRowCountFactory(*in_node); }
    // Each line becomes one override: Insert gives VisitInsert(AEInsert*), which calls
    // CreateRowCountFactory. That method takes an AERowCountStatement&, so a kind added to this
    // list must derive from that class.
    ET_ROW_COUNT_KIND(Insert)
    ET_ROW_COUNT_KIND(InsertDefaults)
    ET_ROW_COUNT_KIND(SearchedDelete)
    ET_ROW_COUNT_KIND(SearchedUpdate)
    ET_ROW_COUNT_KIND(SearchedUpsert)
    ET_ROW_COUNT_KIND(CreateIndex)
    ET_ROW_COUNT_KIND(CreateTable)
    ET_ROW_COUNT_KIND(CreateTableAsSelect)
    ET_ROW_COUNT_KIND(DropIndex)
    ET_ROW_COUNT_KIND(DropTable)
#undef ET_ROW_COUNT_KIND
    // Statement kinds without an execution tree (MERGE, until the optimiser
    // rewrites it) are not supported.
    void DefaultVisit(AENode* in_node) override
    {
        TOLVA_ASSERT(in_node);
        // A node that is not a statement goes to the base visitor's handling first. Should that
        // return, control still falls through to the not-supported call below, as it does for a
        // statement kind with no visit of its own.
        if (!in_node->IsStatement())
        {
            AENodeVisitor::DefaultVisit(in_node);
        }
        ETMaterializerUtils::ThrowNotSupported();
    }
    // These kinds have visits of their own so that the refusal names the statement, instead of
    // ending in the general not-supported error of DefaultVisit.
    void VisitAlterTable(AEAlterTable*) override { SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "VisitAlterTable"); }
    void VisitCreateView(AECreateView*) override { SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "VisitCreateView"); }
    void VisitDropView(AEDropView*) override { SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "VisitDropView"); }
    void VisitGrant(AEGrant*) override { SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "VisitGrant"); }
    void VisitRevoke(AERevoke*) override { SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "VisitRevoke"); }
    void VisitSetCatalog(AESetCatalog*) override { SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "VisitSetCatalog"); }
    void VisitSetSchema(AESetSchema*) override { SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "VisitSetSchema"); }

    // Null until a visit has chosen a factory. It is public so that Create can test it and take
    // it.
    AutoPtr<ETResultFactory> m_factory;

private:
    void CreateRowCountFactory(AERowCountStatement& in_statement)
    {
        m_factory = new ETRowCountResultFactory(in_statement, m_context, m_coalesceRowCounts, m_coalesceResultSets);
    }

    DSIExtExecutorContext& m_context;
    bool m_coalesceRowCounts;
    bool m_coalesceResultSets;
};

} // namespace

ETResultFactory::Execution::Execution(ETResultFactory& in_factory, size_t in_parameterSetCount)
    : m_factory(in_factory), m_parameterSetCount(in_parameterSetCount)
{
    // The test comes before the registration. When it throws, the destructor of this object does
    // not run, so the execution already registered keeps its place.
    if (nullptr != m_factory.m_currentExecution)
    {
        SETHROW_INVALID_OPR(ET_RESULT_FACTORY_UNIT, "Execution");
    }
    // Registered until the destructor runs, so the old execution must be destroyed before the next
    // one is constructed, even when its work is finished.
    m_factory.m_currentExecution = this;
}

ETResultFactory::Execution::~Execution()
{
    // Clears the slot only when it holds this object, so that destroying one execution cannot
    // unregister another.
    if (this == m_factory.m_currentExecution)
    {
        m_factory.m_currentExecution = nullptr;
    }
}

// A new factory has no parameter sets, has not executed and has no current execution. The derived
// factories change the first two through SetParameterSetCount and SetExecutedOnce; the last is
// changed by Execution itself.
ETResultFactory::ETResultFactory(DSIExtExecutorContext& in_context, bool in_coalesceRowCounts,
                                 bool in_coalesceResultSets)
    : m_context(in_context), m_parameterSetCount(0), m_coalesceRowCounts(in_coalesceRowCounts),
      m_coalesceResultSets(in_coalesceResultSets), m_executedOnce(false), m_currentExecution(nullptr)
{
}

AutoPtr<ETResultFactory> ETResultFactory::Create(AEStatement& in_statement, DSIExtExecutorContext& in_context)
{
    DSIExtDataEngineContext* engineContext = in_context.GetDataEngineContext();
    TOLVA_ASSERT(engineContext);
    bool coalesceRowCounts = false;
    bool coalesceResultSets = false;
    // For a JDBC host both flags stay false and the two properties are not even read. For the
    // other hosts each flag follows its own property, so row counts can be coalesced while result
    // sets are not.
    if (ET_DATA_ACCESS_API_JDBC != engineContext->GetDataAccessApi())
    {
        coalesceRowCounts = IsCoalescing(*engineContext, DSI_CONN_PARAM_ARRAY_ROW_COUNTS);
        coalesceResultSets = IsCoalescing(*engineContext, DSI_CONN_PARAM_ARRAY_SELECTS);
    }
    ETResultFactoryChooser chooser(in_context, coalesceRowCounts, coalesceResultSets);
    // The statement calls back the visit of its own kind. A refused kind leaves by exception from
    // inside this call, so nothing below runs for it.
    in_statement.AcceptVisitor(chooser);
    // Catches a visit that returned without choosing a factory, so callers of Create need not test
    // the result for null.
    if (chooser.m_factory.IsNull())
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_RESULT_FACTORY_UNIT, __LINE__)));
    }
    return chooser.m_factory;
}

bool ETResultFactory::HasParameters() const
{
    // This is the same list that UpdateParameters binds from, so false means that there is no
    // parameter to fill.
    return !m_context.GetDataEngineContext()->GetNonDefaultParameters().empty();
}

bool ETResultFactory::IsDirectExecute() const
{
    return m_context.GetDataEngineContext()->GetDataEngine()->IsDirectExecute();
}

void ETResultFactory::SetDataNeededAll(AEStatement* in_statement)
{
    TOLVA_ASSERT(in_statement);
    for (AENamedRelationalExpr* relation : in_statement->GetReferencedNamedRelations())
    {
        for (AEColumn* column : relation->GetReferencedColumns())
        {
            // The flag goes to the relation the column itself reports, under the column's number
            // in that relation. A column that reports none is passed over.
            AENamedRelationalExpr* named = column->GetNamedRelationalExpr();
            if (nullptr != named)
            {
                named->SetDataNeeded(column->GetNamedColumnNum(), true);
            }
        }
    }
    // Only a query goes on to the second step; for the other statements the referenced columns
    // marked above are enough.
    if (AE_NT_STMT_QUERY != in_statement->GetNodeType())
    {
        return;
    }
    AEQueryOperation* operand = in_statement->GetAsQuery()->GetOperand();
    // Here the query's operand is the table itself, with no operator between them to pick columns,
    // so the positions 0 to GetColumnCount() - 1 are all marked, whether the loop above met them
    // or not.
    if ((nullptr != operand) && (AE_NT_RX_TABLE == operand->GetNodeType()))
    {
        AERelationalExpr* table = operand->GetAsRelationalExpr();
        for (tolva_uint16 i = 0; i < table->GetColumnCount(); ++i)
        {
            table->SetDataNeeded(i, true);
        }
    }
}

void ETResultFactory::LogETree(ETNode* in_node)
{
    const AttributeData* attribute =
        m_context.GetDataEngineContext()->GetProperty(DSIEXT_DATAENGINE_PROP_ETREE_LOG);
    // Both asserts stand before the test of the property, so the property must exist and the tree
    // must not be null even when logging is switched off.
    TOLVA_ASSERT_AS(attribute, "attribute");
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (!DSIExtIsPropertySet(attribute))
    {
        return;
    }
    // The log object is made after the test and lives for this call alone, so a run without the
    // property creates none.
    ETTreeLog log(tolva_wstring(L"ETree.log"));
    log.LogTrace("Tolva::VAZAziruz", "ETResult", "LogETree",
                 "ETree ==========================================================");
    log.DumpToLog(in_node);
}
