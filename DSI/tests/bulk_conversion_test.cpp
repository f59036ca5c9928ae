// Tests of the default bulk SQL-to-C converters: which pairs have one, the
// refusal of segment kinds they cannot read, and, for random values of every
// source family, the same bytes, lengths and diagnostics as the row-by-row
// converter of the pair.
#include "test_data_store.h"

#include "DSI/BulkConversion/SqlToCBulkConverter.h"
#include "DSI/DataLengthColumnSegment.h"
#include "DSI/FixedRowSizeColumnSegment.h"
#include "DSI/ISqlToCBulkConverter.h"
#include "DSI/ISqlToCBulkConverterFactory.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlToCCells.h"
#include "Support/tests/sqltoc_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <random>
#include <sstream>

using namespace DSITest;
using namespace Tolva::Support;
using SupportTest::IsUnsignedSqlType;
using SupportTest::NewCMetadata;
using SupportTest::OdbcCodeOf;
using SupportTest::ResultText;

namespace {

// The C types that have a bulk converter, per SQL type: ranges of C type codes.
struct BulkRow
{
    TDWType m_sqlType;
    // Inclusive ranges and single codes separated by commas, read by BulkCTypes.
    const char* m_cTypes;
};

// "0-14,16-34" as the set of codes.
std::set<int> BulkCTypes(const char* in_ranges)
{
    std::set<int> codes;
    std::stringstream text(in_ranges);
    std::string range;
    while (std::getline(text, range, ','))
    {
        int first = 0;
        int last = 0;
        // A single code such as "16" fills just one of the two numbers, so sscanf returns 1 and
        // the code becomes both ends. "2-15" returns 2 and gives fourteen codes.
        if (2 != std::sscanf(range.c_str(), "%d-%d", &first, &last))
        {
            last = first = std::stoi(range);
        }
        for (int c = first; c <= last; ++c)
        {
            codes.insert(c);
        }
    }
    return codes;
}

// SINTEGER into C INTERVAL MINUTE TO SECOND (29) and INTERVAL MINUTE into
// C TINYINT (7) are here as the row-by-row table has them.
const BulkRow BULK_ROWS[] = {
    {TDW_SQL_CHAR, "0-14,16-34"},
    {TDW_SQL_VARCHAR, "0-14,16-34"},
    {TDW_SQL_LONGVARCHAR, "0-34"},
    {TDW_SQL_WCHAR, "0-14,16-34"},
    {TDW_SQL_WVARCHAR, "0-14,16-34"},
    {TDW_SQL_WLONGVARCHAR, "0-14,16-34"},
    {TDW_SQL_BIT, "0-17,21-33"},
    {TDW_SQL_BINARY, "0,2,3"},
    {TDW_SQL_VARBINARY, "0,2,3"},
    {TDW_SQL_LONGVARBINARY, "0,2,3"},
    {TDW_SQL_NUMERIC, "0-14,16,17,21-33"},
    {TDW_SQL_DECIMAL, "0-14,16,17,21-33"},
    {TDW_SQL_STINYINT, "0-17,21-33"},
    {TDW_SQL_UTINYINT, "0-17,21-33"},
    {TDW_SQL_SSMALLINT, "0-17,21-33"},
    {TDW_SQL_USMALLINT, "0-17,21-33"},
    {TDW_SQL_SINTEGER, "0-17,21-33"},
    {TDW_SQL_UINTEGER, "0-17,21-33"},
    {TDW_SQL_SBIGINT, "0-17,21-33"},
    {TDW_SQL_UBIGINT, "0-17,21-33"},
    {TDW_SQL_REAL, "0-17,21-33"},
    {TDW_SQL_FLOAT, "0-17,21-33"},
    {TDW_SQL_DOUBLE, "0-17,21-33"},
    {TDW_SQL_TYPE_DATE, "0,2,3,18,20"},
    {TDW_SQL_TYPE_TIME, "0,2,3,19,20"},
    {TDW_SQL_TYPE_TIMESTAMP, "0,2,3,18-20"},
    {TDW_SQL_INTERVAL_DAY, "0,2-15,21-29,31"},
    {TDW_SQL_INTERVAL_DAY_TO_HOUR, "0,2,3,21-29,31"},
    {TDW_SQL_INTERVAL_DAY_TO_MINUTE, "0,2,3,21-29,31"},
    {TDW_SQL_INTERVAL_DAY_TO_SECOND, "0,2,3,21-29,31"},
    {TDW_SQL_INTERVAL_HOUR, "0,2-15,21-29,31"},
    {TDW_SQL_INTERVAL_HOUR_TO_MINUTE, "0,2,3,21-29,31"},
    {TDW_SQL_INTERVAL_HOUR_TO_SECOND, "0,2,3,21-29,31"},
    {TDW_SQL_INTERVAL_MINUTE, "0,2-15,21-29,31"},
    {TDW_SQL_INTERVAL_MINUTE_TO_SECOND, "0,2,3,21-29,31"},
    {TDW_SQL_INTERVAL_MONTH, "0,2-15,30,32,33"},
    {TDW_SQL_INTERVAL_SECOND, "0,2-15,21-29,31"},
    {TDW_SQL_INTERVAL_YEAR, "0,2-15,30,32,33"},
    {TDW_SQL_INTERVAL_YEAR_TO_MONTH, "0,2,3,30,32,33"},
    {TDW_SQL_GUID, "0,2,3,34"},
};

// Counts the rows it is told of and keeps every result posted, by row.
class BulkRecordingListener : public IBulkConversionListener
{
public:
    // Files the result under the current value of m_row, so posts land on the right row only if
    // the converter advances the counter between rows.
    void Post(const ConversionResult& in_result) override { m_posts[m_row].push_back(ResultText(&in_result)); }
    // Returns a reference on purpose: the converter counts rows by changing m_row itself.
    tolva_unsigned_native& GetRowNumberSource() override { return m_row; }
    void RegisterRowNumberSource(tolva_unsigned_native& in_source) override { m_row = in_source; }

    // Starts at 1, so without further setup the first row's posts are in m_posts[1].
    tolva_unsigned_native m_row = 1;
    std::map<tolva_unsigned_native, std::vector<std::string>> m_posts;
};

// A segment of a kind no converter knows.
class ForeignSegment : public AbstractColumnSegment
{
public:
    // The kind decides which refusal comes: from 0x8000 up the converter's custom hook gets the
    // segment, below that Convert rejects it.
    explicit ForeignSegment(tolva_uint32 in_kind) : AbstractColumnSegment(in_kind, 4) {}
};

class BulkConversion : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SupportTest::InstallTypeUtilities();
        // Started once for the suite and ended in TearDownTestSuite, so the two calls must stay
        // paired.
        Platform::InitializePlatform(false, Platform::ODBC);
    }
    static void TearDownTestSuite() { Platform::UninitializePlatform(); }

    // Makes metadata for one SQL type and keeps it in m_sqlMetadata. The reference stays valid for
    // the whole test, because growing the vector moves the pointers and not the objects.
    SqlTypeMetadata& Sql(TDWType in_type, EncodingType in_encoding = ENC_INVALID)
    {
        SqlTypeMetadataFactory& factory = m_connection.GetSqlTypeMetadataFactory();
        // These two types are not created from an ODBC code of their own: the metadata starts as
        // VARCHAR and its type is then overwritten.
        const bool typeless = (TDW_SQL_NOTYPE == in_type) || (TDW_SQL_CUSTOM == in_type);
        m_sqlMetadata.emplace_back(factory.CreateNewSqlTypeMetadata(typeless ? OdbcCodeOf(TDW_SQL_VARCHAR)
                                                                              : OdbcCodeOf(in_type),
                                                                     IsUnsignedSqlType(in_type)));
        SqlTypeMetadata& meta = *m_sqlMetadata.back();
        if (typeless)
        {
            meta.SetTDWType(in_type);
        }
        EXPECT_EQ(in_type, meta.GetTDWType());
        // ENC_INVALID means that the encoding chosen by the factory is kept.
        if (ENC_INVALID != in_encoding)
        {
            meta.SetEncoding(in_encoding);
        }
        return meta;
    }

    // Like Sql, it keeps what it makes until the test ends, so callers may hold on to the
    // reference.
    SqlCTypeMetadata& C(TDWType in_type, tolva_signed_native in_capacity = -1, EncodingType in_encoding = ENC_INVALID)
    {
        m_cMetadata.push_back(NewCMetadata(m_connection.GetSqlCTypeMetadataFactory(), in_type, in_capacity,
                                           in_encoding));
        return *m_cMetadata.back();
    }

    // The result is null when the pair of types has no bulk converter, so callers check it before
    // use.
    AutoPtr<ISqlToCBulkConverter> Bulk(SqlTypeMetadata& in_sql, SqlCTypeMetadata& in_c)
    {
        return m_connection.GetSqlToCBulkConverterFactory().Create(in_sql, in_c, m_warnings);
    }

    // The order of these members matters: the environment takes the driver's address and the
    // connection the environment's. Destruction runs backwards, so the metadata goes before the
    // connection whose factories made it.
    TestDriver m_driver;
    TestEnvironment m_environment{&m_driver};
    TestConnection m_connection{&m_environment};
    SupportTest::RecordingWarningListener m_warnings;
    std::vector<std::unique_ptr<SqlTypeMetadata>> m_sqlMetadata;
    std::vector<std::unique_ptr<SqlCTypeMetadata>> m_cMetadata;
};

// Both custom kinds at the ends of their range give the refusal of
// ConvertCustom, the kinds below it Convert's own; neither touches a length
// or the row number.
void ExpectRefusals(ISqlToCBulkConverter& in_converter, const std::string& in_cell)
{
    // Four different values, so that a cell overwritten by a refused call would show.
    tolva_signed_native lengths[4] = {11, 12, 13, 14};
    char buffer[256] = {};
    BulkRecordingListener listener;
    listener.m_row = 5;
    // The first and the last custom kind.
    for (tolva_uint32 kind : {0x8000u, 0xFFFFFFFFu})
    {
        try
        {
            in_converter.Convert(ForeignSegment(kind), buffer, 64, 64, lengths, sizeof(tolva_signed_native), listener);
            // Reached only if Convert returns. An exception of another type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << in_cell << ": kind " << kind << " converted";
        }
        catch (const InvalidOperationException& e)
        {
            const SupportTest::ErrorShape shape = SupportTest::ShapeOf(e);
            EXPECT_EQ("InvalidOperation", shape.m_key) << in_cell;
            // An assertion, because the first parameter is read next.
            ASSERT_EQ(3u, shape.m_params.size()) << in_cell;
            EXPECT_EQ("SqlToCBulkConverter::ConvertCustom", shape.m_params[0]) << in_cell;
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey()) << in_cell;
        }
    }
    // 0x7FFF is the last kind below the custom range, one less than the 0x8000 tried above.
    for (tolva_uint32 kind : {0u, 3u, 0x7FFFu})
    {
        try
        {
            in_converter.Convert(ForeignSegment(kind), buffer, 64, 64, lengths, sizeof(tolva_signed_native), listener);
            ADD_FAILURE() << in_cell << ": kind " << kind << " converted";
        }
        catch (const InvalidArgumentException& e)
        {
            const SupportTest::ErrorShape shape = SupportTest::ShapeOf(e);
            EXPECT_EQ("InvalidArgument", shape.m_key) << in_cell;
            EXPECT_EQ(2u, shape.m_params.size()) << in_cell;
        }
    }
    // Five refused calls have passed by now, and neither the row counter nor the posts may show a
    // trace of them.
    EXPECT_EQ(5u, listener.m_row) << in_cell;
    EXPECT_TRUE(listener.m_posts.empty()) << in_cell;
    EXPECT_EQ(11, lengths[0]) << in_cell;
    EXPECT_EQ(14, lengths[3]) << in_cell;
}

} // namespace

TEST_F(BulkConversion, EveryCellHasAConverterExactlyWhereTheTableListsOne)
{
    std::map<int, std::set<int>> expected;
    for (const BulkRow& row : BULK_ROWS)
    {
        // Types missing from the table get an empty set from operator[] below, which means no
        // converter is expected for them.
        expected[row.m_sqlType] = BulkCTypes(row.m_cTypes);
    }
    int found = 0;
    for (int s = TDW_SQL_MIN; s <= static_cast<int>(TDW_SQL_MAX); ++s)
    {
        SqlTypeMetadata& sql = Sql(static_cast<TDWType>(s));
        for (int c = TDW_C_MIN; c <= static_cast<int>(TDW_C_MAX); ++c)
        {
            // The default C type is resolved to another type, so it has a test of its own.
            if (TDW_C_DEFAULT == c)
            {
                continue;
            }
            const std::string cell = std::to_string(s) + " to " + std::to_string(c);
            AutoPtr<ISqlToCBulkConverter> converter = Bulk(sql, C(static_cast<TDWType>(c), 32));
            // Checks both directions: a listed pair without a converter fails, and so does a
            // converter for an unlisted pair.
            EXPECT_EQ(1 == expected[s].count(c), !converter.IsNull()) << cell;
            if (converter.IsNull())
            {
                continue;
            }
            ++found;
            EXPECT_TRUE(converter->UsesODBCConventionsForOutputLengths()) << cell;
            ExpectRefusals(*converter, cell);
        }
    }
    // The sum of the table's lists: "0-17,21-33", for example, counts 18 + 13 = 31. A pair added
    // to or taken from the table changes this number.
    EXPECT_EQ(886, found);
    // A pair without a converter is answered with null alone, not with a warning.
    EXPECT_TRUE(m_warnings.m_posts.empty());
}

TEST_F(BulkConversion, TheDefaultCTypeTakesTheCellOfTheColumnsDefault)
{
    for (const BulkRow& row : BULK_ROWS)
    {
        EXPECT_FALSE(Bulk(Sql(row.m_sqlType), C(TDW_C_DEFAULT)).IsNull()) << row.m_sqlType;
    }
    // CUSTOM's default is C BINARY, which it has no cell for.
    EXPECT_TRUE(Bulk(Sql(TDW_SQL_CUSTOM), C(TDW_C_DEFAULT)).IsNull());
    // An interval bound as the default C type converts with the default
    // leading precision, whatever the C metadata holds: 123 seconds overflow
    // it; bound as its own C type, the C metadata's precision holds them.
    SqlTypeMetadata& seconds = Sql(TDW_SQL_INTERVAL_SECOND);
    // Five leading digits, so that 123 seconds fit into the source value and the overflow can come
    // only from the target.
    seconds.SetLengthOrIntervalPrecision(5);
    AutoPtr<SqlData> value = m_connection.GetSqlDataFactory().CreateNewSqlData(seconds);
    AutoPtr<SqlData> text = m_connection.GetSqlDataFactory().CreateNewSqlData(Sql(TDW_SQL_VARCHAR));
    // The length is set before the copy, and 3 leaves out the terminating zero.
    text->SetLength(3);
    std::memcpy(text->GetBuffer(), "123", 3);
    AutoPtr<ConversionResult> parsed(
        m_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(*text, *value, &m_warnings)->Convert(*text,
                                                                                                              *value));
    // A null result means the text was parsed with nothing to report, so value really holds 123
    // seconds.
    ASSERT_TRUE(parsed.IsNull());
    // The entry points into value's buffer, so value must live until both conversions are done.
    DataLengthColumn entry(value->GetBuffer(), static_cast<tolva_signed_native>(value->GetLength()));
    for (TDWType c : {TDW_C_DEFAULT, TDW_C_INTERVAL_SECOND})
    {
        SqlCTypeMetadata& target = C(c);
        // Both passes set the same precision on the C metadata, which leaves the bound type as the
        // only difference.
        target.SetLengthOrIntervalPrecision(9);
        AutoPtr<ISqlToCBulkConverter> converter = Bulk(seconds, target);
        ASSERT_FALSE(converter.IsNull());
        unsigned char buffer[64];
        tolva_signed_native length = 0;
        BulkRecordingListener listener;
        EXPECT_EQ(1u, converter->Convert(DataLengthColumnSegment(&entry, 1), buffer, 64, 64, &length, 8, listener));
        // The length is that of the interval structure in both passes, even where the value
        // overflows.
        EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(SQL_INTERVAL_STRUCT)), length);
        // One post for the default type, none for the interval's own type. Row 1 is where the
        // listener's counter starts.
        EXPECT_EQ((TDW_C_DEFAULT == c) ? 1u : 0u, listener.m_posts[1].size());
        if (TDW_C_DEFAULT == c)
        {
            EXPECT_EQ("22015 large", listener.m_posts[1].front());
        }
    }
}

TEST_F(BulkConversion, CharacterCellsOfEveryEncodingChoiceRefuseForeignSegments)
{
    // Four pairs of different families, four within one or between close ones: the converter made
    // may depend on the two encodings, and each one has to refuse alike.
    const EncodingType pairs[][2] = {{ENC_UTF8, ENC_UTF8},          {ENC_UTF16_LE, ENC_UTF16_LE},
                                     {ENC_UTF32_LE, ENC_UTF32_LE},  {ENC_US_ASCII, ENC_CP1252},
                                     {ENC_UTF8, ENC_UTF16_LE},      {ENC_LATIN1, ENC_UTF32_BE},
                                     {ENC_UTF16_LE, ENC_ISO_8859_2}, {ENC_CP1252, ENC_IBM_5348_LATIN1_V2}};
    for (const auto& pair : pairs)
    {
        for (TDWType c : {TDW_C_CHAR, TDW_C_WCHAR})
        {
            AutoPtr<ISqlToCBulkConverter> converter = Bulk(Sql(TDW_SQL_VARCHAR, pair[0]), C(c, 16, pair[1]));
            ASSERT_FALSE(converter.IsNull());
            ExpectRefusals(*converter, std::to_string(pair[0]) + " to " + std::to_string(pair[1]));
        }
    }
}

namespace {

// Spare bytes after each target, filled with 0xEE, so that a write beyond the capacity shows in
// the comparison.
const size_t BULK_GUARD = 8;
const tolva_unsigned_native BULK_ROWS_PER_CELL = 12;

// Random values of one source type, made as text and converted into the
// type the way a data store's values arrive; binary values are random bytes.
class BulkValues
{
public:
    // A fixed seed repeats the same values on each run. The standard leaves the distribution's
    // algorithm open, so another standard library may draw different ones.
    explicit BulkValues(unsigned in_seed) : m_random(in_seed) {}

    // Gives 0 to in_count - 1, so in_count must be at least 1.
    int Pick(int in_count) { return std::uniform_int_distribution<int>(0, in_count - 1)(m_random); }

    std::string Digits(int in_count)
    {
        std::string digits;
        for (int i = 0; i < in_count; ++i)
        {
            digits.push_back(static_cast<char>('0' + Pick(10)));
        }
        return digits;
    }

    std::string Number()
    {
        // Ends of the integer ranges with signs, halves for rounding, and exponent forms, which
        // purely random digits would rarely hit.
        static const char* const SPECIAL[] = {"0", "1", "-1", "127", "-128", "255", "32767", "-32768", "65535",
                                              "2147483647", "-2147483648", "4294967295", "9223372036854775807",
                                              "-9223372036854775808", "18446744073709551615", "0.5", "-0.5",
                                              "1.9", "123.456", "-123.456", "1e3", "1.5E1", "3.4e38", "-1e-5"};
        // Drawn before the switch, so it uses up a random number even when case 0 ignores it.
        // Moving it would change the later values of a seed.
        const std::string sign = (0 == Pick(3)) ? "-" : "";
        switch (Pick(4))
        {
        case 0:
            return SPECIAL[Pick(sizeof(SPECIAL) / sizeof(SPECIAL[0]))];
        case 1:
            // Up to 20 digits, so some numbers go beyond the 64-bit integers.
            return sign + Digits(1 + Pick(20));
        case 2:
            return sign + Digits(1 + Pick(8)) + "." + Digits(1 + Pick(8));
        default:
            // The exponent runs from -20 to 19.
            return sign + Digits(1 + Pick(3)) + "." + Digits(Pick(4) + 1) + "e" + std::to_string(Pick(40) - 20);
        }
    }

    // Two digits from 00 to in_limit - 1, so the limit may be at most 100: a drawn 7 gives "07".
    std::string Two(int in_limit)
    {
        const int value = Pick(in_limit);
        return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
    }

    // Empty half of the time, otherwise a point and one to nine digits.
    std::string Fraction() { return (0 == Pick(2)) ? "" : "." + Digits(1 + Pick(9)); }

    // Month and day start at 00 and the year is not padded, so not each text has to be a date. For
    // a date column, Values drops what the parser reports on.
    std::string Date() { return std::to_string(1 + Pick(9999)) + "-" + Two(12) + "-" + Two(28); }

    std::string Time() { return Two(24) + ":" + Two(60) + ":" + Two(60) + Fraction(); }

    std::string Interval(TDWType in_type)
    {
        const std::string sign = (0 == Pick(4)) ? "-" : "";
        // The inner draw comes first: one time in four the leading field may reach 99999,
        // otherwise it stays below 100. Five digits is also the leading precision that CompareCell
        // sets.
        const std::string lead = std::to_string(Pick(0 == Pick(4) ? 100000 : 100));
        switch (in_type)
        {
        case TDW_SQL_INTERVAL_DAY_TO_HOUR: return sign + lead + " " + Two(24);
        case TDW_SQL_INTERVAL_DAY_TO_MINUTE: return sign + lead + " " + Two(24) + ":" + Two(60);
        case TDW_SQL_INTERVAL_DAY_TO_SECOND: return sign + lead + " " + Two(24) + ":" + Two(60) + ":" + Two(60) + Fraction();
        case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: return sign + lead + ":" + Two(60);
        case TDW_SQL_INTERVAL_HOUR_TO_SECOND: return sign + lead + ":" + Two(60) + ":" + Two(60) + Fraction();
        case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: return sign + lead + ":" + Two(60) + Fraction();
        case TDW_SQL_INTERVAL_SECOND: return sign + lead + Fraction();
        case TDW_SQL_INTERVAL_YEAR_TO_MONTH: return sign + lead + "-" + Two(12);
        // The types with a single field and no fraction: day, hour, minute, month and year.
        default: return sign + lead;
        }
    }

    std::string Guid()
    {
        static const char HEX[] = "0123456789abcdefABCDEF";
        std::string text;
        // The group lengths of a GUID in text form, 36 characters with the four dashes.
        for (int group : {8, 4, 4, 4, 12})
        {
            if (!text.empty())
            {
                text.push_back('-');
            }
            for (int i = 0; i < group; ++i)
            {
                // 22 is ten digits plus six letters in two cases; the array's terminating zero is
                // not drawn.
                text.push_back(HEX[Pick(22)]);
            }
        }
        return text;
    }

    // Text that some target of a character source reads as a value, or not.
    std::string AnyText()
    {
        // Empty and blank text, signs without digits, special number words, a real and an
        // impossible leap day, and other near misses.
        static const char* const WORDS[] = {"", " ", "abc", "  42  ", "\t42", "+", "NaN", "-INF", "Infinity",
                                            "2024-02-29", "2024-02-30", "12:34:56", "{fn x}", "1 02:03:04.5",
                                            "12-3", "99:59", "true", "0x41", "+1", "-0"};
        switch (Pick(7))
        {
        case 0: return WORDS[Pick(sizeof(WORDS) / sizeof(WORDS[0]))];
        case 1: return Number();
        case 2: return Date();
        case 3: return Time();
        case 4: return Date() + " " + Time();
        case 5: return Guid();
        // Relies on the thirteen interval types having consecutive codes from TDW_SQL_INTERVAL_DAY
        // on.
        default: return Interval(static_cast<TDWType>(TDW_SQL_INTERVAL_DAY + Pick(13)));
        }
    }

    std::string TextOf(TDWType in_type)
    {
        using namespace Tolva::Support::SqlToCCells;
        // Goes by source group, so types that share a group also share a kind of text.
        switch (SourceGroupOf(in_type))
        {
        case S_BIT: return std::to_string(Pick(2));
        case S_EXACT:
        case S_INTEGER:
        case S_APPROX: return Number();
        case S_DATE: return Date();
        case S_TIME: return Time();
        case S_TIMESTAMP: return Date() + " " + Time();
        case S_GUID: return Guid();
        case S_BINARY:
        {
            std::string bytes;
            // Zero to 23 bytes, so empty binary values occur too.
            for (int i = Pick(24); i > 0; --i)
            {
                bytes.push_back(static_cast<char>(Pick(256)));
            }
            return bytes;
        }
        case S_CHAR:
        case S_WCHAR: return AnyText();
        default: return Interval(in_type);
        }
    }

private:
    // Each draw moves this on, so the values depend on the seed and on the order of the calls.
    std::mt19937 m_random;
};

// ASCII text in an encoding's code units.
std::string Encoded(const std::string& in_text, EncodingType in_encoding)
{
    const size_t unit = static_cast<size_t>(EncodingInfo::GetNumBytesInCodeUnit(in_encoding));
    const bool bigEndian = (ENC_UTF16_BE == in_encoding) || (ENC_UTF32_BE == in_encoding);
    std::string bytes;
    for (char c : in_text)
    {
        std::string code(unit, '\0');
        // The character goes into the low byte of a zeroed code unit. 'A' becomes 00 41 in
        // big-endian UTF-16 and 41 00 00 00 in little-endian UTF-32; with one-byte units both
        // cases give index 0.
        code[bigEndian ? unit - 1 : 0] = c;
        bytes += code;
    }
    return bytes;
}

// One row as the row-by-row converter leaves it.
struct BulkRowOutcome
{
    // The whole buffer including its guard bytes, not just the converted part.
    std::string m_bytes;
    tolva_signed_native m_length = 0;
    std::string m_result;
};

// Compares the bulk converter with the row-by-row one. CompareCell sets up the column type, has
// Values fill a column and calls Compare three times; Compare converts the column in bulk and then
// asks RowByRow for the expected outcome of each row that is not NULL.
class BulkDifferential : public BulkConversion
{
protected:
    // in_count values of the column, NULL in about one row of six.
    std::vector<std::unique_ptr<SqlData>> Values(SqlTypeMetadata& in_sql, BulkValues& io_values, size_t in_count)
    {
        std::vector<std::unique_ptr<SqlData>> values;
        SqlDataFactory& data = m_connection.GetSqlDataFactory();
        SqlTypeMetadata& text = Sql(TDW_SQL_VARCHAR);
        // Leaves ample room for the generated texts, which are all far shorter.
        text.SetLengthOrIntervalPrecision(1000);
        // A refused text costs an attempt, so the loop gives up after 20 tries per wanted value
        // and may return fewer. CompareCell checks for that.
        for (size_t attempt = 0; (values.size() < in_count) && (attempt < 20 * in_count); ++attempt)
        {
            std::unique_ptr<SqlData> value(data.CreateNewSqlData(in_sql).Detach());
            if (0 == io_values.Pick(6))
            {
                value->SetNull(true);
                values.push_back(std::move(value));
                continue;
            }
            std::string bytes = io_values.TextOf(in_sql.GetTDWType());
            // Character and binary values are stored as they are, without a parser. Text such as
            // "abc" therefore stays in the column, and both converters have to report it alike
            // when the target is a number.
            if (in_sql.IsCharacterOrBinaryType())
            {
                if (!in_sql.IsBinaryType())
                {
                    bytes = Encoded(bytes, in_sql.GetEncoding());
                }
                value->SetNull(false);
                value->SetLength(static_cast<tolva_uint32>(bytes.size()));
                // An empty value has nothing to copy, and its buffer is not touched.
                if (!bytes.empty())
                {
                    std::memcpy(value->GetBuffer(), bytes.data(), bytes.size());
                }
                values.push_back(std::move(value));
                continue;
            }
            std::unique_ptr<SqlData> source(data.CreateNewSqlData(text).Detach());
            source->SetNull(false);
            source->SetLength(static_cast<tolva_uint32>(bytes.size()));
            // Needs no test for empty text: the types that get here are drawn with at least one
            // character.
            std::memcpy(source->GetBuffer(), bytes.data(), bytes.size());
            AutoPtr<ISqlToSqlConverter> parser =
                m_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(*source, *value, &m_warnings);
            AutoPtr<ConversionResult> result(parser->Convert(*source, *value));
            // Values with a diagnostic are dropped, so the column holds just what was parsed
            // without a report.
            if (result.IsNull())
            {
                values.push_back(std::move(value));
            }
        }
        return values;
    }

    BulkRowOutcome RowByRow(ISqlToCConverter& io_converter, SqlData& in_value, SqlCTypeMetadata& in_c,
                            bool in_withBuffer)
    {
        // A negative capacity counts as 0, which leaves a buffer of guard bytes alone.
        const size_t capacity = static_cast<size_t>(std::max<tolva_signed_native>(in_c.GetCapacity(), 0));
        std::vector<unsigned char> buffer(capacity + BULK_GUARD, 0xEE);
        SqlCData target(m_connection.GetSqlCTypeMetadataFactory(), in_c);
        target.SetBuffer(buffer.data());
        // Without a valid buffer the converter is asked for the length only, which matches the
        // null target of the bulk call.
        target.SetBufferIsValid(in_withBuffer);
        AutoPtr<ConversionResult> result(io_converter.Convert(in_value, target));
        BulkRowOutcome outcome;
        outcome.m_bytes.assign(reinterpret_cast<const char*>(buffer.data()), buffer.size());
        outcome.m_length = target.GetConvertedLength();
        outcome.m_result = ResultText(result.Get());
        return outcome;
    }

    // Converts the values both ways, as one segment of the given kind, and
    // compares every row.
    void Compare(SqlTypeMetadata& in_sql, SqlCTypeMetadata& in_c, std::vector<std::unique_ptr<SqlData>>& in_values,
                 bool in_fixedRows, bool in_withBuffer, const std::string& in_cell)
    {
        AutoPtr<ISqlToCBulkConverter> bulk = Bulk(in_sql, in_c);
        ASSERT_FALSE(bulk.IsNull()) << in_cell;
        SqlCData probe(m_connection.GetSqlCTypeMetadataFactory(), in_c);
        // One converter, made from the first value, serves the whole column. in_values must not be
        // empty; CompareCell makes sure of that.
        AutoPtr<ISqlToCConverter> single =
            m_connection.GetSqlConverterFactory().CreateNewSqlToCConverter(*in_values[0], probe, &m_warnings);
        const size_t rows = in_values.size();
        const size_t capacity = static_cast<size_t>(std::max<tolva_signed_native>(in_c.GetCapacity(), 0));
        // Row i starts at i * stride, so the guard bytes of one row lie just before the next.
        const size_t stride = capacity + BULK_GUARD;

        // The source column in the layout of the segment.
        size_t width = 1;
        for (const std::unique_ptr<SqlData>& value : in_values)
        {
            // At least 1 even if the values are all NULL or empty, so that the column vector has
            // bytes to point to.
            width = std::max<size_t>(width, value->IsNull() ? 0 : value->GetLength());
        }
        std::vector<unsigned char> column(width * rows, 0);
        std::vector<tolva_signed_native> sourceLengths(rows);
        std::vector<DataLengthColumn> entries(rows);
        for (size_t i = 0; i < rows; ++i)
        {
            SqlData& value = *in_values[i];
            // Both layouts mark a NULL through the length, so this one array serves them both.
            sourceLengths[i] = value.IsNull() ? CvtLength::ISNULL : static_cast<tolva_signed_native>(value.GetLength());
            if (!value.IsNull() && (0 != value.GetLength()))
            {
                std::memcpy(&column[i * width], value.GetBuffer(), value.GetLength());
            }
            // These entries point straight into in_values, while the fixed layout reads the copies
            // in column.
            entries[i] = DataLengthColumn(value.IsNull() ? nullptr : value.GetBuffer(), sourceLengths[i]);
        }
        std::vector<unsigned char> targets(stride * rows, 0xEE);
        // A value no conversion is expected to give, so a length cell that was skipped stands out.
        std::vector<tolva_signed_native> lengths(rows, 0x5555);
        BulkRecordingListener listener;
        // Starting at 3 and not at 1 shows that the converter counts on from the listener's value.
        // Row i then posts under 3 + i.
        listener.m_row = 3;
        const FixedRowSizeColumnSegment fixed(column.data(), width, sourceLengths.data(), sizeof(tolva_signed_native),
                                              rows);
        const DataLengthColumnSegment pointed(entries.data(), rows);
        // The cast brings both arms of the conditional to the common base, since the two segment
        // classes do not convert to each other.
        const tolva_unsigned_native converted =
            bulk->Convert(in_fixedRows ? static_cast<const AbstractColumnSegment&>(fixed) : pointed,
                          in_withBuffer ? targets.data() : nullptr, static_cast<tolva_signed_native>(capacity),
                          static_cast<tolva_signed_native>(stride), lengths.data(), sizeof(tolva_signed_native),
                          listener);
        EXPECT_EQ(rows, converted) << in_cell;
        // The counter moves once per row, NULL rows included.
        EXPECT_EQ(3 + rows, listener.m_row) << in_cell;
        for (size_t i = 0; i < rows; ++i)
        {
            const std::string where = in_cell + " row " + std::to_string(i);
            const std::string bytes(reinterpret_cast<const char*>(&targets[i * stride]), stride);
            // A NULL row gets -1 as its length, keeps its target bytes and posts nothing. count is
            // used because operator[] would add an entry.
            if (in_values[i]->IsNull())
            {
                EXPECT_EQ(-1, lengths[i]) << where;
                EXPECT_EQ(std::string(stride, '\xEE'), bytes) << where;
                EXPECT_EQ(0u, listener.m_posts.count(3 + i)) << where;
                continue;
            }
            const BulkRowOutcome expected = RowByRow(*single, *in_values[i], in_c, in_withBuffer);
            // With a null target there are no bytes to compare.
            if (in_withBuffer)
            {
                EXPECT_EQ(expected.m_bytes, bytes) << where;
            }
            // The bulk converter reports in ODBC's conventions, where -4 stands for a length that
            // is not known, so a negative length from the row-by-row converter is expected as -4.
            EXPECT_EQ((0 > expected.m_length) ? -4 : expected.m_length, lengths[i]) << where;
            const std::vector<std::string>& posts = listener.m_posts[3 + i];
            // Compares the last post of the row; a row without one counts as "ok".
            EXPECT_EQ(expected.m_result, posts.empty() ? std::string("ok") : posts.back()) << where;
        }
    }

    void CompareCell(TDWType in_sqlType, TDWType in_cType, EncodingType in_sqlEncoding, EncodingType in_cEncoding,
                     unsigned in_seed)
    {
        BulkValues values(in_seed);
        SqlTypeMetadata& sql = Sql(in_sqlType, in_sqlEncoding);
        if ((TDW_SQL_NUMERIC == in_sqlType) || (TDW_SQL_DECIMAL == in_sqlType))
        {
            sql.SetPrecision(24);
            // The scale comes from the same generator as the values, so the seed fixes it too.
            sql.SetScale(static_cast<tolva_int16>(values.Pick(6)));
        }
        else if (SqlToCCells::S_DAYTIME_SINGLE <= SqlToCCells::SourceGroupOf(in_sqlType) &&
                 SqlToCCells::S_YEARMONTH_MULTI >= SqlToCCells::SourceGroupOf(in_sqlType))
        {
            // Must hold the five-digit leading fields that Interval draws.
            sql.SetLengthOrIntervalPrecision(5);
        }
        std::vector<std::unique_ptr<SqlData>> column = Values(sql, values, BULK_ROWS_PER_CELL);
        const std::string cell = std::to_string(in_sqlType) + " to " + std::to_string(in_cType) + " (" +
                                 std::to_string(in_sqlEncoding) + "/" + std::to_string(in_cEncoding) + ")";
        // At least 6 of the 12 values are needed, or the comparison would say little.
        ASSERT_LE(BULK_ROWS_PER_CELL / 2, column.size()) << cell;
        // Only these three targets take their capacity from the test; the others are given -1.
        const bool variable = (TDW_C_CHAR == in_cType) || (TDW_C_WCHAR == in_cType) || (TDW_C_BINARY == in_cType);
        for (int pass = 0; pass < 3; ++pass)
        {
            // A roomy buffer, a short one, and the length alone.
            SqlCTypeMetadata& c = C(in_cType, variable ? ((1 == pass) ? 5 : 48) : -1, in_cEncoding);
            // The segment kind alternates with the pass, so each cell meets both layouts. With an
            // even seed, passes 0 and 2 use fixed rows and pass 1 uses pointers.
            Compare(sql, c, column, 0 == (in_seed + pass) % 2, 2 != pass, cell + " pass " + std::to_string(pass));
        }
    }
};

} // namespace

TEST_F(BulkDifferential, EveryCellGivesTheRowByRowBytesLengthsAndDiagnostics)
{
    for (const BulkRow& row : BULK_ROWS)
    {
        for (int c : BulkCTypes(row.m_cTypes))
        {
            // C type codes stay below 100, so each pair gets a seed of its own and a failing cell
            // can be repeated alone.
            CompareCell(row.m_sqlType, static_cast<TDWType>(c), ENC_INVALID, ENC_INVALID,
                        20261220u + 100u * row.m_sqlType + static_cast<unsigned>(c));
        }
    }
}

TEST_F(BulkDifferential, CharacterCellsAgreeForEveryEncodingChoice)
{
    const EncodingType sources[] = {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_LATIN1, ENC_US_ASCII,
                                    ENC_CP1252};
    const EncodingType targets[] = {ENC_UTF8,   ENC_UTF16_LE, ENC_UTF16_BE,   ENC_UTF32_LE,
                                    ENC_LATIN1, ENC_CP1252,   ENC_ISO_8859_2, ENC_IBM_5348_LATIN1_V2};
    // Raised before each use, so the cells start at 8. C_CHAR cells get the even seeds and C_WCHAR
    // cells the odd ones, which decides the layout each pass uses.
    unsigned seed = 7;
    for (TDWType s : {TDW_SQL_VARCHAR, TDW_SQL_WVARCHAR})
    {
        for (EncodingType source : sources)
        {
            for (EncodingType target : targets)
            {
                for (TDWType c : {TDW_C_CHAR, TDW_C_WCHAR})
                {
                    CompareCell(s, c, source, target, ++seed);
                }
            }
        }
    }
}

namespace {

// Posts a truncation for every row and reports the value's length plus one.
class CountingFunctor
{
public:
    CountingFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}
    void operator()(const void*, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener)
    {
        ++m_calls;
        m_lastTarget = in_target;
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        // Source length 7 gives a negative length on purpose, to show how the row loop rewrites
        // it. Other lengths grow by one: 3 gives 4 and 5 gives 6.
        io_targetLength = (7 == in_sourceLength) ? -2 : in_sourceLength + 1;
    }
    int m_calls = 0;
    // Starts as a pointer that is not null, so a null target passed on can be told from no call at
    // all.
    void* m_lastTarget = reinterpret_cast<void*>(1);
};

// Converts rows of length 1 and throws for any other, after setting the
// length to 77 when the source length is 3.
class ThrowingFunctor
{
public:
    ThrowingFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}
    void operator()(const void*, tolva_signed_native in_sourceLength, void*, tolva_signed_native& io_targetLength,
                    IConversionListener&)
    {
        if (1 == in_sourceLength)
        {
            // A row that succeeds reports 4, which the test looks for in the first length cell.
            io_targetLength = 4;
            return;
        }
        if (3 == in_sourceLength)
        {
            // Written through the reference before the throw, so it shows whether the functor
            // works on the length cell itself.
            io_targetLength = 77;
        }
        throw std::runtime_error("conversion failed");
    }
};

// A converter with a segment kind of its own: its lengths come back in the
// converter's coding and are rewritten into the ODBC conventions.
class CustomKindConverter : public SqlToCBulkConverter<CountingFunctor>
{
public:
    using SqlToCBulkConverter<CountingFunctor>::SqlToCBulkConverter;
    // Lets the test read what the base class's functor recorded.
    CountingFunctor& Functor() { return m_functor; }

protected:
    tolva_unsigned_native ConvertCustom(const AbstractColumnSegment&, void*, tolva_signed_native, tolva_signed_native,
                                        tolva_signed_native* in_toLengthPtr, tolva_signed_native in_toLengthOffset,
                                        IBulkConversionListener&) override
    {
        tolva_byte* cell = reinterpret_cast<tolva_byte*>(in_toLengthPtr);
        // Writes three cells but returns 2, so the test can see how far the rewriting goes.
        for (tolva_signed_native length : {CvtLength::ISNULL, CvtLength::MINTRUNCATED + 3, CvtLength::NOTOTAL})
        {
            *reinterpret_cast<tolva_signed_native*>(cell) = length;
            // The offset is in bytes, hence the byte pointer.
            cell += in_toLengthOffset;
        }
        return 2;
    }
};

} // namespace

// A functor that throws leaves Convert at the failing row, whose length
// cell holds the row's capacity or what the functor set before it threw;
// earlier rows stay converted, later cells untouched, the counter at it.
TEST_F(BulkConversion, AFunctorThatThrowsLeavesTheFailingRowsLengthCellWritten)
{
    SqlToCBulkConverter<ThrowingFunctor> converter(Sql(TDW_SQL_SINTEGER), C(TDW_C_SLONG));
    tolva_int32 values[4] = {};
    for (tolva_signed_native failing : {2, 3})
    {
        SCOPED_TRACE(failing);
        // The middle row fails. The functor ignores source and target, so values can serve as
        // both.
        const DataLengthColumn entries[3] = {DataLengthColumn(values, 1), DataLengthColumn(values, failing),
                                             DataLengthColumn(values, 1)};
        tolva_signed_native lengths[3] = {-9, -9, -9};
        BulkRecordingListener listener;
        listener.m_row = 5;
        // The capacity is 12 although the stride is 4, so that a capacity written into a length
        // cell can be recognised.
        EXPECT_THROW(converter.Convert(DataLengthColumnSegment(entries, 3), values, 12, 4, lengths,
                                       sizeof(tolva_signed_native), listener),
                     std::runtime_error);
        EXPECT_EQ(4, lengths[0]);
        // Source length 3 sets 77 before throwing; length 2 sets nothing, and the cell shows the
        // capacity of 12.
        EXPECT_EQ((3 == failing) ? 77 : 12, lengths[1]);
        EXPECT_EQ(-9, lengths[2]);
        // One finished row moves the counter from 5 to 6, which is the failing row.
        EXPECT_EQ(6u, listener.m_row);
    }
}

TEST_F(BulkConversion, TheRowLoopWalksBothLayoutsAndHandsCustomKindsToTheHook)
{
    CustomKindConverter converter(Sql(TDW_SQL_SINTEGER), C(TDW_C_SLONG));
    // Strides in bytes, rows of both layouts: values 4 bytes apart in a
    // 12-byte stride, lengths every second cell, NULL in the middle row.
    tolva_int32 values[9] = {};
    // With a stride of two cells the rows read 3, NULL and 7; the zeros between them must be
    // skipped.
    tolva_signed_native sourceLengths[6] = {3, 0, CvtLength::ISNULL, 0, 7, 0};
    tolva_signed_native lengths[6] = {-9, -9, -9, -9, -9, -9};
    BulkRecordingListener listener;
    listener.m_row = 7;
    const FixedRowSizeColumnSegment fixed(values, 12, sourceLengths, 2 * sizeof(tolva_signed_native), 3);
    // Capacity 4 and target stride 8, different from the source stride of 12, so mixing up the two
    // would show.
    EXPECT_EQ(3u, converter.Convert(fixed, values, 4, 8, lengths, 2 * sizeof(tolva_signed_native), listener));
    EXPECT_EQ(10u, listener.m_row);
    // The functor's 3 + 1.
    EXPECT_EQ(4, lengths[0]);
    EXPECT_EQ(-1, lengths[2]);
    EXPECT_EQ(-4, lengths[4]); // a negative length from the functor
    // A cell between two rows, which the length stride steps over.
    EXPECT_EQ(-9, lengths[1]);
    // Two calls for three rows: the NULL row does not reach the functor.
    EXPECT_EQ(2, converter.Functor().m_calls);
    // The last call is for row 2, whose target starts at 2 * 8 = 16 bytes.
    EXPECT_EQ(static_cast<void*>(reinterpret_cast<tolva_byte*>(values) + 16), converter.Functor().m_lastTarget);
    // Rows are numbered from 7, so the posts are under 7 and 9, and the NULL row 8 has none.
    EXPECT_EQ((std::map<tolva_unsigned_native, std::vector<std::string>>{{7, {"01004"}}, {9, {"01004"}}}),
              listener.m_posts);

    // No rows: nothing written, the row number stays.
    EXPECT_EQ(0u, converter.Convert(DataLengthColumnSegment(nullptr, 0), values, 4, 4, lengths, sizeof(tolva_signed_native), listener));
    EXPECT_EQ(10u, listener.m_row);

    // A null target: the functor still runs, and every length is written.
    const DataLengthColumn entries[2] = {DataLengthColumn(values, 5), DataLengthColumn(nullptr, CvtLength::ISNULL)};
    EXPECT_EQ(2u, converter.Convert(DataLengthColumnSegment(entries, 2), nullptr, 4, 4, lengths, sizeof(tolva_signed_native), listener));
    // The last call left a real address here, so null proves that the functor ran again and got
    // the null target.
    EXPECT_EQ(nullptr, converter.Functor().m_lastTarget);
    // Source length 5 plus one, written although there is no target.
    EXPECT_EQ(6, lengths[0]);
    EXPECT_EQ(-1, lengths[1]);

    // The hook's two rows are rewritten: ISNULL to -1, a truncated length to
    // -4; the third cell is beyond the count and keeps what the hook wrote.
    EXPECT_EQ(2u, converter.Convert(ForeignSegment(0x8000), values, 4, 4, lengths, sizeof(tolva_signed_native), listener));
    EXPECT_EQ(-1, lengths[0]);
    EXPECT_EQ(-4, lengths[1]);
    EXPECT_EQ(CvtLength::NOTOTAL, lengths[2]);
}
