// The outcome of a conversion that did not simply succeed. Converters hand
// it on; Check turns it into a warning or an error with its SQLSTATE on a
// warning listener, or throws it. The common outcomes exist once per
// process (the MAKE_ forms never allocate); the _CONV_RESULT forms return
// owned heap copies.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SQLState.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IWarningListener;

enum TypeConversionState : tolva_uint32
{
    CONV_LOGIC_ERROR = 0,
    CONV_INVALID_DATETIME = 1,
    CONV_INVALID_DATETIME_VALUE = 2,
    CONV_INVALID_DATETIME_FIELD_OVERFLOW = 3,
    CONV_INVALID_DATA = 4,
    CONV_NUMERIC_OUT_OF_RANGE = 5,
    CONV_RESTRICTED_DATA_TYPE_ATTR_VIOLATION = 6,
    CONV_STRING_TRUNCATION = 7,
    CONV_STRING_TRUNCATION_ERR = 8,
    CONV_FRAC_TRUNCATION = 9,
    CONV_INTERVAL_FIELD_OVERFLOW = 10,
    CONV_INVALID_CHAR_VAL_FOR_CAST = 11,
    CONV_OUT_OF_MEMORY = 12,
    CONV_INDICATOR_VAR_NOT_SUPPLIED = 13,
    CONV_RETRIEVAL_ERROR = 14,
    CONV_CUSTOM_STATE = 15,
    CONV_CUSTOM_CHECK = 16
};

enum TypeConversionOverflowSpecifier : tolva_uint32
{
    CONV_OVERFLOW_TOO_LARGE = 0,
    CONV_OVERFLOW_TOO_SMALL = 1,
    CONV_OVERFLOW_INVALID = 2
};

enum TypeConversionFractionalTruncationSpecifier : tolva_uint32
{
    CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP = 0,
    CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN = 1,
    CONV_FRACTIONAL_TRUNCATION_INVALID = 2
};

// The values of a result, which copies and moves take member by member.
struct ConversionResultFields
{
    // Message key, or the finished text when isPreformatted.
    tolva_wstring msgKey;
    bool isPreformatted;
    tolva_int32 componentId;
    TypeConversionState conversionState;
    TypeConversionOverflowSpecifier overflowInfo;
    TypeConversionFractionalTruncationSpecifier fractionalTruncationInfo;
    SQLState customState;
    tolva_unsigned_native m_rowNumber;
};

struct ConversionResult : public ConversionResultFields
{
    // Selects the copy that accepts CONV_CUSTOM_CHECK results.
    struct AllowCustomCheck
    {
    };

    ConversionResult(const tolva_wstring& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                     TypeConversionState in_conversionState, tolva_unsigned_native in_rowNumber);
    ConversionResult(tolva_wstring&& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                     TypeConversionState in_conversionState, tolva_unsigned_native in_rowNumber);
    // A CONV_CUSTOM_STATE result with its own SQLSTATE.
    ConversionResult(const tolva_wstring& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                     SQLState in_customState, tolva_unsigned_native in_rowNumber);
    ConversionResult(tolva_wstring&& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                     SQLState in_customState, tolva_unsigned_native in_rowNumber);
    // Copying a CONV_CUSTOM_CHECK result would slice it: a broken invariant.
    ConversionResult(const ConversionResult& in_other);
    ConversionResult(const ConversionResult& in_other, AllowCustomCheck);
    ConversionResult& operator=(const ConversionResult& in_other);
    ConversionResult(ConversionResult&& io_other) noexcept;
    ConversionResult& operator=(ConversionResult&& io_other) noexcept;
    virtual ~ConversionResult();

    virtual ConversionResult* Clone() const;

    // An error, as Check reports it: every state but the two truncation
    // warnings (a custom check decides for itself, so it is none here).
    bool IsError() const
    {
        return (CONV_STRING_TRUNCATION != conversionState) && (CONV_FRAC_TRUNCATION != conversionState) &&
               (CONV_CUSTOM_CHECK != conversionState);
    }

    // Posts the diagnostic, or throws an error when in_throwOnError.
    // True for an error, false for a warning (warnings are never thrown).
    bool Check(IWarningListener& in_listener, tolva_int32 in_column, tolva_signed_native in_row,
               bool in_throwOnError) const;
    // For CONV_CUSTOM_CHECK results; the base is a broken invariant.
    virtual bool CheckCustom(IWarningListener& in_listener, tolva_int32 in_column, tolva_signed_native in_row,
                             bool in_throwOnError) const;

    bool ProcessError(IWarningListener& in_listener, DiagState in_diagState, tolva_int32 in_column,
                      tolva_signed_native in_row, bool in_throwOnError) const;
    // The CONV_CUSTOM_STATE error path.
    bool ProcessError(IWarningListener& in_listener, tolva_int32 in_column, tolva_signed_native in_row,
                      bool in_throwOnError) const;

    void CopyBaseMembersFrom(const ConversionResult& in_other);

    // The shared results.
    static const ConversionResult& MAKE_LOGIC_ERROR();
    static const ConversionResult& MAKE_INVALID_DATETIME_FORMAT();
    static const ConversionResult& MAKE_INVALID_DATETIME_VALUE();
    static const ConversionResult& MAKE_DATETIME_FIELD_OVERFLOW();
    static const ConversionResult& MAKE_INVALID_DATA();
    static const ConversionResult& MAKE_STRING_TRUNCATION();
    static const ConversionResult& MAKE_STRING_TRUNCATION_ERR();
    static const ConversionResult& MAKE_INVALID_LEADING_PRECISION();
    static const ConversionResult& MAKE_INVALID_FRACTIONAL_PRECISION();
    static const ConversionResult& MAKE_INVALID_CHAR_VAL_FOR_CAST();
    static const ConversionResult& MAKE_OUT_OF_MEMORY();
    static const ConversionResult& MAKE_INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
    static const ConversionResult& MAKE_RETRIEVAL_ERROR();
    static const ConversionResult& MAKE_INDICATOR_VAR_NOT_SUPPLIED();
    // An unknown specifier throws InvalidArgumentException (TL_ERR_INVALID_ARG_PARAM).
    static const ConversionResult& MAKE_NUMERIC_OUT_OF_RANGE(TypeConversionOverflowSpecifier in_overflowInfo);
    static const ConversionResult& MAKE_INTERVAL_FIELD_OVERFLOW(TypeConversionOverflowSpecifier in_overflowInfo);
    static const ConversionResult& MAKE_FRACTIONAL_TRUNCATION(
        TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo);

    // Heap copies of the shared results, owned by the caller.
    static ConversionResult* LOGIC_ERROR_CONV_RESULT();
    static ConversionResult* INVALID_DATETIME_FORMAT_CONV_RESULT();
    static ConversionResult* INVALID_DATETIME_VALUE_CONV_RESULT();
    static ConversionResult* DATETIME_FIELD_OVERFLOW_CONV_RESULT();
    static ConversionResult* INVALID_DATA_CONV_RESULT();
    static ConversionResult* STRING_TRUNCATION_CONV_RESULT();
    static ConversionResult* STRING_TRUNCATION_ERR_CONV_RESULT();
    static ConversionResult* INVALID_LEADING_PRECISION_CONV_RESULT();
    static ConversionResult* INVALID_CHAR_VAL_FOR_CAST();
    static ConversionResult* OUT_OF_MEMORY_CONV_RESULT();
    static ConversionResult* INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
    static ConversionResult* RETRIEVAL_ERROR_CONV_RESULT();
    static ConversionResult* INDICATOR_VAR_NOT_SUPPLIED_CONV_RESULT();
    static ConversionResult* NUMERIC_OUT_OF_RANGE_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo);
    static ConversionResult* FRACTIONAL_TRUNCATION_CONV_RESULT(
        TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo);
    static ConversionResult* INTERVAL_FIELD_OVERFLOW_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo);

private:
    bool ReportOutOfRange(IWarningListener& in_listener, tolva_int32 in_column, tolva_signed_native in_row,
                          bool in_throwOnError) const;
};

} // namespace Support
} // namespace Tolva
