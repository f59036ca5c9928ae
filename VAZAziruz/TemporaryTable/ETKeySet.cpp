#include "VAZAziruz/TemporaryTable/ETKeySet.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IBookmarkComparator.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/TemporaryTable/ETCellComparatorRule.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_KEY_SET_UNIT = "TemporaryTable/ETKeySet";

} // namespace

ETKeySet::ETKeySet(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
                   tolva_uint32 in_nullCollation)
{
    try
    {
        PrepareCellComparators(in_keys, in_provider, in_nullCollation);
    }
    catch (...)
    {
        Clear();
        throw;
    }
}

ETKeySet::ETKeySet(const IBookmarkComparator* in_comparator, tolva_uint16 in_bookmarkColumn)
{
    if (nullptr == in_comparator)
    {
        SETHROW_INVALID_ARG(ET_KEY_SET_UNIT);
    }
    m_keys.push_back(ETColumnKey(in_bookmarkColumn, in_comparator, false, true, true));
}

ETKeySet::~ETKeySet()
{
    Clear();
}

void ETKeySet::Clear()
{
    for (ETColumnKey& key : m_keys)
    {
        if (key.m_ownsComparator)
        {
            delete key.m_cellComparator;
        }
    }
    m_keys.clear();
}

bool ETKeySet::IsValidNullCollation(tolva_uint32 in_nullCollation)
{
    switch (in_nullCollation)
    {
    case SQL_NC_HIGH:
    case SQL_NC_LOW:
    case SQL_NC_START:
    case SQL_NC_END: return true;
    default: return false;
    }
}

bool ETKeySet::NullsFirst(tolva_uint32 in_nullCollation, bool in_isAscending)
{
    return (SQL_NC_START == in_nullCollation) || (in_isAscending && (SQL_NC_LOW == in_nullCollation)) ||
           (!in_isAscending && (SQL_NC_HIGH == in_nullCollation));
}

void ETKeySet::PrepareCellComparators(const std::vector<ETColumnKeyInfo>& in_keys,
                                      DSIExtCustomBehaviorProvider* in_provider, tolva_uint32 in_nullCollation)
{
    if (!IsValidNullCollation(in_nullCollation) || in_keys.empty())
    {
        SETHROW_INVALID_ARG(ET_KEY_SET_UNIT);
    }
    m_keys.reserve(in_keys.size());
    for (const ETColumnKeyInfo& info : in_keys)
    {
        if (nullptr == info.m_metadata)
        {
            SETHROW_INVALID_ARG(ET_KEY_SET_UNIT);
        }
        AutoPtr<ICellComparator> comparator =
            ETCellComparatorRule::Create(*info.m_metadata, info.m_collation, in_provider, ETCellComparatorRule::FOR_KEY_SET);
        m_keys.push_back(ETColumnKey(info.m_column, comparator.Get(), true, info.m_isAscending,
                                     NullsFirst(in_nullCollation, info.m_isAscending)));
        comparator.Detach();
    }
}
