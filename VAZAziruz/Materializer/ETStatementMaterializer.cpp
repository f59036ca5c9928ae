/*
 * Turns one algebraic statement into its executable form by double dispatch. Materialize marks the
 * statement in the executor context, then AcceptVisitor calls the Visit method for its kind, which
 * either stores the materializer's result in m_etStatement or throws. Two macros generate those
 * methods, so the lists near the end decide which kinds are built and which are refused.
 */
#include "VAZAziruz/Materializer/ETStatementMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_STATEMENT_MATERIALIZER_UNIT = "Materializer/ETStatementMaterializer";

// Clears the record of the statement being materialized on every way out.
class MaterializingStatementMark
{
public:
    MaterializingStatementMark(DSIExtExecutorContext& in_context, AEStatement* in_statement) : m_context(in_context)
    {
        m_context.SetCurrentlyMaterializingStatement(in_statement);
    }
    // Sets null rather than the previous statement, so marks do not nest: once an inner mark ends,
    // the outer statement is no longer recorded.
    ~MaterializingStatementMark() { m_context.SetCurrentlyMaterializingStatement(nullptr); }

private:
    DSIExtExecutorContext& m_context;
};

} // namespace

ETStatementMaterializer::ETStatementMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_STATEMENT_MATERIALIZER_UNIT);
    }
}

ETStatementMaterializer::~ETStatementMaterializer()
{
}

AutoPtr<ETStatement> ETStatementMaterializer::Materialize(AEStatement* in_statement)
{
    if (nullptr == in_statement)
    {
        SETHROW_INVALID_ARG(ET_STATEMENT_MATERIALIZER_UNIT);
    }
    {
        // The inner block limits the mark to the visit, so it is gone before the result is checked
        // and returned. The executor context is dereferenced untested and must exist by now.
        MaterializingStatementMark mark(*m_materializer->GetExecutorContext(), in_statement);
        in_statement->AcceptVisitor(*this);
    }
    TOLVA_ASSERT_AS(!m_etStatement.IsNull(), "!m_etStatement.IsNull()");
    return m_etStatement;
}

// The kind is pasted into three names: ET_STATEMENT_VISIT(Query) defines VisitQuery(AEQuery*) and
// calls MaterializeQuery. A kind added here therefore needs that method in the materializer and a
// declaration in the header.
#define ET_STATEMENT_VISIT(kind)                                                                            \
    void ETStatementMaterializer::Visit##kind(AE##kind* in_node)                                            \
    {                                                                                                       \
        TOLVA_ASSERT(in_node);                                                                              \
        m_etStatement = m_materializer->Materialize##kind(in_node);                                          \
    }
// #kind joins the literal before it, so ET_STATEMENT_REFUSAL(Grant) reports "VisitGrant". The
// throw leaves Materialize before its result check.
#define ET_STATEMENT_REFUSAL(kind)                                                                          \
    void ETStatementMaterializer::Visit##kind(AE##kind* in_node)                                            \
    {                                                                                                       \
        TOLVA_ASSERT(in_node);                                                                              \
        SETHROW_INVALID_OPR(ET_STATEMENT_MATERIALIZER_UNIT, "Visit" #kind);                                  \
    }

// A kind may stand in only one of the two lists, since a second entry would define the same method
// twice.
ET_STATEMENT_VISIT(Query)
ET_STATEMENT_VISIT(Insert)
ET_STATEMENT_VISIT(InsertDefaults)
ET_STATEMENT_VISIT(SearchedUpdate)
ET_STATEMENT_VISIT(SearchedDelete)
ET_STATEMENT_VISIT(SearchedUpsert)
ET_STATEMENT_VISIT(ModifiedRows)
ET_STATEMENT_VISIT(ProcedureCall)
ET_STATEMENT_VISIT(CreateTable)
ET_STATEMENT_VISIT(CreateTableAsSelect)
ET_STATEMENT_VISIT(CreateIndex)
ET_STATEMENT_VISIT(DropTable)
ET_STATEMENT_VISIT(DropIndex)
ET_STATEMENT_REFUSAL(AlterTable)
ET_STATEMENT_REFUSAL(CreateView)
ET_STATEMENT_REFUSAL(DropView)
ET_STATEMENT_REFUSAL(Grant)
ET_STATEMENT_REFUSAL(Merge)
ET_STATEMENT_REFUSAL(Revoke)
ET_STATEMENT_REFUSAL(SetCatalog)
ET_STATEMENT_REFUSAL(SetSchema)

#undef ET_STATEMENT_REFUSAL
#undef ET_STATEMENT_VISIT
