// Simple CASE: the operand compared with each WHEN value in turn, the first match's result.
#include "VAZAziruz/ETree/Value/ETSimpleCase.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"
#include "VAZAziruz/ETree/Boolean/ETNullPredicate.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETNull.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Evaluates a simple CASE by building one boolean test per WHEN clause in the constructor and
// running the tests in clause order on each read. The tests and the clauses are parallel lists, so
// the index of the first true test picks the clause whose result answers the call, and with no
// true test the ELSE node answers. The tests share one cached operand node, which MarkCell and
// RetrieveData empty on the way out, so the next call reads the operand again. Open, Close and
// Reset go to the operand, the clauses, the ELSE and the tests alike.
const char* const ET_SIMPLE_CASE_UNIT = "ETree/Value/ETSimpleCase";

// Whether a value of one type needs no conversion to the other.
bool IsSameType(const SqlTypeMetadata& in_a, const SqlTypeMetadata& in_b)
{
    // Every attribute has to match, not just the SQL type: DECIMAL(10,2) against DECIMAL(12,2)
    // differs in precision, so the operand gets a conversion.
    return (in_a.GetSqlType() == in_b.GetSqlType()) && (in_a.IsUnsigned() == in_b.IsUnsigned()) &&
           (in_a.GetPrecision() == in_b.GetPrecision()) && (in_a.GetScale() == in_b.GetScale()) &&
           (in_a.GetLengthOrIntervalPrecision() == in_b.GetLengthOrIntervalPrecision()) &&
           (in_a.GetEncoding() == in_b.GetEncoding());
}

// The operand's cache holds for one call only, however the call ends.
struct CacheDropper
{
    ETCachedValueExpr& m_cache;
    ~CacheDropper() { m_cache.ClearCache(); }
};

} // namespace

ETSimpleWhenClause::ETSimpleWhenClause(SharedPtr<ETValueExpr> in_whenOperand, SharedPtr<ETValueExpr> in_result)
    : m_whenOperand(in_whenOperand), m_result(in_result)
{
    // The other methods dereference both pointers without a check, so a clause with either one
    // null must not come into being.
    if (m_whenOperand.IsNull() || m_result.IsNull())
    {
        SETHROW_INVALID_ARG(ET_SIMPLE_CASE_UNIT);
    }
}

void ETSimpleWhenClause::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitSimpleWhenClause(this);
}

ETNode* ETSimpleWhenClause::GetChild(size_t in_index)
{
    TOLVA_ASSERT(2 > in_index);
    return (0 == in_index) ? m_whenOperand.Get() : m_result.Get();
}

void ETSimpleWhenClause::Open()
{
    m_whenOperand->Open();
    m_result->Open();
}

void ETSimpleWhenClause::Close()
{
    m_whenOperand->Close();
    m_result->Close();
}

void ETSimpleWhenClause::Reset()
{
    m_whenOperand->Reset();
    m_result->Reset();
}

ETSimpleCase::ETSimpleCase(SharedPtr<ETValueExpr> in_caseOperand, AutoPtr<ETValueList> in_whenClauses,
                           SharedPtr<ETValueExpr> in_else, const ETSimpleCaseContext& in_context,
                           SqlTypeMetadata* in_caseOperandMetadata,
                           const std::vector<SqlTypeMetadata*>& in_comparisonMetadata,
                           const std::vector<DSIColumnMetadata*>& in_comparisonColumnMetadata)
    : m_else(in_else.IsNull() ? SharedPtr<ETValueExpr>(new ETNull()) : in_else), m_whenClauses(in_whenClauses)
{
    // The null test on the clause list has to come before the counts that read it. Both vectors
    // need one entry per clause because InitializeConditions indexes them by clause number. An
    // empty clause list passes with two empty vectors, and the CASE then yields its ELSE.
    if (in_caseOperand.IsNull() || m_whenClauses.IsNull() || (nullptr == in_caseOperandMetadata) ||
        (in_comparisonMetadata.size() != m_whenClauses->GetChildCount()) ||
        (in_comparisonColumnMetadata.size() != m_whenClauses->GetChildCount()))
    {
        SETHROW_INVALID_ARG(ET_SIMPLE_CASE_UNIT);
    }
    m_caseOperand = SharedPtr<ETCachedValueExpr>(new ETCachedValueExpr(in_caseOperand));
    InitializeConditions(in_context, in_caseOperandMetadata, in_comparisonMetadata, in_comparisonColumnMetadata);
}

void ETSimpleCase::InitializeConditions(const ETSimpleCaseContext& in_context, SqlTypeMetadata* in_caseOperandMetadata,
                                        const std::vector<SqlTypeMetadata*>& in_comparisonMetadata,
                                        const std::vector<DSIColumnMetadata*>& in_comparisonColumnMetadata)
{
    // The same cached node goes into every test, directly or under a conversion, which is what
    // keeps the operand to one read per call.
    const SharedPtr<ETValueExpr> operand(m_caseOperand.Get());
    for (size_t i = 0; i < m_whenClauses->GetChildCount(); ++i)
    {
        ETSimpleWhenClause* clause = static_cast<ETSimpleWhenClause*>(m_whenClauses->GetItem(i));
        SqlTypeMetadata* comparisonType = in_comparisonMetadata[i];
        TOLVA_ASSERT(comparisonType);
        // In SQL, equality with NULL is unknown rather than true, so a NULL node as the WHEN value
        // needs an IS NULL test to match at all.
        if (ET_NODE_NULL == clause->GetWhenOperand()->GetNodeType())
        {
            // Read in the operand's own type: a WHEN NULL of another type
            // (CAST(NULL AS INTEGER)) has a comparison type the operand's
            // cached value is not in.
            m_comparisons.push_back(
                AutoPtr<ETBooleanExpr>(new ETNullPredicate(in_caseOperandMetadata, operand, false)));
            // The column metadata is not looked at on this path, so its entry may be null for such
            // a clause, while the comparison type must still be there.
            continue;
        }
        SharedPtr<ETValueExpr> left = operand;
        // The conversion sits above the cache: for a SMALLINT operand and INTEGER comparisons, the
        // cache holds the SMALLINT and each test converts it. The listener and connection are
        // required only when a clause gets here.
        if (!IsSameType(*in_caseOperandMetadata, *comparisonType))
        {
            TOLVA_ASSERT(in_context.m_warningListener && in_context.m_connection);
            left = SharedPtr<ETValueExpr>(ETConvertFactory::MakeNewConvertNode(
                *in_caseOperandMetadata, operand, *comparisonType, *in_context.m_warningListener,
                *in_context.m_connection));
        }
        TOLVA_ASSERT(in_comparisonColumnMetadata[i]);
        m_comparisons.push_back(AutoPtr<ETBooleanExpr>(ETComparisonFactory::MakeNewComparison(
            SE_COMP_EQ, comparisonType, *in_comparisonColumnMetadata[i], left, clause->GetWhenOperand(),
            in_context.m_functorFactory, in_context.m_isEmptyStringNull)));
    }
}

void ETSimpleCase::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitSimpleCase(this);
}

ETNode* ETSimpleCase::GetChild(size_t in_index)
{
    TOLVA_ASSERT(2 > in_index);
    // The operand and the tests are not reported as children, so a walk through GetChild reaches
    // only the clause list and the ELSE.
    return (0 == in_index) ? static_cast<ETNode*>(m_whenClauses.Get()) : m_else.Get();
}

void ETSimpleCase::Open()
{
    m_caseOperand->Open();
    m_whenClauses->Open();
    m_else->Open();
    for (AutoPtr<ETBooleanExpr>& comparison : m_comparisons)
    {
        comparison->Open();
    }
}

void ETSimpleCase::Close()
{
    m_caseOperand->Close();
    m_whenClauses->Close();
    m_else->Close();
    for (AutoPtr<ETBooleanExpr>& comparison : m_comparisons)
    {
        comparison->Close();
    }
}

bool ETSimpleCase::IsOpen()
{
    for (size_t i = 0; i < m_comparisons.size(); ++i)
    {
        if (!m_whenClauses->IsOpen(i) || !m_comparisons[i]->IsOpen())
        {
            return false;
        }
    }
    return m_caseOperand->IsOpen() && m_else->IsOpen();
}

void ETSimpleCase::Reset()
{
    m_caseOperand->Reset();
    m_whenClauses->Reset();
    m_else->Reset();
    for (AutoPtr<ETBooleanExpr>& comparison : m_comparisons)
    {
        comparison->Reset();
    }
}

ETValueExpr& ETSimpleCase::Chosen()
{
    for (size_t i = 0; i < m_comparisons.size(); ++i)
    {
        // False and unknown both move on to the next clause. For CASE 2 WHEN 1 WHEN 2 WHEN 2, test
        // 0 fails, test 1 is true, and test 2 is not evaluated.
        if (ET_TRUE == m_comparisons[i]->Evaluate())
        {
            // The clause itself is returned, since its MarkCell and RetrieveData forward to its
            // result.
            return *m_whenClauses->GetItem(i);
        }
    }
    return *m_else;
}

bool ETSimpleCase::MarkCell()
{
    const CacheDropper dropper{*m_caseOperand};
    return Chosen().MarkCell();
}

bool ETSimpleCase::RetrieveData(ETDataRequest& io_request)
{
    // The clause is chosen afresh on every call, so a result read in several pieces repeats the
    // tests for each piece.
    const CacheDropper dropper{*m_caseOperand};
    return Chosen().RetrieveData(io_request);
}
