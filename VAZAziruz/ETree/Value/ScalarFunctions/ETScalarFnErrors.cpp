// The engine errors that scalar functions raise for the values of a row.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The overflow and domain helpers turn their arguments into text parameters and end in the general
// one, so all three raise SESqlErrorException.
void Tolva::VAZAziruz::ETThrowSqlError(SESqlErrorType in_type, const std::vector<tolva_wstring>& in_parameters)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type), in_parameters));
}

void Tolva::VAZAziruz::ETThrowOverflow(tolva_int64 in_precision, tolva_int64 in_scale, tolva_int64 in_actualPrecision)
{
    // The order is expected precision, expected scale, actual precision: ROUND of the TINYINT 127
    // to -1 places makes 130, so 3 goes last.
    ETThrowSqlError(SE_ERR_ARITHMETIC_OVERFLOW_ERROR,
                    {tolva_wstring(std::to_string(in_precision)), tolva_wstring(std::to_string(in_scale)),
                     tolva_wstring(std::to_string(in_actualPrecision))});
}

void Tolva::VAZAziruz::ETThrowDomainError(const char* in_function)
{
    ETThrowSqlError(SE_ERR_SCALAR_FN_DOMAIN_ERROR, {tolva_wstring(in_function)});
}
