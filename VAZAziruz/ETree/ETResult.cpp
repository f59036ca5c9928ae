/*
 * Refuses bulk fetching and the casts to the three result kinds by throwing at once, so a derived
 * class has to override just those that fit it; the unit and method names passed along tell which
 * call was refused.
 */
#include "VAZAziruz/ETree/ETResult.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RESULT_UNIT = "ETree/ETResult";

} // namespace

tolva_unsigned_native ETResult::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    SETHROW_INVALID_OPR(ET_RESULT_UNIT, "BulkFetch");
}

IResult* ETResult::GetAsProcedureResult()
{
    SETHROW_INVALID_OPR(ET_RESULT_UNIT, "GetAsProcedureResult");
}

ETResultSet* ETResult::GetAsResultSet()
{
    SETHROW_INVALID_OPR(ET_RESULT_UNIT, "GetAsResultSet");
}

IResult* ETResult::GetAsRowCountResult()
{
    SETHROW_INVALID_OPR(ET_RESULT_UNIT, "GetAsRowCountResult");
}
