// A value the data store computes itself from its own expression text, with named parameters the engine evaluates.
#include "VAZAziruz/ETree/Value/ETNativeValueExpr.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtNamedInputParameterValue.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Opens the parameter list, pairs each name and type with its expression, and passes the set to
// the data store's expression, which returns the value object that reads are delegated to. Open
// has to come before RetrieveData, because that is where m_nativeValue is set. Close closes only
// the parameters: the value object stays until a later Open replaces it or the node is destroyed.
const char* const ET_NATIVE_VALUE_UNIT = "ETree/Value/ETNativeValueExpr";

} // namespace

ETNativeValueExpr::ETNativeValueExpr(SharedPtr<DSIExtNativeValueExpression> in_nativeExpr,
                                     const std::vector<SqlTypeMetadata*>& in_paramMetadata,
                                     const std::vector<tolva_wstring>& in_paramNames, AutoPtr<ETValueList> in_params)
    : m_nativeExpr(in_nativeExpr), m_paramMetadata(in_paramMetadata), m_params(in_params), m_paramNames(in_paramNames),
      m_isOpen(false), m_nativeValue(nullptr), m_expectedReturningMetadata(nullptr)
{
    // Open walks names, types and parameters with one index, so the three counts must agree. The
    // null test on m_params stands before GetChildCount, which would dereference it.
    if (m_nativeExpr.IsNull() || m_params.IsNull() || (in_paramMetadata.size() != in_paramNames.size()) ||
        (m_params->GetChildCount() != in_paramNames.size()))
    {
        SETHROW_INVALID_ARG(ET_NATIVE_VALUE_UNIT);
    }
}

ETNativeValueExpr::~ETNativeValueExpr()
{
    delete m_expectedReturningMetadata;
    FreeNativeValue();
}

void ETNativeValueExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitNativeValueExpr(this);
}

void ETNativeValueExpr::FreeNativeValue()
{
    if (nullptr != m_nativeValue)
    {
        m_nativeValue->Free();
        m_nativeValue = nullptr;
    }
}

void ETNativeValueExpr::Open()
{
    if (m_isOpen)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_NATIVE_VALUE_UNIT, __LINE__)));
    }
    m_params->Open();
    try
    {
        std::vector<DSIExtNamedInputParameterValue> values;
        values.reserve(m_paramNames.size());
        for (size_t i = 0; i < m_paramNames.size(); ++i)
        {
            values.emplace_back(m_paramNames[i], *m_paramMetadata[i], *m_params->GetItem(i));
        }
        INativeValue* value = m_nativeExpr->Open(values);
        // The old value is freed only once the new one has been returned. If the data store
        // throws, m_nativeValue still points to a live object that is freed later, not to a
        // dangling one.
        FreeNativeValue();
        m_nativeValue = value;
    }
    catch (...)
    {
        // m_isOpen is still false here, so a later Open is accepted and opens the parameters
        // afresh.
        m_params->Close();
        throw;
    }
    m_isOpen = true;
}

void ETNativeValueExpr::Close()
{
    m_params->Close();
    m_isOpen = false;
}

bool ETNativeValueExpr::RetrieveData(ETDataRequest& io_request)
{
    TOLVA_ASSERT(m_nativeValue);
    return m_nativeValue->RetrieveData(io_request);
}

void ETNativeValueExpr::UpdateReturningMetadata(SqlTypeMetadata& io_metadata)
{
    m_nativeExpr->UpdateReturningMetadata(io_metadata, m_expectedReturningMetadata);
}
