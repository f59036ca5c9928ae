// Tests of ctosql interval: CToSqlIntervalTest.
#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

using namespace SupportTest;

namespace {

// Feeds C interval structures through the conversion to SQL intervals, text and numbers, and
// compares the reported result together with the bytes left in the target. Three fixture helpers
// each declare a C interval, run one conversion and fold the outcome into a single string, so that
// one comparison covers both status and value. Single-field intervals into integer types use a
// table of cases instead, because the width and signedness of the bytes to read depend on the
// target. The text test also shares a conversion-flags source with the fixture's factory, so the
// order of its statements matters.
class CToSqlIntervalTest : public CToSqlTest
{
protected:
    // "result fields" of a C interval into a SQL interval of a leading and
    // seconds precision.
    std::string IntervalOf(TDWType in_cType, const SQL_INTERVAL_STRUCT& in_value, TDWType in_sqlType,
                           tolva_unsigned_native in_leading, tolva_int16 in_precision = 0, tolva_int16 in_cPrecision = 0)
    {
        // The source is declared with nine leading digits, so a refusal over the leading field
        // comes from in_leading, the target's own precision.
        const CToSqlOutcome outcome =
            Run(CInterval(in_cType, 9, in_cPrecision), &in_value, sizeof(in_value), Sql(in_sqlType, in_leading, in_precision));
        // The reported length must match the bytes written after a refusal too, since the callers
        // also pass values that end in 22015.
        EXPECT_EQ(static_cast<tolva_signed_native>(outcome.m_bytes.size()), outcome.m_converted);
        // The value is appended whatever the result, so an expected string such as "22015 invalid
        // 2" also pins what a refused conversion leaves in the target.
        return outcome.m_result + " " + SqlIntervalText(in_sqlType, outcome.m_bytes);
    }

    // "result text" of a C interval of a leading and seconds precision into VARCHAR.
    std::string TextOf(TDWType in_cType, const SQL_INTERVAL_STRUCT& in_value, tolva_unsigned_native in_leading,
                       tolva_int16 in_precision, tolva_unsigned_native in_length = 100)
    {
        // Text carries no interval precision, so here the leading and seconds precision describe
        // the source, and in_length is the only limit set by the target.
        const CToSqlOutcome outcome =
            Run(CInterval(in_cType, in_leading, in_precision), &in_value, sizeof(in_value), Text(TDW_SQL_VARCHAR, in_length));
        if ("22015 invalid" == outcome.m_result)
        {
            // The three kinds of interval errors by their keys.
            return outcome.m_key;
        }
        // Text follows only an "ok"; another result, such as a truncation error, comes back bare.
        return outcome.m_result + ("ok" == outcome.m_result ? " " + outcome.m_bytes : "");
    }

    // "result value" of a C interval into NUMERIC or DECIMAL.
    std::string ExactOf(TDWType in_cType, const SQL_INTERVAL_STRUCT& in_value, tolva_int16 in_precision,
                        tolva_int16 in_scale, tolva_int16 in_cPrecision = 0, TDWType in_sqlType = TDW_SQL_NUMERIC)
    {
        // The precision and scale belong to the numeric target, while in_cPrecision tells how many
        // digits the source fraction has: 345 at 3 is .345.
        const CToSqlOutcome outcome = Run(CInterval(in_cType, 9, in_cPrecision), &in_value, sizeof(in_value),
                                          Sql(in_sqlType, OWN_LENGTH, in_precision, in_scale));
        // A leading '0' matches the warning states such as 01S07, which still deliver a value.
        // Errors start with '2' here and are returned without one.
        return outcome.m_result +
               (("ok" == outcome.m_result) || ('0' == outcome.m_result[0])
                    ? " " + outcome.Value<TDWExactNumericType>().ToString(true)
                    : "");
    }
};

} // namespace

TEST_F(CToSqlIntervalTest, IntervalsIntoIntervalsOfTheirFamily)
{
    // Into a finer leading field: summed, within the target's leading precision.
    EXPECT_EQ("ok 29", IntervalOf(TDW_C_INTERVAL_DAY_TO_HOUR, CIntervalOf(SQL_IS_DAY_TO_HOUR, false, 1, 5), TDW_SQL_INTERVAL_HOUR, 2));
    // The same 29 hours need two digits, one more than the target allows. This refusal leaves 0 in
    // the target, not the computed value.
    EXPECT_EQ("22015 invalid 0",
              IntervalOf(TDW_C_INTERVAL_DAY_TO_HOUR, CIntervalOf(SQL_IS_DAY_TO_HOUR, false, 1, 5), TDW_SQL_INTERVAL_HOUR, 1));
    // 50000 days are 4320000000 seconds: ten digits, and also more than an unsigned 32-bit field
    // can hold.
    EXPECT_EQ("22015 invalid 0.0",
              IntervalOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 50000), TDW_SQL_INTERVAL_SECOND, 9));
    // 2 years and 3 months are 2 * 12 + 3 = 27 months.
    EXPECT_EQ("ok 27", IntervalOf(TDW_C_INTERVAL_YEAR_TO_MONTH, CIntervalOf(SQL_IS_YEAR_TO_MONTH, false, 2, 3),
                                  TDW_SQL_INTERVAL_MONTH, 2));
    // Into coarser fields: divided, and a rest with no field is refused.
    EXPECT_EQ("22015 invalid 2", IntervalOf(TDW_C_INTERVAL_HOUR, CIntervalOf(SQL_IS_HOUR, false, 49), TDW_SQL_INTERVAL_DAY, 2));
    // 48 hours divide by 24 without a rest, whereas the 49 above leave one hour that a DAY target
    // cannot hold.
    EXPECT_EQ("ok 2", IntervalOf(TDW_C_INTERVAL_HOUR, CIntervalOf(SQL_IS_HOUR, false, 48), TDW_SQL_INTERVAL_DAY, 2));
    // 25 hours split into 1 day and 1 hour. The minutes field has no place in the target, which is
    // accepted because it is zero.
    EXPECT_EQ("ok 1 1", IntervalOf(TDW_C_INTERVAL_HOUR_TO_MINUTE, CIntervalOf(SQL_IS_HOUR_TO_MINUTE, false, 25, 0),
                                   TDW_SQL_INTERVAL_DAY_TO_HOUR, 2));
    // The 7 minutes would be lost, so the result is an error, yet the target still holds the
    // fields that did fit.
    EXPECT_EQ("22015 invalid 1 1", IntervalOf(TDW_C_INTERVAL_HOUR_TO_MINUTE, CIntervalOf(SQL_IS_HOUR_TO_MINUTE, false, 25, 7),
                                              TDW_SQL_INTERVAL_DAY_TO_HOUR, 2));
    EXPECT_EQ("ok 2 0", IntervalOf(TDW_C_INTERVAL_HOUR, CIntervalOf(SQL_IS_HOUR, false, 48), TDW_SQL_INTERVAL_DAY_TO_HOUR, 2));
    // 1441 minutes are 1440 + 1, so the hour in the middle must be written as 0.
    EXPECT_EQ("ok 1 0 1", IntervalOf(TDW_C_INTERVAL_MINUTE, CIntervalOf(SQL_IS_MINUTE, false, 1441),
                                     TDW_SQL_INTERVAL_DAY_TO_MINUTE, 2));
    // 27 months are 2 years with 3 months left over.
    EXPECT_EQ("22015 invalid 2", IntervalOf(TDW_C_INTERVAL_MONTH, CIntervalOf(SQL_IS_MONTH, false, 27), TDW_SQL_INTERVAL_YEAR, 2));
    // The fraction re-expressed at the target's precision, never cut.
    EXPECT_EQ("ok 1 30.500", IntervalOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 90, 0, 0, 0, 5),
                                        TDW_SQL_INTERVAL_MINUTE_TO_SECOND, 2, 3, 1));
    // 1.5 seconds into a target without fraction digits: the .5 is refused, not dropped with a
    // warning.
    EXPECT_EQ("22015 invalid 1.0", IntervalOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 1, 0, 0, 0, 5),
                                              TDW_SQL_INTERVAL_SECOND, 2, 0, 1));
    // 120 at three digits is .120, so going to two digits loses only a trailing zero and gives 12.
    EXPECT_EQ("ok 1.12", IntervalOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 1, 0, 0, 0, 120),
                                    TDW_SQL_INTERVAL_SECOND, 2, 2, 3));
    // Here the third digit is a 3, so two digits cannot hold the fraction; the target keeps the
    // second with a fraction of 0.
    EXPECT_EQ("22015 invalid 1.0", IntervalOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 1, 0, 0, 0, 123),
                                              TDW_SQL_INTERVAL_SECOND, 2, 2, 3));
    // The leading precision is checked last, by the sign.
    EXPECT_EQ("22015 large 100", IntervalOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 100), TDW_SQL_INTERVAL_DAY, 2));
    // Unlike the refusals that leave 0, this one keeps the value, and the sign turns "large" into
    // "small".
    EXPECT_EQ("22015 small -100", IntervalOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, true, 100), TDW_SQL_INTERVAL_DAY, 2));
    // A sign of 2 is positive; a negative zero stays negative.
    SQL_INTERVAL_STRUCT two = CIntervalOf(SQL_IS_DAY, false, 3);
    // Guards against treating every nonzero sign as negative, which would give -3.
    two.interval_sign = 2;
    EXPECT_EQ("ok 3", IntervalOf(TDW_C_INTERVAL_DAY, two, TDW_SQL_INTERVAL_DAY, 2));
    EXPECT_EQ("ok -0", IntervalOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, true, 0), TDW_SQL_INTERVAL_DAY, 2));
    // The C type decides which fields count, not the structure's own type.
    SQL_INTERVAL_STRUCT mislabelled = CIntervalOf(SQL_IS_DAY_TO_HOUR, false, 4, 7);
    // Read as a plain DAY, the 7 hours in the structure are ignored, so the target's hour is 0 and
    // not 7.
    EXPECT_EQ("ok 4 0", IntervalOf(TDW_C_INTERVAL_DAY, mislabelled, TDW_SQL_INTERVAL_DAY_TO_HOUR, 2));
    // Fields below the source's last one are filled with zeros. The fraction prints as a single 0
    // even at six digits.
    EXPECT_EQ("ok 7 0 0 0.0", IntervalOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 7), TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
}

TEST_F(CToSqlIntervalTest, IntervalsAsText)
{
    const SQL_INTERVAL_STRUCT daySecond = CIntervalOf(SQL_IS_DAY_TO_SECOND, true, 5, 3, 4, 5, 60);
    // A fraction of 60 at precision 3 means .060, so its leading zero must appear. The day is not
    // padded, as no flags source is associated yet.
    EXPECT_EQ("ok -5 03:04:05.060", TextOf(TDW_C_INTERVAL_DAY_TO_SECOND, daySecond, 2, 3));
    FixedFlagsSource pad(false, false, true);
    // The factory reads the flags through this object on later conversions, so pad must stay alive
    // while they run.
    m_factory.AssociateConversionFlagsSource(pad);
    // With padding on, the leading field is filled to its declared precision, 2 digits here and 4
    // for the year below; the sign is not counted.
    EXPECT_EQ("ok -05 03:04:05.060", TextOf(TDW_C_INTERVAL_DAY_TO_SECOND, daySecond, 2, 3));
    EXPECT_EQ("ok 0003-07", TextOf(TDW_C_INTERVAL_YEAR_TO_MONTH, CIntervalOf(SQL_IS_YEAR_TO_MONTH, false, 3, 7), 4, 0));
    // Changing the associated object is enough to switch padding off: the year-to-month value that
    // gave 0003-07 gives 3-07 below.
    pad.m_pad = false;
    // At seconds precision 0 neither point nor fraction is written, and the stored fraction of 7
    // is not an error.
    EXPECT_EQ("ok 5 03:04:05", TextOf(TDW_C_INTERVAL_DAY_TO_SECOND, CIntervalOf(SQL_IS_DAY_TO_SECOND, false, 5, 3, 4, 5, 7), 2, 0));
    EXPECT_EQ("ok 5.25", TextOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 5, 0, 0, 0, 25), 2, 2));
    EXPECT_EQ("ok 3-07", TextOf(TDW_C_INTERVAL_YEAR_TO_MONTH, CIntervalOf(SQL_IS_YEAR_TO_MONTH, false, 3, 7), 4, 0));
    // The leading precision, the ranges of the other fields, the fraction's digits.
    EXPECT_EQ("ok 100:05", TextOf(TDW_C_INTERVAL_HOUR_TO_MINUTE, CIntervalOf(SQL_IS_HOUR_TO_MINUTE, false, 100, 5), 3, 0));
    // 100 hours need three digits, so the same value that passed at precision 3 fails at 2.
    EXPECT_EQ("InvalidLeadingPrecision",
              TextOf(TDW_C_INTERVAL_HOUR_TO_MINUTE, CIntervalOf(SQL_IS_HOUR_TO_MINUTE, false, 100, 5), 2, 0));
    // An hour after a day must stay below 24; likewise the month below must stay under 12.
    EXPECT_EQ("IntervalFieldOverflow", TextOf(TDW_C_INTERVAL_DAY_TO_HOUR, CIntervalOf(SQL_IS_DAY_TO_HOUR, false, 1, 24), 2, 0));
    EXPECT_EQ("IntervalFieldOverflow",
              TextOf(TDW_C_INTERVAL_YEAR_TO_MONTH, CIntervalOf(SQL_IS_YEAR_TO_MONTH, false, 1, 12), 2, 0));
    // Ten digits are reported as a field overflow, not as a leading precision error, even though
    // the declared precision is 9.
    EXPECT_EQ("IntervalFieldOverflow", TextOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 1000000000), 9, 0));
    // A fraction of more digits than its type is refused, and the refused
    // value is empty.
    const SQL_INTERVAL_STRUCT wideFraction = CIntervalOf(SQL_IS_HOUR_TO_SECOND, false, 1, 2, 3, 0, 123);
    EXPECT_EQ("InvalidFractionalPrecision", TextOf(TDW_C_INTERVAL_HOUR_TO_SECOND, wideFraction, 2, 2));
    EXPECT_EQ("",
              Run(CInterval(TDW_C_INTERVAL_HOUR_TO_SECOND, 2, 2), &wideFraction, sizeof(wideFraction), Text(TDW_SQL_VARCHAR, 20)).m_bytes);
    // Whole or not at all.
    EXPECT_EQ("ok -5 03", TextOf(TDW_C_INTERVAL_DAY_TO_HOUR, CIntervalOf(SQL_IS_DAY_TO_HOUR, true, 5, 3), 2, 0, 5));
    // "-5 03" takes five characters, as the line above shows. With four the text is not cut: the
    // result is an error and the length 0.
    const CToSqlOutcome tooShort = Run(CInterval(TDW_C_INTERVAL_DAY_TO_HOUR, 2), &daySecond, sizeof(daySecond), Text(TDW_SQL_CHAR, 4));
    EXPECT_EQ("22001", tooShort.m_result);
    EXPECT_EQ(0u, tooShort.m_length);
    // Wide text in the column's encoding.
    const SQL_INTERVAL_STRUCT twelve = CIntervalOf(SQL_IS_DAY, false, 12);
    EXPECT_EQ(ByteString({'1', 0, '2', 0}),
              Run(CInterval(TDW_C_INTERVAL_DAY, 2), &twelve, sizeof(twelve), Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE)).m_bytes);
    EXPECT_EQ(ByteString({0, 0, 0, '1', 0, 0, 0, '2'}),
              Run(CInterval(TDW_C_INTERVAL_DAY, 2), &twelve, sizeof(twelve), Text(TDW_SQL_WVARCHAR, 10, ENC_UTF32_BE)).m_bytes);
}

TEST_F(CToSqlIntervalTest, SingleFieldIntervalsIntoNumbers)
{
    // m_number is compared only when m_result is "ok"; the zeros in the refused rows are fillers.
    struct Case
    {
        TDWType m_cType;
        SQL_INTERVAL_STRUCT m_value;
        TDWType m_sqlType;
        std::string m_result;
        tolva_int64 m_number;
    };
    // The rows sit on the bounds: -128 fits a signed byte and -129 does not. A negative zero is
    // refused by an unsigned target but is plain 0 for a signed one. The last row drops .345
    // without a warning.
    const Case cases[] = {
        {TDW_C_INTERVAL_YEAR, CIntervalOf(SQL_IS_YEAR, true, 5), TDW_SQL_SSMALLINT, "ok", -5},
        {TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, true, 128), TDW_SQL_STINYINT, "ok", -128},
        {TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, true, 129), TDW_SQL_STINYINT, "22003 small", 0},
        {TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 128), TDW_SQL_STINYINT, "22003 large", 0},
        {TDW_C_INTERVAL_HOUR, CIntervalOf(SQL_IS_HOUR, true, 0), TDW_SQL_UTINYINT, "22003 small", 0},
        {TDW_C_INTERVAL_HOUR, CIntervalOf(SQL_IS_HOUR, true, 0), TDW_SQL_STINYINT, "ok", 0},
        {TDW_C_INTERVAL_MINUTE, CIntervalOf(SQL_IS_MINUTE, true, 4294967295u), TDW_SQL_SBIGINT, "ok", -4294967295ll},
        {TDW_C_INTERVAL_MINUTE, CIntervalOf(SQL_IS_MINUTE, false, 4294967295u), TDW_SQL_SINTEGER, "22003 large", 0},
        {TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 12, 0, 0, 0, 345), TDW_SQL_SINTEGER, "ok", 12},
    };
    for (const Case& c : cases)
    {
        const CToSqlOutcome outcome = Run(CInterval(c.m_cType, 9, 3), &c.m_value, sizeof(c.m_value), Sql(c.m_sqlType));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_cType << " " << c.m_sqlType;
        tolva_int64 number = 0;
        // The number of bytes written picks the type to read them back with.
        switch (outcome.m_bytes.size())
        {
        case 1:
            // Both byte types have one byte, so the size alone cannot tell them apart: -128 read
            // as unsigned would be 128.
            number = (TDW_SQL_STINYINT == c.m_sqlType) ? outcome.Value<tolva_int8>() : outcome.Value<tolva_uint8>();
            break;
        case 2:
            number = outcome.Value<tolva_int16>();
            break;
        case 4:
            number = outcome.Value<tolva_int32>();
            break;
        default:
            number = outcome.Value<tolva_int64>();
            break;
        }
        if ("ok" == c.m_result)
        {
            EXPECT_EQ(c.m_number, number) << c.m_cType << " " << c.m_sqlType;
        }
    }

    // NUMERIC and DECIMAL: whole digits within precision less scale.
    EXPECT_EQ("22003 invalid", ExactOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 1000), 5, 2));
    // Precision 2 less scale 2 leaves no whole digits, and zero needs none.
    EXPECT_EQ("ok 0", ExactOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 0), 2, 2));
    EXPECT_EQ("ok -7", ExactOf(TDW_C_INTERVAL_MONTH, CIntervalOf(SQL_IS_MONTH, true, 7), 3, 0, 0, TDW_SQL_DECIMAL));
    // Five digits would fit the precision, but only 5 - 2 = 3 of them may stand before the point.
    EXPECT_EQ("22003 invalid", ExactOf(TDW_C_INTERVAL_DAY, CIntervalOf(SQL_IS_DAY, false, 12345), 5, 2));
    // Seconds: the fraction as decimal places at the column's scale.
    EXPECT_EQ("ok 12.345", ExactOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 12, 0, 0, 0, 345), 5, 3, 3));
    // .500 becomes .50 at scale 2; only a zero is lost, so there is no warning.
    EXPECT_EQ("ok 12.50", ExactOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 12, 0, 0, 0, 500), 4, 2, 3));
    EXPECT_EQ("01S07 down 12.34",
              ExactOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 12, 0, 0, 0, 345), 4, 2, 3));
    // Cutting goes toward zero, so -12.345 becomes the greater -12.34 and the warning says "up",
    // where the positive value says "down".
    EXPECT_EQ("01S07 up -12.34",
              ExactOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, true, 12, 0, 0, 0, 345), 4, 2, 3));
    EXPECT_EQ("22003 invalid", ExactOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 123), 4, 2, 3));
    // 1234 has more digits than the declared three, so the source interval itself is refused, with
    // 22015 and not the numeric 22003.
    EXPECT_EQ("22015 invalid", ExactOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 1, 0, 0, 0, 1234), 4, 2, 3));
    // .5 at one digit becomes .50; the zero seconds take no digit, so precision 2 is enough.
    EXPECT_EQ("ok 0.50", ExactOf(TDW_C_INTERVAL_SECOND, CIntervalOf(SQL_IS_SECOND, false, 0, 0, 0, 0, 5), 2, 2, 1));
}
