// The date and time functions: the current date and time (the clock read
// once per opening, in local time), the field functions over a TIMESTAMP,
// TIMESTAMPADD, TIMESTAMPDIFF and EXTRACT.
#pragma once

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"

#include <ctime>
#include <optional>

namespace Tolva {
namespace VAZAziruz {

// The clock's local broken-down time and the fraction of its second in
// nanoseconds, from one reading.
void ETReadClock(std::tm& out_time, tolva_uint32& out_fraction);

enum ETClockValue
{
    ET_CLOCK_DATE,
    ET_CLOCK_TIME,
    ET_CLOCK_TIMESTAMP
};

// CURDATE, CURTIME, CURRENT_TIMESTAMP and NOW: no fraction of a second.
template <ETClockValue Value>
class ETClockFnT : public ETNullaryFn
{
public:
    explicit ETClockFnT(const char* in_className) : m_className(in_className), m_time(), m_fraction(0) {}

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(m_className); }
    void Open() override { ETReadClock(m_time, m_fraction); }
    bool RetrieveData(ETDataRequest& io_request) override;

protected:
    const char* m_className;
    std::tm m_time;
    tolva_uint32 m_fraction;
};

// CURRENT_TIME(p) and CURRENT_TIMESTAMP(p): the fraction cut to p digits
// (p below 0 as 0, above 9 as 9).
template <ETClockValue Value>
class ETClockPrecisionFnT : public ETUnaryFnT<tolva_int32>
{
public:
    ETClockPrecisionFnT(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata,
                        Support::AutoPtr<ETValueList> in_arguments, const char* in_className)
        : ETScalarFnT(in_argMetadata, in_arguments), m_className(in_className), m_time(), m_fraction(0)
    {
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(m_className); }
    void Open() override
    {
        ETScalarFnT::Open();
        ETReadClock(m_time, m_fraction);
    }
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    const char* m_className;
    std::tm m_time;
    tolva_uint32 m_fraction;
};

// The field functions over one TIMESTAMP; Field names the function.
enum ETDateField
{
    ET_FIELD_DAYNAME,
    ET_FIELD_DAYOFMONTH,
    ET_FIELD_DAYOFWEEK,
    ET_FIELD_DAYOFYEAR,
    ET_FIELD_HOUR,
    ET_FIELD_MINUTE,
    ET_FIELD_MONTH,
    ET_FIELD_MONTHNAME,
    ET_FIELD_QUARTER,
    ET_FIELD_SECOND,
    ET_FIELD_WEEK,
    ET_FIELD_WEEK_ISO,
    ET_FIELD_YEAR
};

class ETDateFieldFn : public ETUnaryFnT<Support::TDWTimestamp>
{
public:
    ETDateFieldFn(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata,
                  Support::AutoPtr<ETValueList> in_arguments, ETDateField in_field);

    Support::tolva_wstring GetLogString() const override;
    bool RetrieveData(ETDataRequest& io_request) override;

    // The value of a field that is a number.
    static tolva_int32 NumberOf(ETDateField in_field, const Support::TDWTimestamp& in_value);
    // The weekday or month name in the process's time-formatting locale.
    static Support::tolva_wstring NameOf(ETDateField in_field, const Support::TDWTimestamp& in_value);

private:
    ETDateField m_field;
};

// TIMESTAMPADD(unit, count, timestamp). A result outside years -9999 to
// 9999 raises SE_ERR_SCALAR_FN_YEAR_RANGE_ERROR.
class ETTimestampAddFn : public ETTernaryFnT<tolva_uint8, tolva_int64, Support::TDWTimestamp>
{
public:
    using ETScalarFnT::ETScalarFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETTimestampAddFn"); }
    bool RetrieveData(ETDataRequest& io_request) override;
};

// TIMESTAMPDIFF(unit, t1, t2): whole units from t1 to t2, toward zero.
class ETTimestampDiffFn : public ETTernaryFnT<tolva_uint8, Support::TDWTimestamp, Support::TDWTimestamp>
{
public:
    using ETScalarFnT::ETScalarFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETTimestampDiffFn"); }
    bool RetrieveData(ETDataRequest& io_request) override;
};

// The units of TIMESTAMPADD and TIMESTAMPDIFF; -1 for a text that is none.
int ETTimestampUnitOf(const Support::tolva_wstring& in_text);

// EXTRACT(field FROM value) over a TIMESTAMP or an interval V; only the
// value is read. SECOND answers an exact number of the value's seconds
// precision, every other field a 32-bit integer signed as the interval.
template <class V>
class ETExtractFn : public ETBinaryFnT<tolva_uint8, V>
{
public:
    ETExtractFn(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata, Support::AutoPtr<ETValueList> in_arguments,
                SEExtractType in_field)
        : ETBinaryFnT<tolva_uint8, V>(in_argMetadata, in_arguments), m_extractType(in_field)
    {
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETExtractFn"); }
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    SEExtractType m_extractType;
};

} // namespace VAZAziruz
} // namespace Tolva
