// The outcome of a conversion that did not simply succeed.
#include "Support/TypedDataWrapper/ConversionResult.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/IWarningListener.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {

namespace {

// Holds the key in a function-local static built on the first call, so it is ready even when
// another static's initialisation runs a conversion first. Check compares msgKey with this value
// to spot out-of-range results that carry a custom SQLSTATE, so it has to stay equal to the key
// MakeNOOR uses.
const tolva_wstring& NumValOutOfRangeKey()
{
    static const tolva_wstring s_key("NumericValOutOfRange");
    return s_key;
}

// The text ReportOutOfRange puts into the message when the column or row is 0, which stands for a
// position that is not known.
const tolva_wstring& UnknownText()
{
    static const tolva_wstring s_text("Unknown");
    return s_text;
}

// Builds a result through the rvalue-key constructor. Both specifiers start as their _INVALID
// value, and the row number is 0 because a shared result belongs to no row; Check reports the row
// passed to it, not the stored one.
ConversionResult Make(const char* in_key, tolva_int32 in_component, TypeConversionState in_state,
                      bool in_isPreformatted = false)
{
    return ConversionResult(tolva_wstring(in_key), in_isPreformatted, in_component, in_state, 0);
}

// Sets the overflow direction after construction, since no constructor takes it. Check later
// routes this state to ReportOutOfRange, which supplies the column and row as message parameters.
ConversionResult MakeNOOR(TypeConversionOverflowSpecifier in_overflowInfo)
{
    ConversionResult result = Make("NumericValOutOfRange", SUPPORT_ERROR, CONV_NUMERIC_OUT_OF_RANGE);
    result.overflowInfo = in_overflowInfo;
    return result;
}

// Although built like the error results, this one is reported as a warning: CONV_FRAC_TRUNCATION
// maps to a StateReport with m_isWarning set.
ConversionResult MakeFT(TypeConversionFractionalTruncationSpecifier in_info)
{
    ConversionResult result = Make("FractionalTrunc", SUPPORT_ERROR, CONV_FRAC_TRUNCATION);
    result.fractionalTruncationInfo = in_info;
    return result;
}

// Shares its state with the leading and fractional precision results, so all of them surface as
// DIAG_INTERVAL_OVERFLOW and differ only in message key and overflowInfo.
ConversionResult MakeIFO(TypeConversionOverflowSpecifier in_overflowInfo)
{
    ConversionResult result = Make("IntervalFieldOverflow", SUPPORT_ERROR, CONV_INTERVAL_FIELD_OVERFLOW);
    result.overflowInfo = in_overflowInfo;
    return result;
}

// The line comes from the caller because __LINE__ written here would name this helper for every
// bad specifier. Being noreturn, it lets callers index their tables straight after the range test.
[[noreturn]] void ThrowBadSpecifier(const char* in_argument, int in_line)
{
    TDWValueSupport::ThrowInvalidArgumentParam(in_argument, __FILE__, in_line);
}

// The diagnostic state of each reported state; CONV_RETRIEVAL_ERROR is thrown instead.
struct StateReport
{
    // Decides the path in Check: true posts a warning and returns false, false goes through
    // ProcessError and may throw.
    bool m_isWarning;
    DiagState m_diagState;
};

// Covers just the states Check has not already dealt with. Numeric out of range, retrieval error,
// custom state and custom check are handled before the call and would hit the abort here. A new
// state needs a case here or its own branch in Check, and its m_isWarning has to agree with
// IsError.
StateReport MapConversionStateToDiagState(TypeConversionState in_state)
{
    switch (in_state)
    {
    case CONV_LOGIC_ERROR:
        return {false, DIAG_GENERAL_ERROR};
    case CONV_INVALID_DATETIME:
    case CONV_INVALID_DATETIME_VALUE:
        return {false, DIAG_INVALID_DATETIME_FMAT};
    case CONV_INVALID_DATETIME_FIELD_OVERFLOW:
        return {false, DIAG_DATETIME_OVERFLOW};
    case CONV_INVALID_DATA:
        return {false, DIAG_GENERAL_ERROR};
    case CONV_RESTRICTED_DATA_TYPE_ATTR_VIOLATION:
        return {false, DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION};
    // The same truncation exists as two states: this one warns and lets the conversion stand,
    // while CONV_STRING_TRUNCATION_ERR below is reported as an error.
    case CONV_STRING_TRUNCATION:
        return {true, DIAG_STR_RIGHT_TRUNC_WARNING};
    case CONV_STRING_TRUNCATION_ERR:
        return {false, DIAG_STR_RIGHT_TRUNC_ERR};
    case CONV_FRAC_TRUNCATION:
        return {true, DIAG_FRACTIONAL_TRUNC};
    case CONV_INTERVAL_FIELD_OVERFLOW:
        return {false, DIAG_INTERVAL_OVERFLOW};
    case CONV_INVALID_CHAR_VAL_FOR_CAST:
        return {false, DIAG_INVALID_CHAR_VAL_FOR_CAST};
    case CONV_OUT_OF_MEMORY:
        return {false, DIAG_MEM_MGMT_ERR};
    case CONV_INDICATOR_VAR_NOT_SUPPLIED:
        return {false, DIAG_INDICATOR_VAR_NOT_SUPPLIED};
    // No value is returned on this path, so the function depends on the abort not coming back.
    default:
        TOLVA_ABORT("Should never get here.");
    }
}

} // namespace

namespace {

// Copying a CONV_CUSTOM_CHECK result would slice it: a broken invariant.
const ConversionResult& Sliceable(const ConversionResult& in_result)
{
    // Runs while the argument for the base copy is being evaluated, so the state is tested before
    // a single field is copied. Every other state passes through as the same reference.
    if (CONV_CUSTOM_CHECK == in_result.conversionState)
    {
        TOLVA_ABORT("Slicing a ConversionResult using CONV_CUSTOM_CHECK. Use ConversionResult(const "
                    "ConversionResult&, AllowCustomCheck) instead");
    }
    return in_result;
}

} // namespace

// The braces fill ConversionResultFields by position, so the values must follow the declaration
// order of that struct. customState is left default-constructed, as it is only read for
// CONV_CUSTOM_STATE.
ConversionResult::ConversionResult(const tolva_wstring& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                                   TypeConversionState in_conversionState, tolva_unsigned_native in_rowNumber)
    : ConversionResultFields{in_msgKey,          in_isPreformatted,     in_componentId,
                             in_conversionState, CONV_OVERFLOW_INVALID, CONV_FRACTIONAL_TRUNCATION_INVALID,
                             SQLState(),         in_rowNumber}
{
}

// Takes over the caller's string instead of copying it; the caller should not rely on the key's
// content afterwards.
ConversionResult::ConversionResult(tolva_wstring&& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                                   TypeConversionState in_conversionState, tolva_unsigned_native in_rowNumber)
    : ConversionResultFields{std::move(in_msgKey), in_isPreformatted,     in_componentId,
                             in_conversionState,   CONV_OVERFLOW_INVALID, CONV_FRACTIONAL_TRUNCATION_INVALID,
                             SQLState(),           in_rowNumber}
{
}

// The overload is picked by the type of the fourth argument: passing an SQLState fixes the state
// to CONV_CUSTOM_STATE, which keeps customState and conversionState consistent.
ConversionResult::ConversionResult(const tolva_wstring& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                                   SQLState in_customState, tolva_unsigned_native in_rowNumber)
    : ConversionResultFields{in_msgKey,         in_isPreformatted,     in_componentId,
                             CONV_CUSTOM_STATE, CONV_OVERFLOW_INVALID, CONV_FRACTIONAL_TRUNCATION_INVALID,
                             in_customState,    in_rowNumber}
{
}

ConversionResult::ConversionResult(tolva_wstring&& in_msgKey, bool in_isPreformatted, tolva_int32 in_componentId,
                                   SQLState in_customState, tolva_unsigned_native in_rowNumber)
    : ConversionResultFields{std::move(in_msgKey), in_isPreformatted,     in_componentId,
                             CONV_CUSTOM_STATE,    CONV_OVERFLOW_INVALID, CONV_FRACTIONAL_TRUNCATION_INVALID,
                             in_customState,       in_rowNumber}
{
}

// Goes through Sliceable, so copying a CONV_CUSTOM_CHECK result aborts rather than yielding a base
// object whose CheckCustom override is lost.
ConversionResult::ConversionResult(const ConversionResult& in_other) : ConversionResultFields(Sliceable(in_other)) {}

// The tag skips the Sliceable test. It suits a derived class that copies its base part and keeps
// its own CheckCustom; a plain ConversionResult made this way would abort in Check.
ConversionResult::ConversionResult(const ConversionResult& in_other, AllowCustomCheck)
    : ConversionResultFields(in_other)
{}

// Tests only the source. The target keeps its dynamic type, because assignment copies fields and
// never the override of CheckCustom.
ConversionResult& ConversionResult::operator=(const ConversionResult& in_other)
{
    ConversionResultFields::operator=(Sliceable(in_other));
    return *this;
}

// Moves field by field, so msgKey is handed over without a copy. noexcept lets containers such as
// std::vector move results when they grow instead of copying them through the Sliceable test.
ConversionResult::ConversionResult(ConversionResult&& io_other) noexcept = default;

ConversionResult& ConversionResult::operator=(ConversionResult&& io_other) noexcept = default;

// Virtual, so an owner can delete a derived result through the base pointer that Clone returns.
ConversionResult::~ConversionResult() = default;

// Assigns all fields without the Sliceable test, so a CONV_CUSTOM_CHECK source is accepted and its
// state comes along. The receiving object then needs its own CheckCustom override before Check is
// called on it.
void ConversionResult::CopyBaseMembersFrom(const ConversionResult& in_other)
{
    ConversionResultFields::operator=(in_other);
}

// Uses the guarded copy, so a type that sets CONV_CUSTOM_CHECK must override Clone as well as
// CheckCustom, or cloning aborts. The caller owns the returned object.
ConversionResult* ConversionResult::Clone() const
{
    return new ConversionResult(*this);
}

bool ConversionResult::CheckCustom(IWarningListener&, tolva_int32, tolva_signed_native, bool) const
{
    TOLVA_ABORT("CONV_CUSTOM_CHECK set on a ConversionResult instance which did not override this method.");
}

// Tries the special states first, in a fixed order, and sends what is left through the table of
// diagnostic states. The result itself is not changed, so a shared instance can be checked any
// number of times.
bool ConversionResult::Check(IWarningListener& in_listener, tolva_int32 in_column, tolva_signed_native in_row,
                             bool in_throwOnError) const
{
    // Comes first because such a result decides everything itself, including whether it counts as
    // an error.
    if (CONV_CUSTOM_CHECK == conversionState)
    {
        return CheckCustom(in_listener, in_column, in_row, in_throwOnError);
    }
    // Must precede the general CONV_CUSTOM_STATE branch: a custom result with this key also needs
    // the column and row parameters, which ProcessError does not pass. For example, a custom
    // SQLSTATE with key NumericValOutOfRange is reported here under its own SQLSTATE.
    if ((CONV_NUMERIC_OUT_OF_RANGE == conversionState) ||
        ((CONV_CUSTOM_STATE == conversionState) && (NumValOutOfRangeKey() == msgKey)))
    {
        return ReportOutOfRange(in_listener, in_column, in_row, in_throwOnError);
    }
    if (CONV_CUSTOM_STATE == conversionState)
    {
        return ProcessError(in_listener, in_column, in_row, in_throwOnError);
    }
    // Thrown even when in_throwOnError is false, and the listener receives nothing, so callers
    // that only post must still expect an exception here.
    if (CONV_RETRIEVAL_ERROR == conversionState)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_DATA_CONV_ALG_ERROR)));
    }
    const StateReport report = MapConversionStateToDiagState(conversionState);
    if (!report.m_isWarning)
    {
        return ProcessError(in_listener, report.m_diagState, in_column, in_row, in_throwOnError);
    }
    // Finished text needs no message lookup, so -1 takes the place of the component id. Only the
    // two truncation states get this far, and in_throwOnError has no effect on them.
    if (isPreformatted)
    {
        in_listener.PostPreformattedWarning(report.m_diagState, -1, msgKey, in_row, in_column);
    }
    else
    {
        in_listener.PostWarning(report.m_diagState, componentId, msgKey, in_row, in_column);
    }
    return false;
}

namespace {

// Throws the error or posts it, by a diagnostic or an SQLSTATE; always true.
template <typename State>
bool PostOrThrowError(const ConversionResult& in_result, IWarningListener& in_listener, const State& in_state,
                      tolva_int32 in_column, tolva_signed_native in_row, bool in_throwOnError)
{
    // Both branches pass the same state, row and column. They differ in whether msgKey is handed
    // over as finished text with -1, or as a key together with its component id.
    if (in_result.isPreformatted)
    {
        if (in_throwOnError)
        {
            TOLVA_THROW(ErrorException(true, in_state, -1, in_result.msgKey, in_row, in_column));
        }
        in_listener.PostPreformattedError(in_state, -1, in_result.msgKey, in_row, in_column);
    }
    else
    {
        if (in_throwOnError)
        {
            TOLVA_THROW(ErrorException(in_state, in_result.componentId, in_result.msgKey, in_row, in_column));
        }
        in_listener.PostError(in_state, in_result.componentId, in_result.msgKey, in_row, in_column);
    }
    // Reached only when the error was posted; with in_throwOnError set, control has already left
    // by exception.
    return true;
}

} // namespace

// Used for states whose DiagState comes from the mapping table; customState plays no part.
bool ConversionResult::ProcessError(IWarningListener& in_listener, DiagState in_diagState, tolva_int32 in_column,
                                    tolva_signed_native in_row, bool in_throwOnError) const
{
    return PostOrThrowError(*this, in_listener, in_diagState, in_column, in_row, in_throwOnError);
}

bool ConversionResult::ProcessError(IWarningListener& in_listener, tolva_int32 in_column, tolva_signed_native in_row,
                                    bool in_throwOnError) const
{
    // For other states customState is just the default SQLState, so reporting it would give a
    // meaningless code.
    TOLVA_ASSERT(CONV_CUSTOM_STATE == this->conversionState);
    return PostOrThrowError(*this, in_listener, customState, in_column, in_row, in_throwOnError);
}

// Kept apart from PostOrThrowError because this message takes two parameters, which must be passed
// along with the key.
bool ConversionResult::ReportOutOfRange(IWarningListener& in_listener, tolva_int32 in_column,
                                        tolva_signed_native in_row, bool in_throwOnError) const
{
    // Parameters are filled into a message looked up by key, so finished text has no place here.
    TOLVA_ASSERT(!this->isPreformatted);
    // The order is column, then row, and the message text relies on it. Column 3 with row 0 gives
    // "3" and "Unknown"; the numeric in_row and in_column are still passed on unchanged.
    const std::vector<tolva_wstring> params{
        (0 == in_column) ? UnknownText() : tolva_wstring(std::to_string(in_column)),
        (0 == in_row) ? UnknownText() : tolva_wstring(std::to_string(in_row))};
    // The two branches differ only in the code reported: the caller's own SQLSTATE, or the
    // standard out-of-range diagnostic.
    if (CONV_CUSTOM_STATE == conversionState)
    {
        if (in_throwOnError)
        {
            TOLVA_THROW(ErrorException(customState, componentId, msgKey, params, in_row, in_column));
        }
        in_listener.PostError(customState, componentId, msgKey, params, in_row, in_column);
    }
    else
    {
        if (in_throwOnError)
        {
            TOLVA_THROW(ErrorException(DIAG_NUM_VAL_OUT_OF_RANGE, componentId, msgKey, params, in_row, in_column));
        }
        in_listener.PostError(DIAG_NUM_VAL_OUT_OF_RANGE, componentId, msgKey, params, in_row, in_column);
    }
    return true;
}

// The shared results, built on first use and never changed afterwards.
#define TOLVA_SHARED_RESULT(maker, heapForm, key, component, state, preformatted)                           \
    const ConversionResult& ConversionResult::maker()                                                      \
    {                                                                                                       \
        static const ConversionResult s_result = Make(key, component, state, preformatted);                 \
        return s_result;                                                                                    \
    }
// Copies the shared instance with new, so the caller can change or delete its copy without
// touching the one the rest of the process uses. The guarded copy constructor accepts it because
// no shared result has the CONV_CUSTOM_CHECK state.
#define TOLVA_HEAP_RESULT(maker, heapForm)                                                                  \
    ConversionResult* ConversionResult::heapForm()                                                         \
    {                                                                                                       \
        return new ConversionResult(maker());                                                               \
    }

// Each line below defines one accessor with its own static, initialised once even when several
// threads make the first call. A state given here must be one that Check can report.
// MAKE_INVALID_FRACTIONAL_PRECISION has no counterpart in the heap list.
TOLVA_SHARED_RESULT(MAKE_LOGIC_ERROR, LOGIC_ERROR_CONV_RESULT, "ConvLogicError", SUPPORT_ERROR, CONV_LOGIC_ERROR, false)
TOLVA_SHARED_RESULT(MAKE_INVALID_DATETIME_FORMAT, INVALID_DATETIME_FORMAT_CONV_RESULT, "InvalidDatetimeFormat",
                    SUPPORT_ERROR, CONV_INVALID_DATETIME, false)
TOLVA_SHARED_RESULT(MAKE_INVALID_DATETIME_VALUE, INVALID_DATETIME_VALUE_CONV_RESULT, "InvalidDatetimeValue",
                    SUPPORT_ERROR, CONV_INVALID_DATETIME_VALUE, false)
TOLVA_SHARED_RESULT(MAKE_DATETIME_FIELD_OVERFLOW, DATETIME_FIELD_OVERFLOW_CONV_RESULT, "DatetimeFieldOverflow",
                    SUPPORT_ERROR, CONV_INVALID_DATETIME_FIELD_OVERFLOW, false)
TOLVA_SHARED_RESULT(MAKE_INVALID_DATA, INVALID_DATA_CONV_RESULT, "ConvInvalidData", SUPPORT_ERROR, CONV_INVALID_DATA,
                    false)
TOLVA_SHARED_RESULT(MAKE_STRING_TRUNCATION, STRING_TRUNCATION_CONV_RESULT, "StrRightTrunc", SUPPORT_ERROR,
                    CONV_STRING_TRUNCATION, false)
TOLVA_SHARED_RESULT(MAKE_STRING_TRUNCATION_ERR, STRING_TRUNCATION_ERR_CONV_RESULT, "StrRightTruncErr", SUPPORT_ERROR,
                    CONV_STRING_TRUNCATION_ERR, false)
TOLVA_SHARED_RESULT(MAKE_INVALID_LEADING_PRECISION, INVALID_LEADING_PRECISION_CONV_RESULT, "InvalidLeadingPrecision",
                    SUPPORT_ERROR, CONV_INTERVAL_FIELD_OVERFLOW, false)
TOLVA_SHARED_RESULT(MAKE_INVALID_FRACTIONAL_PRECISION, NONE, "InvalidFractionalPrecision", SUPPORT_ERROR,
                    CONV_INTERVAL_FIELD_OVERFLOW, false)
TOLVA_SHARED_RESULT(MAKE_INVALID_CHAR_VAL_FOR_CAST, INVALID_CHAR_VAL_FOR_CAST, "InvalidCharValForCast", SUPPORT_ERROR,
                    CONV_INVALID_CHAR_VAL_FOR_CAST, false)
TOLVA_SHARED_RESULT(MAKE_OUT_OF_MEMORY, OUT_OF_MEMORY_CONV_RESULT, "OutOfMemoryError", SUPPORT_ERROR,
                    CONV_OUT_OF_MEMORY, false)
TOLVA_SHARED_RESULT(MAKE_INVALID_MULTI_FIELD_INTERVAL_CONVERSION, INVALID_MULTI_FIELD_INTERVAL_CONVERSION,
                    "InvalidMultiFieldIntervalConversion", SUPPORT_ERROR, CONV_RESTRICTED_DATA_TYPE_ATTR_VIOLATION,
                    false)
// The retrieval state always raises a fixed error, so the key is never read.
TOLVA_SHARED_RESULT(MAKE_RETRIEVAL_ERROR, RETRIEVAL_ERROR_CONV_RESULT, "", DSI_ERROR, CONV_RETRIEVAL_ERROR, false)
TOLVA_SHARED_RESULT(MAKE_INDICATOR_VAR_NOT_SUPPLIED, INDICATOR_VAR_NOT_SUPPLIED_CONV_RESULT, "NullIndPtrNotSupplied",
                    ODBC_ERROR, CONV_INDICATOR_VAR_NOT_SUPPLIED, true)

TOLVA_HEAP_RESULT(MAKE_LOGIC_ERROR, LOGIC_ERROR_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_INVALID_DATETIME_FORMAT, INVALID_DATETIME_FORMAT_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_INVALID_DATETIME_VALUE, INVALID_DATETIME_VALUE_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_DATETIME_FIELD_OVERFLOW, DATETIME_FIELD_OVERFLOW_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_INVALID_DATA, INVALID_DATA_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_STRING_TRUNCATION, STRING_TRUNCATION_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_STRING_TRUNCATION_ERR, STRING_TRUNCATION_ERR_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_INVALID_LEADING_PRECISION, INVALID_LEADING_PRECISION_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_INVALID_CHAR_VAL_FOR_CAST, INVALID_CHAR_VAL_FOR_CAST)
TOLVA_HEAP_RESULT(MAKE_OUT_OF_MEMORY, OUT_OF_MEMORY_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_INVALID_MULTI_FIELD_INTERVAL_CONVERSION, INVALID_MULTI_FIELD_INTERVAL_CONVERSION)
TOLVA_HEAP_RESULT(MAKE_RETRIEVAL_ERROR, RETRIEVAL_ERROR_CONV_RESULT)
TOLVA_HEAP_RESULT(MAKE_INDICATOR_VAR_NOT_SUPPLIED, INDICATOR_VAR_NOT_SUPPLIED_CONV_RESULT)

#undef TOLVA_SHARED_RESULT
#undef TOLVA_HEAP_RESULT

const ConversionResult& ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(TypeConversionOverflowSpecifier in_overflowInfo)
{
    // The specifier is the index, so the order must match the enum: CONV_OVERFLOW_TOO_SMALL is 1
    // and selects the second entry. A new specifier needs an entry here and a new upper bound in
    // the test below.
    static const ConversionResult s_results[] = {MakeNOOR(CONV_OVERFLOW_TOO_LARGE), MakeNOOR(CONV_OVERFLOW_TOO_SMALL),
                                                 MakeNOOR(CONV_OVERFLOW_INVALID)};
    // The enum's underlying type is unsigned, so this one comparison covers every bad value; 3,
    // for instance, throws instead of reading past the three entries.
    if (in_overflowInfo > CONV_OVERFLOW_INVALID)
    {
        ThrowBadSpecifier("in_overflowInfo", __LINE__);
    }
    return s_results[in_overflowInfo];
}

const ConversionResult& ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(TypeConversionOverflowSpecifier in_overflowInfo)
{
    // Indexed by specifier as in MAKE_NUMERIC_OUT_OF_RANGE, so the entries must keep the enum's
    // order.
    static const ConversionResult s_results[] = {MakeIFO(CONV_OVERFLOW_TOO_LARGE), MakeIFO(CONV_OVERFLOW_TOO_SMALL),
                                                 MakeIFO(CONV_OVERFLOW_INVALID)};
    if (in_overflowInfo > CONV_OVERFLOW_INVALID)
    {
        ThrowBadSpecifier("in_overflowInfo", __LINE__);
    }
    return s_results[in_overflowInfo];
}

const ConversionResult& ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
    TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo)
{
    // Ordered as the fractional enum: rounded up is 0, rounded down 1, invalid 2. Swapping entries
    // would report the wrong rounding direction without any failure.
    static const ConversionResult s_results[] = {MakeFT(CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP),
                                                 MakeFT(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN),
                                                 MakeFT(CONV_FRACTIONAL_TRUNCATION_INVALID)};
    if (in_fractionalTruncationInfo > CONV_FRACTIONAL_TRUNCATION_INVALID)
    {
        ThrowBadSpecifier("in_fractionalTruncationInfo", __LINE__);
    }
    return s_results[in_fractionalTruncationInfo];
}

// A bad specifier throws from the MAKE_ call, so the caller gets either an owned object or an
// exception, never null.
ConversionResult* ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo)
{
    return new ConversionResult(MAKE_NUMERIC_OUT_OF_RANGE(in_overflowInfo));
}

ConversionResult* ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(
    TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo)
{
    return new ConversionResult(MAKE_FRACTIONAL_TRUNCATION(in_fractionalTruncationInfo));
}

// The copy keeps overflowInfo, so the overflow direction survives into the caller's object.
ConversionResult* ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo)
{
    return new ConversionResult(MAKE_INTERVAL_FIELD_OVERFLOW(in_overflowInfo));
}

} // namespace Support
} // namespace Tolva
