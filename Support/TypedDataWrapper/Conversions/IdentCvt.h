// Values moved to another SQL type without being interpreted: copies of
// fixed-size values and of bytes, and text re-encoded. None pads or cuts a
// value to the target's declared size.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"

namespace Tolva {
namespace Support {

// A value of one value type into a SQL type of the same value type.
template <typename T>
class IdentFixedLenCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        SqlToSqlCvt::Write<T>(io_target, SqlToSqlCvt::Read<T>(in_source));
        io_target.SetConvertedLength(sizeof(T));
        return nullptr;
    }
};

// The bytes of binary values, and of text whose encoding both sides share.
class IdentVarLenCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

// Text into a target of another encoding through a stream converter kept
// for the next value. R: unsigned char* for narrow sources, wchar_t* for wide ones.
template <typename R>
class CharToCharCvtBase : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;

private:
    AutoPtr<IWStreamConverter> m_converter;
};

template <typename R>
class CharToCharCvt;
template <>
class CharToCharCvt<unsigned char*> : public CharToCharCvtBase<unsigned char*>
{
};

template <typename R>
class WCharToWCharCvt;
template <>
class WCharToWCharCvt<wchar_t*> : public CharToCharCvtBase<wchar_t*>
{
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::IDENT_FIXED, S, T>
{
    using Type = IdentFixedLenCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::IDENT_VAR, S, T>
{
    using Type = IdentVarLenCvt;
};

extern template class CharToCharCvtBase<unsigned char*>;
extern template class CharToCharCvtBase<wchar_t*>;

} // namespace Support
} // namespace Tolva
