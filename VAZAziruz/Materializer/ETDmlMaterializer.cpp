// Turns the data-changing statements into their execution statements.
#include "VAZAziruz/Materializer/ETDmlMaterializer.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/IColumn.h"
#include "Support/AttributeData.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"
#include "VAZAziruz/ETree/Relational/ETRelationalCache.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Statement/ETInsert.h"
#include "VAZAziruz/ETree/Statement/ETInsertDefaults.h"
#include "VAZAziruz/ETree/Statement/ETInsertDefaultsModifiedRows.h"
#include "VAZAziruz/ETree/Statement/ETInsertModifiedRows.h"
#include "VAZAziruz/ETree/Statement/ETSearchedDelete.h"
#include "VAZAziruz/ETree/Statement/ETSearchedDeleteModifiedRows.h"
#include "VAZAziruz/ETree/Statement/ETSearchedUpdate.h"
#include "VAZAziruz/ETree/Statement/ETSearchedUpdateModifiedRows.h"
#include "VAZAziruz/ETree/Statement/ETSetClause.h"
#include "VAZAziruz/ETree/Statement/ETSetClauseList.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

#include <set>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds the execution statements of INSERT, UPDATE, upsert and DELETE. The Materialize overloads
// for statements dispatch to a Visit method, which stores its product in m_etDmlStatement.
// m_returnedColumns chooses the variant: null gives the plain statement, otherwise the one whose
// name ends in ModifiedRows, so it has to be right before the dispatch. Updates and deletes first
// offer their condition to the target, conjunct by conjunct, and then materialize just what the
// target did not take.
const char* const ET_DML_MATERIALIZER_UNIT = "Materializer/ETDmlMaterializer";

// Whether the leaf reads a data-store table directly (plain or cached): the
// only leaves an INSERT writes into. A null leaf throws
// SEInvalidArgumentException.
bool IsTable(const AutoPtr<ETRelationalExpr>& in_relExpr)
{
    if (in_relExpr.IsNull())
    {
        SETHROW_INVALID_ARG(ET_DML_MATERIALIZER_UNIT);
    }
    const ETNodeType type = in_relExpr->GetNodeType();
    return (ET_NODE_TABLE == type) || (ET_NODE_CACHED_TABLE == type);
}

// Whether a column of the subtree reads the table.
bool ReadsTable(AENode* in_subtree, const AETable* in_table)
{
    AETreeWalker walker(in_subtree);
    while (walker.HasMore())
    {
        // Columns are matched by the address of their table node, not by table name. A sub-query
        // that reads the same table through a node of its own does not count.
        AENode* node = walker.GetNext();
        if ((nullptr != node) && (AE_NT_VX_COLUMN == node->GetNodeType()) &&
            (static_cast<AEColumn*>(node)->GetNamedRelationalExpr() == in_table))
        {
            return true;
        }
    }
    return false;
}

} // namespace

ETDmlMaterializer::ETDmlMaterializer(ETMaterializer* in_materializer)
    : m_materializer(in_materializer), m_returnedColumns(nullptr)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_DML_MATERIALIZER_UNIT);
    }
}

ETDmlMaterializer::~ETDmlMaterializer()
{
}

AutoPtr<ETStatement> ETDmlMaterializer::Materialize(AERowCountStatement* in_statement)
{
    TOLVA_ASSERT_AS(in_statement, "in_statement");
    // Makes the Visit methods choose the plain statements.
    m_returnedColumns = nullptr;
    in_statement->AcceptVisitor(*this);
    TOLVA_ASSERT_AS(!m_etDmlStatement.IsNull(), "!m_etDmlStatement.IsNull()");
    m_etDmlStatement->GetAsRowCountStatement();
    return m_etDmlStatement;
}

AutoPtr<ETStatement> ETDmlMaterializer::Materialize(AEModifiedRows* in_statement)
{
    TOLVA_ASSERT_AS(in_statement, "in_statement");
    // Borrowed from the statement's node and needed only while the visit runs, which is why each
    // way out of this method resets it.
    m_returnedColumns = in_statement->GetReturnedColumns();
    TOLVA_ASSERT_AS(m_returnedColumns, "m_returnedColumns");
    try
    {
        // The statement inside is dispatched, not the AEModifiedRows node around it.
        in_statement->GetStatement()->AcceptVisitor(*this);
    }
    catch (...)
    {
        // Without this an exception would leave the member pointing into a node that may be gone
        // by the next call.
        m_returnedColumns = nullptr;
        throw;
    }
    m_returnedColumns = nullptr;
    TOLVA_ASSERT_AS(!m_etDmlStatement.IsNull(), "!m_etDmlStatement.IsNull()");
    m_etDmlStatement->GetAsModifiedRowsStatement();
    return m_etDmlStatement;
}

SharedPtr<ETSetClause> ETDmlMaterializer::Materialize(AESetClause* in_clause)
{
    if (nullptr == in_clause)
    {
        SETHROW_INVALID_ARG(ET_DML_MATERIALIZER_UNIT);
    }
    AEColumn* column = in_clause->GetColumn();
    AEValueExpr* value = in_clause->GetValue();
    SharedPtr<ETValueExpr> materialized = m_materializer->MaterializeValueExpr(value);
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    // The value is converted to the type of the column it is stored in. As the materialized value
    // may be replaced by a conversion over it, the clause is made only afterwards.
    ETMaterializerUtils::AddConversionNode(value, *column->GetMetadata(), materialized, context->GetWarningListener(),
                                           true, m_materializer->GetConnection());
    // The execution clause knows its column by number alone, with no link back to the algebraic
    // column.
    return SharedPtr<ETSetClause>(new ETSetClause(column->GetColumnNum(), materialized));
}

bool ETDmlMaterializer::ShouldCoalesceResultsets() const
{
    const AttributeData* value =
        m_materializer->GetExecutorContext()->GetDataEngineContext()->GetProperty(DSI_CONN_PARAM_ARRAY_SELECTS);
    // An absent property counts as false, as does a value other than 2.
    return (nullptr != value) && (2 == value->GetUInt32Value());
}

AutoPtr<ETTable> ETDmlMaterializer::MaterializeInsertTarget(AETable* in_target)
{
    AutoPtr<ETRelationalExpr> relExpr = m_materializer->MaterializeRelationalExpr(in_target, nullptr);
    relExpr->SetCanReopenAfterClose();
    TOLVA_ASSERT_AS(IsTable(relExpr), "IsTable(relExpr)");
    // GetAsTable returns the same object under another type, so for a moment two AutoPtrs hold it.
    // relExpr has to let go right away, or the table would be deleted twice; nothing that can
    // throw may come between.
    AutoPtr<ETTable> table(relExpr->GetAsTable());
    relExpr.Detach();
    return table;
}

// Builds the source in up to three layers: the rows themselves, a cache over them if the insert
// reads its own target, and the conversion to the target's types on top.
AutoPtr<ETRelationalExpr> ETDmlMaterializer::MaterializeInsertValues(AEInsert* in_node)
{
    AERelationalExpr* source = in_node->GetSource();
    AutoPtr<ETRelationalExpr> rows = m_materializer->MaterializeRelationalExpr(source, nullptr);
    DSIExtDataEngineContext* engineContext = m_materializer->GetExecutorContext()->GetDataEngineContext();
    const AttributeData* sensitivity = engineContext->GetProperty(DSI_CONN_CURSOR_SENSITIVITY);
    // The cache is left out only when the property is present and equals 1. With the property
    // absent, INSERT INTO t SELECT a FROM t is cached.
    const bool insensitive = (nullptr != sensitivity) && (1 == sensitivity->GetUIntNativeValue());
    if (!insensitive && in_node->IsRecursive())
    {
        // The source reads the target: it is read whole before the first
        // row is written, so that it never meets the rows it adds.
        DSIExtExecutorContext& context = *m_materializer->GetExecutorContext();
        // The cache lies below the conversion, so its columns are described as the source delivers
        // them, not as the target stores them.
        AutoPtr<DSI::IColumns> columns(source->CreateResultSetColumns().Detach());
        rows = new ETRelationalCache(rows, columns, context,
                                     ETRelationalRetriever::ShouldCompress(*context.GetDataEngineContext()));
    }

    // Holds one type per source column, in the order in which values arrive. INSERT INTO t (c, a)
    // gives the types of c and a; without a list it is every column of t in table order.
    std::vector<SqlTypeMetadata*> targetTypes;
    AEValueList* insertColumns = in_node->GetInsertColumns();
    // An empty list is treated like a missing one.
    if ((nullptr != insertColumns) && (0 != insertColumns->GetChildCount()))
    {
        for (size_t i = 0; i < insertColumns->GetChildCount(); ++i)
        {
            targetTypes.push_back(insertColumns->GetNode(i)->GetMetadata());
        }
    }
    else
    {
        AETable* target = in_node->GetTargetTable();
        for (tolva_uint16 i = 0; i < target->GetColumnCount(); ++i)
        {
            targetTypes.push_back(target->GetColumn(i)->GetMetadata());
        }
    }
    // Types and source columns are matched by position, so the counts must agree before the
    // conversion is added.
    TOLVA_ASSERT(targetTypes.size() == source->GetColumnCount());
    // Rows reach the insert in the target types; a value the target column
    // cannot hold whole is then its right truncation.
    ETMaterializerUtils::AddConversionNode(targetTypes, source, rows,
                                           m_materializer->GetExecutorContext()->GetWarningListener(), true,
                                           m_materializer->GetConnection());
    return rows;
}

void ETDmlMaterializer::VisitInsert(AEInsert* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETTable> target = MaterializeInsertTarget(in_node->GetTargetTable());
    // Remains null when the statement names no columns, and is passed on like that.
    AutoPtr<ETValueList> insertColumns;
    AEValueList* columnList = in_node->GetInsertColumns();
    if ((nullptr != columnList) && (0 != columnList->GetChildCount()))
    {
        insertColumns = m_materializer->MaterializeValueList(columnList);
    }
    AutoPtr<ETRelationalExpr> rows = MaterializeInsertValues(in_node);
    // Describes the whole target table, including columns that the INSERT does not list.
    AutoPtr<IColumns> columns(in_node->GetTargetTable()->CreateResultSetColumns().Detach());
    // Comes after the target and the rows, since building them may still add memory consumers to
    // the context.
    AutoPtr<ETMemoryManager> memoryManager = m_materializer->GetMaterializerContext()->BuildETreeMemManager();
    // Bound as a reference, so what is handed on is the executor context's own flag and not its
    // state at this moment.
    const DSI::CancelFlag& isCanceled = m_materializer->GetExecutorContext()->IsCanceled();
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement = new ETInsertModifiedRows(target, columns, insertColumns, rows, memoryManager, isCanceled,
                                                    *m_returnedColumns, ShouldCoalesceResultsets());
    }
    else
    {
        m_etDmlStatement = new ETInsert(target, columns, insertColumns, rows, memoryManager, isCanceled);
    }
}

void ETDmlMaterializer::VisitInsertDefaults(AEInsertDefaults* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // There is no source to read, so this statement needs neither a conversion nor a memory
    // manager, just the target.
    AutoPtr<ETTable> target = MaterializeInsertTarget(in_node->GetTargetTable());
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement = new ETInsertDefaultsModifiedRows(target, *m_returnedColumns, ShouldCoalesceResultsets());
    }
    else
    {
        m_etDmlStatement = new ETInsertDefaults(target);
    }
}

// Splits the condition into filters, offers them through the container and materializes the
// target, during which filters can be taken. MaterializeCondition later asks each filter whether
// that happened, so it must run after this method.
AutoPtr<ETUpdatableRelationalExpr> ETDmlMaterializer::MaterializeSearchedTarget(AETable* in_target,
                                                                               AEBooleanExpr* in_condition,
                                                                               AutoVector<IPushDownFilter>& out_filters,
                                                                               ETPushDownContainer& io_container)
{
    ETMaterializerUtils::SplitFilterForPushDown(in_condition, out_filters);
    for (IPushDownFilter* filter : out_filters)
    {
        TOLVA_ASSERT(filter);
        // The container gets plain pointers and out_filters remains the owner, so the caller has
        // to keep out_filters alive as long as it uses the container.
        io_container.AddFilter(filter);
    }
    AutoPtr<ETRelationalExpr> relExpr = m_materializer->MaterializeRelationalExpr(in_target, &io_container);
    relExpr->SetCanReopenAfterClose();
    TOLVA_ASSERT_AS(relExpr->IsUpdatableRelationalExpr(), "relExpr->IsUpdatableRelationalExpr()");
    // As with the insert target, the object briefly has two owners until relExpr is detached.
    AutoPtr<ETUpdatableRelationalExpr> target(relExpr->GetAsUpdatableRelationalExpr());
    relExpr.Detach();
    return target;
}

// Collects the conjuncts the target did not take and builds a predicate from those alone. For a =
// 1 AND b = 2 with a = 1 taken, the set holds b = 2 and the result tests just that. Leaving out a
// conjunct that was not taken would change or delete too many rows.
AutoPtr<ETBooleanExpr> ETDmlMaterializer::MaterializeCondition(AEBooleanExpr& in_condition,
                                                               ETPushDownContainer& in_container)
{
    std::set<AEBooleanExpr*> remaining;
    for (IPushDownFilter* filter : in_container.GetFilters())
    {
        if (!filter->WasPushedDown())
        {
            remaining.insert(filter->GetFilter());
        }
    }
    // The target has taken over the whole condition, so each row it delivers qualifies.
    if (remaining.empty())
    {
        return AutoPtr<ETBooleanExpr>(new ETBooleanTrue());
    }
    return m_materializer->MaterializeBooleanExpr(&in_condition, remaining);
}

void ETDmlMaterializer::VisitSearchedDelete(AESearchedDelete* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEBooleanExpr* condition = in_node->GetSearchCond();
    TOLVA_ASSERT(condition);
    // Declared before the container that points into it, so it is destroyed after the container.
    AutoVector<IPushDownFilter> filters;
    ETPushDownContainer container(nullptr);
    AutoPtr<ETUpdatableRelationalExpr> target =
        MaterializeSearchedTarget(in_node->GetTargetTable(), condition, filters, container);
    AutoPtr<ETBooleanExpr> remaining = MaterializeCondition(*condition, container);
    // The remaining condition may hold a sub-query whose cache registers with the context, so the
    // manager is built after it.
    AutoPtr<ETMemoryManager> memoryManager = m_materializer->GetMaterializerContext()->BuildETreeMemManager();
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement = new ETSearchedDeleteModifiedRows(target, remaining, memoryManager, *m_returnedColumns,
                                                            ShouldCoalesceResultsets());
    }
    else
    {
        m_etDmlStatement = new ETSearchedDelete(target, remaining, memoryManager);
    }
}

void ETDmlMaterializer::VisitSearchedUpdate(AESearchedUpdate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    MaterializeETSearchedUpdate(in_node);
}

void ETDmlMaterializer::VisitSearchedUpsert(AESearchedUpsert* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    MaterializeETSearchedUpdate(in_node);
}

// Shared by UPDATE and upsert. They differ in two places: an upsert's new values may not read the
// target table, and the execution statement is told which of the two it is.
void ETDmlMaterializer::MaterializeETSearchedUpdate(AESearchedSetStatement* in_node)
{
    TOLVA_ASSERT_AS((in_node->GetNodeType() == AE_NT_STMT_SEARCHEDUPDATE) ||
                        (in_node->GetNodeType() == AE_NT_STMT_SEARCHEDUPSERT),
                    "in_node->GetNodeType() == AE_NT_STMT_SEARCHEDUPDATE || in_node->GetNodeType() == "
                    "AE_NT_STMT_SEARCHEDUPSERT");
    const bool isUpsert = (AE_NT_STMT_SEARCHEDUPSERT == in_node->GetNodeType());
    AEBooleanExpr* condition = in_node->GetSearchCond();
    TOLVA_ASSERT(condition);
    AETable* targetTable = in_node->GetTargetTable();
    AutoVector<IPushDownFilter> filters;
    ETPushDownContainer container(nullptr);
    // Must precede the call of MaterializeCondition below, which relies on the filters having been
    // offered already.
    AutoPtr<ETUpdatableRelationalExpr> target = MaterializeSearchedTarget(targetTable, condition, filters, container);
    AESetClauseList* setClauses = in_node->GetSetClauseList();
    if (isUpsert)
    {
        // The row an upsert inserts has no old row to read from.
        for (size_t i = 0; i < setClauses->GetChildCount(); ++i)
        {
            // SET n = n + 1 is fine in an UPDATE but refused for an upsert. The test works on the
            // algebraic value, ahead of materializing the clauses.
            if (ReadsTable(setClauses->GetNode(i)->GetValue(), targetTable))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_UPSERT_VALUE_EXPRESSION_REFERENCES_TABLE)));
            }
        }
    }
    AutoPtr<ETSetClauseList> clauses = m_materializer->MaterializeSetClauseList(setClauses);
    // Covers every column of the target, not just those that are set.
    AutoPtr<IColumns> columns(targetTable->CreateResultSetColumns().Detach());
    AutoPtr<ETBooleanExpr> remaining = MaterializeCondition(*condition, container);
    AutoPtr<ETMemoryManager> memoryManager = m_materializer->GetMaterializerContext()->BuildETreeMemManager();
    if (nullptr != m_returnedColumns)
    {
        m_etDmlStatement =
            new ETSearchedUpdateModifiedRows(target, columns, clauses, remaining, memoryManager, *m_returnedColumns,
                                             ShouldCoalesceResultsets(), isUpsert);
    }
    else
    {
        m_etDmlStatement = new ETSearchedUpdate(target, columns, clauses, remaining, memoryManager, isUpsert);
    }
}
