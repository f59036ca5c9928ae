#include "DSI/IDataEngine.h"

#include "DSI/IQueryExecutor.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

IQueryExecutor* IDataEngine::Prepare(const tolva_wstring& in_sqlQuery)
{
    TOLVA_ABORT("Not implemented");
}

AutoPtr<IQueryExecutor> IDataEngine::Prepare(const tolva_wstring& in_sqlQuery, bool in_flag)
{
    return AutoPtr<IQueryExecutor>(Prepare(in_sqlQuery));
}

} // namespace DSI
} // namespace Tolva
