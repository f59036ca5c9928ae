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
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Reads converted cells in two steps: ConvertCell has the input deliver the cell into a holder of
// the target type, then runs the column's converter into the caller's holder. The source requests,
// converters, whole values and flags are parallel vectors indexed by column, which the constructor
// fills to equal length. RetrieveData picks the path: pass-through, direct conversion, or a piece
// cut from the value that WholeValue holds. A flag per column tells whether that held value
// belongs to the row the input stands on.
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
        // A null type leaves a null request here, and RetrieveData takes that as the sign to hand
        // the column straight to the input.
        ETDataRequest* request = nullptr;
        if (nullptr != type)
        {
            request = new ETDataRequest();
            request->CreateSqlData(type, true);
            request->SetMaxSize(RETRIEVE_ALL_DATA);
        }
        m_sourceRequests.push_back(request);
        m_converters.push_back(nullptr);
        m_wholeValues.push_back(nullptr);
    }
    m_wholeIsCurrent.assign(in_targetTypes.size(), false);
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
    if (nullptr == m_sourceRequests[in_column])
    {
        return m_operand->RetrieveData(in_column, io_request);
    }
    SqlData& target = *io_request.GetSqlData();
    // Only text and binary values are read in pieces. Offset 0 without a size cap is a whole read;
    // offset 0 with a cap of 100, or offset 100, is a piece.
    const bool isPiece = target.GetMetadata()->IsCharacterOrBinaryType() &&
                         ((0 != io_request.GetOffset()) || (RETRIEVE_ALL_DATA != io_request.GetMaxSize()));
    if (!isPiece)
    {
        return ConvertCell(in_column, target);
    }
    SqlData& whole = WholeValue(in_column, target);
    // A read at offset 0 converts again even if a value is held. With pieces of 100 bytes, the
    // read at 0 converts and those at 100 and 200 reuse the result.
    if ((0 == io_request.GetOffset()) || !m_wholeIsCurrent[in_column])
    {
        ConvertCell(in_column, whole);
        m_wholeIsCurrent[in_column] = true;
    }
    return io_request.SatisfyWith(whole);
}

bool ETRelationalConvert::ConvertCell(tolva_uint16 in_column, SqlData& io_target)
{
    ETDataRequest& source = *m_sourceRequests[in_column];
    SqlData& value = *source.GetSqlData();
    // The same holder serves every row, so the null mark and length left by the previous cell are
    // cleared before the input writes to it.
    value.SetNull(false);
    value.SetLength(0);
    source.SetOffset(0);
    source.SetMaxSize(RETRIEVE_ALL_DATA);
    const bool more = m_operand->RetrieveData(in_column, source);
    // The converter is built for the types of the first pair of holders and then kept, so later
    // reads of the column must bring a target of the same type.
    if (nullptr == m_converters[in_column])
    {
        SqlConverterFactory& converters = (nullptr != m_connection)
                                              ? m_connection->GetSqlConverterFactory()
                                              : *SingletonWrapperT<SqlConverterFactory>::GetInstance();
        *(m_converters.begin() + in_column) =
            converters.CreateNewSqlToSqlConverter(value, io_target, m_warningListener).Detach();
    }
    // NULL skips the converter: only the null mark is passed on.
    if (value.IsNull())
    {
        io_target.SetNull(true);
        return more;
    }
    io_target.SetNull(false);
    AutoPtr<ConversionResult> result(m_converters[in_column]->Convert(value, io_target));
    if (!result.IsNull())
    {
        ConversionUtilities::CheckConversionResultUnsafe(m_warningListener, result.Get(), 0, 0);
    }
    return more;
}

SqlData& ETRelationalConvert::WholeValue(tolva_uint16 in_column, SqlData& in_target)
{
    // Made once from the first piece request's metadata; the vector takes over the detached
    // pointer.
    if (nullptr == m_wholeValues[in_column])
    {
        SqlDataFactory& values = (nullptr != m_connection) ? m_connection->GetSqlDataFactory()
                                                           : *SingletonWrapperT<SqlDataFactory>::GetInstance();
        *(m_wholeValues.begin() + in_column) = values.CreateNewSqlData(*in_target.GetMetadata()).Detach();
    }
    return *m_wholeValues[in_column];
}
