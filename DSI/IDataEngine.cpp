// A statement's data engine: catalog results and prepared queries.
#include "DSI/IDataEngine.h"

#include "DSI/IQueryExecutor.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/TolvaThrow.h"

namespace Tolva {
namespace DSI {

IQueryExecutor* IDataEngine::Prepare(const tolva_wstring& in_sqlQuery)
{
    // A data engine without SQL: the application's statement fails.
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring("Prepare"), tolva_wstring("IDataEngine"), tolva_wstring("0")}));
}

AutoPtr<IQueryExecutor> IDataEngine::Prepare(const tolva_wstring& in_sqlQuery, bool in_flag)
{
    return AutoPtr<IQueryExecutor>(Prepare(in_sqlQuery));
}

} // namespace DSI
} // namespace Tolva
