// The join record of a row: its needed cells read whole, its typed keys and
// their hash.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include "DSI/IColumn.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinKeys.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"

#include <sqlext.h>

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Packs the current row of a relation into one flat byte record and reads such records back.
// HashKeys fetches the key values and leaves their addresses and lengths in m_keyBytes and
// m_keyLengths; AppendRecord, KeysEqualTo and DirectTag work on those, so HashKeys has to run for
// a row before they do. Offsets inside a record count from its own start, which lets the static
// readers work on a copy anywhere in memory. Long columns are the exception to self-containment:
// their cells hold references that only this format's m_longData can resolve, until ResetLongData
// drops it.
const tolva_uint32 NULL_LENGTH = 0xFFFFFFFFu;
// Every row of a join without keys has this hash.
const tolva_uint64 NO_KEYS_HASH = 0x51ED270B27A1C5DFull;

// Takes a position instead of a pointer because io_out grows while a record is built and may move
// its bytes. The copy goes through memcpy since cells follow values of any length, so a 32-bit
// field can start at any address.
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

tolva_uint16 GetU16(const tolva_byte* in_at)
{
    tolva_uint16 value = 0;
    std::memcpy(&value, in_at, sizeof(value));
    return value;
}

// Cell in_cell of a record: its bytes, and its length (NULL_LENGTH for NULL).
const tolva_byte* CellOf(const tolva_byte* in_record, size_t in_cell, tolva_uint32& out_length)
{
    // The offset table starts right after the 16-byte header, so the offset of cell 2 is read at
    // byte 24. Several cells may carry the same offset, when a column shares a key's bytes.
    const tolva_byte* cell = in_record + GetU32(in_record + JoinRowFormat::HEADER_SIZE + 4 * in_cell);
    out_length = GetU32(cell);
    return cell + 4;
}

// Cell of key in_key of a record.
const tolva_byte* KeyOf(const tolva_byte* in_record, size_t in_key, tolva_uint32& out_length)
{
    // The column count at byte 14 lets the static methods find the keys without a format object:
    // with 3 columns, key 1 is cell 4 and its offset stands at byte 32. A record written with a
    // NULL key has no key cells and must not be asked for one.
    return CellOf(in_record, GetU16(in_record + 14) + in_key, out_length);
}

} // namespace

JoinRowFormat::JoinRowFormat(ETRelationalExpr& in_relation, const std::vector<ETValueExpr*>& in_keyExprs,
                             JoinKeys* in_keys)
    : m_relation(in_relation), m_keys(in_keys), m_keyExprs(in_keyExprs)
{
    // Key expressions and JoinKeys come together or not at all; HashKeys tests only m_keys to tell
    // a join without keys.
    TOLVA_ASSERT(m_keyExprs.empty() == (nullptr == m_keys));
    TOLVA_ASSERT((nullptr == m_keys) || (m_keys->GetCount() == m_keyExprs.size()));
    for (size_t i = 0; i < m_keyExprs.size(); ++i)
    {
        TOLVA_ASSERT(m_keyExprs[i]);
        m_keyRequests.emplace_back(m_keys->GetType(i), false);
    }
    m_keyBytes.resize(m_keyExprs.size());
    m_keyLengths.resize(m_keyExprs.size());
    const tolva_uint16 columns = m_relation.GetColumnCount();
    m_cellRequests.resize(columns);
    m_needed.resize(columns);
    m_isLong.resize(columns);
    for (tolva_uint16 i = 0; i < columns; ++i)
    {
        m_needed[i] = m_relation.GetDataNeeded(i);
        if (m_needed[i])
        {
            DSI::IColumn* column = m_relation.GetColumn(i);
            TOLVA_ASSERT(column);
            // Only needed columns get a data buffer. The others keep an empty request, which
            // AppendRecord does not touch: it stores them as NULL.
            m_cellRequests[i].CreateSqlData(column->GetMetadata(), true);
            m_isLong[i] = column->GetMetadata()->IsLOBType();
        }
    }
}

JoinRowFormat::~JoinRowFormat()
{
}

bool JoinRowFormat::HasLongColumns() const
{
    for (size_t i = 0; i < m_needed.size(); ++i)
    {
        if (m_needed[i] && m_isLong[i])
        {
            return true;
        }
    }
    return false;
}

void JoinRowFormat::ResetLongData()
{
    m_longData.reset();
}

bool JoinRowFormat::HashKeys(tolva_uint64& out_hash)
{
    if (nullptr == m_keys)
    {
        out_hash = NO_KEYS_HASH;
        return true;
    }
    for (size_t i = 0; i < m_keyExprs.size(); ++i)
    {
        ETDataRequest& request = m_keyRequests[i];
        SqlData* value = request.GetSqlData();
        // The request is reused from row to row, so the NULL mark of an earlier row has to go
        // before the next read.
        value->SetNull(false);
        request.SetOffset(0);
        request.SetMaxSize(RETRIEVE_ALL_DATA);
        m_keyExprs[i]->RetrieveData(request);
        if (value->IsNull())
        {
            // Stops at the first NULL key, so the entries from this key on still describe an
            // earlier row. The row's record must therefore be appended with in_nullKey set, which
            // leaves the keys out.
            out_hash = 0;
            return false;
        }
        // Only the address is kept, not a copy: the bytes belong to the key's request and last
        // until that request is filled again.
        m_keyBytes[i] = static_cast<const tolva_byte*>(value->GetBuffer());
        m_keyLengths[i] = value->GetLength();
    }
    out_hash = m_keys->Hash(m_keyBytes.data(), m_keyLengths.data(), 0);
    return true;
}

bool JoinRowFormat::KeysEqualTo(const tolva_byte* in_record) const
{
    // Without keys the loop has no pass and every record counts as equal, in line with the one
    // hash all such rows share.
    for (size_t i = 0; i < m_keyExprs.size(); ++i)
    {
        tolva_uint32 length = 0;
        const tolva_byte* bytes = KeyOf(in_record, i, length);
        if ((NULL_LENGTH == length) || !m_keys->AreEqual(i, bytes, length, m_keyBytes[i], m_keyLengths[i]))
        {
            return false;
        }
    }
    return true;
}

bool JoinRowFormat::KeysEqual(const tolva_byte* in_left, const tolva_byte* in_right, const JoinKeys& in_keys)
{
    for (size_t i = 0; i < in_keys.GetCount(); ++i)
    {
        tolva_uint32 leftLength = 0;
        tolva_uint32 rightLength = 0;
        const tolva_byte* left = KeyOf(in_left, i, leftLength);
        const tolva_byte* right = KeyOf(in_right, i, rightLength);
        // NULL is ruled out before the comparison, so two NULL keys do not match and AreEqual
        // never gets the marker as a length.
        if ((NULL_LENGTH == leftLength) || (NULL_LENGTH == rightLength) ||
            !in_keys.AreEqual(i, left, leftLength, right, rightLength))
        {
            return false;
        }
    }
    return true;
}

tolva_uint64 JoinRowFormat::Rehash(tolva_byte* io_record, JoinKeys& io_keys, tolva_uint32 in_generation)
{
    const size_t count = io_keys.GetCount();
    std::vector<const tolva_byte*> bytes(count);
    std::vector<tolva_uint32> lengths(count);
    for (size_t i = 0; i < count; ++i)
    {
        bytes[i] = KeyOf(io_record, i, lengths[i]);
        TOLVA_ASSERT(NULL_LENGTH != lengths[i]);
    }
    const tolva_uint64 hash = io_keys.Hash(bytes.data(), lengths.data(), in_generation);
    // Overwrites the hash in place at byte 4, where HashOf reads it; the record's size and cells
    // stay as they are.
    std::memcpy(io_record + 4, &hash, sizeof(hash));
    return hash;
}

bool JoinRowFormat::AppendCell(tolva_uint16 in_column, std::vector<tolva_byte>& io_out)
{
    // Whole values, long ones piece by piece.
    ETDataRequest& request = m_cellRequests[in_column];
    SqlData* value = request.GetSqlData();
    const size_t start = io_out.size();
    tolva_signed_native offset = 0;
    for (;;)
    {
        value->SetNull(false);
        request.SetOffset(offset);
        request.SetMaxSize(RETRIEVE_ALL_DATA);
        const bool more = m_relation.RetrieveData(in_column, request);
        if (value->IsNull())
        {
            // Cuts io_out back to its size on entry, so a NULL leaves no bytes behind. An empty
            // value also adds none but returns true, which keeps the two apart.
            io_out.resize(start);
            return false;
        }
        const tolva_uint32 length = value->GetLength();
        const tolva_byte* bytes = static_cast<const tolva_byte*>(value->GetBuffer());
        if ((0 != length) && (nullptr != bytes))
        {
            io_out.insert(io_out.end(), bytes, bytes + length);
        }
        // An empty piece ends the loop even if more is announced, since the offset would not
        // advance and the loop would not end. With pieces of 100 and 40 bytes, the second is asked
        // for at offset 100 and the cell gets 140 bytes.
        if (!more || (0 == length))
        {
            return true;
        }
        offset += length;
    }
}

void JoinRowFormat::AppendRecord(std::vector<tolva_byte>& io_out, tolva_uint64 in_hash, bool in_nullKey)
{
    const size_t start = io_out.size();
    const tolva_uint16 columns = static_cast<tolva_uint16>(m_needed.size());
    // With 3 columns and 2 keys there are 5 cells, so the table takes 20 bytes and the first cell
    // starts at offset 36. A NULL key leaves only the 3 column cells.
    const size_t cells = columns + (in_nullKey ? 0 : m_keyExprs.size());
    io_out.resize(start + HEADER_SIZE + 4 * cells);
    std::memcpy(io_out.data() + start + 4, &in_hash, sizeof(in_hash));
    const tolva_uint16 flags = in_nullKey ? FLAG_NULL_KEY : 0;
    std::memcpy(io_out.data() + start + 12, &flags, sizeof(flags));
    std::memcpy(io_out.data() + start + 14, &columns, sizeof(columns));
    // The keys' cells first, next to the header, where a probe compares them.
    for (size_t n = 0; n < cells; ++n)
    {
        // Maps writing order to cell number: with 3 columns and 2 keys, n = 0, 1 gives cells 3, 4
        // and n = 2, 3, 4 gives cells 0, 1, 2. Without key cells, i is simply n.
        const size_t i = (n < cells - columns) ? columns + n : n - (cells - columns);
        PutU32(io_out, start + HEADER_SIZE + 4 * i, static_cast<tolva_uint32>(io_out.size() - start));
        const size_t cellAt = io_out.size();
        io_out.resize(cellAt + 4);
        const tolva_byte* bytes = nullptr;
        // Stays NULL unless a branch below finds a value, which covers columns not needed and long
        // values that are NULL.
        tolva_uint32 length = NULL_LENGTH;
        if (i >= columns)
        {
            bytes = m_keyBytes[i - columns];
            length = m_keyLengths[i - columns];
        }
        else if (m_needed[i] && m_isLong[i])
        {
            // A long value is copied once into the cache; the row keeps its reference.
            if (!m_longData)
            {
                m_longData.reset(new JoinLongDataCache());
            }
            m_longData->SetSourceRelationalExpr(m_relation);
            SqlData* value = m_cellRequests[i].GetSqlData();
            value->SetNull(false);
            SqlData* reference = m_longData->WriteData(static_cast<tolva_uint16>(i), value);
            if (!value->IsNull())
            {
                bytes = static_cast<const tolva_byte*>(reference->GetBuffer());
                length = DSI::LongDataCache::REFERENCE_SIZE;
            }
        }
        else if (m_needed[i])
        {
            // The value goes straight behind its length, unless a key's
            // cell holds the same bytes: the column then reads that cell.
            if (!AppendCell(static_cast<tolva_uint16>(i), io_out))
            {
                PutU32(io_out, cellAt, NULL_LENGTH);
                continue;
            }
            length = static_cast<tolva_uint32>(io_out.size() - cellAt - 4);
            PutU32(io_out, cellAt, length);
            // Has no pass for a row with a NULL key, whose key addresses may be stale.
            for (size_t k = 0; k < cells - columns; ++k)
            {
                if ((m_keyLengths[k] == length) && (0 == std::memcmp(m_keyBytes[k], io_out.data() + cellAt + 4, length)))
                {
                    // Works because the key cells were written first, so their offsets are already
                    // in the table. If key 0 lies at offset 36, the column's entry becomes 36 too,
                    // and the resize takes back the column's own length field and bytes.
                    std::memcpy(io_out.data() + start + HEADER_SIZE + 4 * i,
                                io_out.data() + start + HEADER_SIZE + 4 * (columns + k), 4);
                    io_out.resize(cellAt);
                    break;
                }
            }
            continue;
        }
        PutU32(io_out, cellAt, length);
        if ((NULL_LENGTH != length) && (0 != length))
        {
            io_out.insert(io_out.end(), bytes, bytes + length);
        }
    }
    // The size is known only now; it counts the whole record, these four bytes included.
    PutU32(io_out, start, static_cast<tolva_uint32>(io_out.size() - start));
}

tolva_uint64 JoinRowFormat::DirectTagOf(const tolva_byte* in_record)
{
    tolva_uint32 length = 0;
    // Looks at the first key alone, as DirectTag does for the current row; the two must agree for
    // a probe to find its build rows.
    const tolva_byte* bytes = KeyOf(in_record, 0, length);
    return JoinKeys::DirectTag(bytes, length);
}

tolva_uint64 JoinRowFormat::DirectTag() const
{
    return JoinKeys::DirectTag(m_keyBytes[0], m_keyLengths[0]);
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
    return 0 != (GetU16(in_record + 12) & FLAG_NULL_KEY);
}

bool JoinRowFormat::RetrieveCell(const tolva_byte* in_record, tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT(in_record);
    tolva_uint32 length = 0;
    const tolva_byte* cell = CellOf(in_record, in_column, length);
    if (NULL_LENGTH == length)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    // Cells past the columns are keys, which are stored as plain bytes and never as references.
    if ((in_column >= m_isLong.size()) || !m_isLong[in_column])
    {
        return io_request.SatisfyWith(cell, length);
    }
    TOLVA_ASSERT((DSI::LongDataCache::REFERENCE_SIZE == length) && m_longData);
    tolva_uint64 size = 0;
    std::memcpy(&size, cell, sizeof(size));
    // A reference starts with the 64-bit size of its value. For a size of 10, a request at offset
    // 10 gets an empty piece and false; offset 0 is let through, so an empty value is still read
    // from the cache.
    if ((io_request.GetOffset() > 0) && (static_cast<tolva_uint64>(io_request.GetOffset()) >= size))
    {
        // Nothing is left at or beyond the end of the value.
        io_request.GetSqlData()->SetNull(false);
        io_request.GetSqlData()->SetLength(0);
        return false;
    }
    if (!m_reference)
    {
        // Made on the first long cell and reused for later ones, as a holder in which the cache is
        // handed the reference.
        m_reference.reset(new ETDataRequest(SQL_VARBINARY, false));
    }
    SqlData* reference = m_reference->GetSqlData();
    reference->SetNull(false);
    reference->SetLength(DSI::LongDataCache::REFERENCE_SIZE);
    std::memcpy(reference->GetBuffer(), cell, DSI::LongDataCache::REFERENCE_SIZE);
    return m_longData->RetrieveData(reference, io_request);
}
