// The outcome of moving one value that may be only a warning: the
// diagnostic manager posts it as an error or as a warning by its flag.
#pragma once

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

// Numbered outcomes of a type conversion; only success has a use by name.
enum TypeConversionResult : int
{
    TDW_CONV_SUCCESS = 1
};

class DataWarningOrError : public ErrorException
{
public:
    DataWarningOrError(bool in_isError, DiagState in_stateKey, const tolva_wstring& in_msgKey,
                       tolva_signed_native in_rowNum, tolva_int32 in_colNum);
    // State and flag from the failed or truncated outcome (0 to 8, not 1).
    DataWarningOrError(TypeConversionResult in_result, const tolva_wstring& in_msgKey, tolva_signed_native in_rowNum,
                       tolva_int32 in_colNum);

    bool IsError() const { return m_isError; }
    void SetDiagStateForConversionResult(TypeConversionResult in_result);

private:
    bool m_isError;
};

} // namespace ODBC
} // namespace Tolva
