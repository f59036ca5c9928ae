// Per-column conversion of a relation's cells to target types.
#include "VAZAziruz/ETree/Relational/ETRelationalConvert.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IConnection.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RELATIONAL_CONVERT_UNIT = "ETree/Relational/ETRelationalConvert";

} // namespace

ETRelationalConvert::ETRelationalConvert(const std::vector<SqlTypeMetadata*>& in_targetTypes,
                                         AutoPtr<ETRelationalExpr> in_input, IWarningListener* in_warningListener,
                                         IConnection* in_connection)
    : ETUnaryRelationalExpr(in_input), m_warningListener(in_warningListener), m_connection(in_connection)
{
    if (in_targetTypes.empty() || (nullptr == m_warningListener))
    {
        SETHROW_INVALID_ARG(ET_RELATIONAL_CONVERT_UNIT);
    }
    for (SqlTypeMetadata* type : in_targetTypes)
    {
        ETDataRequest* request = nullptr;
        if (nullptr != type)
        {
            request = new ETDataRequest();
            request->CreateSqlData(type, true);
            request->SetMaxSize(RETRIEVE_ALL_DATA);
        }
        m_sourceRequests.push_back(request);
        m_converters.push_back(nullptr);
    }
}

ETRelationalConvert::~ETRelationalConvert()
{
}

void ETRelationalConvert::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitRelationalConvert(this);
}

bool ETRelationalConvert::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (in_column >= GetColumnCount())
    {
        SETHROW_INVALID_ARG(ET_RELATIONAL_CONVERT_UNIT);
    }
    ETDataRequest* source = m_sourceRequests[in_column];
    if (nullptr == source)
    {
        return m_operand->RetrieveData(in_column, io_request);
    }
    SqlData& value = *source->GetSqlData();
    value.SetNull(false);
    value.SetLength(0);
    source->SetOffset(io_request.GetOffset());
    source->SetMaxSize(io_request.GetMaxSize());
    const bool more = m_operand->RetrieveData(in_column, *source);
    SqlData& target = *io_request.GetSqlData();
    if (nullptr == m_converters[in_column])
    {
        SqlConverterFactory& converters = (nullptr != m_connection)
                                              ? m_connection->GetSqlConverterFactory()
                                              : *SingletonWrapperT<SqlConverterFactory>::GetInstance();
        *(m_converters.begin() + in_column) =
            converters.CreateNewSqlToSqlConverter(value, target, m_warningListener).Detach();
    }
    if (value.IsNull())
    {
        target.SetNull(true);
        return more;
    }
    target.SetNull(false);
    AutoPtr<ConversionResult> result(m_converters[in_column]->Convert(value, target));
    if (!result.IsNull())
    {
        ConversionUtilities::CheckConversionResultUnsafe(m_warningListener, result.Get(), 0, 0);
    }
    return more;
}
