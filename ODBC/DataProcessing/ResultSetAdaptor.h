// One column of a DSI result as the source of output values; it owns the
// value holder the column is read into.
#pragma once

#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {
class IConnection;
class IResult;
} // namespace DSI

namespace ODBC {

class ResultSetAdaptor : public OutputDataSourceAdaptor
{
public:
    // in_columnIndex counts from 0.
    ResultSetAdaptor(DSI::IConnection& in_connection, DSI::IResult& in_result, tolva_uint16 in_columnIndex);
    ~ResultSetAdaptor() override;

    SqlData* GetData(tolva_uint64 in_offset, tolva_signed_native in_maxSize) override;
    // "InvalidSrcData": the column's holder is its own.
    void ResetSqlData(SqlData* in_data) override;

private:
    DSI::IResult& m_result;
    tolva_uint16 m_columnIndex;
    AutoPtr<SqlData> m_ownedData;
};

} // namespace ODBC
} // namespace Tolva
