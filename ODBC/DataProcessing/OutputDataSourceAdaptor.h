// Where an output value comes from: a column of a DSI result or an output
// parameter's value. It hands out the value in chunks and remembers how
// much of it is left after the last chunk.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace ODBC {

using namespace Tolva::Support;

class OutputDataSourceAdaptor
{
public:
    OutputDataSourceAdaptor(SqlData* in_data, tolva_uint16 in_column);
    virtual ~OutputDataSourceAdaptor() {}

    // The chunk from in_offset, at most in_maxSize bytes (-1: all).
    virtual SqlData* GetData(tolva_uint64 in_offset, tolva_signed_native in_maxSize) = 0;
    virtual void ResetSqlData(SqlData* in_data) = 0;

    // Before a new value: the remaining length is unknown again.
    void Reset();
    // Bytes left after the last chunk: 0 none, -4 (SQL_NO_TOTAL) unknown.
    tolva_int64 GetRemainingLength() const { return m_remainingLength; }
    bool HasDataRemaining() const { return 0 != m_remainingLength; }
    bool WasRetrieved() const { return m_retrieved; }
    SqlData* GetSqlData() const { return m_data; }
    const SqlTypeMetadata& GetMetadata() const;
    tolva_uint16 GetColumn() const { return m_column; }

protected:
    SqlData* m_data;
    tolva_uint16 m_column;
    tolva_int64 m_remainingLength;
    bool m_retrieved;

private:
    OutputDataSourceAdaptor(const OutputDataSourceAdaptor&) = delete;
    OutputDataSourceAdaptor& operator=(const OutputDataSourceAdaptor&) = delete;
};

} // namespace ODBC
} // namespace Tolva
