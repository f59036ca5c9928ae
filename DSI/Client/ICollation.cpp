// How the values of one column compare, LIKE-match, hash and sort.
#include "DSI/Client/ICollation.h"

#include "Support/TypedDataWrapper/ISortKeyGetter.h"

namespace Tolva {
namespace DSI {

const tolva_wstring ICollation::COLNAME = tolva_wstring("");

ICollation::~ICollation()
{
}

const tolva_wstring& ICollation::GetCollationName() const
{
    return COLNAME;
}

AutoPtr<ISortKeyGetter> ICollation::CreateSortKeyGetter(EncodingType) const
{
    return AutoPtr<ISortKeyGetter>();
}

bool ICollation::CanConstructOriginalKey(IConnection&, const IColumn&) const
{
    return false;
}

} // namespace DSI
} // namespace Tolva
