// The join record of a row: its needed cells read whole, its key hash.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include "DSI/IColumn.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

#include <sqlext.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The splitmix64 finaliser: every input bit reaches every output bit.
tolva_uint64 Mix(tolva_uint64 in_value)
{
    in_value += 0x9E3779B97F4A7C15ull;
    in_value = (in_value ^ (in_value >> 30)) * 0xBF58476D1CE4E5B9ull;
    in_value = (in_value ^ (in_value >> 27)) * 0x94D049BB133111EBull;
    return in_value ^ (in_value >> 31);
}

void PutU32(std::vector<tolva_byte>& io_out, size_t in_at, tolva_uint32 in_value)
{
    std::memcpy(io_out.data() + in_at, &in_value, sizeof(in_value));
}

tolva_uint32 GetU32(const tolva_byte* in_at)
{
    tolva_uint32 value = 0;
    std::memcpy(&value, in_at, sizeof(value));
    return value;
}

} // namespace

JoinRowFormat::JoinRowFormat(ETRelationalExpr& in_relation, const std::vector<ETValueExpr*>& in_keys)
    : m_relation(in_relation), m_keys(in_keys)
{
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        TOLVA_ASSERT(m_keys[i]);
        m_keyRequests.emplace_back(SQL_DOUBLE, false);
    }
    const tolva_uint16 columns = m_relation.GetColumnCount();
    m_cellRequests.resize(columns);
    m_needed.resize(columns);
    for (tolva_uint16 i = 0; i < columns; ++i)
    {
        m_needed[i] = m_relation.GetDataNeeded(i);
        if (m_needed[i])
        {
            DSI::IColumn* column = m_relation.GetColumn(i);
            TOLVA_ASSERT(column);
            m_cellRequests[i].CreateSqlData(column->GetMetadata(), true);
        }
    }
}

tolva_uint64 JoinRowFormat::HashDouble(double in_value, tolva_uint64 in_seed)
{
    if (0.0 == in_value)
    {
        in_value = 0.0;
    }
    else if (std::isnan(in_value))
    {
        in_value = std::numeric_limits<double>::quiet_NaN();
    }
    tolva_uint64 bits = 0;
    std::memcpy(&bits, &in_value, sizeof(bits));
    return Mix(in_seed ^ Mix(bits));
}

bool JoinRowFormat::HashKeys(tolva_uint64& out_hash)
{
    tolva_uint64 hash = KEY_HASH_SEED;
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        ETDataRequest& request = m_keyRequests[i];
        SqlData* value = request.GetSqlData();
        value->SetNull(false);
        m_keys[i]->RetrieveData(request);
        if (value->IsNull())
        {
            out_hash = 0;
            return false;
        }
        double number = 0;
        std::memcpy(&number, value->GetBuffer(), sizeof(number));
        hash = HashDouble(number, hash + i);
    }
    out_hash = hash;
    return true;
}

void JoinRowFormat::ReadCell(tolva_uint16 in_column)
{
    // Whole values, long ones piece by piece.
    ETDataRequest& request = m_cellRequests[in_column];
    SqlData* value = request.GetSqlData();
    m_cell.clear();
    tolva_signed_native offset = 0;
    for (;;)
    {
        value->SetNull(false);
        request.SetOffset(offset);
        request.SetMaxSize(RETRIEVE_ALL_DATA);
        const bool more = m_relation.RetrieveData(in_column, request);
        if (value->IsNull())
        {
            m_cell.clear();
            return;
        }
        const tolva_uint32 length = value->GetLength();
        const tolva_byte* bytes = static_cast<const tolva_byte*>(value->GetBuffer());
        if ((0 != length) && (nullptr != bytes))
        {
            m_cell.insert(m_cell.end(), bytes, bytes + length);
        }
        if (!more || (0 == length))
        {
            return;
        }
        offset += length;
    }
}

void JoinRowFormat::AppendRecord(std::vector<tolva_byte>& io_out, tolva_uint64 in_hash, bool in_nullKey)
{
    const size_t start = io_out.size();
    const tolva_uint16 columns = static_cast<tolva_uint16>(m_needed.size());
    io_out.resize(start + HEADER_SIZE + 4 * static_cast<size_t>(columns));
    std::memcpy(io_out.data() + start + 4, &in_hash, sizeof(in_hash));
    PutU32(io_out, start + 12, in_nullKey ? FLAG_NULL_KEY : 0);
    for (tolva_uint16 i = 0; i < columns; ++i)
    {
        PutU32(io_out, start + HEADER_SIZE + 4 * static_cast<size_t>(i),
               static_cast<tolva_uint32>(io_out.size() - start));
        const size_t cellAt = io_out.size();
        io_out.resize(cellAt + 4);
        bool isNull = true;
        if (m_needed[i])
        {
            ReadCell(i);
            isNull = m_cellRequests[i].GetSqlData()->IsNull();
        }
        if (isNull)
        {
            PutU32(io_out, cellAt, 0xFFFFFFFFu);
            continue;
        }
        PutU32(io_out, cellAt, static_cast<tolva_uint32>(m_cell.size()));
        io_out.insert(io_out.end(), m_cell.begin(), m_cell.end());
    }
    PutU32(io_out, start, static_cast<tolva_uint32>(io_out.size() - start));
}

tolva_uint32 JoinRowFormat::SizeOf(const tolva_byte* in_record)
{
    return GetU32(in_record);
}

tolva_uint64 JoinRowFormat::HashOf(const tolva_byte* in_record)
{
    tolva_uint64 hash = 0;
    std::memcpy(&hash, in_record + 4, sizeof(hash));
    return hash;
}

bool JoinRowFormat::HasNullKey(const tolva_byte* in_record)
{
    return 0 != (GetU32(in_record + 12) & FLAG_NULL_KEY);
}

bool JoinRowFormat::RetrieveCell(const tolva_byte* in_record, tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT(in_record);
    const tolva_byte* cell = in_record + GetU32(in_record + HEADER_SIZE + 4 * static_cast<size_t>(in_column));
    const tolva_uint32 length = GetU32(cell);
    if (0xFFFFFFFFu == length)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return io_request.SatisfyWith(cell + 4, length);
}
