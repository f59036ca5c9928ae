// BSON values into SQL data, cell by cell, through a collection result set
// of the local server: the matrix of targets and BSON types, the caps of the
// column size, pieces of long values, range errors, number text, the
// warnings of lost fractions, and values a type cannot read, which are NULL
// with one warning per column naming the first document's _id. Every case of
// a type a direct reader takes gives the same cell and warnings through the
// direct conversion.
#include "md_result_set_support.h"

#include "DSI/DSITypeUtilities.h"
#include "DataStore/DataEngine/MDValueConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/SQLState.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Column 0 is VARCHAR(3), column 1 VARCHAR(255).
const tolva_uint16 CONVERT_SHORT = 0;
const tolva_uint16 CONVERT_WIDE = 1;

struct ConvertCase
{
    // The value of "v" in extended JSON; none: the field is missing.
    const char* m_value;
    tolva_int16 m_sqlType;
    // The text of the cell, or "error <SQLSTATE> <key>".
    std::string m_expected;
    // "<SQLSTATE> <key>" of a warning, or empty.
    std::string m_warning;
    tolva_uint16 m_column = CONVERT_WIDE;
    bool m_unsigned = false;
    // The BSON type name a warning of a value read as NULL names.
    const char* m_typeName = nullptr;
};

class MDConvertData : public ::testing::Test
{
protected:
    MDConvertData() : m_database(MDTest::FERRETDB, "mdconvert") {}

    void SetUp() override
    {
        if (!m_database.IsAvailable())
        {
            return;
        }
        m_store.reset(new MDTest::StoreClient(m_database));
        m_table = MDTest::OpenTable(*m_store,
                                    MDTest::MakeTable(m_database.Name(), "c",
                                                      {MDTest::MakeColumn("short", "s", 12, 0, 3),
                                                       MDTest::MakeColumn("text", "t", 12, 0, 255)}),
                                    m_listener);
    }

    Support::AutoPtr<Support::SqlData> NewData(tolva_int16 in_sqlType, bool in_unsigned)
    {
        m_metadata.push_back(std::unique_ptr<Support::SqlTypeMetadata>(
            Support::SingletonWrapperT<Support::SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
                in_sqlType, in_unsigned)));
        Support::SqlDataFactory factory;
        return Support::AutoPtr<Support::SqlData>(factory.CreateNewSqlData(m_metadata.back().get()));
    }

    // The cell text or the error, and the warnings posted meanwhile; with
    // in_direct through the conversion of a direct reader.
    std::string Convert(const ConvertCase& in_case, std::string& out_warning, std::string& out_typeName,
                        bool in_direct = false)
    {
        const std::string json = (nullptr == in_case.m_value) ? std::string("{}")
                                                              : std::string("{\"v\": ") + in_case.m_value + "}";
        bson_error_t error;
        MDBsonHolder document(bson_new_from_json(reinterpret_cast<const uint8_t*>(json.c_str()), -1, &error));
        EXPECT_FALSE(document.IsNull()) << json << ": " << error.message;
        bson_iter_t iterator;
        const bson_value_t* value = (!document.IsNull() && bson_iter_init_find(&iterator, document.Get(), "v"))
                                        ? bson_iter_value(&iterator)
                                        : nullptr;
        Support::AutoPtr<Support::SqlData> data = NewData(in_case.m_sqlType, in_case.m_unsigned);
        // Each case as a statement of its own: every column warns again.
        m_table->CloseCursor();
        m_listener.m_posts.clear();
        std::string result;
        try
        {
            if (in_direct)
            {
                EXPECT_TRUE(m_table->GetDirectCellReader(in_case.m_column, *data->GetMetadata()).IsValid());
                DSI::DirectCell cell;
                const bool present = m_table->ConvertDirectCell(in_case.m_column, value, cell);
                MDTest::DirectCellIntoHolder(cell, present, *data);
            }
            else
            {
                m_table->ConvertData(in_case.m_column, value, data.Get(), 0, DSI::RETRIEVE_ALL_DATA);
            }
            result = MDTest::CellText(*data);
        }
        catch (const Support::ErrorException& e)
        {
            result = "error " + std::string(Support::SQLState(e.GetStateKey()).c_str()) + " " +
                     e.GetMessageKeyOrText().GetAsUTF8();
        }
        out_warning.clear();
        for (const auto& post : m_listener.m_posts)
        {
            out_warning += post.m_sqlState + " " + post.m_keyOrText;
            if (("MDValueReadAsNull" == post.m_keyOrText) && (post.m_params.size() > 2))
            {
                out_typeName = post.m_params[2];
            }
        }
        return result;
    }

    // Whether the converter's quick check at a row's move says that the
    // case's value may give a once-per-column warning.
    bool MayWarnOnce(const ConvertCase& in_case)
    {
        const std::string json = (nullptr == in_case.m_value) ? std::string("{}")
                                                              : std::string("{\"v\": ") + in_case.m_value + "}";
        MDBsonHolder document(bson_new_from_json(reinterpret_cast<const uint8_t*>(json.c_str()), -1, nullptr));
        bson_iter_t iterator;
        const bson_value_t* value = (!document.IsNull() && bson_iter_init_find(&iterator, document.Get(), "v"))
                                        ? bson_iter_value(&iterator)
                                        : nullptr;
        const MDColumnOrigins origins(m_table->GetSelectColumns(), Support::tolva_wstring("c"));
        const std::vector<tolva_uint32> sizes = {3, 255};
        return MDValueConverter(origins, sizes, nullptr).MayWarnOnce(in_case.m_column, value, *m_metadata.back());
    }

    void Check(const std::vector<ConvertCase>& in_cases)
    {
        for (const ConvertCase& c : in_cases)
        {
            SCOPED_TRACE(std::string((nullptr == c.m_value) ? "missing" : c.m_value) + " as SQL type " +
                         std::to_string(c.m_sqlType));
            std::string warning;
            std::string typeName;
            EXPECT_EQ(c.m_expected, Convert(c, warning, typeName));
            EXPECT_EQ(c.m_warning, warning);
            // Such a warning of a column read in pieces comes with the row's
            // move: the quick check there must not miss it.
            const bool once = (std::string::npos != warning.find("MDValueReadAsNull")) ||
                              (std::string::npos != warning.find("Truncated"));
            if (once && MDValueConverter::IsReadInPieces(*m_metadata.back()))
            {
                EXPECT_TRUE(MayWarnOnce(c)) << "the check at the row's move";
            }
            if (nullptr != c.m_typeName)
            {
                EXPECT_EQ(c.m_typeName, typeName);
            }
            if (MDValueConverter::TakesDirect(m_metadata.back()->GetTDWType()))
            {
                std::string directWarning;
                std::string directTypeName;
                EXPECT_EQ(c.m_expected, Convert(c, directWarning, directTypeName, true)) << "direct";
                EXPECT_EQ(warning, directWarning) << "direct";
                EXPECT_EQ(typeName, directTypeName) << "direct";
            }
        }
    }

    MDTest::ScratchDatabase m_database;
    MDTest::TypeServicesScope m_types;
    SupportTest::RecordingWarningListener m_listener;
    std::unique_ptr<MDTest::StoreClient> m_store;
    std::unique_ptr<MDTable> m_table;
    std::vector<std::unique_ptr<Support::SqlTypeMetadata>> m_metadata;
};

const char* const CONVERT_UUID = R"({"$binary": {"base64": "ASNFZ4mrze8BI0VniavN7w==", "subType": "04"}})";

TEST_F(MDConvertData, NumbersFollowTheTargetsRangeAndFraction)
{
    MD_REQUIRE_SERVER(m_database);
    Check({
        {nullptr, 4, "NULL", ""},
        {"null", 4, "NULL", ""},
        {"null", 12, "NULL", ""},
        {"3.7", 4, "3", "01S07 MDFracTrunc"},
        {"-3.7", 4, "-3", "01S07 MDFracTrunc"},
        {"3e10", 4, "error 22003 MDNumValOutOfRange", ""},
        {R"({"$numberDouble": "NaN"})", 4, "error 22003 MDNumValOutOfRange", ""},
        {R"({"$numberLong": "4294967296"})", 4, "error 22003 MDNumValOutOfRange", ""},
        {R"({"$numberLong": "-2147483648"})", 4, "-2147483648", ""},
        {"9223372036854775808.0", -5, "error 22003 MDNumValOutOfRange", ""},
        {"-9223372036854775808.0", -5, "-9223372036854775808", ""},
        {"[1, 2, 3]", -5, "3", ""},
        {"true", -5, "1", ""},
        {R"({"$numberLong": "9007199254740993"})", 8, "9007199254740992", "22003 MDNumValOutOfRange"},
        {R"({"$numberLong": "9007199254740992"})", 8, "9007199254740992", ""},
        {R"({"$numberLong": "9223372036854775807"})", 8, "9.2233720368547758e+18", "22003 MDNumValOutOfRange"},
        {"-1", -5, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, true, "INT32"},
        {R"({"$numberLong": "-1"})", -5, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, true, "INT64"},
        {"7", -5, "7", "", CONVERT_WIDE, true},
        {R"({"a": 1})", 4, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, false, "DOCUMENT"},
        {R"({"$oid": "65A1B2C3D4E5F60718293A4B"})", 8, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, false, "OID"},
        {R"({"$date": "2024-01-02T03:04:05Z"})", -5, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, false, "DATE_TIME"},
        {"2.5", -7, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, false, "DOUBLE"},
        {R"({"$numberLong": "12"})", 2, "12", ""},
        // A double into an exact column has the digits it shows, as in every
        // other conversion of a floating value into an exact one.
        {"0.1", 2, "0.1", ""},
        {"0.3", 3, "0.3", ""},
        {"-2.5e-7", 2, "-0.00000025", ""},
        {"5", 5, "error HY000 MDUnknownType", ""},
    });
}

// Text is read as the number it is; text that is no number is NULL.
TEST_F(MDConvertData, NumberTextIsReadAsItsNumber)
{
    MD_REQUIRE_SERVER(m_database);
    const std::string null = "01000 MDValueReadAsNull";
    Check({
        {"\" 42 \"", 4, "42", ""},
        {"\"abc\"", 4, "NULL", null, CONVERT_WIDE, false, "UTF8"},
        {"\"\"", 4, "NULL", null, CONVERT_WIDE, false, "UTF8"},
        {"\"12abc\"", 4, "NULL", null},
        {"\"99999999999\"", 4, "error 22003 StrToNumConvFailedOverflow", ""},
        // Other number text as that double would be.
        {"\"7.5\"", 4, "7", "01S07 MDFracTrunc"},
        {"\"1e3\"", -5, "1000", ""},
        {"\"3e10\"", 4, "error 22003 MDNumValOutOfRange", ""},
        {"\"-12\"", -5, "-12", ""},
        {"\"12abc\"", -5, "NULL", null},
        {"\"2.5\"", 8, "2.5", ""},
        {"\" 7.5 \"", 8, "7.5", ""},
        {"\"abc\"", 8, "NULL", null},
        {"\"\"", 8, "NULL", null},
        {"\"1e400\"", 8, "error 22003 StrToNumConvFailedOverflow", ""},
        {"\"true\"", -7, "1", ""},
        {"\"false\"", -7, "0", ""},
        {"\"7\"", -7, "1", ""},
        {"\"0\"", -7, "0", ""},
        {"\"12\"", -7, "1", ""},
        {"\"True\"", -7, "NULL", null},
        // Exact numbers from their digits.
        {"\"1.5\"", 2, "1.5", ""},
        {"\" -0.25 \"", 3, "-0.25", ""},
        {"\"1,5\"", 2, "NULL", null},
        {"\"\"", 3, "NULL", null},
        {"\"2024-05-06 07:08:09\"", 93, "2024-05-06 07:08:09", ""},
        {"\"2024-13-06 07:08:09\"", 93, "NULL", null},
        {"\"soon\"", 93, "NULL", null},
        {"\"x\"", 5, "error HY000 MDUnknownType", ""},
    });
}

// One warning per column and statement: it names the column, the type and
// the _id of the first document whose value was read as NULL.
TEST_F(MDConvertData, ValuesReadAsNullWarnOncePerColumnUntilTheStatementEnds)
{
    MD_REQUIRE_SERVER(m_database);
    m_table->CloseCursor();
    m_listener.m_posts.clear();
    const auto read = [&](tolva_uint16 in_column, const char* in_json) {
        MDBsonHolder document(bson_new_from_json(reinterpret_cast<const uint8_t*>(in_json), -1, nullptr));
        bson_iter_t iterator;
        EXPECT_TRUE(bson_iter_init_find(&iterator, document.Get(), "v"));
        Support::AutoPtr<Support::SqlData> data = NewData(8, false);
        m_table->ConvertData(in_column, bson_iter_value(&iterator), data.Get(), 0, DSI::RETRIEVE_ALL_DATA);
        return MDTest::CellText(*data);
    };
    EXPECT_EQ("NULL", read(CONVERT_SHORT, R"({"v": ""})"));
    EXPECT_EQ("NULL", read(CONVERT_SHORT, R"({"v": "n/a"})"));
    EXPECT_EQ("7.5", read(CONVERT_SHORT, R"({"v": "7.5"})"));
    EXPECT_EQ("NULL", read(CONVERT_WIDE, R"({"v": {"a": 1}})"));
    ASSERT_EQ(2u, m_listener.m_posts.size());
    const auto& first = m_listener.m_posts[0];
    EXPECT_FALSE(first.m_isError);
    EXPECT_EQ("01000", first.m_sqlState);
    EXPECT_EQ((std::vector<std::string>{"short", "1", "UTF8", "DOUBLE", "without an _id", "c"}), first.m_params);
    EXPECT_EQ("text", m_listener.m_posts[1].m_params[0]);
    EXPECT_EQ("DOCUMENT", m_listener.m_posts[1].m_params[2]);
    // The next statement warns again.
    m_table->CloseCursor();
    EXPECT_EQ("NULL", read(CONVERT_SHORT, R"({"v": "x"})"));
    EXPECT_EQ(3u, m_listener.m_posts.size());
}

// A scan over documents of mixed types: the numbers and number text read as
// numbers, the rest NULL, with one warning that names the first such
// document; closed and scanned again, it warns again.
TEST_F(MDConvertData, AScanWarnsOnceNamingTheFirstDocumentReadAsNull)
{
    MD_REQUIRE_SERVER(m_database);
    m_database.Insert("mixed", {R"({"_id": 1, "r": 7.5})", R"({"_id": "two", "r": ""})", R"({"_id": 3, "r": "8.5"})",
                                R"({"_id": 4, "r": "n/a"})", R"({"_id": 5})", R"({"_id": 6, "r": [1]})"});
    std::unique_ptr<MDTable> table = MDTest::OpenTable(
        *m_store, MDTest::MakeTable(m_database.Name(), "mixed", {MDTest::MakeColumn("rating", "r", 8, 0, 8)}),
        m_listener);
    // The third scan reads through the direct readers.
    for (int scan = 0; scan < 3; ++scan)
    {
        SCOPED_TRACE("scan " + std::to_string(scan));
        m_listener.m_posts.clear();
        const MDTest::Rows rows = MDTest::ReadAllRows(*table, 2 == scan);
        EXPECT_EQ((MDTest::Rows{{"7.5"}, {"NULL"}, {"8.5"}, {"NULL"}, {"NULL"}, {"NULL"}}), rows);
        ASSERT_EQ(1u, m_listener.m_posts.size());
        const auto& warning = m_listener.m_posts[0];
        EXPECT_EQ("01000", warning.m_sqlState);
        EXPECT_EQ("MDValueReadAsNull", warning.m_keyOrText);
        ASSERT_EQ(6u, warning.m_params.size());
        EXPECT_EQ("rating", warning.m_params[0]);
        EXPECT_EQ("UTF8", warning.m_params[2]);
        EXPECT_EQ(R"({ "_id" : "two" })", warning.m_params[4]);
        table->CloseCursor();
    }
}

// A Decimal128 reads as its number in every numeric column, as number text
// does: exact into DECIMAL, truncated (with the warning) into the integers,
// the nearest double into DOUBLE, beyond the type 22003. NaN is no number:
// NULL with the warning, in every numeric column; an infinity reads as a
// double's does, and is no exact number either.
TEST_F(MDConvertData, Decimal128ReadsAsItsNumberAndNaNIsNull)
{
    MD_REQUIRE_SERVER(m_database);
    const std::string null = "01000 MDValueReadAsNull";
    Check({
        // DECIMAL and NUMERIC.
        {R"({"$numberDecimal": "NaN"})", 3, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        {R"({"$numberDecimal": "Infinity"})", 3, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        {R"({"$numberDecimal": "-Infinity"})", 2, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        {R"({"$numberDecimal": "12.50"})", 3, "12.50", ""},
        {R"({"$numberDecimal": "1E+3"})", 2, "1000", ""},
        {R"({"$numberDecimal": "-7.9"})", 3, "-7.9", ""},
        // So are a double's.
        {R"({"$numberDouble": "NaN"})", 3, "NULL", null, CONVERT_WIDE, false, "DOUBLE"},
        {R"({"$numberDouble": "-Infinity"})", 2, "NULL", null, CONVERT_WIDE, false, "DOUBLE"},
        // INTEGER.
        {R"({"$numberDecimal": "NaN"})", 4, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        {R"({"$numberDecimal": "3"})", 4, "3", ""},
        {R"({"$numberDecimal": "1E+3"})", 4, "1000", ""},
        {R"({"$numberDecimal": "7.9"})", 4, "7", "01S07 MDFracTrunc"},
        {R"({"$numberDecimal": "-7.9"})", 4, "-7", "01S07 MDFracTrunc"},
        {R"({"$numberDecimal": "2147483648"})", 4, "error 22003 MDNumValOutOfRange", ""},
        {R"({"$numberDecimal": "-2147483648"})", 4, "-2147483648", ""},
        {R"({"$numberDecimal": "1E-6000"})", 4, "0", "01S07 MDFracTrunc"},
        {R"({"$numberDecimal": "Infinity"})", 4, "error 22003 MDNumValOutOfRange", ""},
        // BIGINT, unsigned BIGINT and BIT.
        {R"({"$numberDecimal": "NaN"})", -5, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        {R"({"$numberDecimal": "9223372036854775807"})", -5, "9223372036854775807", ""},
        {R"({"$numberDecimal": "9223372036854775808"})", -5, "error 22003 MDNumValOutOfRange", ""},
        {R"({"$numberDecimal": "12.50"})", -5, "12", "01S07 MDFracTrunc"},
        {R"({"$numberDecimal": "3"})", -5, "3", "", CONVERT_WIDE, true},
        {R"({"$numberDecimal": "18446744073709551615"})", -5, "18446744073709551615", "", CONVERT_WIDE, true},
        {R"({"$numberDecimal": "-5"})", -5, "NULL", null, CONVERT_WIDE, true, "DECIMAL128"},
        {R"({"$numberDecimal": "0.5"})", -5, "NULL", null, CONVERT_WIDE, true, "DECIMAL128"},
        {R"({"$numberDecimal": "3"})", -7, "1", ""},
        {R"({"$numberDecimal": "-0"})", -7, "0", ""},
        {R"({"$numberDecimal": "0.5"})", -7, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        {R"({"$numberDecimal": "NaN"})", -7, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        // DOUBLE.
        {R"({"$numberDecimal": "NaN"})", 8, "NULL", null, CONVERT_WIDE, false, "DECIMAL128"},
        {R"({"$numberDecimal": "2.5"})", 8, "2.5", ""},
        {R"({"$numberDecimal": "12.50"})", 8, "12.5", ""},
        {R"({"$numberDecimal": "1E+400"})", 8, "error 22003 MDNumValOutOfRange", ""},
        {R"({"$numberDecimal": "1E-6000"})", 8, "0", ""},
        {R"({"$numberDecimal": "9223372036854775807"})", 8, "9.2233720368547758e+18", ""},
        {R"({"$numberDecimal": "-Infinity"})", 8, "-inf", ""},
        // Text shows every Decimal128 as it is.
        {R"({"$numberDecimal": "NaN"})", 12, "NaN", ""},
        {R"({"$numberDecimal": "12.50"})", 12, "12.50", ""},
    });
}

// A text or binary value longer than its column is cut to the column's
// size with one warning (01004) per column and statement, naming the
// column, its size and the first document cut; the next statement warns
// again. A column size of 0 cuts nothing.
TEST_F(MDConvertData, ValuesCutToTheColumnSizeWarnOncePerColumn)
{
    MD_REQUIRE_SERVER(m_database);
    m_database.Insert("long",
                      {R"({"_id": 1, "t": "abc", "b": {"$binary": {"base64": "AAE=", "subType": "00"}}})",
                       R"({"_id": "two", "t": "abcdef", "b": {"$binary": {"base64": "AAECAw==", "subType": "00"}}})",
                       R"({"_id": 3, "t": "ghijkl", "b": {"$binary": {"base64": "AAECAwQ=", "subType": "00"}}})"});
    const auto open = [&](tolva_uint32 in_binarySize) {
        m_store->m_settings.m_defaultBinaryColumnLength = in_binarySize;
        return MDTest::OpenTable(*m_store,
                                 MDTest::MakeTable(m_database.Name(), "long",
                                                   {MDTest::MakeColumn("_id", "_id", 12, 0, 10),
                                                    MDTest::MakeColumn("title", "t", 12, 0, 4),
                                                    MDTest::MakeColumn("data", "b", -3, 0, 0),
                                                    MDTest::MakeColumn("whole", "t", 12, 0, 0)}),
                                 m_listener);
    };
    const std::string b2("\x00\x01", 2);
    const std::string b3("\x00\x01\x02", 3);
    const std::string b4("\x00\x01\x02\x03", 4);
    const std::string b5("\x00\x01\x02\x03\x04", 5);
    std::unique_ptr<MDTable> table = open(3);
    // The third scan reads through the direct readers.
    for (int scan = 0; scan < 3; ++scan)
    {
        SCOPED_TRACE("scan " + std::to_string(scan));
        m_listener.m_posts.clear();
        EXPECT_EQ((MDTest::Rows{{"1", "abc", b2, "abc"}, {"two", "abcd", b3, "abcdef"}, {"3", "ghij", b3, "ghijkl"}}),
                  MDTest::ReadAllRows(*table, 2 == scan));
        ASSERT_EQ(2u, m_listener.m_posts.size());
        const auto& text = m_listener.m_posts[0];
        EXPECT_FALSE(text.m_isError);
        EXPECT_EQ("01004", text.m_sqlState);
        EXPECT_EQ("MDTextTruncated", text.m_keyOrText);
        EXPECT_EQ((std::vector<std::string>{"title", "2", "4", R"({ "_id" : "two" })", "long"}), text.m_params);
        const auto& binary = m_listener.m_posts[1];
        EXPECT_EQ("01004", binary.m_sqlState);
        EXPECT_EQ("MDBinaryTruncated", binary.m_keyOrText);
        EXPECT_EQ((std::vector<std::string>{"data", "3", "3", R"({ "_id" : "two" })", "long"}), binary.m_params);
        table->CloseCursor();
    }
    m_listener.m_posts.clear();
    EXPECT_EQ((MDTest::Rows{{"1", "abc", b2, "abc"}, {"two", "abcd", b4, "abcdef"}, {"3", "ghij", b5, "ghijkl"}}),
              MDTest::ReadAllRows(*open(0), false));
    ASSERT_EQ(1u, m_listener.m_posts.size());
    EXPECT_EQ("MDTextTruncated", m_listener.m_posts[0].m_keyOrText);
}

TEST_F(MDConvertData, TextsOfEveryBsonTypeAreCappedByTheColumnSize)
{
    MD_REQUIRE_SERVER(m_database);
    Check({
        {"\"abcdef\"", 12, "abc", "01004 MDTextTruncated", CONVERT_SHORT},
        // The size counts characters, not bytes.
        {"\"\xc3\xa9\xc3\xa9\xc3\xa9\"", 12, "\xc3\xa9\xc3\xa9\xc3\xa9", "", CONVERT_SHORT},
        {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z\"", 12, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "01004 MDTextTruncated",
         CONVERT_SHORT},
        {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z\"", -9, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "01004 MDTextTruncated",
         CONVERT_SHORT},
        {R"({"a": 1, "b": [true]})", 12, R"({ "a" : 1, "b" : [ true ] })", ""},
        {"[1, \"x\"]", -9, R"([ 1, "x" ])", ""},
        {"true", 12, "1", ""},
        {"false", 12, "0", ""},
        {R"({"$oid": "65A1B2C3D4E5F60718293A4B"})", 12, "65a1b2c3d4e5f60718293a4b", ""},
        {R"({"$date": "2024-01-02T03:04:05Z"})", 12, "2024-01-02 03:04:05", ""},
        {R"({"$date": "2024-01-02T03:04:05.120Z"})", 12, "2024-01-02 03:04:05.120000000", ""},
        {CONVERT_UUID, 12, "01234567-89AB-CDEF-0123-456789ABCDEF", ""},
        {R"({"$binary": {"base64": "AAE=", "subType": "00"}})", 12, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE,
         false, "BINARY(BINARY)"},
        {R"({"$numberLong": "-5"})", 12, "-5", ""},
        {"2.5", 12, "2.5", ""},
        {R"({"$timestamp": {"t": 7, "i": 2}})", 12, R"({ "$timestamp": { "t": 7, "i": 2 } })", ""},
        {R"({"$dbPointer": {"$ref": "c", "$id": {"$oid": "65a1b2c3d4e5f60718293a4b"}}})", 12,
         R"({ "$dbPointer": { "$ref": "c", "$id": { "$oid": "65a1b2c3d4e5f60718293a4b" } } })", "", CONVERT_SHORT},
        // Texts that stand for a type are never cut.
        {R"({"$minKey": 1})", 12, R"({ "$minKey": 1 })", "", CONVERT_SHORT},
        {R"({"$oid": "65a1b2c3d4e5f60718293a4b"})", 12, "65a", "01004 MDTextTruncated", CONVERT_SHORT},
        {R"({"a": "bcdef"})", 12, R"({ ")", "01004 MDTextTruncated", CONVERT_SHORT},
    });
}

TEST_F(MDConvertData, BinaryGuidAndTimestampTargets)
{
    MD_REQUIRE_SERVER(m_database);
    Check({
        {R"({"$binary": {"base64": "AAE=", "subType": "00"}})", -3, std::string("\x00\x01", 2), ""},
        {R"({"$binary": {"base64": "AwAAAAECAw==", "subType": "02"}})", -3, "\x01\x02\x03", ""},
        {R"({"$binary": {"base64": "AAE=", "subType": "05"}})", -3, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE,
         false, "BINARY(MD5)"},
        {"\"abc\"", -3, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, false, "UTF8"},
        {CONVERT_UUID, -11, "01234567-89AB-CDEF-0123-456789ABCDEF", ""},
        {R"({"$binary": {"base64": "AAE=", "subType": "04"}})", -11, "NULL", "01000 MDValueReadAsNull"},
        {"\"x\"", -11, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, false, "UTF8"},
        {R"({"$timestamp": {"t": 86400, "i": 9}})", 93, "1970-01-02 00:00:00", ""},
        {R"({"$date": "1969-12-31T23:59:59.500Z"})", 93, "1969-12-31 23:59:59.500000000", ""},
        {"\"2024-05-06 07:08:09\"", 93, "2024-05-06 07:08:09", ""},
        {"5", 93, "NULL", "01000 MDValueReadAsNull", CONVERT_WIDE, false, "INT32"},
        // Date-times beyond the years a timestamp holds, as a timestamp or
        // as text: the datetime overflow, without a signed overflow on the way.
        {R"({"$date": {"$numberLong": "4611686018427387904"}})", 93, "error 22008 MDDatetimeOverflow", ""},
        {R"({"$date": {"$numberLong": "4611686018427387904"}})", 12, "error 22008 MDDatetimeOverflow", ""},
        {R"({"$date": {"$numberLong": "-9223372036854775808"}})", 93, "error 22008 MDDatetimeOverflow", ""},
        {R"({"$date": {"$numberLong": "971890963200000"}})", 12, "error 22008 MDDatetimeOverflow", ""},
        {R"({"$date": {"$numberLong": "253402300800000"}})", 93, "error 22008 MDDatetimeOverflow", ""},
        {R"({"$date": {"$numberLong": "253402300799999"}})", 12, "9999-12-31 23:59:59.999000000", ""},
        {R"({"$date": {"$numberLong": "-62135596800000"}})", 93, "0001-01-01 00:00:00", ""},
        {R"({"$date": {"$numberLong": "-62135596800001"}})", 12, "error 22008 MDDatetimeOverflow", ""},
        {R"({"$timestamp": {"t": 4294967295, "i": 1}})", 93, "2106-02-07 06:28:15", ""},
    });
}

TEST_F(MDConvertData, LongTextsGoOutPieceByPiece)
{
    MD_REQUIRE_SERVER(m_database);
    MDBsonHolder document(BCON_NEW("v", BCON_UTF8("abcdef")));
    bson_iter_t iterator;
    ASSERT_TRUE(bson_iter_init_find(&iterator, document.Get(), "v"));
    Support::AutoPtr<Support::SqlData> data = NewData(12, false);
    EXPECT_TRUE(m_table->ConvertData(CONVERT_WIDE, bson_iter_value(&iterator), data.Get(), 0, 4));
    EXPECT_EQ("abcd", MDTest::CellText(*data));
    EXPECT_FALSE(m_table->ConvertData(CONVERT_WIDE, bson_iter_value(&iterator), data.Get(), 4, 4));
    EXPECT_EQ("ef", MDTest::CellText(*data));
}

} // namespace
