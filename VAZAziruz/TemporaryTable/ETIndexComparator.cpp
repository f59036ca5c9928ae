/*
 * Compares two index keys column by column and lets the first differing segment decide. The
 * constructor builds one comparator per column from its type and collation, and Compare uses the
 * comparator at the segment's own position, so the column order given at construction is the order
 * of significance. The object owns the comparators through raw pointers and deletes them itself.
 */
#include "VAZAziruz/TemporaryTable/ETIndexComparator.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtIndexKey.h"
#include "VAZAziruz/TemporaryTable/ETCellComparatorRule.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETIndexComparator::ETIndexComparator(const std::vector<SqlTypeMetadata*>& in_types,
                                     const std::vector<DSIColumnMetadata*>& in_columns,
                                     DSIExtCustomBehaviorProvider* in_provider)
{
    // A constructor that throws never gets its destructor run, so the comparators made before the
    // failure are deleted here.
    try
    {
        CreateComparators(in_types, in_columns, in_provider);
    }
    catch (...)
    {
        for (ICellComparator* comparator : m_comparators)
        {
            delete comparator;
        }
        throw;
    }
}

ETIndexComparator::~ETIndexComparator()
{
    for (ICellComparator* comparator : m_comparators)
    {
        delete comparator;
    }
}

void ETIndexComparator::CreateComparators(const std::vector<SqlTypeMetadata*>& in_types,
                                          const std::vector<DSIColumnMetadata*>& in_columns,
                                          DSIExtCustomBehaviorProvider* in_provider)
{
    TOLVA_ASSERT_AS(!in_types.empty(), "!in_indexMeta.empty()");
    TOLVA_ASSERT(in_types.size() == in_columns.size());
    // With the space reserved, push_back cannot fail on allocation after Detach has given up
    // ownership, which would leak the comparator.
    m_comparators.reserve(in_types.size());
    for (size_t i = 0; i < in_types.size(); ++i)
    {
        TOLVA_ASSERT_AS(in_types[i], "metadata");
        TOLVA_ASSERT_AS(in_columns[i], "columnMetadata");
        m_comparators.push_back(CreateCellComparator(*in_types[i], *in_columns[i], in_provider).Detach());
    }
}

AutoPtr<ICellComparator> ETIndexComparator::CreateCellComparator(SqlTypeMetadata& in_type,
                                                                 const DSIColumnMetadata& in_column,
                                                                 DSIExtCustomBehaviorProvider* in_provider)
{
    return ETCellComparatorRule::Create(in_type, in_column.m_collation, in_provider, ETCellComparatorRule::FOR_INDEX);
}

tolva_int32 ETIndexComparator::Compare(const DSIExtIndexKey& in_key1, const DSIExtIndexKey& in_key2) const
{
    TOLVA_ASSERT(in_key1.GetSegmentCount() == in_key2.GetSegmentCount());
    // Keys may have fewer segments than the index has columns; then only the leading columns are
    // compared.
    TOLVA_ASSERT(in_key1.GetSegmentCount() <= m_comparators.size());
    for (tolva_uint16 i = 0; i < in_key1.GetSegmentCount(); ++i)
    {
        const DSIExtIndexKey::Segment& left = in_key1.GetSegment(i);
        const DSIExtIndexKey::Segment& right = in_key2.GetSegment(i);
        // NULLs are settled here, so a cell comparator gets only segments with a value. Two NULLs
        // tie and the next segment decides: (1, NULL, 7) sorts before (1, NULL, 9), and (1, NULL)
        // before (1, 0).
        if (left.IsNull() || right.IsNull())
        {
            if (left.IsNull() && right.IsNull())
            {
                continue;
            }
            return left.IsNull() ? -1 : 1;
        }
        const tolva_int32 order =
            m_comparators[i]->Compare(left.Get(), static_cast<tolva_uint32>(left.GetLength()), right.Get(),
                                      static_cast<tolva_uint32>(right.GetLength()));
        if (0 != order)
        {
            return order;
        }
    }
    return 0;
}
