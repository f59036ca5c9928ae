// Values sent through a SQL-to-C cell and back through the C-to-SQL cell of
// the same pair come back as they were. A SQL value starts the trip, but for
// the text types, which take any C value: there a C value starts it.
#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/CToSqlCells.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/SqlToCCells.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <map>
#include <random>

using namespace SupportTest;

namespace {

// Fixture for the trip: TripSql and TripC choose metadata wide enough for what Generate makes, ToC
// and ToSql run the two conversions, and ValueText turns a SQL value into text that can be
// compared. The sizes in Generate and in the two Trip methods depend on each other, so change them
// together.
class CToSqlRoundTripTest : public CToSqlTest
{
protected:
    // The SQL metadata a trip uses for a type.
    SqlTypeMetadata& TripSql(TDWType in_type)
    {
        if (IsText(in_type))
        {
            // The comparison relies on the enum order, in which the wide text types come after the
            // narrow ones.
            return Text(in_type, 200, (TDW_SQL_WCHAR <= in_type) ? ENC_UTF16_LE : ENC_UTF8);
        }
        if ((TDW_SQL_NUMERIC == in_type) || (TDW_SQL_DECIMAL == in_type))
        {
            // Precision 10 and scale 2 hold the widest generated number, 9999.99, without
            // rounding.
            return Sql(in_type, OWN_LENGTH, 10, 2);
        }
        if ((TDW_SQL_TYPE_TIME == in_type) || (TDW_SQL_TYPE_TIMESTAMP == in_type))
        {
            // Three fractional digits match Generate, whose fractions are whole milliseconds in
            // nanoseconds.
            return Sql(in_type, OWN_LENGTH, 3);
        }
        if ((TDW_SQL_INTERVAL_DAY <= in_type) && (TDW_SQL_INTERVAL_YEAR_TO_MONTH >= in_type))
        {
            // A leading precision of 9 holds the largest generated lead, three days in seconds or
            // 259200, and six fractional digits hold 999999.
            return Sql(in_type, 9, 6);
        }
        if ((TDW_SQL_BINARY <= in_type) && (TDW_SQL_LONGVARBINARY >= in_type))
        {
            // Twenty bytes is the longest binary value Generate makes.
            return Sql(in_type, 20);
        }
        return Sql(in_type);
    }

    // The C metadata a trip uses for a type into a SQL type.
    SqlCTypeMetadata& TripC(TDWType in_type, TDWType in_sqlType)
    {
        switch (in_type)
        {
        case TDW_C_CHAR:
            return C(in_type, 200, ENC_UTF8);
        case TDW_C_WCHAR:
            // Some wide texts are written in the driver manager's encoding.
            return C(in_type, 400, tolva_wstring::GetDriverManagerEncoding());
        case TDW_C_BINARY:
            return C(in_type, 200);
        case TDW_C_NUMERIC:
        {
            // A bit and a whole interval come as numeric structures of scale 0.
            const bool whole = (TDW_SQL_BIT == in_sqlType) ||
                               ((TDW_SQL_INTERVAL_DAY <= in_sqlType) && (TDW_SQL_INTERVAL_SECOND != in_sqlType));
            // The digits are read back at the scale of this metadata, not at one kept with them.
            // With scale 2 a bit of 1 would return as 0.01.
            SqlCTypeMetadata& meta = C(in_type);
            meta.SetPrecision(10);
            meta.SetScale(whole ? 0 : 2);
            return meta;
        }
        case TDW_C_TYPE_TIMESTAMP:
        {
            SqlCTypeMetadata& meta = C(in_type);
            // The same precision as on the SQL side, so that milliseconds pass in both directions
            // without a cut.
            meta.SetPrecision(3);
            return meta;
        }
        default:
            if ((TDW_C_INTERVAL_DAY <= in_type) && (TDW_C_INTERVAL_YEAR_TO_MONTH >= in_type))
            {
                // The same leading and fractional precisions as TripSql gives, so neither side is
                // narrower than the other.
                return CInterval(in_type, 9, 6);
            }
            return C(in_type);
        }
    }

    // A range test over the enum: the narrow and wide text types must stay next to each other
    // between these two ends.
    static bool IsText(TDWType in_type) { return (TDW_SQL_CHAR <= in_type) && (TDW_SQL_WLONGVARCHAR >= in_type); }

    // A random value of a SQL type into io_value.
    void Generate(SqlData& io_value)
    {
        const TDWType type = io_value.GetMetadata()->GetTDWType();
        void* buffer = io_value.GetBuffer();
        // Both ends are inclusive. Each call draws from the one shared engine, so adding or
        // removing a call changes the values of the later trips.
        const auto pick = [&](tolva_int64 in_low, tolva_int64 in_high) {
            return std::uniform_int_distribution<tolva_int64>(in_low, in_high)(m_random);
        };
        // Half of the values are plain: a whole number from 0 to 3, which
        // every numeric C type holds, intervals without lower fields.
        const bool plain = 0 == pick(0, 1);
        switch (type)
        {
        case TDW_SQL_BIT:
            *static_cast<tolva_uint8*>(buffer) = static_cast<tolva_uint8>(pick(0, 1));
            return;
        // The number is given as hundredths: 300 at scale 2 is 3.00, and -999999 is -9999.99.
        case TDW_SQL_NUMERIC:
        case TDW_SQL_DECIMAL:
            // Six digits, within what a C FLOAT shows too.
            *static_cast<TDWExactNumericType*>(buffer) =
                TDWExactNumericType(plain ? 100 * pick(0, 3) : pick(-999999, 999999), 2);
            return;
        case TDW_SQL_STINYINT:
        case TDW_SQL_SSMALLINT:
        case TDW_SQL_SINTEGER:
        case TDW_SQL_SBIGINT:
        case TDW_SQL_UTINYINT:
        case TDW_SQL_USMALLINT:
        case TDW_SQL_UINTEGER:
        case TDW_SQL_UBIGINT:
        {
            // Within every C integer type: the SQL-to-C cells read UTINYINT
            // as C TINYINT byte for byte, which the way back refuses below 0.
            const tolva_int64 value = plain ? pick(0, 3) : (IsUnsignedSqlType(type) ? pick(0, 127) : pick(-100, 100));
            // Copies as many bytes as the SQL type is long. On a little-endian host these are the
            // low bytes of the 64-bit value, so -100 becomes 0x9C in a one-byte type.
            memcpy(buffer, &value, static_cast<size_t>(io_value.GetLength()));
            return;
        }
        // Sixteenths have an exact binary form, so no rounding enters before the trip starts. The
        // longest is like 15999 / 16 = 999.9375, and a plain 48 / 16 is 3.
        case TDW_SQL_REAL:
            // Seven significant digits at most: what its text shows.
            *static_cast<tolva_double32*>(buffer) = static_cast<tolva_double32>(plain ? 16 * pick(0, 3) : pick(-16000, 16000)) / 16;
            return;
        // The same sixteenths over a range ten times as wide, up to 10000 on either side of zero.
        case TDW_SQL_FLOAT:
        case TDW_SQL_DOUBLE:
            *static_cast<tolva_double64*>(buffer) = static_cast<tolva_double64>(plain ? 16 * pick(0, 3) : pick(-160000, 160000)) / 16;
            return;
        case TDW_SQL_TYPE_DATE:
        {
            TDWDate& date = *static_cast<TDWDate*>(buffer);
            // About one year in ten is negative. The year is never 0, as the magnitude starts at
            // 1.
            date.Year = static_cast<tolva_int16>(pick(1, 9999) * (pick(0, 9) ? 1 : -1));
            date.Month = static_cast<tolva_uint16>(pick(1, 12));
            // Stopping at 28 makes the day valid in every month, February included.
            date.Day = static_cast<tolva_uint16>(pick(1, 28));
            return;
        }
        case TDW_SQL_TYPE_TIME:
        {
            TDWTime& time = *static_cast<TDWTime*>(buffer);
            time.Hour = static_cast<tolva_uint16>(pick(0, 23));
            time.Minute = static_cast<tolva_uint16>(pick(0, 59));
            time.Second = static_cast<tolva_uint16>(pick(0, 59));
            // Two times in three the fraction is 0, because the C time structure has no field for
            // it. A value with a fraction is reported as cut there and makes no trip.
            time.Fraction = static_cast<tolva_uint32>(pick(0, 2) ? 0 : pick(0, 999) * 1000000);
            return;
        }
        case TDW_SQL_TYPE_TIMESTAMP:
        {
            TDWTimestamp& ts = *static_cast<TDWTimestamp*>(buffer);
            ts.Year = static_cast<tolva_int16>(pick(1, 9999));
            ts.Month = static_cast<tolva_uint16>(pick(1, 12));
            ts.Day = static_cast<tolva_uint16>(pick(1, 28));
            // A quarter of the timestamps are set to midnight, so that some survive the way
            // through a C date, which keeps no time of day.
            const bool midnight = 0 == pick(0, 3);
            ts.Hour = static_cast<tolva_uint16>(midnight ? 0 : pick(0, 23));
            ts.Minute = static_cast<tolva_uint16>(midnight ? 0 : pick(0, 59));
            ts.Second = static_cast<tolva_uint16>(midnight ? 0 : pick(0, 59));
            ts.Fraction = static_cast<tolva_uint32>(midnight ? 0 : pick(0, 999) * 1000000);
            return;
        }
        case TDW_SQL_GUID:
        {
            TDWGuid guid;
            guid.Data1 = static_cast<tolva_uint32>(pick(0, 0xFFFFFFFF));
            guid.Data2 = static_cast<tolva_uint16>(pick(0, 0xFFFF));
            guid.Data3 = static_cast<tolva_uint16>(pick(0, 0xFFFF));
            for (tolva_byte& b : guid.Data4)
            {
                b = static_cast<tolva_byte>(pick(0, 255));
            }
            // The flag is set by hand since the fields are filled one by one, and the finished
            // GUID is then assigned to the buffer as a whole.
            guid.IsValid = true;
            *static_cast<TDWGuid*>(buffer) = guid;
            return;
        }
        case TDW_SQL_BINARY:
        case TDW_SQL_VARBINARY:
        case TDW_SQL_LONGVARBINARY:
        {
            // An even count from 0 to 20 bytes, which fits the length in TripSql and fills whole
            // two-byte units when the bytes go into UTF-16 text.
            const tolva_uint32 length = static_cast<tolva_uint32>(2 * pick(0, 10));
            // Setting the length may change the buffer, so the loop below asks the value for its
            // buffer again and does not use the pointer taken at the top.
            io_value.SetLength(length);
            for (tolva_uint32 i = 0; i < length; ++i)
            {
                static_cast<tolva_byte*>(io_value.GetBuffer())[i] = static_cast<tolva_byte>(pick(0, 255));
            }
            return;
        }
        // These two are enough for text, because a trip into any text type starts from the type
        // NaturalSqlType returns, and that is never another text type.
        case TDW_SQL_VARCHAR:
        case TDW_SQL_WVARCHAR:
        {
            // Printable ASCII, in the value's encoding.
            const tolva_uint32 characters = static_cast<tolva_uint32>(pick(0, 30));
            const tolva_uint32 unit = (TDW_SQL_WVARCHAR == type) ? 2 : 1;
            // The length is in bytes: 30 characters take 60 bytes in a wide value.
            io_value.SetLength(characters * unit);
            tolva_byte* bytes = static_cast<tolva_byte*>(io_value.GetBuffer());
            // Zeroing first supplies the high byte of each UTF-16 unit. The loop then writes just
            // the low byte, so 'A' becomes 41 00.
            memset(bytes, 0, characters * unit);
            for (tolva_uint32 i = 0; i < characters; ++i)
            {
                bytes[i * unit] = static_cast<tolva_byte>(pick(32, 126));
            }
            return;
        }
        default:
        {
            // The intervals: small fields in their ranges, either sign.
            IntervalValueFields value = {IntervalShapeOf(type)};
            // A plain one is a few units of its lead, or a few days or years
            // made of them, which a coarser kind holds too.
            const IntervalField coarsest = value.m_shape.IsYearMonth() ? IF_YEAR : IF_DAY;
            // Half of the plain leads are scaled up to the coarsest field. With a pick of 2, a
            // lead in seconds becomes 172800, exactly 2 days, and a lead in months becomes 24,
            // exactly 2 years.
            const tolva_int64 plainLead =
                pick(1, 3) * (pick(0, 1) ? 1 : static_cast<tolva_int64>(IntervalUnit(coarsest) / IntervalUnit(value.m_shape.m_lead)));
            // Fields outside the lead-to-last range keep the zero they got from the aggregate
            // initialization.
            for (int f = value.m_shape.m_lead; f <= value.m_shape.m_last; ++f)
            {
                const bool lead = f == value.m_shape.m_lead;
                // The lead may grow up to 99999, while a lower field stays below its limit, since
                // a larger amount would belong to the field above it.
                value.m_fields[f] = static_cast<tolva_uint32>(
                    lead ? (plain ? plainLead : pick(1, 99999))
                         : (plain ? 0 : pick(0, IntervalFieldLimit(static_cast<IntervalField>(f)) - 1)));
            }
            value.m_fraction = (value.m_shape.HasSeconds() && !plain) ? static_cast<tolva_uint32>(pick(0, 999999)) : 0;
            // Plain intervals stay positive, so an unsigned C type does not refuse them for their
            // sign.
            value.m_isNegative = !plain && (0 == pick(0, 1));
            WriteSqlIntervalOf(type, value, buffer);
            return;
        }
        }
    }

    // The natural SQL type of a C type, whose values the C type holds.
    static TDWType NaturalSqlType(TDWType in_cType)
    {
        // Used where the SQL side of the trip is text. Converting a value of the returned type
        // with ToC is how the test gets a valid C value to start from.
        switch (in_cType)
        {
        case TDW_C_CHAR:
            return TDW_SQL_VARCHAR;
        case TDW_C_WCHAR:
            return TDW_SQL_WVARCHAR;
        case TDW_C_BIT:
            return TDW_SQL_BIT;
        case TDW_C_BINARY:
            return TDW_SQL_VARBINARY;
        case TDW_C_NUMERIC:
            return TDW_SQL_NUMERIC;
        case TDW_C_STINYINT:
        case TDW_C_TINYINT:
            return TDW_SQL_STINYINT;
        case TDW_C_UTINYINT:
            return TDW_SQL_UTINYINT;
        case TDW_C_SSHORT:
        case TDW_C_SHORT:
            return TDW_SQL_SSMALLINT;
        case TDW_C_USHORT:
            return TDW_SQL_USMALLINT;
        case TDW_C_SLONG:
        case TDW_C_LONG:
            return TDW_SQL_SINTEGER;
        case TDW_C_ULONG:
            return TDW_SQL_UINTEGER;
        case TDW_C_SBIGINT:
            return TDW_SQL_SBIGINT;
        case TDW_C_UBIGINT:
            return TDW_SQL_UBIGINT;
        // C FLOAT is single precision, so its partner is REAL. SQL FLOAT is double precision and
        // would lose digits on the way.
        case TDW_C_FLOAT:
            return TDW_SQL_REAL;
        case TDW_C_DOUBLE:
            return TDW_SQL_DOUBLE;
        case TDW_C_TYPE_DATE:
            return TDW_SQL_TYPE_DATE;
        case TDW_C_TYPE_TIME:
            return TDW_SQL_TYPE_TIME;
        case TDW_C_TYPE_TIMESTAMP:
            return TDW_SQL_TYPE_TIMESTAMP;
        case TDW_C_GUID:
            return TDW_SQL_GUID;
        default:
            // The C and SQL interval types are listed in the same order, so the offset from the
            // first one carries over. Any C type not named above lands here, so a new type that is
            // not an interval needs its own case.
            return static_cast<TDWType>(TDW_SQL_INTERVAL_DAY + (in_cType - TDW_C_INTERVAL_DAY));
        }
    }

    // The SQL value into C bytes; false when the conversion reported anything.
    bool ToC(SqlData& in_value, SqlCTypeMetadata& in_c, std::vector<unsigned char>& out_bytes, tolva_signed_native& out_length)
    {
        SqlCData target(m_cFactory, in_c);
        AutoPtr<ISqlToCConverter> converter = m_factory.CreateNewSqlToCConverter(in_value, target, &m_listener);
        // A negative capacity becomes an empty buffer. The zero fill gives bytes the conversion
        // leaves unwritten, such as structure padding, the same value in both buffers that are
        // compared later.
        out_bytes.assign(static_cast<size_t>(std::max<tolva_signed_native>(in_c.GetCapacity(), 0)), 0);
        // The target gets a raw pointer into the vector, so the vector must not be resized until
        // the conversion is done.
        target.SetBuffer(out_bytes.data());
        AutoPtr<ConversionResult> result(converter->Convert(in_value, target));
        out_length = target.GetConvertedLength();
        // A warning counts as much as an error: a value cut on the way to C cannot be expected to
        // come back whole. The caller must ignore the bytes and the length when this is false.
        return result.IsNull();
    }

    // C bytes into a SQL value; the result text.
    std::string ToSql(SqlCTypeMetadata& in_c, const std::vector<unsigned char>& in_bytes, tolva_signed_native in_length,
                      SqlData& io_value)
    {
        // Builds a new converter for each value, from the metadata the SQL value itself carries.
        AutoPtr<ICToSqlConverter> converter = Converter(in_c, *io_value.GetMetadata());
        return RunInto(*converter, in_c, in_bytes.data(), in_length, io_value).m_result;
    }

    // What a SQL value holds, by its type.
    static std::string ValueText(SqlData& in_value)
    {
        const TDWType type = in_value.GetMetadata()->GetTDWType();
        const void* buffer = in_value.GetBuffer();
        switch (type)
        {
        case TDW_SQL_NUMERIC:
        case TDW_SQL_DECIMAL:
        {
            TDWExactNumericType value = *static_cast<const TDWExactNumericType*>(buffer);
            // Rescales a copy, so that 3 and 3.00 give the same text and the value under test
            // stays as it was.
            value.SetScale(2);
            return value.ToString(true);
        }
        case TDW_SQL_TYPE_DATE:
            return static_cast<const TDWDate*>(buffer)->FieldsText();
        case TDW_SQL_TYPE_TIME:
        {
            const TDWTime& time = *static_cast<const TDWTime*>(buffer);
            // The fields are not padded. The separators keep them apart, and the text is meant for
            // comparison, not for parsing.
            return std::to_string(time.Hour) + ":" + std::to_string(time.Minute) + ":" + std::to_string(time.Second) +
                   "." + std::to_string(time.Fraction);
        }
        case TDW_SQL_TYPE_TIMESTAMP:
        {
            const TDWTimestamp& ts = *static_cast<const TDWTimestamp*>(buffer);
            return std::to_string(ts.Year) + "-" + std::to_string(ts.Month) + "-" + std::to_string(ts.Day) + " " +
                   std::to_string(ts.Hour) + ":" + std::to_string(ts.Minute) + ":" + std::to_string(ts.Second) + "." +
                   std::to_string(ts.Fraction);
        }
        case TDW_SQL_GUID:
            return static_cast<const TDWGuid*>(buffer)->ToString();
        default:
            if ((TDW_SQL_INTERVAL_DAY <= type) && (TDW_SQL_INTERVAL_YEAR_TO_MONTH >= type))
            {
                // An interval's buffer holds an image of GetLength bytes, from which
                // SqlIntervalText makes the readable form.
                const std::string image(static_cast<const char*>(buffer), in_value.GetLength());
                return SqlIntervalText(type, image);
            }
            // Integers, floating-point numbers, bits, bytes and text are compared as raw bytes, so
            // a floating-point value must return bit for bit.
            return std::string(static_cast<const char*>(buffer), in_value.GetLength());
        }
    }

    // The fixed seed repeats the same values on every run with one standard library. Another
    // library may map the engine's output to ranges differently.
    std::mt19937_64 m_random{20};
};

} // namespace

// Tries 40 random values for each pair of types that converts in both directions. A value that
// does not reach C without a report is skipped, and one that does must make the rest of the trip
// exactly.
TEST_F(CToSqlRoundTripTest, ValuesComeBackAsTheyWent)
{
    int pairs = 0;
    int trips = 0;
    std::map<std::string, int> unreached;
    for (int c = TDW_C_MIN; c <= static_cast<int>(TDW_C_GUID); ++c)
    {
        for (int s = TDW_SQL_MIN; s <= static_cast<int>(TDW_SQL_GUID); ++s)
        {
            const TDWType cType = static_cast<TDWType>(c);
            const TDWType sqlType = static_cast<TDWType>(s);
            // A trip needs both directions, so a pair that either family function refuses is
            // passed over.
            if ((CToSqlFamily::NONE == CToSqlFamilyOf(cType, sqlType)) ||
                (SqlToCFamily::NONE == SqlToCFamilyOf(sqlType, cType)))
            {
                continue;
            }
            // A timestamp read as a time of day has lost its date for good.
            if ((TDW_SQL_TYPE_TIMESTAMP == sqlType) && (TDW_C_TYPE_TIME == cType))
            {
                continue;
            }
            ++pairs;
            SqlCTypeMetadata& cMeta = TripC(cType, sqlType);
            SqlTypeMetadata& sqlMeta = TripSql(sqlType);
            const bool fromC = IsText(sqlType);
            // For a text target the start is a value of the C type's natural SQL type: C SLONG
            // into VARCHAR starts from an INTEGER, which ToC turns into the C value that is
            // compared.
            SqlTypeMetadata& startMeta = fromC ? TripSql(NaturalSqlType(cType)) : sqlMeta;
            int made = 0;
            for (int i = 0; i < 40; ++i)
            {
                AutoPtr<SqlData> start = m_dataFactory.CreateNewSqlData(startMeta);
                Generate(*start);
                std::vector<unsigned char> cBytes;
                tolva_signed_native cLength = 0;
                // Some values do not fit the C type, as 2.50 does not fit an integer. They are no
                // failure, but they do not count as a trip either.
                if (!ToC(*start, cMeta, cBytes, cLength))
                {
                    continue;
                }
                AutoPtr<SqlData> sqlValue = m_dataFactory.CreateNewSqlData(sqlMeta);
                const std::string there = ToSql(cMeta, cBytes, cLength, *sqlValue);
                // A C value that was made without a report has to be accepted on the way back. The
                // assertion ends the test here, because nothing after it could be compared.
                ASSERT_EQ("ok", there) << "C " << c << " to SQL " << s << ": " << ValueText(*start);
                if (!fromC)
                {
                    // Outside the text types the starting SQL value is the reference, so one
                    // conversion each way completes the trip.
                    EXPECT_EQ(ValueText(*start), ValueText(*sqlValue)) << "SQL " << s << " through C " << c;
                    ++made;
                    continue;
                }
                std::vector<unsigned char> back;
                tolva_signed_native backLength = 0;
                // With text in the middle the C value is the reference, so the text is converted
                // to C once more and the two C buffers are compared.
                ASSERT_TRUE(ToC(*sqlValue, cMeta, back, backLength)) << "SQL " << s << " to C " << c;
                EXPECT_EQ(cLength, backLength) << "C " << c << " through SQL " << s;
                // Both vectors have the full capacity of the C type, so just the converted part of
                // each is compared.
                EXPECT_EQ(std::vector<unsigned char>(cBytes.begin(), cBytes.begin() + cLength),
                          std::vector<unsigned char>(back.begin(), back.begin() + backLength))
                    << "C " << c << " through SQL " << s;
                ++made;
            }
            trips += made;
            if (0 == made)
            {
                // Remembers pairs for which all 40 values were skipped, keyed by type numbers as
                // "C:SQL". Without this such a pair would pass with nothing checked.
                ++unreached[std::to_string(c) + ":" + std::to_string(s)];
            }
        }
    }
    // Lower bounds that keep the test from passing on little work, for example if a family
    // function began to refuse many pairs or ToC began to report on most values.
    EXPECT_LT(500, pairs);
    EXPECT_LT(5000, trips);
    // Pairs where no value goes both ways: the SQL value always loses part
    // of itself on the way to the C type.
    std::string names;
    for (const auto& entry : unreached)
    {
        // Joins the pairs into one string, so that a single failure message shows the whole list.
        names += entry.first + " ";
    }
    EXPECT_EQ("", names);
}
