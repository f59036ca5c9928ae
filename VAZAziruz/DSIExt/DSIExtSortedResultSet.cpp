// Another DSI result in a requested order: at construction the whole source is read and sorted.
#include "VAZAziruz/DSIExt/DSIExtSortedResultSet.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <sqlext.h>

namespace Tolva {
namespace VAZAziruz {

using namespace Tolva::DSI;
using namespace Tolva::Support;

namespace {

typedef std::vector<tolva_byte> SortedCellBytes;

// One stored value; a NULL holds no bytes.
struct SortedCell
{
    bool m_isNull = true;
    SortedCellBytes m_bytes;
};

// How one sort column's values compare: by sort keys; approximate numbers,
// which have none, by value; a data store's own types by their bytes.
struct SortedKeyColumn
{
    tolva_uint16 m_column = 0;
    bool m_isAscending = true;
    AutoPtr<ISortKeyGetter> m_getter;
    bool m_isApproximate = false;
    TDWType m_type = TDW_SQL_NOTYPE;
};

double SortedApproximateValue(const SortedCellBytes& in_bytes, TDWType in_type)
{
    if (TDW_SQL_REAL == in_type)
    {
        float value = 0;
        memcpy(&value, in_bytes.data(), std::min(sizeof(value), in_bytes.size()));
        return value;
    }
    double value = 0;
    memcpy(&value, in_bytes.data(), std::min(sizeof(value), in_bytes.size()));
    return value;
}

int SortedCompareBytes(const SortedCellBytes& in_first, const SortedCellBytes& in_second)
{
    const size_t common = std::min(in_first.size(), in_second.size());
    const int prefix = (0 == common) ? 0 : memcmp(in_first.data(), in_second.data(), common);
    if ((0 != prefix) || (in_first.size() == in_second.size()))
    {
        return prefix;
    }
    return (in_first.size() < in_second.size()) ? -1 : 1;
}

} // namespace

// The rows in sorted order, and per row the comparison form of each key.
struct DSIExtSortedResultSet::SortedRows
{
    std::vector<std::vector<SortedCell>> m_rows;
    std::vector<SortedKeyColumn> m_keyColumns;
    // Per row, per key column: the sort key (or the value for approximate numbers).
    std::vector<std::vector<SortedCellBytes>> m_keys;
    unsigned int m_nullCollation = SQL_NC_LOW;

    // Negative, zero or positive as the value of key k of row a sorts before,
    // with or after that of row b, the direction applied.
    int CompareKey(size_t in_key, size_t in_first, size_t in_second) const
    {
        const SortedKeyColumn& key = m_keyColumns[in_key];
        const bool firstNull = m_rows[in_first][key.m_column].m_isNull;
        const bool secondNull = m_rows[in_second][key.m_column].m_isNull;
        if (firstNull || secondNull)
        {
            if (firstNull && secondNull)
            {
                return 0;
            }
            const int nullFirst = firstNull ? -1 : 1;
            switch (m_nullCollation)
            {
            case SQL_NC_START:
                return nullFirst;
            case SQL_NC_END:
                return -nullFirst;
            case SQL_NC_HIGH:
                return key.m_isAscending ? -nullFirst : nullFirst;
            default:
                return key.m_isAscending ? nullFirst : -nullFirst;
            }
        }
        const SortedCellBytes& first = m_keys[in_first][in_key];
        const SortedCellBytes& second = m_keys[in_second][in_key];
        int order = 0;
        if (key.m_isApproximate)
        {
            const double a = SortedApproximateValue(first, key.m_type);
            const double b = SortedApproximateValue(second, key.m_type);
            order = (a < b) ? -1 : ((b < a) ? 1 : 0);
        }
        else
        {
            order = SortedCompareBytes(first, second);
        }
        return key.m_isAscending ? order : -order;
    }

    bool Less(size_t in_first, size_t in_second) const
    {
        for (size_t k = 0; k < m_keyColumns.size(); ++k)
        {
            const int order = CompareKey(k, in_first, in_second);
            if (0 != order)
            {
                return order < 0;
            }
        }
        return false;
    }
};

DSIExtSortedResultSet::DSIExtSortedResultSet(const IMemoryContext& in_memoryContext, AutoPtr<IResult> in_source,
                                             const std::vector<SESortSpec>& in_sortSpecs,
                                             DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                                             bool in_shouldCompress)
    : DSIExtSortedResultSet(nullptr, in_memoryContext, in_source, in_sortSpecs, in_provider, in_nullCollation,
                            in_shouldCompress)
{
}

DSIExtSortedResultSet::DSIExtSortedResultSet(IStatement& in_statement, const IMemoryContext& in_memoryContext,
                                             AutoPtr<IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                                             DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                                             bool in_shouldCompress)
    : DSIExtSortedResultSet(&in_statement, in_memoryContext, in_source, in_sortSpecs, in_provider, in_nullCollation,
                            in_shouldCompress)
{
}

DSIExtSortedResultSet::DSIExtSortedResultSet(IStatement* in_statement, const IMemoryContext& in_memoryContext,
                                             AutoPtr<IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                                             DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                                             bool in_shouldCompress)
    : m_statement(in_statement),
      m_memoryContext(in_memoryContext),
      m_provider(in_provider),
      m_shouldCompress(in_shouldCompress),
      m_source(in_source),
      m_position(-1),
      m_moved(false)
{
    InitializeData(in_sortSpecs, in_nullCollation);
}

DSIExtSortedResultSet::~DSIExtSortedResultSet() = default;

void DSIExtSortedResultSet::InitializeData(const std::vector<SESortSpec>& in_sortSpecs, unsigned int in_nullCollation)
{
    if (m_source.IsNull())
    {
        SETHROW_INVALID_ARG("DSIExtSortedResultSet");
    }
    IColumns* columns = m_source->GetSelectColumns();
    const tolva_uint16 columnCount = (nullptr == columns) ? 0 : columns->GetColumnCount();
    SqlDataFactory& dataFactory = (nullptr != m_statement) ? m_statement->GetParentConnection()->GetSqlDataFactory()
                                                           : *SingletonWrapperT<SqlDataFactory>::GetInstance();

    AutoPtr<SortedRows> rows(new SortedRows());
    rows->m_nullCollation = in_nullCollation;
    DSIExtSortKeyGetterFactory getterFactory;
    for (const SESortSpec& spec : in_sortSpecs)
    {
        if (spec.m_column >= columnCount)
        {
            SETHROW_INVALID_ARG("DSIExtSortedResultSet");
        }
        SortedKeyColumn key;
        key.m_column = spec.m_column;
        key.m_isAscending = spec.m_isAscending;
        IColumn* column = columns->GetColumn(spec.m_column);
        key.m_type = column->GetMetadata()->GetTDWType();
        key.m_getter = getterFactory.CreateSortKeyGetter(*column);
        key.m_isApproximate = key.m_getter.IsNull() && column->GetMetadata()->IsApproximateNumericType();
        rows->m_keyColumns.push_back(std::move(key));
    }

    std::vector<AutoPtr<SqlData>> holders;
    for (tolva_uint16 i = 0; i < columnCount; ++i)
    {
        m_source->SetDataNeeded(i, true);
        holders.push_back(dataFactory.CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
    }
    while (m_source->Move(DSI_DIR_NEXT, 1))
    {
        std::vector<SortedCell> row(columnCount);
        for (tolva_uint16 i = 0; i < columnCount; ++i)
        {
            SqlData& holder = *holders[i];
            holder.SetNull(false);
            m_source->RetrieveData(i, &holder, 0, RETRIEVE_ALL_DATA);
            if (!holder.IsNull())
            {
                const tolva_byte* bytes = static_cast<const tolva_byte*>(holder.GetBuffer());
                row[i].m_isNull = false;
                row[i].m_bytes.assign(bytes, bytes + holder.GetLength());
            }
        }
        std::vector<SortedCellBytes> keys(rows->m_keyColumns.size());
        for (size_t k = 0; k < keys.size(); ++k)
        {
            const SortedKeyColumn& key = rows->m_keyColumns[k];
            const SortedCell& cell = row[key.m_column];
            if (cell.m_isNull || key.m_getter.IsNull())
            {
                keys[k] = cell.m_bytes;
                continue;
            }
            const size_t length = key.m_getter->GetSortKeyLength(cell.m_bytes.data(), cell.m_bytes.size());
            keys[k].resize(length);
            keys[k].resize(key.m_getter->GetSortKey(cell.m_bytes.data(), cell.m_bytes.size(), keys[k].data(), length));
        }
        rows->m_rows.push_back(std::move(row));
        rows->m_keys.push_back(std::move(keys));
    }
    m_source->CloseCursor();

    // Stable, so rows with equal keys keep the source's order.
    std::vector<size_t> order(rows->m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const SortedRows& unsorted = *rows;
    std::stable_sort(order.begin(), order.end(),
                     [&unsorted](size_t in_first, size_t in_second) { return unsorted.Less(in_first, in_second); });
    std::vector<std::vector<SortedCell>> sorted;
    sorted.reserve(order.size());
    for (size_t position : order)
    {
        sorted.push_back(std::move(rows->m_rows[position]));
    }
    rows->m_rows.swap(sorted);
    rows->m_keys.clear();
    m_rows = rows;
}

tolva_unsigned_native DSIExtSortedResultSet::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

void DSIExtSortedResultSet::CloseCursor()
{
    m_position = -1;
    m_moved = false;
}

void DSIExtSortedResultSet::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    if (in_column >= m_dataNeeded.size())
    {
        m_dataNeeded.resize(static_cast<size_t>(in_column) + 1, 1);
    }
    m_dataNeeded[in_column] = in_dataNeeded ? 1 : 0;
}

bool DSIExtSortedResultSet::GetDataNeeded(tolva_uint16 in_column)
{
    // Every column is held, so every column is needed until told otherwise.
    return (in_column >= m_dataNeeded.size()) || (0 != m_dataNeeded[in_column]);
}

bool DSIExtSortedResultSet::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                         tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(io_data);
    if ((m_position < 0) || (static_cast<size_t>(m_position) >= m_rows->m_rows.size()))
    {
        SETHROW_INVALID_OPR("DSIExtSortedResultSet", "RetrieveData");
    }
    const std::vector<SortedCell>& row = m_rows->m_rows[static_cast<size_t>(m_position)];
    if (in_column >= row.size())
    {
        DSIClientErrors::ThrowInvalidColumnNum(in_column);
    }
    const SortedCell& cell = row[in_column];
    if (cell.m_isNull)
    {
        io_data->SetNull(true);
        return false;
    }
    if (io_data->GetMetadata()->IsCharacterOrBinaryType())
    {
        return DSITypeUtilities::OutputVarBinaryData(cell.m_bytes.data(), cell.m_bytes.size(), io_data, in_offset,
                                                    in_maxSize);
    }
    io_data->SetNull(false);
    memcpy(io_data->GetBuffer(), cell.m_bytes.data(), std::min<size_t>(cell.m_bytes.size(), io_data->GetLength()));
    return false;
}

ICellmark* DSIExtSortedResultSet::MarkCell(tolva_uint16)
{
    return nullptr;
}

ResultType DSIExtSortedResultSet::GetResultType()
{
    return RESULT_SET;
}

bool DSIExtSortedResultSet::HasRowCount()
{
    return true;
}

tolva_unsigned_native DSIExtSortedResultSet::GetRowCount()
{
    return m_rows->m_rows.size();
}

IColumns* DSIExtSortedResultSet::GetSelectColumns()
{
    return m_source->GetSelectColumns();
}

bool DSIExtSortedResultSet::IsBulkFetchSupported(std::set<unsigned int>&)
{
    return false;
}

void DSIExtSortedResultSet::SetCursorType(DSICursorType in_cursorType)
{
    if (DSI_FORWARD_ONLY != in_cursorType)
    {
        DSIClientErrors::ThrowCursorTypeNotSupported(in_cursorType);
    }
}

void DSIExtSortedResultSet::SetFetchRowsetSize(tolva_unsigned_native)
{
}

bool DSIExtSortedResultSet::Move(DSIDirection in_direction, tolva_signed_native)
{
    const tolva_int64 count = static_cast<tolva_int64>(m_rows->m_rows.size());
    if (!m_moved || (DSI_DIR_FIRST == in_direction))
    {
        m_moved = true;
        m_position = 0;
    }
    else if (DSI_DIR_NEXT == in_direction)
    {
        m_position = std::min(m_position + 1, count);
    }
    else
    {
        DSIClientErrors::ThrowDirectionNotSupported(in_direction);
    }
    return m_position < count;
}

} // namespace VAZAziruz
} // namespace Tolva
