// The base of every comparison of two value expressions already converted to one common type.
#include "VAZAziruz/ETree/Boolean/ETComparison.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// A null operand is refused before the comparison takes the functor over,
// so the functor is freed here.
SharedPtr<ETValueExpr> CheckedComparisonOperand(SharedPtr<ETValueExpr> in_operand,
                                                DSIExtBinaryBooleanFunctor* in_functor)
{
    if (in_operand.IsNull())
    {
        // The throw below ends the construction, so the functor is freed once even when both
        // operands are null.
        delete in_functor;
        SETHROW_INVALID_ARG("ETree/Boolean/ETComparison");
    }
    return in_operand;
}

} // namespace

// The operands are checked while the base is built, before m_functor exists. Once m_functor is
// built, it frees the functor if Initialize throws.
ETComparison::ETComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                           SharedPtr<ETValueExpr> in_leftOperand, SharedPtr<ETValueExpr> in_rightOperand,
                           DSIExtBinaryBooleanFunctor* in_functor)
    : ETBinaryExprT<ETBooleanExpr, ETValueExpr, ETValueExpr, SharedPtr<ETValueExpr>, SharedPtr<ETValueExpr>>(
          CheckedComparisonOperand(in_leftOperand, in_functor), CheckedComparisonOperand(in_rightOperand, in_functor)),
      m_comparisonType(in_compType), m_functor(in_functor)
{
    Initialize(in_metadata);
}

ETComparison::~ETComparison()
{
}

void ETComparison::Initialize(SqlTypeMetadata* in_metadata)
{
    m_leftData.CreateSqlData(in_metadata, true);
    m_leftData.SetMaxSize(RETRIEVE_ALL_DATA);
    m_rightData.CreateSqlData(in_metadata, true);
    m_rightData.SetMaxSize(RETRIEVE_ALL_DATA);
    // ETCharComparisonT passes no functor here and reads the two caches through its own.
    if (!m_functor.IsNull())
    {
        // The functor is given the caches' addresses once, so every evaluation has to refill these
        // same two objects. m_functor is declared after them and is therefore destroyed before
        // them.
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}

void ETComparison::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitComparison(this);
}

tolva_wstring ETComparison::GetLogString() const
{
    return tolva_wstring("ETComparison: ") + SEGetStringForComparisonType(m_comparisonType);
}

void ETComparison::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open();
}

void ETComparison::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

void ETComparison::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

bool ETComparison::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETComparison::ResetCache()
{
    // The caches are reused from row to row: without this, a NULL flag set by one row would still
    // stand when the next row's value is not NULL.
    m_leftData.GetSqlData()->SetNull(false);
    m_leftData.GetSqlData()->SetLength(0);
    m_rightData.GetSqlData()->SetNull(false);
    m_rightData.GetSqlData()->SetLength(0);
}

ETBoolean ETComparison::Evaluate()
{
    ResetCache();
    m_leftOperand->RetrieveData(m_leftData);
    m_rightOperand->RetrieveData(m_rightData);
    // A derived class that passes a null functor has to override Evaluate, as ETCharComparisonT
    // does.
    TOLVA_ASSERT(!m_functor.IsNull());
    return m_functor->Evaluate();
}
