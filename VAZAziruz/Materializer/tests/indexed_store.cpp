// The indexes of the writable test store.
#include "indexed_store.h"

#include "../../ETree/tests/bookmark_test_source.h"

#include "DSI/IColumn.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtColumnInSetCondition.h"
#include "VAZAziruz/DSIExt/DSIExtColumnPrefixCondition.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRangeCondition.h"
#include "VAZAziruz/DSIExt/DSIExtSeekCondition.h"

#include <algorithm>
#include <cstring>

namespace MaterializerTest {

namespace {

// Bookmarks are row positions in native byte order.
typedef BookmarkTest::NumberComparator PositionComparator;

// NULL lowest; numbers by value, texts by bytes.
int CompareCells(const TestCell& in_left, const TestCell& in_right)
{
    // Exactly one NULL gives -1 or 1, and two NULLs give 0, so an equality segment that is NULL
    // finds the rows whose key is NULL.
    if (in_left.m_isNull || in_right.m_isNull)
    {
        return (in_left.m_isNull ? 0 : 1) - (in_right.m_isNull ? 0 : 1);
    }
    if (in_left.m_text != in_right.m_text)
    {
        return (in_left.m_text < in_right.m_text) ? -1 : 1;
    }
    if (in_left.m_integer != in_right.m_integer)
    {
        return (in_left.m_integer < in_right.m_integer) ? -1 : 1;
    }
    if (in_left.m_double != in_right.m_double)
    {
        return (in_left.m_double < in_right.m_double) ? -1 : 1;
    }
    return 0;
}

// A key segment read back in the key column's type.
TestCell CellOfSegment(const DSIExtKeySegment& in_segment, const SqlTypeMetadata& in_type)
{
    // NULL is decided before the type, so the segment's bytes are not read for it.
    if (in_segment.IsNull())
    {
        return TestCell::Null();
    }
    if (in_type.IsAnyCharacterType())
    {
        // Decoded with the column's own encoding and turned into UTF-8, the form in which the
        // prefix test also compares with m_text.
        return TestCell::Text(tolva_wstring(in_segment.m_data, static_cast<tolva_int32>(in_segment.m_length),
                                            in_type.GetEncoding())
                                  .GetAsUTF8());
    }
    tolva_int32 value = 0;
    EXPECT_EQ(sizeof(value), in_segment.m_length) << "an INTEGER key segment";
    // Copied rather than cast, because the segment's bytes need not be aligned for an integer.
    memcpy(&value, in_segment.m_data, sizeof(value));
    return TestCell::Int(value);
}

// One scan over a StoreIndex. Seek filters and sorts the whole table into m_rows, a list of row
// positions; MoveToNextRow walks that list and RetrieveData reads the current row from the table.
// The list is fixed at the seek while cell values are read live, so a row written afterwards shows
// its new values but keeps its place until the next Seek.
class StoreIndexScan : public DSIExtIndex
{
public:
    explicit StoreIndexScan(const StoreIndex& in_index) : m_index(in_index)
    {
        // Inverts the column map, from table column to index column, into a lookup by index
        // column. An index that holds table columns 1 and 3 maps 1 to 0 and 3 to 1, which gives
        // m_tableColumns = {1, 3}.
        for (const std::pair<const tolva_uint16, tolva_uint16>& entry : in_index.GetColumnMap())
        {
            if (m_tableColumns.size() <= entry.second)
            {
                m_tableColumns.resize(entry.second + 1u);
            }
            m_tableColumns[entry.second] = entry.first;
        }
    }

    // The index is const here, but m_log is a shared pointer, so the list it points to can still
    // be appended to.
    void Open() override { m_index.m_log->push_back("open"); }
    void Close() override { m_index.m_log->push_back("close"); }
    const IBookmarkComparator* GetBookmarkComparator() const override { return &m_comparator; }
    const IUseableIndexMetadata& GetMetadata() const override { return m_index; }
    bool CanProvideTableBookmarks() const override { return true; }
    bool IsInBookmarkOrder() const override { return false; }

    void Seek(const DSIExtSeekCondition* in_condition) override
    {
        const StoreTable& table = *m_index.m_table;
        m_rows.clear();
        for (tolva_uint32 row = 0; row < table.m_rows.size(); ++row)
        {
            if (!table.m_deleted[row] && Matches(table.m_rows[row], in_condition))
            {
                m_rows.push_back(row);
            }
        }
        // Keys are compared in order until one differs. The sort is stable and m_rows was filled
        // by ascending position, so rows with equal keys stay in table order. A descending key
        // flips the whole comparison, which puts its NULLs last.
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](tolva_uint32 in_left, tolva_uint32 in_right) {
            for (const StoreIndexKey& key : m_index.m_keys)
            {
                const int order = CompareCells(table.m_rows[in_left][key.m_column], table.m_rows[in_right][key.m_column]);
                if (0 != order)
                {
                    return key.m_descending ? (order > 0) : (order < 0);
                }
            }
            return false;
        });
        // The scan stands before the first row, so MoveToNextRow must be called before any data is
        // read.
        m_position = -1;
        m_tableBookmark = nullptr;
        m_index.m_log->push_back("seek " + std::to_string(m_rows.size()));
        if ((nullptr != in_condition) && in_condition->HasLastColumnCondition() &&
            (DSIEXT_CONDITION_IN_SET == in_condition->GetLastColumnCondition().GetConditionType()))
        {
            // The IN values in the order the seek gives them.
            const SqlTypeMetadata& type = *m_index.GetIndexColumns()[in_condition->GetEqualitySegments().size()]->GetMetadata();
            std::string values = "in";
            for (const DSIExtKeySegment& value : in_condition->GetLastColumnCondition().GetAsColumnInSet()->GetKeyData())
            {
                values += " " + std::to_string(CellOfSegment(value, type).m_integer);
            }
            m_index.m_log->push_back(values);
        }
    }
    void Reset() override
    {
        // Keeps m_rows, so the same rows are given again in the same order without a new filter or
        // sort.
        m_position = -1;
        m_tableBookmark = nullptr;
        m_index.m_log->push_back("rewind");
    }
    bool MoveToNextRow() override
    {
        // With two rows the position goes -1, 0, 1 and then 2, where it stays however often this
        // is called again. An empty result ends on the first call.
        if (static_cast<size_t>(m_position + 1) >= m_rows.size())
        {
            m_position = static_cast<tolva_int64>(m_rows.size());
            m_tableBookmark = nullptr;
            return false;
        }
        ++m_position;
        // The bookmark pointer refers to this member, so the bytes behind it change with each
        // move; whoever needs a bookmark longer must copy it.
        m_bookmark = m_rows[m_position];
        m_tableBookmark = reinterpret_cast<const tolva_byte*>(&m_bookmark);
        return true;
    }
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override
    {
        EXPECT_GE(m_position, 0);
        // in_column counts the index's columns, not the table's. The checked lookups throw when
        // the scan stands before the first row or past the last.
        const TestRow& row = m_index.m_table->m_rows.at(m_rows.at(static_cast<size_t>(m_position)));
        return WriteTestCell(row.at(m_tableColumns.at(in_column)), io_data, in_offset, in_maxSize);
    }

private:
    bool Matches(const TestRow& in_row, const DSIExtSeekCondition* in_condition) const
    {
        if (nullptr == in_condition)
        {
            return true;
        }
        const AutoVector<DSIExtIndexColumn>& keys = m_index.GetIndexColumns();
        const std::vector<DSIExtKeySegment>& equalities = in_condition->GetEqualitySegments();
        for (size_t k = 0; k < equalities.size(); ++k)
        {
            // Segment k belongs to key column k: m_keys and the index columns are filled in the
            // same order by the StoreIndex constructor.
            const TestCell wanted = CellOfSegment(equalities[k], *keys[k]->GetMetadata());
            if (0 != CompareCells(in_row[m_index.m_keys[k].m_column], wanted))
            {
                return false;
            }
        }
        if (!in_condition->HasLastColumnCondition())
        {
            return true;
        }
        const size_t k = equalities.size();
        const TestCell& cell = in_row[m_index.m_keys.at(k).m_column];
        // A NULL key satisfies none of the conditions below, which also settles NOT NULL. Without
        // this test NULL, sorting lowest, would pass a range that has only a maximum.
        if (cell.m_isNull)
        {
            return false;
        }
        const DSIExtColumnCondition& last = in_condition->GetLastColumnCondition();
        const SqlTypeMetadata& lastType = *keys[k]->GetMetadata();
        if (DSIEXT_CONDITION_IN_SET == last.GetConditionType())
        {
            for (const DSIExtKeySegment& value : last.GetAsColumnInSet()->GetKeyData())
            {
                if (0 == CompareCells(cell, CellOfSegment(value, lastType)))
                {
                    return true;
                }
            }
            return false;
        }
        if (DSIEXT_CONDITION_PREFIX == last.GetConditionType())
        {
            const std::string prefix = last.GetAsColumnPrefix()->GetPrefix().GetAsUTF8();
            // Compares at most the prefix's length in bytes. A shorter text does not match: "ab"
            // against the prefix "abc" compares unequal.
            return 0 == cell.m_text.compare(0, prefix.size(), prefix);
        }
        if (DSIEXT_CONDITION_RANGE != last.GetConditionType())
        {
            EXPECT_EQ(DSIEXT_CONDITION_NOT_NULL, last.GetConditionType());
            return true;
        }
        const DSIExtColumnRangeCondition* range = last.GetAsColumnRange();
        const SqlTypeMetadata& type = *keys[k]->GetMetadata();
        if (DSIEXT_ENDPOINT_UNBOUNDED != range->GetMinimumType())
        {
            // Bounds are compared by value, whatever the key's sort direction. With a minimum of
            // 5, a cell of 5 gives order 0 and passes unless the endpoint is exclusive; 4 gives -1
            // and fails.
            const int order = CompareCells(cell, CellOfSegment(range->GetMinimumSegment(), type));
            if ((order < 0) || ((0 == order) && (DSIEXT_ENDPOINT_EXCLUSIVE == range->GetMinimumType())))
            {
                return false;
            }
        }
        if (DSIEXT_ENDPOINT_UNBOUNDED != range->GetMaximumType())
        {
            const int order = CompareCells(cell, CellOfSegment(range->GetMaximumSegment(), type));
            if ((order > 0) || ((0 == order) && (DSIEXT_ENDPOINT_EXCLUSIVE == range->GetMaximumType())))
            {
                return false;
            }
        }
        return true;
    }

    // Borrowed: the index must outlive its scans.
    const StoreIndex& m_index;
    PositionComparator m_comparator;
    std::vector<tolva_uint16> m_tableColumns;
    std::vector<tolva_uint32> m_rows;
    tolva_int64 m_position = -1;
    tolva_uint32 m_bookmark = 0;
};

} // namespace

StoreIndex::StoreIndex(StoreTable* in_table, const std::string& in_name, std::vector<StoreIndexKey> in_keys,
                       std::set<tolva_uint16> in_columns)
    : m_table(in_table), m_keys(std::move(in_keys)), m_log(std::make_shared<std::vector<std::string>>()),
      m_name(tolva_wstring::CreateFromUTF8(in_name)), m_included(std::move(in_columns))
{
    // An empty set stands for all columns, so it is filled in here and GetIncludedColumns and
    // GetColumnMap need no special case.
    if (m_included.empty())
    {
        for (tolva_uint16 c = 0; c < m_table->m_columns.size(); ++c)
        {
            m_included.insert(c);
        }
    }
    for (const StoreIndexKey& key : m_keys)
    {
        const StoreColumn& column = m_table->m_columns.at(key.m_column);
        // m_keyColumns owns the column that the index column points to. The column is allocated
        // separately, so its address holds when the vector grows, and the member order destroys
        // the index columns first.
        m_keyColumns.emplace_back(NewColumn(column.m_name, column.m_sqlType));
        m_indexColumns.push_back(new DSIExtIndexColumn(
            m_keyColumns.back().get(), key.m_descending ? DSIEXT_SORT_DESCENDING : DSIEXT_SORT_ASCENDING));
    }
}

StoreIndex::~StoreIndex()
{
}

std::map<tolva_uint16, tolva_uint16> StoreIndex::GetColumnMap() const
{
    std::map<tolva_uint16, tolva_uint16> map;
    tolva_uint16 next = 0;
    // The set iterates in ascending order, so index columns are numbered by table column, not by
    // key order.
    for (tolva_uint16 column : m_included)
    {
        map[column] = next++;
    }
    return map;
}

bool StoreIndex::SupportsConditionType(DSIExtColumnConditionType in_type, tolva_uint16 in_indexColumn) const
{
    // Only key columns can be sought. Each type accepted here needs its branch in
    // StoreIndexScan::Matches.
    return (in_indexColumn < m_keys.size()) &&
           ((DSIEXT_CONDITION_RANGE == in_type) || (DSIEXT_CONDITION_NOT_NULL == in_type) ||
            (DSIEXT_CONDITION_IN_SET == in_type) || (m_prefixSeek && (DSIEXT_CONDITION_PREFIX == in_type)));
}

AutoPtr<DSIExtIndex> StoreIndex::Open() const
{
    // Each call gives a separate scan with its own rows and position, while all of them write to
    // the one log. The "open" entry comes from the scan's own Open, not from here.
    return AutoPtr<DSIExtIndex>(new StoreIndexScan(*this));
}

StoreIndex& AddStoreIndex(std::shared_ptr<StoreTable> in_table, const std::string& in_name,
                          std::vector<StoreIndexKey> in_keys, std::set<tolva_uint16> in_columns)
{
    // The plain pointer is kept because the next line hands ownership to the table. The index in
    // turn holds only a plain pointer to the table, so the two do not keep each other alive. The
    // returned reference lets a test set the flags and read the log while the table still holds
    // the index.
    StoreIndex* index = new StoreIndex(in_table.get(), in_name, std::move(in_keys), std::move(in_columns));
    in_table->m_indexes.AddIndexMetadata(AutoPtr<IIndexMetadata>(index));
    return *index;
}

} // namespace MaterializerTest
