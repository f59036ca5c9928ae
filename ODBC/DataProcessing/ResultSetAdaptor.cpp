// One column of a DSI result as the source of output values; it owns the value holder the column is read into.
#include "ODBC/DataProcessing/ResultSetAdaptor.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IResult.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

namespace Tolva {
namespace ODBC {

namespace {

// Reads one result column in chunks into a value holder built from the column's metadata. The
// holder is made before the base class, which needs its pointer, and is handed to m_ownedData in
// the constructor body. Each GetData reuses that holder, so a chunk must be used up before the
// next is asked for. The result is held by reference and must outlive the adaptor.
SqlData* ResultSetAdaptorMakeData(DSI::IConnection& in_connection, DSI::IResult& in_result, tolva_uint16 in_index)
{
    DSI::IColumn* column = in_result.GetSelectColumns()->GetColumn(in_index);
    return in_connection.GetSqlDataFactory().CreateNewSqlData(column->GetMetadata());
}

} // namespace

ResultSetAdaptor::ResultSetAdaptor(DSI::IConnection& in_connection, DSI::IResult& in_result,
                                   tolva_uint16 in_columnIndex)
    : OutputDataSourceAdaptor(ResultSetAdaptorMakeData(in_connection, in_result, in_columnIndex),
                              static_cast<tolva_uint16>(in_columnIndex + 1)),
      m_result(in_result), m_columnIndex(in_columnIndex)
{
    m_ownedData = m_data;
}

ResultSetAdaptor::~ResultSetAdaptor() {}

SqlData* ResultSetAdaptor::GetData(tolva_uint64 in_offset, tolva_signed_native in_maxSize)
{
    // Clears the null flag left from an earlier read into the same holder.
    m_data->SetNull(false);
    const tolva_int64 available = m_result.RetrieveData(m_columnIndex, *m_data, in_offset, in_maxSize);
    // The count returned includes this chunk: 100 available with 40 delivered leaves 60.
    if ((1 <= available) && !m_data->IsNull())
    {
        m_remainingLength = available - static_cast<tolva_int64>(m_data->GetLength());
    }
    else
    {
        // Zero, a negative count such as SQL_NO_TOTAL, and the count for a null value are kept
        // unchanged.
        m_remainingLength = available;
    }
    m_retrieved = true;
    return m_data;
}

// The holder is tied to the column and owned here, so replacing it is refused with an exception.
void ResultSetAdaptor::ResetSqlData(SqlData*)
{
    TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidSrcData")));
}

} // namespace ODBC
} // namespace Tolva
