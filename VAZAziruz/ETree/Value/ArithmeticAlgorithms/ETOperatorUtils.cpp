/*
 * Raises the value errors that the arithmetic functors share and checks a finished result against
 * the type that is to hold it. The exact-numeric check changes the value before testing it, while
 * the interval check only reads the field. No method keeps state between calls, and each failure
 * leaves as an SESqlErrorException.
 */
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETOperatorUtils.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void ETOperatorUtils::ThrowDivisionByZero()
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
}

void ETOperatorUtils::ThrowIntegerOverflow(SEArithmeticExprType in_operation, const char* in_typeName)
{
    // The operation comes before the type name in the parameters: a signed four-byte Add of
    // 2147483647 and 1 reports addition, then INTEGER.
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INTEGER_OVERFLOW),
                                    std::vector<tolva_wstring>{SEGetStringForArithmeticFn(in_operation),
                                                               tolva_wstring(in_typeName)}));
}

void ETOperatorUtils::ThrowLeadingPrecisionExceeded(const tolva_wstring& in_leadingValue)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_LEADING_PRECISION_EXCEEDED),
                                    std::vector<tolva_wstring>{in_leadingValue}));
}

void ETOperatorUtils::CoerceExactNumericResult(TDWExactNumericType& io_value, const SqlTypeMetadata& in_metadata,
                                               bool in_truncate)
{
    TOLVA_ASSERT_AS(in_metadata.IsExactNumericType(), "in_medadata.IsExactNumericType()");
    const tolva_int16 scale = in_metadata.GetScale();
    // The scale has to be applied before the precision is read, because it can drop digits. For a
    // DECIMAL(4,2) result, 12.346 rounds to 12.35, whose four digits fit, while 123.456 rounds to
    // 123.46, whose five digits raise the error.
    if (in_truncate)
    {
        io_value.Truncate(scale);
    }
    else
    {
        io_value.Round(scale);
    }
    const tolva_int16 declared = in_metadata.GetPrecision();
    const tolva_int16 actual = io_value.GetPrecision();
    if (declared < actual)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ARITHMETIC_OVERFLOW_ERROR),
                                        std::vector<tolva_wstring>{NumberConverter::ConvertInt32ToWString(declared),
                                                                   NumberConverter::ConvertInt32ToWString(scale),
                                                                   NumberConverter::ConvertInt32ToWString(actual)}));
    }
}

void ETOperatorUtils::CheckLeadingPrecision(tolva_uint32 in_leadingField, const SqlTypeMetadata& in_metadata)
{
    CheckLeadingPrecision(in_leadingField, in_metadata.GetLengthOrIntervalPrecision());
}

void ETOperatorUtils::CheckLeadingPrecision(tolva_uint32 in_leadingField, tolva_unsigned_native in_leadingPrecision)
{
    tolva_unsigned_native precision = in_leadingPrecision;
    if ((0 == precision) || (9 < precision))
    {
        precision = 9;
    }
    // With precision 2, 99 passes and 123 raises. Even at the limit of nine the test is needed,
    // since a 32-bit field can have ten digits, as 1000000000 has.
    if (TDWValueSupport::DigitCount(in_leadingField) > precision)
    {
        ThrowLeadingPrecisionExceeded(NumberConverter::ConvertUInt32ToWString(in_leadingField));
    }
}
