// A literal of a fixed-size type T (numbers, dates, times, timestamps,
// GUIDs, intervals), parsed at construction; unreadable text or a value out
// of T's range throws from the constructor. Intervals read the text at the
// type's leading and fractional precisions.
#pragma once

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"

#include <cstring>

namespace Tolva {
namespace Support {
class TDWDate;
class TDWDayHourInterval;
class TDWDayMinuteInterval;
class TDWDaySecondInterval;
class TDWExactNumericType;
class TDWGuid;
class TDWHourMinuteInterval;
class TDWHourSecondInterval;
class TDWMinuteSecondInterval;
class TDWSecondInterval;
class TDWSingleFieldInterval;
class TDWTime;
class TDWTimestamp;
class TDWYearMonthInterval;
} // namespace Support

namespace VAZAziruz {

// The parsers behind the instances, one per type; the precisions are read
// by the intervals only.
#define ET_DECLARE_FIXED_LITERAL_PARSER(T)                                                                  \
    void ETParseFixedLiteral(const Support::tolva_wstring& in_value, tolva_uint32 in_leadingPrecision,      \
                             tolva_uint32 in_fractionalPrecision, T& out_value);
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_int8)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_uint8)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_int16)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_uint16)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_int32)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_uint32)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_int64)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_uint64)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_double32)
ET_DECLARE_FIXED_LITERAL_PARSER(tolva_double64)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWExactNumericType)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWDate)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWTime)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWTimestamp)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWGuid)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWSingleFieldInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWYearMonthInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWDayHourInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWDayMinuteInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWHourMinuteInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWSecondInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWDaySecondInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWHourSecondInterval)
ET_DECLARE_FIXED_LITERAL_PARSER(Support::TDWMinuteSecondInterval)
#undef ET_DECLARE_FIXED_LITERAL_PARSER

// Throws SEInvalidOperationException naming RetrieveData.
[[noreturn]] void RefuseTargetType();

template <typename T>
class ETFixedLiteral : public ETLiteral
{
public:
    explicit ETFixedLiteral(const Support::tolva_wstring& in_value, tolva_uint32 in_leadingPrecision = 0,
                            tolva_uint32 in_fractionalPrecision = 0)
        : m_value()
    {
        ETParseFixedLiteral(in_value, in_leadingPrecision, in_fractionalPrecision, m_value);
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETFixedLiteral"); }

    // The target holds one T; offset and size play no part. A target of
    // another size is a value of another type, which only a conversion may
    // give: SEInvalidOperationException naming RetrieveData.
    bool RetrieveData(ETDataRequest& io_request) override
    {
        Support::SqlData* target = io_request.GetSqlData();
        if (target->GetLength() != sizeof(T))
        {
            RefuseTargetType();
        }
        std::memcpy(target->GetBuffer(), &m_value, sizeof(T));
        return false;
    }

    const T& GetValue() const { return m_value; }

private:
    T m_value;
};

} // namespace VAZAziruz
} // namespace Tolva
