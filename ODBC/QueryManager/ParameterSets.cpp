// The application's rows of parameter values as the engine sees them: runs of rows that are not ignored.
#include "ODBC/QueryManager/ParameterSets.h"

#include "ODBC/Descriptor/AppDescriptor.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <algorithm>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Turns the application's rows, some of them marked ignored, into chunks of consecutive rows to
// execute, and numbers the kept rows from 1 without gaps. The constructor builds the chunks once
// from the descriptor; each holds its first row, its length and the number of kept rows before it.
// Mapping in either direction searches these ascending chunks, and the iterator walks them in
// order. An iterator points into the sets it was made from, which must outlive it.
ParameterSets::Iterator::Iterator(const ParameterSets& in_sets, bool in_positionOnFirst)
    : m_chunks(&in_sets.m_chunks), m_current(0), m_position(0)
{
    if (in_positionOnFirst)
    {
        TOLVA_ASSERT_AS(Next(), "positionOnFirst");
    }
}

// Position 0 means before the first row; inside a chunk it counts from 1. Chunks of 2 and 1 rows
// give positions 1, 2, then 1 in the next chunk, then false from there on.
bool ParameterSets::Iterator::Next()
{
    if (IsAtEnd())
    {
        return false;
    }
    if (m_position < (*m_chunks)[m_current].RowCount)
    {
        ++m_position;
        return true;
    }
    ++m_current;
    m_position = 1;
    if (IsAtEnd())
    {
        m_position = 0;
        return false;
    }
    return true;
}

ParameterSets::ParameterSets(const AppDescriptor& in_apd, bool in_hasParameters)
    : m_totalNumParameterSets(1), m_numParameterSets(0), m_lastChunk(0)
{
    if (!in_hasParameters)
    {
        // A statement without parameters still executes once, so it gets one implied row.
        m_chunks.push_back({0, 1, 0});
    }
    else
    {
        const tolva_uint64 size = in_apd.GetHeader().m_arraySize;
        const SQLUSMALLINT* operations = in_apd.GetHeader().m_arrayStatusPtr;
        m_totalNumParameterSets = size;
        if ((0 != size) && (nullptr == operations))
        {
            // Without an operation array no row can be ignored, so one chunk covers them all.
            m_chunks.push_back({0, size, 0});
        }
        else if (0 != size)
        {
            tolva_uint64 unignored = 0;
            bool open = false;
            tolva_uint64 start = 0;
            // Runs one step past the end: that step counts as ignored, which closes a run still
            // open, and the size test comes first so the array is not read there. Six rows with 1
            // and 4 ignored give {0, 1, 0}, {2, 2, 1} and {5, 1, 3}.
            for (tolva_uint64 row = 0; row <= size; ++row)
            {
                const bool ignored = (row == size) || (SQL_PARAM_IGNORE == operations[row]);
                if (!ignored && !open)
                {
                    open = true;
                    start = row;
                }
                else if (ignored && open)
                {
                    open = false;
                    m_chunks.push_back({start, row - start, unignored});
                    unignored += row - start;
                }
            }
        }
    }
    // In that example 3 + 1 makes 4 kept rows. With no chunks, because there are no rows or all
    // are ignored, the count stays 0.
    if (!m_chunks.empty())
    {
        m_numParameterSets = m_chunks.back().UnignoredBefore + m_chunks.back().RowCount;
    }
}

ParameterSets::ParameterSets(const ParameterSets& in_other)
    : IParameterSetMapper(), m_chunks(in_other.m_chunks), m_totalNumParameterSets(in_other.m_totalNumParameterSets),
      m_numParameterSets(in_other.m_numParameterSets), m_lastChunk(0)
{}

ParameterSets& ParameterSets::operator=(const ParameterSets& in_other)
{
    m_chunks = in_other.m_chunks;
    m_totalNumParameterSets = in_other.m_totalNumParameterSets;
    m_numParameterSets = in_other.m_numParameterSets;
    // The remembered index may lie beyond the end of the new, shorter list, so it starts over.
    m_lastChunk = 0;
    return *this;
}

// The number must lie between 1 and the count of kept rows; callers check this. The last chunk
// found is tried first, which spares the search when rows are handled in sequence.
const ParamSetChunk& ParameterSets::FindChunk(tolva_uint64 in_set) const
{
    const tolva_uint64 index = in_set - 1;
    const ParamSetChunk& cached = m_chunks[m_lastChunk];
    if ((cached.UnignoredBefore <= index) && (index < cached.UnignoredBefore + cached.RowCount))
    {
        return cached;
    }
    // Finds the first chunk that begins after the index; the one before it holds the row. The
    // first chunk begins at 0, so there is always one before.
    const auto found = std::upper_bound(m_chunks.begin(), m_chunks.end(), index,
                                        [](tolva_uint64 in_index, const ParamSetChunk& in_chunk) {
                                            return in_index < in_chunk.UnignoredBefore;
                                        });
    m_lastChunk = static_cast<size_t>((found - m_chunks.begin()) - 1);
    return m_chunks[m_lastChunk];
}

// The result is 0-based. With the chunks above, set 3 has index 2 and lies in {2, 2, 1}, giving 2
// + 2 - 1 = row 3.
tolva_uint64 ParameterSets::GetPhysicalIndex(tolva_uint64 in_set) const
{
    const ParamSetChunk& chunk = FindChunk(in_set);
    return in_set - 1 + chunk.StartOffset - chunk.UnignoredBefore;
}

tolva_signed_native ParameterSets::MapDSIIParameterSetToApplicationParameterSet(tolva_signed_native in_set) const
{
    // Values below 1 pass through unchanged, which preserves ODBC's negative special row numbers.
    if (in_set < 1)
    {
        return in_set;
    }
    if (static_cast<tolva_uint64>(in_set) > m_numParameterSets)
    {
        TR4CE(1, "Invalid DSII paramset %zd, only %zu non-ignored paramsets in total.", static_cast<ssize_t>(in_set),
              static_cast<size_t>(m_numParameterSets));
        // A number too large yields an unknown row here, while the strict variant aborts.
        return SQL_ROW_NUMBER_UNKNOWN;
    }
    return static_cast<tolva_signed_native>(GetPhysicalIndex(static_cast<tolva_uint64>(in_set)) + 1);
}

tolva_uint64 ParameterSets::MapDSIIParameterSetToApplicationParameterSetStrict(tolva_uint64 in_set) const
{
    if ((0 == in_set) || (in_set > m_numParameterSets))
    {
        TOLVA_ABORT("Invalid row %zu passed in (must be in [1, %zu])", static_cast<size_t>(in_set),
                    static_cast<size_t>(m_numParameterSets));
    }
    return GetPhysicalIndex(in_set) + 1;
}

// The reverse mapping takes a 0-based row and returns a 1-based number: row 5 above becomes 3 + 0
// + 1 = 4.
tolva_signed_native ParameterSets::MapApplicationParameterSetToDSIIParameterSet(tolva_uint64 in_physicalIndex) const
{
    TOLVA_ASSERT(in_physicalIndex < m_totalNumParameterSets);
    const auto found = std::upper_bound(m_chunks.begin(), m_chunks.end(), in_physicalIndex,
                                        [](tolva_uint64 in_index, const ParamSetChunk& in_chunk) {
                                            return in_index < in_chunk.StartOffset;
                                        });
    if (found == m_chunks.begin())
    {
        TOLVA_ABORT("Ignored parameter set index %zu passed in.", static_cast<size_t>(in_physicalIndex));
    }
    const ParamSetChunk& chunk = *(found - 1);
    // The search only shows that the chunk starts at or before the row. Row 4 finds {2, 2, 1},
    // which ends before 4, so it lies in a gap and was ignored.
    if (in_physicalIndex >= chunk.StartOffset + chunk.RowCount)
    {
        TOLVA_ABORT("Ignored parameter set index %zu passed in.", static_cast<size_t>(in_physicalIndex));
    }
    return static_cast<tolva_signed_native>(chunk.UnignoredBefore + (in_physicalIndex - chunk.StartOffset) + 1);
}

} // namespace ODBC
} // namespace Tolva
