// What the C-to-SQL functors of every family share: the value type of each
// fixed-size SQL type, the room of a text target, the writing of ASCII text
// into narrow or wide targets, and the functor of the pairs whose C value
// already is the SQL value.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
// SqlToCFlags reads the flags of any SQL metadata, as these functors do too.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Tolva {
namespace Support {

// The value a fixed-size SQL type holds, void for the character and binary
// types.
template <TDWType S>
struct CToSqlValueType
{
    using Type = SqlToCValueTypeOf<S>;
};

#define TOLVA_CTOSQL_VALUE_TYPE(tdw, type) \
    template <>                            \
    struct CToSqlValueType<tdw>            \
    {                                      \
        using Type = type;                 \
    };
TOLVA_CTOSQL_VALUE_TYPE(TDW_SQL_BIT, tolva_uint8)
TOLVA_CTOSQL_VALUE_TYPE(TDW_SQL_NUMERIC, TDWExactNumericType)
TOLVA_CTOSQL_VALUE_TYPE(TDW_SQL_DECIMAL, TDWExactNumericType)
TOLVA_CTOSQL_VALUE_TYPE(TDW_SQL_TYPE_DATE, TDWDate)
TOLVA_CTOSQL_VALUE_TYPE(TDW_SQL_TYPE_TIME, TDWTime)
TOLVA_CTOSQL_VALUE_TYPE(TDW_SQL_TYPE_TIMESTAMP, TDWTimestamp)
TOLVA_CTOSQL_VALUE_TYPE(TDW_SQL_GUID, TDWGuid)
#undef TOLVA_CTOSQL_VALUE_TYPE

template <TDWType S>
using CToSqlValueTypeOf = typename CToSqlValueType<S>::Type;

template <TDWType S>
constexpr bool IsSqlTextType()
{
    return (TDW_SQL_CHAR <= S) && (TDW_SQL_WLONGVARCHAR >= S);
}

template <TDWType S>
constexpr bool IsSqlWideTextType()
{
    return (TDW_SQL_WCHAR <= S) && (TDW_SQL_WLONGVARCHAR >= S);
}

template <TDWType S>
constexpr bool IsSqlIntegerType()
{
    return (TDW_SQL_STINYINT <= S) && (TDW_SQL_UBIGINT >= S);
}

template <TDWType S>
constexpr bool IsSqlIntervalType()
{
    return (TDW_SQL_INTERVAL_DAY <= S) && (TDW_SQL_INTERVAL_YEAR_TO_MONTH >= S);
}

// The size of the value of a fixed-size SQL type: the length its functors
// report.
template <TDWType S>
constexpr tolva_signed_native CToSqlFixedLength()
{
    static_assert(!std::is_void<CToSqlValueTypeOf<S>>::value, "a fixed-size SQL type");
    return static_cast<tolva_signed_native>(sizeof(CToSqlValueTypeOf<S>));
}

// The largest length a functor into S makes: the room of a text target,
// the size of any other value.
template <TDWType S>
constexpr tolva_signed_native CToSqlMaxLength(tolva_signed_native in_textRoom)
{
    if constexpr (IsSqlTextType<S>())
    {
        return in_textRoom;
    }
    else
    {
        return CToSqlFixedLength<S>();
    }
}

struct CToSqlText
{
    // The bytes of one character of narrow (in_isWide false) or wide text.
    static tolva_signed_native UnitOf(bool in_isWide, EncodingType in_encoding)
    {
        return in_isWide ? EncodingInfo::GetNumBytesInCodeUnit(in_encoding) : 1;
    }

    // The room of a text target of in_length characters, at most
    // in_maxCharacters of them, in bytes.
    static tolva_signed_native MaxTargetSize(tolva_unsigned_native in_length, tolva_unsigned_native in_maxCharacters,
                                             bool in_isWide, EncodingType in_encoding)
    {
        return static_cast<tolva_signed_native>(std::min(in_length, in_maxCharacters)) *
               UnitOf(in_isWide, in_encoding);
    }

    // The same for the SQL type S of in_sqlMetadata; 0 for a type not text.
    template <TDWType S>
    static tolva_signed_native RoomOf(const SqlTypeMetadata& in_sqlMetadata, tolva_unsigned_native in_maxCharacters)
    {
        if constexpr (IsSqlTextType<S>())
        {
            return MaxTargetSize(in_sqlMetadata.GetLengthOrIntervalPrecision(), in_maxCharacters,
                                 IsSqlWideTextType<S>(), in_sqlMetadata.GetEncoding());
        }
        else
        {
            return 0;
        }
    }

    // Text whose encoding counts several bytes a code unit comes in whole
    // units; else 22018 is posted and false returned.
    static bool HasWholeCodeUnits(tolva_signed_native in_length, tolva_signed_native in_codeUnitSize,
                                  IConversionListener& in_listener)
    {
        if (0 == in_length % in_codeUnitSize)
        {
            return true;
        }
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return false;
    }

    // The bytes as they are, in whole code units, into the room they were
    // given (which may be less than was asked for): whole or not at all.
    static void CopyWhole(const void* in_source, tolva_signed_native in_length, tolva_signed_native in_codeUnitSize,
                          void* in_target, tolva_signed_native& io_targetLength, IConversionListener& in_listener)
    {
        if (!HasWholeCodeUnits(in_length, in_codeUnitSize, in_listener))
        {
            return;
        }
        if (in_length > CvtLength::GetLength(io_targetLength))
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return;
        }
        if (0 != in_length)
        {
            memcpy(in_target, in_source, static_cast<size_t>(in_length));
        }
        io_targetLength = in_length;
    }

    // ASCII text into a target of in_capacity bytes, without a terminator;
    // false, with nothing usable written, when it does not fit.
    static bool Write(const tolva_char* in_text, tolva_signed_native in_length, void* in_target,
                      tolva_signed_native in_capacity, bool in_isWide, EncodingType in_encoding)
    {
        if (!in_isWide)
        {
            if (in_length > CvtLength::GetLength(in_capacity))
            {
                return false;
            }
            if (0 != in_length)
            {
                memcpy(in_target, in_text, static_cast<size_t>(in_length));
            }
            return true;
        }
        return UnicodeStringTypesConversion::ConvertFromChar(in_text, in_length, in_target, in_capacity, in_encoding,
                                                             false);
    }
};

// The C value is the SQL value: copied as it is.
template <TDWType S>
class CToSqlIdentityFunctor
{
public:
    CToSqlIdentityFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}

    tolva_signed_native GetMaxSqlLength() const { return CToSqlFixedLength<S>(); }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener&) const
    {
        io_targetLength = CToSqlFixedLength<S>();
        if (nullptr != in_target)
        {
            memcpy(in_target, in_source, sizeof(CToSqlValueTypeOf<S>));
        }
    }
};

// The value of type T at in_source, which need not be aligned.
template <typename T>
T ReadCToSqlSource(const void* in_source)
{
    T value;
    memcpy(static_cast<void*>(&value), in_source, sizeof(value));
    return value;
}

// Stores a value into the target, which holds a value of its type.
template <typename T>
void WriteCToSqlTarget(void* in_target, const T& in_value)
{
    *static_cast<T*>(in_target) = in_value;
}

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::IDENTITY, C, S>
{
    using Type = CToSqlIdentityFunctor<S>;
};

} // namespace Support
} // namespace Tolva
