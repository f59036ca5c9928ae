// The query manager of a catalog function: the data engine has already made
// the result; there is nothing to execute.
#pragma once

#include "ODBC/QueryManager/QueryManager.h"

namespace Tolva {
namespace ODBC {

class CatalogQueryManager : public QueryManager
{
public:
    // Takes the result over.
    CatalogQueryManager(DSI::IResult* in_result, Statement& in_statement);
    ~CatalogQueryManager() override;

    QueryExecutor* GetQueryExecutor() override;
    DSI::IResult* GetCurrentResult() override { return m_result.Get(); }
    const DSI::IColumns* GetPrepareMetadata() override;
    void DoCancelOperation(bool) override {}

private:
    AutoPtr<DSI::IResult> m_result;
};

} // namespace ODBC
} // namespace Tolva
