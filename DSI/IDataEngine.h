// A statement's data engine: catalog results and prepared queries.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IQueryExecutor;
class IResult;

class IDataEngine
{
public:
    virtual ~IDataEngine() {}

    // Owned by the caller.
    virtual IResult* MakeNewMetadataResult(DSIMetadataTableID in_metadataTableID,
                                           const std::vector<Variant>& in_filterValues,
                                           const tolva_wstring& in_escapeChar,
                                           const tolva_wstring& in_identifierQuoteChar,
                                           bool in_filterAsIdentifier) = 0;
    // The older form; an engine that overrides neither form is a broken invariant.
    virtual IQueryExecutor* Prepare(const tolva_wstring& in_sqlQuery);
    virtual AutoPtr<IQueryExecutor> Prepare(const tolva_wstring& in_sqlQuery, bool in_flag);
    // The next prepare is an execute-direct.
    virtual void SetDirectExecute() = 0;
    // Called once the statement freed everything the engine handed out
    // (executors, results, sources). True: the engine has forgotten the
    // query and starts the next prepare or catalog call as a new engine
    // would, so the statement keeps it; false: the statement deletes it.
    virtual bool ForgetQuery() { return false; }
};

} // namespace DSI
} // namespace Tolva
