// The description of one result column.
#include "DSI/IColumn.h"

namespace Tolva {
namespace DSI {

tolva_wstring IColumn::GetBaseName()
{
    tolva_wstring name;
    GetName(name);
    return name;
}

tolva_wstring IColumn::GetBaseTableName()
{
    tolva_wstring name;
    GetTableName(name);
    return name;
}

} // namespace DSI
} // namespace Tolva
