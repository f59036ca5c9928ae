// The base of a stored procedure a data store offers to CALL statements and the procedure-call escape: its names.
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/IResult.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

DSIExtProcedure::DSIExtProcedure(const tolva_wstring& in_catalogName, const tolva_wstring& in_schemaName,
                                 const tolva_wstring& in_procedureName)
    : m_catalogName(in_catalogName), m_schemaName(in_schemaName), m_procedureName(in_procedureName)
{
    if (m_procedureName.IsEmpty())
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition("DSIExt/DSIExtProcedure", __LINE__)));
    }
}

DSIExtProcedure::~DSIExtProcedure()
{
}

bool DSIExtProcedure::HasReturnValue()
{
    std::vector<DSIExtParameterMetadata*>* parameters = GetParameters();
    return (nullptr != parameters) && !parameters->empty() && (nullptr != parameters->front()) &&
           (DSI_PARAM_RETURN_VALUE == parameters->front()->GetParameterType());
}

IResults* DSIExtProcedure::GetResults()
{
    if (!m_results.IsNull())
    {
        return m_results.Get();
    }
    IResults* derived = DoGetResults();
    if (nullptr != derived)
    {
        return derived;
    }
    m_results = new DSIResults();
    m_results->AddResult(new DSISimpleRowCountResult(static_cast<tolva_unsigned_native>(-1)));
    return m_results.Get();
}

void DSIExtProcedure::Close()
{
    IResults* results = GetResults();
    TOLVA_ASSERT(results);
    results->Reset();
    // A derived procedure may give an empty list: nothing to close then.
    for (IResult* result = results->GetCurrentResult(); nullptr != result;
         result = results->Next() ? results->GetCurrentResult() : nullptr)
    {
        // A row count has no cursor to close, and refuses to be asked.
        if (ROW_COUNT != result->GetResultType())
        {
            result->CloseCursor();
        }
    }
    results->Reset();
}
