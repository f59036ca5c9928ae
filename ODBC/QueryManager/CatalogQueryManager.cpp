// The query manager of a catalog function: the data engine has already made the result.
#include "ODBC/QueryManager/CatalogQueryManager.h"

#include "DSI/IResult.h"
#include "ODBC/Exceptions/ODBCInternalException.h"

namespace Tolva {
namespace ODBC {

CatalogQueryManager::CatalogQueryManager(DSI::IResult* in_result, Statement& in_statement)
    : QueryManager(in_statement), m_result(in_result)
{}

CatalogQueryManager::~CatalogQueryManager()
{
    CloseCursor();
}

QueryExecutor* CatalogQueryManager::GetQueryExecutor()
{
    TOLVA_THROW(ODBCInternalException(tolva_wstring("NoQueryExecutor")));
}

const DSI::IColumns* CatalogQueryManager::GetPrepareMetadata()
{
    // Nothing was prepared.
    return nullptr;
}

} // namespace ODBC
} // namespace Tolva
