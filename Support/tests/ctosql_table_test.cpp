// Tests of ctosql table: CToSqlTableTest.
#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/CToSqlCells.h"
#include "Support/TypedDataWrapper/CToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CBinaryToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlValueFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CDateTimeToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CGuidToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CNumericToSqlFunctor.h"
#include "Support/TypedDataWrapper/Conversions/VelCToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlVarLengthAttachedType.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <algorithm>
#include <limits>

using namespace SupportTest;

namespace {

// Opens the factory's C-to-SQL table for reading.
class CToSqlTableReader : public SqlConverterFactory
{
public:
    // Returns the builder for a C type and a SQL type, or null for an empty cell. The row is the C
    // type. The indexes are not checked and must lie below TDW_TYPE_COUNT.
    CToSqlBuilderFunction Cell(int in_source, int in_target) const { return m_cToSqlConverterTable[in_source][in_target]; }
};

// A functor that reports the length it is told to, posts once or twice and
// may throw; its largest length is set by the test.
class CToSqlScriptedFunctor
{
public:
    // The converter constructs its functor from the two metadata objects. The script needs
    // neither, as the test sets the fields afterwards through GetFunctor.
    CToSqlScriptedFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}
    tolva_signed_native GetMaxSqlLength() const { return m_max; }
    // On entry io_targetLength is the room in the target, on return the length the functor claims.
    // What was passed in is recorded first, so the record is there even when the call throws.
    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener)
    {
        ++m_calls;
        m_sawSource = in_source;
        m_sawTarget = in_target;
        m_sawRoom = io_targetLength;
        m_sawSourceLength = in_sourceLength;
        if (m_posts > 0)
        {
            // The warning is posted before the error, so a test can tell which of the two the
            // converter returns.
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
        }
        if (m_posts > 1)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
        }
        if (m_throws)
        {
            // Thrown after the posts, so that a posted result is already held when the exception
            // passes through the converter. The reported length is then never set.
            throw std::bad_alloc();
        }
        io_targetLength = m_reports;
    }
    tolva_signed_native m_max = 11;
    tolva_signed_native m_reports = 3;
    int m_posts = 0;
    bool m_throws = false;
    int m_calls = 0;
    const void* m_sawSource = nullptr;
    void* m_sawTarget = nullptr;
    tolva_signed_native m_sawRoom = 0;
    // Starts at -1 so that a received length of 0 can be told from no call at all.
    tolva_signed_native m_sawSourceLength = -1;
};

class CToSqlTableTest : public CToSqlTest
{
protected:
    // A converter into in_target, also TDW_SQL_CUSTOM, which has no value of
    // its own: its value is made as VARBINARY.
    AutoPtr<ICToSqlConverter> CustomConverter(SqlCTypeMetadata& in_source, TDWType in_target)
    {
        // The value is made while the metadata still names a type that has values. Only then is
        // the type switched to in_target, which changes nothing except for TDW_SQL_CUSTOM.
        SqlTypeMetadata& meta = Sql((TDW_SQL_CUSTOM == in_target) ? TDW_SQL_VARBINARY : in_target);
        AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(meta);
        meta.SetTDWType(in_target);
        // The source has no buffer, because the converter is built here and never run. For a pair
        // without a cell, building it is what throws.
        SqlCData source(m_cFactory, in_source);
        return m_factory.CreateNewCToSqlConverter(source, *value, &m_listener);
    }
};

} // namespace

// Compares the table with CToSqlFamilyOf cell by cell, then with fixed counts. The counts are
// needed because a change in the family function could move both sides of the first comparison
// together.
TEST_F(CToSqlTableTest, TheTableHasExactlyTheCellsOfTheConversions)
{
    CToSqlTableReader table;
    int filled = 0;
    int textCells = 0;
    for (int c = 0; c < static_cast<int>(TDW_TYPE_COUNT); ++c)
    {
        for (int s = 0; s < static_cast<int>(TDW_TYPE_COUNT); ++s)
        {
            // Cells can be filled where the row is a C type up to GUID and the column a SQL type
            // from CHAR to GUID. Everywhere else in the table the cell has to be null.
            const bool inBlock = (c <= static_cast<int>(TDW_C_GUID)) && (s >= static_cast<int>(TDW_SQL_CHAR)) &&
                                 (s <= static_cast<int>(TDW_SQL_GUID));
            if (!inBlock)
            {
                EXPECT_EQ(nullptr, table.Cell(c, s)) << c << " " << s;
                continue;
            }
            const bool expected = CToSqlFamily::NONE != CToSqlFamilyOf(static_cast<TDWType>(c), static_cast<TDWType>(s));
            EXPECT_EQ(expected, nullptr != table.Cell(c, s)) << c << " " << s;
            filled += (nullptr != table.Cell(c, s)) ? 1 : 0;
            // Comparing function pointers counts the cells that share this one builder instead of
            // having one of their own.
            textCells += (table.Cell(c, s) == &CToSqlIdentCharCvtBuilder) ? 1 : 0;
        }
    }
    EXPECT_EQ(789, filled);
    EXPECT_EQ(12, textCells);
    // Row counts by C type, CHAR first.
    const int rowCounts[] = {40, 26, 40, 40, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26,
                             8,  8,  9,  26, 16, 16, 16, 26, 16, 16, 26, 16, 19, 26, 19, 9,  7};
    // The index is the C type's number, so the list must follow the enum order and have an entry
    // for each type up to GUID. The 35 counts add up to the 789 cells above.
    for (int c = 0; c <= static_cast<int>(TDW_C_GUID); ++c)
    {
        int row = 0;
        for (int s = 0; s < static_cast<int>(TDW_TYPE_COUNT); ++s)
        {
            row += (nullptr != table.Cell(c, s)) ? 1 : 0;
        }
        EXPECT_EQ(rowCounts[c], row) << c;
    }
    // Every C type with one text target has all six.
    for (int c = 0; c <= static_cast<int>(TDW_C_GUID); ++c)
    {
        // The CHAR cell stands for the row: the other five text cells must be filled if it is, and
        // empty if it is not.
        const bool any = nullptr != table.Cell(c, TDW_SQL_CHAR);
        for (int s = TDW_SQL_CHAR; s <= static_cast<int>(TDW_SQL_WLONGVARCHAR); ++s)
        {
            EXPECT_EQ(any, nullptr != table.Cell(c, s)) << c << " " << s;
        }
    }
}

TEST_F(CToSqlTableTest, RefusedPairsAndTheDefaultCType)
{
    struct Case
    {
        TDWType m_source;
        TDWType m_target;
        bool m_converts;
    };
    // The pairs lie on both sides of a rule. A single-field interval converts to NUMERIC and a
    // day-to-hour one does not, and a year interval converts to months but not to days.
    const Case cases[] = {
        {TDW_C_SLONG, TDW_SQL_CHAR, true},
        {TDW_C_TYPE_DATE, TDW_SQL_TYPE_TIME, false},
        {TDW_C_TYPE_TIME, TDW_SQL_TYPE_DATE, false},
        {TDW_C_INTERVAL_YEAR, TDW_SQL_INTERVAL_DAY, false},
        {TDW_C_INTERVAL_YEAR, TDW_SQL_INTERVAL_MONTH, true},
        {TDW_C_INTERVAL_DAY_TO_HOUR, TDW_SQL_NUMERIC, false},
        {TDW_C_INTERVAL_DAY, TDW_SQL_NUMERIC, true},
        {TDW_C_INTERVAL_SECOND, TDW_SQL_DOUBLE, false},
        {TDW_C_INTERVAL_DAY, TDW_SQL_BIT, false},
        {TDW_C_INTERVAL_YEAR_TO_MONTH, TDW_SQL_SINTEGER, false},
        {TDW_C_BIT, TDW_SQL_INTERVAL_SECOND, true},
        {TDW_C_BIT, TDW_SQL_INTERVAL_DAY_TO_HOUR, false},
        {TDW_C_BIT, TDW_SQL_BINARY, false},
        {TDW_C_SSHORT, TDW_SQL_TYPE_DATE, false},
        {TDW_C_GUID, TDW_SQL_SINTEGER, false},
        {TDW_C_BINARY, TDW_SQL_GUID, true},
        {TDW_C_BINARY, TDW_SQL_CUSTOM, false},
        {TDW_C_XML, TDW_SQL_VARCHAR, false},
    };
    for (const Case& c : cases)
    {
        SqlCTypeMetadata& source = C(c.m_source);
        const Thrown thrown = Catch([&] { CustomConverter(source, c.m_target); });
        // Building the converter must throw for exactly those pairs that do not convert. No value
        // is needed to find out.
        EXPECT_EQ(!c.m_converts, thrown.m_threw) << c.m_source << " " << c.m_target;
        if (!c.m_converts)
        {
            EXPECT_EQ("DataConvAlgorithmNotSupported", thrown.m_key);
            EXPECT_EQ(2u, thrown.m_params.size());
        }
    }
    // An empty cell names both types.
    const Thrown refused = Catch([&] { Converter(C(TDW_C_TYPE_DATE), Sql(TDW_SQL_TYPE_TIME)); });
    // The source type comes first in the message, and both appear under their ODBC names.
    EXPECT_EQ("DataConvAlgorithmNotSupported(SQL_C_TYPE_DATE,SQL_TYPE_TIME)", refused.Text());

    // C DEFAULT takes the target's default C type: text for DECIMAL, a
    // double for FLOAT, and C BINARY, which has no custom cell, for CUSTOM.
    const CToSqlOutcome decimal = Run(C(TDW_C_DEFAULT, 20, ENC_UTF8), "12.5", 4, Sql(TDW_SQL_DECIMAL, 0, 10, 1));
    EXPECT_EQ("ok", decimal.m_result);
    // The four source bytes were read as characters, which shows that DECIMAL chose text as its
    // default C type.
    EXPECT_EQ("12.5", decimal.Value<TDWExactNumericType>().ToString(true));
    const tolva_double64 number = 2.25;
    // Here the eight bytes were taken as a double. Read as text they could not have given 2.25.
    EXPECT_EQ(2.25, Run(C(TDW_C_DEFAULT, 8), &number, 8, Sql(TDW_SQL_FLOAT)).Value<tolva_double64>());
    const Thrown unsupported = Catch([&] { CustomConverter(C(TDW_C_DEFAULT), TDW_SQL_CUSTOM); });
    ASSERT_TRUE(unsupported.m_threw);
    EXPECT_EQ("DataConvAlgorithmNotSupported", unsupported.m_key);
    ASSERT_EQ(2u, unsupported.m_params.size());
    // The message names the type the caller asked for, C DEFAULT, and not the type it was resolved
    // to.
    EXPECT_EQ("SQL_C_DEFAULT", unsupported.m_params[0]);
}

namespace {

// The largest length the converter of a cell gives its target.
template <TDWType C, TDWType S>
tolva_signed_native CToSqlPresetOf(SqlCTypeMetadata& in_c, SqlTypeMetadata& in_sql)
{
    // Calls the cell's builder directly, without a factory and with a null listener, since the
    // converter is only asked for its bound.
    AutoPtr<ICToSqlConverter> built = VelCToSqlDefaultBuilder<C, S>::Builder(in_c, in_sql, nullptr);
    // The cast holds because the builder for C and S makes a converter around the functor of the
    // same pair. Different template arguments here would make it undefined behaviour.
    return static_cast<VelCToSqlConverter<CToSqlFunctor<C, S>>&>(*built).GetFunctor().GetMaxSqlLength();
}

} // namespace

TEST_F(CToSqlTableTest, TheBuildersBoundTextTargetsByTheLongestValue)
{
    // The longest 32-bit integer is -2147483648, which has 11 characters.
    EXPECT_EQ(11, (CToSqlPresetOf<TDW_C_SLONG, TDW_SQL_CHAR>(C(TDW_C_SLONG), Text(TDW_SQL_CHAR, 50))));
    // A shorter column wins over the longest value: 5 is less than 11.
    EXPECT_EQ(5, (CToSqlPresetOf<TDW_C_SLONG, TDW_SQL_CHAR>(C(TDW_C_SLONG), Text(TDW_SQL_CHAR, 5))));
    // 24 bytes are 12 two-byte units, one more than the 11 characters of the narrow case.
    EXPECT_EQ(24, (CToSqlPresetOf<TDW_C_SLONG, TDW_SQL_WCHAR>(C(TDW_C_SLONG), Text(TDW_SQL_WCHAR, 50, ENC_UTF16_LE))));
    EXPECT_EQ(136, (CToSqlPresetOf<TDW_C_NUMERIC, TDW_SQL_VARCHAR>(C(TDW_C_NUMERIC), Text(TDW_SQL_VARCHAR, 1000))));
    // 548 bytes are 137 four-byte units, again one more than the narrow bound of 136.
    EXPECT_EQ(548, (CToSqlPresetOf<TDW_C_NUMERIC, TDW_SQL_WVARCHAR>(C(TDW_C_NUMERIC),
                                                                    Text(TDW_SQL_WVARCHAR, 1000, ENC_UTF32_LE))));
    // A timestamp's text has room for the sign of a year before the common era.
    SqlCTypeMetadata& timestamp = C(TDW_C_TYPE_TIMESTAMP);
    timestamp.SetPrecision(3);
    // A sign, 19 characters for date and time, the point and three digits make 24.
    EXPECT_EQ(24, (CToSqlPresetOf<TDW_C_TYPE_TIMESTAMP, TDW_SQL_CHAR>(timestamp, Text(TDW_SQL_CHAR, 100))));
    EXPECT_EQ(10, (CToSqlPresetOf<TDW_C_TYPE_TIMESTAMP, TDW_SQL_CHAR>(timestamp, Text(TDW_SQL_CHAR, 10))));
    EXPECT_EQ(20, (CToSqlPresetOf<TDW_C_INTERVAL_DAY_TO_SECOND, TDW_SQL_VARCHAR>(
                      CInterval(TDW_C_INTERVAL_DAY_TO_SECOND, 2, 6), Text(TDW_SQL_VARCHAR, 255))));
    // Without fractional digits the bound falls from 20 to 13: the seven characters that go are
    // the point and its six digits.
    EXPECT_EQ(13, (CToSqlPresetOf<TDW_C_INTERVAL_DAY_TO_SECOND, TDW_SQL_VARCHAR>(
                      CInterval(TDW_C_INTERVAL_DAY_TO_SECOND, 2, 0), Text(TDW_SQL_VARCHAR, 255))));
    // Hexadecimal text makes a byte of two characters.
    EXPECT_EQ(5, (CToSqlPresetOf<TDW_C_CHAR, TDW_SQL_BINARY>(C(TDW_C_CHAR, 11, ENC_UTF8), Sql(TDW_SQL_BINARY, 0))));
    // Eleven characters make 5 whole bytes, the odd one adding nothing. The declared length of 3
    // then lowers that, while the 0 in the case before set no limit.
    EXPECT_EQ(3, (CToSqlPresetOf<TDW_C_CHAR, TDW_SQL_BINARY>(C(TDW_C_CHAR, 11, ENC_UTF8), Sql(TDW_SQL_BINARY, 3))));
    // The capacity is in bytes: 10 bytes of UTF-16 are 5 characters, which make 2 whole bytes.
    EXPECT_EQ(2, (CToSqlPresetOf<TDW_C_WCHAR, TDW_SQL_BINARY>(C(TDW_C_WCHAR, 10, ENC_UTF16_LE), Sql(TDW_SQL_BINARY, 0))));
    EXPECT_EQ(100, (CToSqlPresetOf<TDW_C_BINARY, TDW_SQL_CHAR>(C(TDW_C_BINARY, 100), Text(TDW_SQL_CHAR, 0))));
    // 30 characters of UTF-16 are 60 bytes, less than the 100 the source could supply.
    EXPECT_EQ(60, (CToSqlPresetOf<TDW_C_BINARY, TDW_SQL_WCHAR>(C(TDW_C_BINARY, 100), Text(TDW_SQL_WCHAR, 30, ENC_UTF16_LE))));
    // A GUID's text has 36 characters, so 72 bytes in UTF-16.
    EXPECT_EQ(72, (CToSqlPresetOf<TDW_C_GUID, TDW_SQL_WCHAR>(C(TDW_C_GUID), Text(TDW_SQL_WCHAR, 50, ENC_UTF16_LE))));
    // The converter recomputes the bound from each value.
    AutoPtr<ICToSqlConverter> hex = Converter(C(TDW_C_CHAR, 11, ENC_UTF8), Sql(TDW_SQL_BINARY, 0));
    // Seven characters give 3 bytes, which replaces the 5 that was worked out from the column when
    // the converter was built.
    static_cast<VelCToSqlConverter<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_BINARY>>&>(*hex).GetFunctor().UpdateMaxTargetSize(7);
    EXPECT_EQ(3, (static_cast<VelCToSqlConverter<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_BINARY>>&>(*hex)
                      .GetFunctor()
                      .GetMaxSqlLength()));
}

// Runs the real converter around the scripted functor, so that its handling of null flags, lengths
// and posted results is seen apart from any conversion.
TEST_F(CToSqlTableTest, TheConverterHandlesNullLengthsAndResults)
{
    SqlCTypeMetadata& source = C(TDW_C_CHAR, 50, ENC_UTF8);
    SqlTypeMetadata& sql = Text(TDW_SQL_VARCHAR, 20);
    VelCToSqlConverter<CToSqlScriptedFunctor> converter(source, sql);
    // A reference to the functor inside the converter, so that a field changed here affects the
    // next call of Convert.
    CToSqlScriptedFunctor& functor = converter.GetFunctor();
    AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(sql);
    // This length and the converted length set below are markers. They must still be there after a
    // NULL was converted.
    target->SetLength(7);
    tolva_byte buffer[16] = {1, 2, 3, 4, 5, 6};
    SqlCData data(m_cFactory, source);
    data.SetBuffer(buffer);
    data.SetOffset(2);
    data.SetLength(4);

    // NULL: only the null flag changes; a NULL without a buffer is fine.
    target->SetConvertedLength(5);
    data.SetNull(true);
    EXPECT_EQ(nullptr, converter.Convert(data, *target));
    EXPECT_TRUE(target->IsNull());
    EXPECT_EQ(5, target->GetConvertedLength());
    EXPECT_EQ(7u, target->GetLength());
    data.SetBuffer(nullptr);
    EXPECT_EQ(nullptr, converter.Convert(data, *target));
    // Neither of the two NULL conversions may reach the functor, which would otherwise be handed a
    // null source.
    EXPECT_EQ(0, functor.m_calls);

    // The preset, the buffer at its offset, and the length shrunk to what
    // the functor made.
    data.SetBuffer(buffer);
    data.SetNull(false);
    EXPECT_EQ(nullptr, converter.Convert(data, *target));
    // A value that is not NULL has to clear the flag the earlier NULL left on the same target.
    EXPECT_FALSE(target->IsNull());
    EXPECT_EQ(buffer + 2, functor.m_sawSource);
    // The room is the functor's own maximum of 11 and not the old length of 7, so the target is
    // resized before the functor runs.
    EXPECT_EQ(11, functor.m_sawRoom);
    EXPECT_EQ(4, functor.m_sawSourceLength);
    EXPECT_EQ(3, target->GetConvertedLength());
    EXPECT_EQ(3u, target->GetLength());

    // A cut value counts by its full length, a reserved code as 0; a length
    // of 0 reaches the functor.
    struct Case
    {
        tolva_signed_native m_reports;
        tolva_signed_native m_converted;
        tolva_uint32 m_length;
    };
    // A negative report means a cut value, with its full length as the magnitude. At -12 the
    // converted length is 12, but the value's length stops at the room of 11; at -10 both are 10.
    const Case cases[] = {{-10, 10, 10}, {-12, 12, 11}, {-5, 5, 5}, {11, 11, 11}, {CvtLength::ISNULL, 0, 0}, {CvtLength::NOTOTAL, 0, 0}};
    for (const Case& c : cases)
    {
        functor.m_reports = c.m_reports;
        converter.Convert(data, *target);
        EXPECT_EQ(c.m_converted, target->GetConvertedLength()) << c.m_reports;
        EXPECT_EQ(c.m_length, target->GetLength()) << c.m_reports;
    }
    data.SetLength(0);
    converter.Convert(data, *target);
    // Empty input is not treated like NULL: the functor still runs and decides what an empty
    // source means.
    EXPECT_EQ(0, functor.m_sawSourceLength);

    // The last of two posts comes back; a throw frees what was posted.
    functor.m_posts = 2;
    AutoPtr<ConversionResult> result(converter.Convert(data, *target));
    // The out-of-range error was posted second, so it is the one returned, and the truncation
    // warning before it is dropped.
    EXPECT_EQ("22003 large", ResultText(result.Get()));
    functor.m_throws = true;
    // The exception has to come out of Convert unchanged and not be turned into a result.
    EXPECT_THROW(converter.Convert(data, *target), std::bad_alloc);
    EXPECT_FALSE(target->IsNull());

    // The preset is at most what a SQL value's 32-bit length holds.
    functor.m_throws = false;
    functor.m_posts = 0;
    // (2^33, or at 32 bits the largest native length.)
    functor.m_max = static_cast<tolva_signed_native>(
        std::min<tolva_int64>(tolva_int64(1) << 33, std::numeric_limits<tolva_signed_native>::max()));
    // Cut to 32 bits, 2^33 would become 0, and a length of 0 fits any buffer. That is why the
    // preset has to be limited and not simply cast.
    functor.m_reports = 0;
    std::vector<tolva_byte> attached(4);
    SqlTypeMetadata& attachedMeta = Text(TDW_SQL_VARCHAR, 4);
    // With an attached buffer the value cannot allocate a larger one, so a huge preset has to
    // fail. With a buffer of its own it would try to allocate gigabytes.
    attachedMeta.SetBufferOwnership(TDW_BUFFER_ATTACHED);
    AutoPtr<SqlData> fixedBuffer = m_dataFactory.CreateNewSqlData(attachedMeta);
    fixedBuffer->AttachBuffer(attached.data(), 4);
    // The throw shows that a large length arrived. Had the preset wrapped to 0, the four bytes
    // would have been enough and nothing would have been thrown.
    EXPECT_TRUE(Catch([&] { converter.Convert(data, *fixedBuffer); }).m_threw);
}

TEST_F(CToSqlTableTest, AnEmptyValueNeedsNoStorage)
{
    // A column of no declared size owns no buffer until a value needs one.
    SqlTypeMetadata& open = Text(TDW_SQL_VARCHAR, 0, ENC_UTF8);
    AutoPtr<SqlData> empty = m_dataFactory.CreateNewSqlData(open);
    // The rest of the test depends on this starting state, so the test stops if a buffer already
    // exists.
    ASSERT_EQ(nullptr, empty->GetBuffer());
    SqlCTypeMetadata& text = C(TDW_C_CHAR, 10, ENC_UTF8);
    // One converter and one target serve the next three conversions, so each also has to cope with
    // the state the one before it left.
    AutoPtr<ICToSqlConverter> converter = Converter(text, open);
    const CToSqlOutcome nothing = RunInto(*converter, text, "", 0, *empty);
    EXPECT_EQ("ok", nothing.m_result);
    EXPECT_EQ(0u, nothing.m_length);
    // A length of 0 with a source pointer is an empty value. The null source pointer in the next
    // call is what makes a NULL.
    EXPECT_FALSE(nothing.m_isNull);
    const CToSqlOutcome null = RunInto(*converter, text, nullptr, 0, *empty);
    EXPECT_TRUE(null.m_isNull);
    // The same column takes any length of text.
    const CToSqlOutcome some = RunInto(*converter, text, "abcdef", 6, *empty);
    // The value gets its storage here, at the first conversion that has bytes to keep.
    EXPECT_EQ("abcdef", some.m_bytes);
    // A column without room takes no number: it is refused, not emptied.
    const tolva_int32 number = -42;
    // A number's text cannot be cut without changing the number, so the result is an error and not
    // a truncation.
    EXPECT_EQ("22003 invalid", Run(C(TDW_C_SLONG), &number, 4, open).m_result);
    const tolva_double64 real = 1.5;
    EXPECT_EQ("22003 invalid", Run(C(TDW_C_DOUBLE), &real, 8, open).m_result);
    const SQL_DATE_STRUCT date = {2024, 1, 2};
    EXPECT_EQ("22003 invalid", Run(C(TDW_C_TYPE_DATE), &date, sizeof(date), open).m_result);
}

namespace {

// A text value whose storage stops short of the length it is given, as a
// SQL value's 32-bit length stops short of a longer one.
class CToSqlCappedText : public SqlData
{
public:
    // Starts with a length of 0, so any room the target reports later comes from SetLength.
    explicit CToSqlCappedText(SqlTypeMetadata& in_metadata) : SqlData(&in_metadata) { m_length = 0; }
    void* GetBuffer() override { return m_bytes; }
    // Gives less than was asked for without an error. A caller notices this only by reading the
    // length back, and that is what the test below checks.
    void SetLength(tolva_uint32 in_length) override { m_length = std::min<tolva_uint32>(in_length, sizeof(m_bytes)); }

    tolva_byte m_bytes[4] = {};
};

} // namespace

// The converter must copy by the length the target really has after resizing, not by the length it
// asked for. Each kind of text copy gets one value that is too long for the four bytes.
TEST_F(CToSqlTableTest, TextIsNeverCopiedPastTheRoomItGot)
{
    SqlTypeMetadata& open = Text(TDW_SQL_VARCHAR, 0, ENC_UTF8);
    CToSqlCappedText target(open);
    SqlCTypeMetadata& text = C(TDW_C_CHAR, 100, ENC_UTF8);
    AutoPtr<ICToSqlConverter> converter = Converter(text, open);
    // Four bytes fill the storage exactly, and that must not count as a cut.
    const CToSqlOutcome fits = RunInto(*converter, text, "abcd", 4, target);
    EXPECT_EQ("ok", fits.m_result);
    EXPECT_EQ("abcd", fits.m_bytes);
    const CToSqlOutcome longer = RunInto(*converter, text, "abcdefgh", 8, target);
    // 22001 is the SQLSTATE for character data cut on the right. The first four bytes are kept.
    EXPECT_EQ("22001", longer.m_result);
    EXPECT_EQ("abcd", std::string(reinterpret_cast<const char*>(target.m_bytes), 4));
    // The same for bytes, and for text in another encoding.
    SqlCTypeMetadata& bytes = C(TDW_C_BINARY, 100);
    AutoPtr<ICToSqlConverter> binary = Converter(bytes, open);
    EXPECT_EQ("22001", RunInto(*binary, bytes, "12345678", 8, target).m_result);
    SqlTypeMetadata& wide = Text(TDW_SQL_WVARCHAR, 0, ENC_UTF16_LE);
    CToSqlCappedText wideTarget(wide);
    AutoPtr<ICToSqlConverter> widening = Converter(text, wide);
    // Three characters need 6 bytes in UTF-16, so they are cut at 4, while the two in the next
    // line need exactly 4.
    EXPECT_EQ("22001", RunInto(*widening, text, "abc", 3, wideTarget).m_result);
    EXPECT_EQ("ok", RunInto(*widening, text, "ab", 2, wideTarget).m_result);
}

// Uses the zero before the decimal point as a visible flag. The same number 0.5 is converted with
// the flag taken from the metadata, from the factory and from neither.
TEST_F(CToSqlTableTest, FlagsAreReadWhenTheConverterIsBuilt)
{
    // 0.5 as C NUMERIC at scale 1.
    SQL_NUMERIC_STRUCT half;
    memset(&half, 0, sizeof(half));
    // In the ODBC structure a sign of 1 means positive. The digits are a little-endian integer, so
    // 5 in the first byte at scale 1 is 0.5.
    half.sign = 1;
    half.val[0] = 5;
    SqlCTypeMetadata& numeric = C(TDW_C_NUMERIC);
    numeric.SetScale(1);

    FixedFlagsSource metadataFlags(true);
    FixedFlagsSource factoryFlags(false);
    // Associated before the column's metadata is made, so that the metadata created next can carry
    // this source.
    m_sqlFactory.AssociateConversionFlagsSource(metadataFlags);
    SqlTypeMetadata& text = Text(TDW_SQL_VARCHAR, 20);
    AutoPtr<ICToSqlConverter> withMetadataFlags = Converter(numeric, text);
    EXPECT_EQ("0.5", RunWith(*withMetadataFlags, numeric, &half, sizeof(half), text).m_bytes);

    // The factory's source, associated after the factory was made, wins.
    m_factory.AssociateConversionFlagsSource(factoryFlags);
    AutoPtr<ICToSqlConverter> withFactoryFlags = Converter(numeric, text);
    // The two sources disagree on purpose: the metadata's would still give "0.5", so ".5" shows
    // that the factory's was used.
    EXPECT_EQ(".5", RunWith(*withFactoryFlags, numeric, &half, sizeof(half), text).m_bytes);
    factoryFlags.m_keepLeadingZero = true;
    // The source now says otherwise, but this converter goes on with the flag it read when it was
    // built. A changed flag needs a new converter.
    EXPECT_EQ(".5", RunWith(*withFactoryFlags, numeric, &half, sizeof(half), text).m_bytes);
    AutoPtr<ICToSqlConverter> rebuilt = Converter(numeric, text);
    EXPECT_EQ("0.5", RunWith(*rebuilt, numeric, &half, sizeof(half), text).m_bytes);

    // Without any source every flag is off.
    SqlTypeMetadataFactory bareFactory(nullptr);
    std::unique_ptr<SqlTypeMetadata> bare(bareFactory.CreateNewSqlTypeMetadata(SQL_VARCHAR));
    bare->SetLengthOrIntervalPrecision(20);
    // The fixture's factory already has a flags source, so this case needs a new one, together
    // with metadata from a factory without a source.
    SqlConverterFactory plainFactory;
    AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*bare);
    SqlCData source(m_cFactory, numeric);
    AutoPtr<ICToSqlConverter> unflagged = plainFactory.CreateNewCToSqlConverter(source, *value, &m_listener);
    EXPECT_EQ(".5", RunWith(*unflagged, numeric, &half, sizeof(half), *bare).m_bytes);
}
