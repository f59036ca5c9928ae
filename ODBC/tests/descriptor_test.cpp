// Descriptors through the exported functions, in-process: the field table
// over the kinds of descriptor, the header and record rules, SQLCopyDesc,
// SQLSetDescRec and the life of explicit descriptors.
#include "odbc_test_helpers.h"

#include "DSI/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>
#include <sqlucode.h>
#include <thread>

using namespace ODBCTest;
using Tolva::Support::EncodingType;
using Tolva::Support::ENC_UTF16_LE;
using Tolva::Support::ENC_UTF32_LE;

namespace {

// What a kind of descriptor allows of a field: "-" none, R read, RW both.
enum DescTestAccess
{
    // A read and a set are both expected to fail. The SQLSTATE is HY091, except that a set on the
    // IRD gives HY016.
    DT_NONE,
    // A read succeeds and a set is refused, for example NUM_PREC_RADIX, which is readable on the
    // three kinds but settable on none.
    DT_R,
    // A set succeeds as well. The application descriptor test also reads the value back and
    // compares it; the implementation descriptor test checks the return code of the set.
    DT_RW,
    // Setting checks the record and stores nothing; never read.
    DT_SET
};

// One row of the field table. Both table-driven tests walk these rows and derive the record
// number, the value to set and the expected SQLSTATE from them, so a changed rule in the driver
// needs a change in the row and not in the tests.
struct DescTestField
{
    // Passed unchanged to SQLGetDescField and SQLSetDescField; the last rows give it as a bare
    // number.
    SQLSMALLINT m_field;
    const char* m_name;
    // Chooses the record the tests address: header fields go to record 0, record fields to record
    // 1.
    bool m_isHeader;
    // Bytes a read writes: 2, 4 or 8; 0 for text.
    int m_width;
    // Application descriptors, exercised through an explicitly allocated one.
    DescTestAccess m_app;
    // The implementation parameter descriptor, taken from a statement with one bound parameter.
    DescTestAccess m_ipd;
    // The implementation row descriptor. Its column also decides reads: COUNT is DT_R here, so it
    // reads 1 after the prepare but a set gives HY016.
    DescTestAccess m_ird;
};

// The descriptor fields and what each kind of descriptor allows.
const DescTestField DESC_TEST_FIELDS[] = {
    {SQL_DESC_ALLOC_TYPE, "ALLOC_TYPE", true, 2, DT_R, DT_R, DT_R},
    {SQL_DESC_ARRAY_SIZE, "ARRAY_SIZE", true, 8, DT_RW, DT_NONE, DT_NONE},
    {SQL_DESC_ARRAY_STATUS_PTR, "ARRAY_STATUS_PTR", true, 8, DT_RW, DT_RW, DT_RW},
    {SQL_DESC_BIND_OFFSET_PTR, "BIND_OFFSET_PTR", true, 8, DT_RW, DT_NONE, DT_NONE},
    {SQL_DESC_BIND_TYPE, "BIND_TYPE", true, 4, DT_RW, DT_NONE, DT_NONE},
    {SQL_DESC_COUNT, "COUNT", true, 2, DT_RW, DT_RW, DT_R},
    {SQL_DESC_ROWS_PROCESSED_PTR, "ROWS_PROCESSED_PTR", true, 8, DT_NONE, DT_RW, DT_RW},
    {SQL_DESC_CONCISE_TYPE, "CONCISE_TYPE", false, 2, DT_RW, DT_RW, DT_R},
    {SQL_COLUMN_LENGTH, "COLUMN_LENGTH", false, 8, DT_NONE, DT_NONE, DT_R},
    {SQL_COLUMN_PRECISION, "COLUMN_PRECISION", false, 4, DT_NONE, DT_NONE, DT_R},
    {SQL_COLUMN_SCALE, "COLUMN_SCALE", false, 2, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_DISPLAY_SIZE, "DISPLAY_SIZE", false, 8, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_UNSIGNED, "UNSIGNED", false, 2, DT_NONE, DT_R, DT_R},
    {SQL_DESC_FIXED_PREC_SCALE, "FIXED_PREC_SCALE", false, 2, DT_NONE, DT_R, DT_R},
    {SQL_DESC_UPDATABLE, "UPDATABLE", false, 2, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_AUTO_UNIQUE_VALUE, "AUTO_UNIQUE_VALUE", false, 4, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_CASE_SENSITIVE, "CASE_SENSITIVE", false, 4, DT_NONE, DT_R, DT_R},
    {SQL_DESC_SEARCHABLE, "SEARCHABLE", false, 2, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_TYPE_NAME, "TYPE_NAME", false, 0, DT_NONE, DT_R, DT_R},
    {SQL_DESC_TABLE_NAME, "TABLE_NAME", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_SCHEMA_NAME, "SCHEMA_NAME", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_CATALOG_NAME, "CATALOG_NAME", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_LABEL, "LABEL", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_BASE_COLUMN_NAME, "BASE_COLUMN_NAME", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_BASE_TABLE_NAME, "BASE_TABLE_NAME", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_DATETIME_INTERVAL_PRECISION, "DATETIME_INTERVAL_PRECISION", false, 4, DT_RW, DT_RW, DT_R},
    {SQL_DESC_LITERAL_PREFIX, "LITERAL_PREFIX", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_LITERAL_SUFFIX, "LITERAL_SUFFIX", false, 0, DT_NONE, DT_NONE, DT_R},
    {SQL_DESC_LOCAL_TYPE_NAME, "LOCAL_TYPE_NAME", false, 0, DT_NONE, DT_R, DT_R},
    {SQL_DESC_MAXIMUM_SCALE, "MAXIMUM_SCALE", false, 2, DT_NONE, DT_NONE, DT_NONE},
    {SQL_DESC_MINIMUM_SCALE, "MINIMUM_SCALE", false, 2, DT_NONE, DT_NONE, DT_NONE},
    {SQL_DESC_NUM_PREC_RADIX, "NUM_PREC_RADIX", false, 4, DT_R, DT_R, DT_R},
    {SQL_DESC_PARAMETER_TYPE, "PARAMETER_TYPE", false, 2, DT_NONE, DT_RW, DT_NONE},
    {SQL_DESC_ROWVER, "ROWVER", false, 2, DT_NONE, DT_R, DT_R},
    {SQL_DESC_TYPE, "TYPE", false, 2, DT_RW, DT_RW, DT_R},
    {SQL_DESC_LENGTH, "LENGTH", false, 8, DT_RW, DT_RW, DT_R},
    {SQL_DESC_OCTET_LENGTH_PTR, "OCTET_LENGTH_PTR", false, 8, DT_RW, DT_NONE, DT_NONE},
    {SQL_DESC_PRECISION, "PRECISION", false, 2, DT_RW, DT_RW, DT_R},
    {SQL_DESC_SCALE, "SCALE", false, 2, DT_RW, DT_RW, DT_R},
    {SQL_DESC_DATETIME_INTERVAL_CODE, "DATETIME_INTERVAL_CODE", false, 2, DT_RW, DT_RW, DT_R},
    {SQL_DESC_NULLABLE, "NULLABLE", false, 2, DT_NONE, DT_R, DT_R},
    {SQL_DESC_INDICATOR_PTR, "INDICATOR_PTR", false, 8, DT_RW, DT_NONE, DT_NONE},
    {SQL_DESC_DATA_PTR, "DATA_PTR", false, 8, DT_RW, DT_SET, DT_NONE},
    {SQL_DESC_NAME, "NAME", false, 0, DT_NONE, DT_RW, DT_R},
    {SQL_DESC_UNNAMED, "UNNAMED", false, 2, DT_NONE, DT_RW, DT_R},
    {SQL_DESC_OCTET_LENGTH, "OCTET_LENGTH", false, 8, DT_RW, DT_RW, DT_R},
    {16385, "DATA_SOURCE_TYPE", false, 2, DT_NONE, DT_NONE, DT_R},
    {16386, "ENCODING", false, 4, DT_RW, DT_R, DT_R},
    {16387, "DATA_TYPE_VERSION", false, 2, DT_NONE, DT_R, DT_R},
};

// A value a field may be set to and reads back as; pointers point into it.
SQLLEN g_descTestTarget[4];

// Gives the value argument for SQLSetDescField. Integer fields travel inside the pointer itself,
// so 5 is passed as the address 5 and not as a pointer to a 5. The caller can therefore cast the
// same pointer back to SQLLEN and compare it with what a read returns.
SQLPOINTER DescTestValueFor(SQLSMALLINT in_field)
{
    switch (in_field)
    {
        case SQL_DESC_ARRAY_SIZE: return reinterpret_cast<SQLPOINTER>(5);
        case SQL_DESC_BIND_TYPE: return reinterpret_cast<SQLPOINTER>(48);
        // Keeps record 1, which both table tests have in place before they set the count.
        case SQL_DESC_COUNT: return reinterpret_cast<SQLPOINTER>(1);
        // A type that is neither datetime nor interval has the same number as verbose and concise
        // type. SQL_C_LONG also equals SQL_INTEGER, so the value is a valid SQL type when the
        // field is set on the IPD.
        case SQL_DESC_CONCISE_TYPE:
        case SQL_DESC_TYPE: return reinterpret_cast<SQLPOINTER>(SQL_C_LONG);
        case SQL_DESC_DATETIME_INTERVAL_PRECISION: return reinterpret_cast<SQLPOINTER>(2);
        case SQL_DESC_LENGTH: return reinterpret_cast<SQLPOINTER>(20);
        case SQL_DESC_PRECISION: return reinterpret_cast<SQLPOINTER>(10);
        case SQL_DESC_SCALE: return reinterpret_cast<SQLPOINTER>(0);
        // The records under test hold character types, which have no datetime or interval subcode,
        // so zero is the fitting code.
        case SQL_DESC_DATETIME_INTERVAL_CODE: return reinterpret_cast<SQLPOINTER>(0);
        case SQL_DESC_OCTET_LENGTH: return reinterpret_cast<SQLPOINTER>(30);
        // Differs from SQL_PARAM_INPUT, the direction the test statement binds, so the set is a
        // real change.
        case SQL_DESC_PARAMETER_TYPE: return reinterpret_cast<SQLPOINTER>(SQL_PARAM_OUTPUT);
        // SQL_NAMED would be refused with HY092, as ParameterAndRowDescriptorRules shows; a record
        // becomes named by getting a name.
        case SQL_DESC_UNNAMED: return reinterpret_cast<SQLPOINTER>(SQL_UNNAMED);
        // An accepted value; HeaderAndRecordRules uses 141 for the refused case.
        case 16386: return reinterpret_cast<SQLPOINTER>(1);
        // Pointer fields get a real address to store. Fields that cannot be set land here too,
        // where the value does not matter because the call is expected to fail.
        default: return &g_descTestTarget[0];
    }
}

// Reads a field into a raw buffer and widens the number to SQLLEN according to the width in the
// table, so one comparison serves 2, 4 and 8 byte fields. The return code goes to out_result and
// has to be checked first: after a failed read the returned number means nothing.
SQLLEN DescTestRead(SQLHDESC in_desc, SQLSMALLINT in_rec, const DescTestField& in_field, SQLRETURN& out_result)
{
    // Zeroed so that bytes the driver leaves alone read as zero. It has to hold the widest number
    // in the table, 8 bytes, and leaves room for short texts.
    char buffer[64] = {0};
    // An impossible length as a marker: if the driver writes no length for a text field, -7 comes
    // back instead of a plausible number.
    SQLINTEGER length = -7;
    out_result = SQLGetDescField(in_desc, in_rec, in_field.m_field, buffer, sizeof(buffer), &length);
    switch (in_field.m_width)
    {
        case 2:
        {
            SQLSMALLINT value = 0;
            // Copied and not cast, because a char buffer has no guaranteed alignment for wider
            // types. The signed local then widens correctly, so a stored -1 stays -1.
            std::memcpy(&value, buffer, 2);
            return value;
        }
        case 4:
        {
            SQLINTEGER value = 0;
            std::memcpy(&value, buffer, 4);
            return value;
        }
        case 8:
        {
            // Where pointers are 4 bytes wide the driver fills half of this, as
            // LengthAndPointerFieldsAreAsWideAsAPointer checks. The other half is still zero from
            // the buffer, and the cast back to a 32-bit SQLLEN keeps the low part.
            tolva_int64 value = 0;
            std::memcpy(&value, buffer, 8);
            return static_cast<SQLLEN>(value);
        }
        // Width 0 means text: the result is the reported length, not the characters.
        default: return length;
    }
}

// Joins the SQLSTATEs of the descriptor's diagnostic records into one string, which is empty when
// there are none. The tests rely on a later successful call clearing earlier errors: they expect
// "" right after a call that follows a failed one on the same handle.
std::string DescTestState(SQLHDESC in_desc)
{
    return StatesOf(ReadDiagRecords(SQL_HANDLE_DESC, in_desc));
}

// A connected connection with one explicit descriptor.
class DescTestHandles : public Handles
{
public:
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor. After a failure here the test body still runs, with a null
    // descriptor.
    DescTestHandles()
    {
        EXPECT_EQ(SQL_SUCCESS, Connect());
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, m_dbc, &m_desc));
    }
    // Runs before the Handles base is destroyed, so the descriptor is released while the base
    // still holds its connection handle.
    ~DescTestHandles()
    {
        if (SQL_NULL_HDESC != m_desc)
        {
            SQLFreeHandle(SQL_HANDLE_DESC, m_desc);
        }
    }

    // Stays null if the allocation fails, which tells the destructor that there is nothing to
    // free.
    SQLHDESC m_desc = SQL_NULL_HDESC;
};

// Declared early because the test that calls it comes before the definition. Both unnamed
// namespace blocks are the same namespace within this translation unit, so they name one function.
void DescTestExplicitLife();

} // namespace

// Takes a fresh connection and descriptor for each row, so that setting one field, such as COUNT
// or TYPE, cannot change what the next row sees. UNSIGNED, for example, is DT_NONE for this kind:
// the read and the set both have to fail with HY091.
TEST(ApplicationDescriptor, EveryFieldIsReadAndSetAsTheFieldTableSays)
{
    for (const DescTestField& field : DESC_TEST_FIELDS)
    {
        DescTestHandles handles;
        const SQLSMALLINT rec = field.m_isHeader ? 0 : 1;
        // Record 1 exists and has a C type that takes every setting below.
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescField(handles.m_desc, 1, SQL_DESC_CONCISE_TYPE,
                                               reinterpret_cast<SQLPOINTER>(SQL_C_CHAR), 0));
        SQLRETURN result = SQL_SUCCESS;
        DescTestRead(handles.m_desc, rec, field, result);
        // Compares with exactly SQL_SUCCESS, so a warning would fail too. That is strict enough
        // here, since the text fields are unreadable on this kind and nothing can be truncated.
        EXPECT_EQ((DT_NONE == field.m_app) ? SQL_ERROR : SQL_SUCCESS, result) << field.m_name;
        EXPECT_EQ((DT_NONE == field.m_app) ? "HY091" : "", DescTestState(handles.m_desc)) << field.m_name;

        // Text is passed as a null-terminated string; for numbers and pointers the test passes
        // zero.
        const SQLINTEGER length = (0 == field.m_width) ? SQL_NTS : 0;
        SQLPOINTER value = (0 == field.m_width) ? static_cast<SQLPOINTER>(const_cast<char*>("x")) : DescTestValueFor(field.m_field);
        result = SQLSetDescField(handles.m_desc, rec, field.m_field, value, length);
        // DT_R and DT_NONE share one outcome for a set on this kind, HY091, whether or not the
        // field can be read.
        EXPECT_EQ((DT_RW == field.m_app) ? SQL_SUCCESS : SQL_ERROR, result) << field.m_name;
        EXPECT_EQ((DT_RW == field.m_app) ? "" : "HY091", DescTestState(handles.m_desc)) << field.m_name;
        if (DT_RW == field.m_app)
        {
            const SQLLEN read = DescTestRead(handles.m_desc, rec, field, result);
            EXPECT_EQ(SQL_SUCCESS, result) << field.m_name;
            // Works for numbers and addresses alike: a BIND_TYPE of 48 went in as the pointer 48,
            // comes back as 4 bytes and widens to 48. The fields that are DT_RW here are not text,
            // so no string address is compared with a length.
            EXPECT_EQ(reinterpret_cast<SQLLEN>(value), read) << field.m_name;
        }
    }
}

// The steps share one descriptor and build on each other: records 1, 2, 3 and 7 are created in
// turn, and the closing checks on the count depend on that sequence. A step added in between
// should keep the highest record number in mind.
TEST(ApplicationDescriptor, HeaderAndRecordRules)
{
    DescTestHandles handles;
    SQLHDESC desc = handles.m_desc;
    // Starts at -1 so that the expected zero has to be written by the driver.
    SQLSMALLINT count = -1;
    SQLSMALLINT type = 0;

    // A new descriptor: no records, the bookmark record reads SQL_C_DEFAULT,
    // allocated by the application.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(0, count);
    // Record 0 is the bookmark record. Reading it works although the count is 0, because the count
    // does not include it.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 0, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ(SQL_C_DEFAULT, type);
    SQLSMALLINT allocType = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 0, SQL_DESC_ALLOC_TYPE, &allocType, 0, nullptr));
    EXPECT_EQ(SQL_DESC_ALLOC_USER, allocType);

    // A set that has to fail, with the SQLSTATE it has to leave.
    struct Case
    {
        const char* m_what;
        SQLSMALLINT m_rec;
        SQLSMALLINT m_field;
        // Signed and as wide as a pointer, so that -1 survives the cast into the value argument.
        SQLLEN m_value;
        const char* m_state;
    };
    const Case cases[] = {
        {"negative record", -1, SQL_DESC_COUNT, 1, "07009"},
        {"negative count", 0, SQL_DESC_COUNT, -1, "07009"},
        {"no C type", 1, SQL_DESC_CONCISE_TYPE, 12345, "HY021"},
        {"radix", 1, SQL_DESC_NUM_PREC_RADIX, 10, "HY091"},
        {"unknown encoding", 1, 16386, 141, "HY024"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SQL_ERROR,
                  SQLSetDescField(desc, c.m_rec, c.m_field, reinterpret_cast<SQLPOINTER>(c.m_value), 0))
            << c.m_what;
        // DescTestState returns a std::string, so this compares the characters and not two
        // addresses.
        EXPECT_EQ(c.m_state, DescTestState(desc)) << c.m_what;
    }
    // A negative record number is refused for reads in the same way as for sets, not answered with
    // SQL_NO_DATA like a number that is too high.
    EXPECT_EQ(SQL_ERROR, SQLGetDescField(desc, -1, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ("07009", DescTestState(desc));

    // SQL_INTERVAL before its code waits for it: the data pointer's check
    // refuses the record until the code names the concise type.
    char intervalBuffer[32];
    // Accepted although the record has no usable concise type yet. The verbose type and the code
    // have to be settable one at a time, so the consistency check waits for the data pointer.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 1, SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(SQL_INTERVAL), 0));
    EXPECT_EQ(SQL_ERROR, SQLSetDescField(desc, 1, SQL_DESC_DATA_PTR, intervalBuffer, 0));
    EXPECT_EQ("HY021", DescTestState(desc));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 1, SQL_DESC_DATETIME_INTERVAL_CODE,
                                           reinterpret_cast<SQLPOINTER>(SQL_CODE_DAY), 0));
    SQLSMALLINT intervalType = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 1, SQL_DESC_CONCISE_TYPE, &intervalType, 0, nullptr));
    // Concise interval types are 100 plus the code: SQL_CODE_DAY is 3, so the record now holds
    // 103.
    EXPECT_EQ(SQL_C_INTERVAL_DAY, intervalType);
    // The same call that failed above now passes, because the type is complete.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 1, SQL_DESC_DATA_PTR, intervalBuffer, 0));

    // The bind type is 32 bits wide at the boundary.
    // (A 32-bit SQLULEN keeps the 7 alone.)
    const SQLULEN wide = static_cast<SQLULEN>((1ull << 32) + 7);
    // On a 64-bit build the argument is 4294967303. The upper half has to be dropped, which leaves
    // 7.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 0, SQL_DESC_BIND_TYPE, reinterpret_cast<SQLPOINTER>(wide), 0));
    // Wider than the field on purpose. The driver writes 4 bytes, so the upper half of a 64-bit
    // variable keeps the ones from -1; the check below casts to SQLUINTEGER to look at the written
    // part alone.
    SQLLEN bindType = -1;
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 0, SQL_DESC_BIND_TYPE, &bindType, 0, &length));
    EXPECT_EQ(4, length);
    EXPECT_EQ(7, static_cast<SQLUINTEGER>(bindType));

    // A code first, then SQL_DATETIME, gives the timestamp type.
    EXPECT_EQ(SQL_SUCCESS,
              SQLSetDescField(desc, 2, SQL_DESC_DATETIME_INTERVAL_CODE, reinterpret_cast<SQLPOINTER>(3), 0));
    // The reverse of the interval steps above: here the code waits for the type. Code 3 means day
    // under SQL_INTERVAL but timestamp under SQL_DATETIME, where the concise type is 90 plus the
    // code, 93.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 2, SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(SQL_DATETIME), 0));
    SQLSMALLINT concise = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 2, SQL_DESC_CONCISE_TYPE, &concise, 0, nullptr));
    EXPECT_EQ(SQL_C_TYPE_TIMESTAMP, concise);

    // A type field written after DATA_PTR detaches it; the length of a
    // character record is its precision too.
    char buffer[32];
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 3, SQL_DESC_CONCISE_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_CHAR), 0));
    // Has to follow the type: the pointer's check needs a consistent record, and a type field
    // written later would clear the pointer again.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 3, SQL_DESC_DATA_PTR, buffer, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 3, SQL_DESC_LENGTH, reinterpret_cast<SQLPOINTER>(20), 0));
    // Starts as the buffer's address, so the null expected below has to come from the driver.
    SQLPOINTER data = buffer;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 3, SQL_DESC_DATA_PTR, &data, 0, nullptr));
    EXPECT_EQ(nullptr, data);
    SQLSMALLINT precision = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 3, SQL_DESC_PRECISION, &precision, 0, nullptr));
    // The 20 was written through SQL_DESC_LENGTH; SQL_DESC_PRECISION was not set on this record.
    EXPECT_EQ(20, precision);

    // Records beyond the slots end with no data; a gap reads the defaults.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 7, SQL_DESC_CONCISE_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_LONG), 0));
    // Setting record 7 raises the count from 3 to 7, although records 4 to 6 were not touched.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(7, count);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(desc, 5, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_EQ(SQL_C_DEFAULT, type);
    // Record 9 lies above the count of 7. The result is SQL_NO_DATA and not an error, unlike the
    // 07009 of the IPD.
    EXPECT_EQ(SQL_NO_DATA, SQLGetDescField(desc, 9, SQL_DESC_TYPE, &type, 0, nullptr));
    // Cutting the count drops the records above it.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 0, SQL_DESC_COUNT, reinterpret_cast<SQLPOINTER>(1), 0));
    // Record 3 had a type and a length before the count went down to 1; now it lies past the end
    // like one that was not set.
    EXPECT_EQ(SQL_NO_DATA, SQLGetDescField(desc, 3, SQL_DESC_TYPE, &type, 0, nullptr));
}

// Writes whole records in one call and checks them through both SQLGetDescRec and single field
// reads, so the two routes have to agree on the same stored record.
TEST(ApplicationDescriptor, SetDescRecAndGetDescRec)
{
    DescTestHandles handles;
    char buffer[16];
    SQLLEN octetLength = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescRec(handles.m_desc, 1, SQL_C_CHAR, 0, 16, 0, 0, buffer, &octetLength, &indicator));
    // The -1 starting values make the expected subtype of 0 a value the driver has to write.
    SQLSMALLINT type = 0, subType = -1, precision = -1, scale = -1, nullable = -1, nameLength = -1;
    SQLLEN length = 0;
    SQLCHAR name[8];
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescRec(handles.m_desc, 1, name, sizeof(name), &nameLength, &type, &subType, &length,
                                         &precision, &scale, &nullable));
    EXPECT_EQ(SQL_C_CHAR, type);
    EXPECT_EQ(0, subType);
    // In ODBC the length argument of SQLSetDescRec and the length output of SQLGetDescRec both
    // stand for SQL_DESC_OCTET_LENGTH, so the 16 comes back unchanged.
    EXPECT_EQ(16, length);
    SQLPOINTER data = nullptr;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(handles.m_desc, 1, SQL_DESC_DATA_PTR, &data, 0, nullptr));
    // The pointer has to survive the type and length given in the same call. If those were stored
    // after the pointer they would detach it, as HeaderAndRecordRules shows for single fields.
    EXPECT_EQ(static_cast<void*>(buffer), data);
    // An interval record from its code.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescRec(handles.m_desc, 2, SQL_INTERVAL, SQL_CODE_DAY, 0, 0, 0, buffer, nullptr,
                                         nullptr));
    SQLSMALLINT concise = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(handles.m_desc, 2, SQL_DESC_CONCISE_TYPE, &concise, 0, nullptr));
    // The verbose type and the code arrive together here, so the concise type is complete at once:
    // 100 + 3 = 103.
    EXPECT_EQ(SQL_C_INTERVAL_DAY, concise);
    // An unknown interval code.
    EXPECT_EQ(SQL_ERROR, SQLSetDescRec(handles.m_desc, 2, SQL_INTERVAL, 40, 0, 0, 0, buffer, nullptr, nullptr));
    // No interval type has code 40, so the combination is refused as inconsistent, with the same
    // state as an unfinished interval.
    EXPECT_EQ("HY021", DescTestState(handles.m_desc));
}

TEST(ApplicationDescriptor, CopyDescCopiesRecordsAndSelfCopyIsANoOp)
{
    DescTestHandles handles;
    SQLHDESC target = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &target));
    char buffer[16];
    SQLLEN indicator = 0;
    // Fills record 2 and leaves record 1 as a gap, so the copy has to carry over the count of 2
    // and not just the number of records that were set. One variable may serve as both length and
    // indicator.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescRec(handles.m_desc, 2, SQL_C_SLONG, 0, 4, 0, 0, buffer, &indicator, &indicator));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(handles.m_desc, 0, SQL_DESC_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLCopyDesc(handles.m_desc, target));
    SQLSMALLINT count = 0, concise = 0;
    SQLULEN arraySize = 0;
    SQLPOINTER data = nullptr;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(target, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(2, count);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(target, 0, SQL_DESC_ARRAY_SIZE, &arraySize, 0, nullptr));
    // Comes from the header, which SQLCopyDesc has to copy along with the records.
    EXPECT_EQ(3u, arraySize);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(target, 2, SQL_DESC_CONCISE_TYPE, &concise, 0, nullptr));
    EXPECT_EQ(SQL_C_SLONG, concise);
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(target, 2, SQL_DESC_DATA_PTR, &data, 0, nullptr));
    // The copy holds the same address, not a copy of the bytes: both descriptors now refer to this
    // one buffer, which has to outlive their use.
    EXPECT_EQ(static_cast<void*>(buffer), data);

    // An implementation that emptied the target before reading the source would lose the records
    // here, so the count is checked again afterwards.
    EXPECT_EQ(SQL_SUCCESS, SQLCopyDesc(target, target));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(target, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(2, count);
    // Freed by hand, since the fixture frees just its own m_desc.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, target));
}

// Copies in opposite directions on two threads take the two locks in one
// order: both threads finish.
TEST(ApplicationDescriptor, OppositeCopiesOnTwoThreadsFinish)
{
    DescTestHandles handles;
    SQLHDESC other = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &other));
    // Both descriptors get the same record, so however the copies interleave, the contents stay
    // the same and each copy has to succeed.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(handles.m_desc, 1, SQL_DESC_CONCISE_TYPE,
                                           reinterpret_cast<SQLPOINTER>(SQL_C_LONG), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(other, 1, SQL_DESC_CONCISE_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_LONG), 0));
    // Captures nothing and takes the handles by value, so the threads share no local state of the
    // test. The 300 rounds make it likely that the two directions overlap.
    auto copies = [](SQLHDESC in_source, SQLHDESC in_target) {
        for (int i = 0; i < 300; ++i)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLCopyDesc(in_source, in_target));
        }
    };
    std::thread forward(copies, handles.m_desc, other);
    std::thread backward(copies, other, handles.m_desc);
    // A deadlock shows up as a hang here and not as a failed expectation. Both threads have to be
    // joined before the descriptor they use is freed.
    forward.join();
    backward.join();
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, other));
}

TEST(ApplicationDescriptor, ExplicitDescriptorsLiveOnTheirConnection)
{
    // Stale handles are refused only with validation.
    WriteDriverSettings("EnableODBCHandleValidation=1");
    // A function of its own, so that a failing ASSERT inside it returns from the helper alone and
    // the settings line below still runs. Its handles are gone by then as well.
    DescTestExplicitLife();
    WriteDriverSettings();
}

TEST(ApplicationDescriptor, CopyDescWithAnUnknownSourceTouchesNothing)
{
    // Needed because 999 is no handle at all; the refusal tested here depends on the driver
    // looking the value up first.
    WriteDriverSettings("EnableODBCHandleValidation=1");
    {
        // The inner block ends the life of these handles before the settings are written again.
        DescTestHandles handles;
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLCopyDesc(reinterpret_cast<SQLHDESC>(999), handles.m_desc));
        // The valid target gets no diagnostic record: an invalid handle is reported by the return
        // code alone.
        EXPECT_EQ("", DescTestState(handles.m_desc));
        // A statement or connection handle is no descriptor.
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLCopyDesc(handles.m_dbc, handles.m_desc));
    }
    WriteDriverSettings();
}

namespace {

// Follows explicit descriptors from a refused allocation to the disconnect that frees them. It
// uses handles after they are freed, so the caller has to switch handle validation on first.
void DescTestExplicitLife()
{
    // Not DescTestHandles, which connects in its constructor; the first check needs a connection
    // handle that is not connected.
    Handles handles(true);
    SQLHDESC desc = SQL_NULL_HDESC;
    // Not connected yet.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &desc));
    // There is no descriptor to carry the error, so it is posted on the connection, the handle the
    // allocation was asked of.
    EXPECT_EQ("08003", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &desc));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(desc, 1, SQL_DESC_CONCISE_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_LONG), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, desc));
    // The second free of one handle has to be recognised as stale, not release the memory again.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_DESC, desc));
    // A disconnect frees the descriptors left on the connection.
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &desc));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(handles.m_dbc));
    SQLSMALLINT count = 0;
    // The handle value is still in desc, but the descriptor went with the connection, without a
    // call to SQLFreeHandle.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetDescField(desc, 0, SQL_DESC_COUNT, &count, 0, nullptr));
}

} // namespace

namespace {

// A connected statement prepared with one result column and one bound
// parameter: its IPD and IRD both have record 1.
class DescTestStatement : public Handles
{
public:
    // The order matters: the parameter is bound and automatic IPD filling is switched off before
    // the prepare, so that the prepare leaves IPD record 1 as the binding described it. The
    // implementation descriptors are fetched last.
    DescTestStatement()
    {
        EXPECT_EQ(SQL_SUCCESS, Connect());
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, m_buffer,
                                                sizeof(m_buffer), &m_indicator));
        // The application's own description of the parameter stays.
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_stmt, SQL_ATTR_ENABLE_AUTO_IPD, reinterpret_cast<SQLPOINTER>(SQL_FALSE), 0));
        // Yields one result column named a, which the tests later expect as the name of IRD record
        // 1.
        EXPECT_EQ(SQL_SUCCESS, SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT a")), SQL_NTS));
        // These are the statement's own implicit descriptors. The handles are borrowed, so the
        // fixture does not free them one by one.
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_stmt, SQL_ATTR_IMP_PARAM_DESC, &m_ipd, 0, nullptr));
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_stmt, SQL_ATTR_IMP_ROW_DESC, &m_ird, 0, nullptr));
    }
    // Also ends the life of m_ipd and m_ird, which belong to the statement.
    ~DescTestStatement() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    SQLHDESC m_ipd = SQL_NULL_HDESC;
    SQLHDESC m_ird = SQL_NULL_HDESC;
    // The binding stores the addresses of this buffer and of m_indicator, so both are members that
    // live as long as the statement.
    char m_buffer[16] = {0};
    SQLLEN m_indicator = SQL_NTS;
};

} // namespace

// Reading every field of each implementation descriptor, and setting it
// where the table allows, gives the value or the SQLSTATE of the table.
TEST(ImplementationDescriptors, EveryFieldIsReadAndSetAsTheFieldTableSays)
{
    for (const DescTestField& field : DESC_TEST_FIELDS)
    {
        // Each pair of field and kind gets its own prepared statement, so a set cannot influence a
        // later check.
        for (bool isIrd : {false, true})
        {
            DescTestStatement statement;
            SQLHDESC desc = isIrd ? statement.m_ird : statement.m_ipd;
            const DescTestAccess access = isIrd ? field.m_ird : field.m_ipd;
            const char* kind = isIrd ? "IRD" : "IPD";
            const SQLSMALLINT rec = field.m_isHeader ? 0 : 1;
            SQLRETURN result = SQL_SUCCESS;
            DescTestRead(desc, rec, field, result);
            // DT_SET reads like DT_NONE. It applies to DATA_PTR on the IPD, where setting the
            // pointer succeeds but there is no value to get back.
            if ((DT_NONE == access) || (DT_SET == access))
            {
                EXPECT_EQ(SQL_ERROR, result) << kind << " " << field.m_name;
                EXPECT_EQ("HY091", DescTestState(desc)) << kind << " " << field.m_name;
            }
            else
            {
                // Also accepts SQL_SUCCESS_WITH_INFO, which ODBC returns for a text longer than
                // the read buffer.
                EXPECT_TRUE(SQL_SUCCEEDED(result)) << kind << " " << field.m_name << " " << DescTestState(desc);
            }
            const SQLINTEGER length = (0 == field.m_width) ? SQL_NTS : 0;
            SQLPOINTER value = (0 == field.m_width) ? static_cast<SQLPOINTER>(const_cast<char*>("x"))
                                                    : DescTestValueFor(field.m_field);
            // Unlike the application test, this one does not read the value back.
            result = SQLSetDescField(desc, rec, field.m_field, value, length);
            if ((DT_RW == access) || (DT_SET == access))
            {
                EXPECT_EQ(SQL_SUCCESS, result) << kind << " " << field.m_name << " " << DescTestState(desc);
            }
            else
            {
                // The IRD refuses every change but its two pointers.
                EXPECT_EQ(SQL_ERROR, result) << kind << " " << field.m_name;
                // The IRD gives HY016 whether or not it has the field, the IPD gives HY091.
                // ARRAY_SIZE shows the difference: reading it gives HY091 on both, setting it
                // gives HY016 on the IRD and HY091 on the IPD.
                EXPECT_EQ(isIrd ? "HY016" : "HY091", DescTestState(desc)) << kind << " " << field.m_name;
            }
        }
    }
}

TEST(ImplementationDescriptors, ParameterAndRowDescriptorRules)
{
    DescTestStatement statement;
    // A new IPD record.
    SQLSMALLINT value = 0;
    // The fixture bound one parameter, so this creates record 2 with nothing but a type; the other
    // fields then show their defaults.
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(statement.m_ipd, 2, SQL_DESC_CONCISE_TYPE,
                                           reinterpret_cast<SQLPOINTER>(SQL_INTEGER), 0));
    // Pairs of a field and the default it has to have in a record that was not bound.
    const std::pair<SQLSMALLINT, SQLSMALLINT> fresh[] = {
        {SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT}, {SQL_DESC_NULLABLE, SQL_NULLABLE}, {SQL_DESC_UNNAMED, SQL_UNNAMED}};
    for (const auto& field : fresh)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(statement.m_ipd, 2, field.first, &value, 0, nullptr));
        EXPECT_EQ(field.second, value) << field.first;
    }
    // Streamed parameters are refused; a name makes the record named.
    EXPECT_EQ(SQL_ERROR, SQLSetDescField(statement.m_ipd, 2, SQL_DESC_PARAMETER_TYPE, reinterpret_cast<SQLPOINTER>(8), 0));
    EXPECT_EQ("HY105", DescTestState(statement.m_ipd));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(statement.m_ipd, 2, SQL_DESC_NAME, const_cast<char*>("p1"), SQL_NTS));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(statement.m_ipd, 2, SQL_DESC_UNNAMED, &value, 0, nullptr));
    // Setting the name switched this from the SQL_UNNAMED seen above.
    EXPECT_EQ(SQL_NAMED, value);
    // The flag can be set to SQL_UNNAMED, as the table test does, but not to SQL_NAMED: a record
    // is named through its name, not through the flag.
    EXPECT_EQ(SQL_ERROR, SQLSetDescField(statement.m_ipd, 2, SQL_DESC_UNNAMED, reinterpret_cast<SQLPOINTER>(SQL_NAMED), 0));
    EXPECT_EQ("HY092", DescTestState(statement.m_ipd));
    // Beyond the records: 07009 on the IPD, no data on an application
    // descriptor.
    EXPECT_EQ(SQL_ERROR, SQLGetDescField(statement.m_ipd, 5, SQL_DESC_TYPE, &value, 0, nullptr));
    EXPECT_EQ("07009", DescTestState(statement.m_ipd));
    // The IRD: its count, no bookmark record, its two pointers.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(statement.m_ird, 0, SQL_DESC_COUNT, &value, 0, nullptr));
    // One record for the one column of the prepared query.
    EXPECT_EQ(1, value);
    SQLCHAR name[8];
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetDescField(statement.m_ird, 0, SQL_DESC_NAME, name, sizeof(name), &length));
    EXPECT_EQ("07009", DescTestState(statement.m_ird));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(statement.m_ird, 1, SQL_DESC_NAME, name, sizeof(name), &length));
    EXPECT_STREQ("a", reinterpret_cast<char*>(name));
    // Past its columns the IRD answers SQL_NO_DATA, while the IPD gave 07009. The outputs that are
    // not wanted are passed as null.
    EXPECT_EQ(SQL_NO_DATA, SQLGetDescRec(statement.m_ird, 2, name, sizeof(name), nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr));
    SQLUSMALLINT statuses[4];
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(statement.m_ird, 0, SQL_DESC_ARRAY_STATUS_PTR, statuses, 0));
    // A copy into the IRD is refused; from the IRD into the IPD it takes
    // names and types.
    EXPECT_EQ(SQL_ERROR, SQLCopyDesc(statement.m_ipd, statement.m_ird));
    // The error is posted on the target, the handle that refuses the change.
    EXPECT_EQ("HY016", DescTestState(statement.m_ird));
    EXPECT_EQ(SQL_SUCCESS, SQLCopyDesc(statement.m_ird, statement.m_ipd));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(statement.m_ipd, 1, SQL_DESC_NAME, name, sizeof(name), &length));
    // IPD record 1 was bound without a name, so the a can only have come from the IRD's column.
    EXPECT_STREQ("a", reinterpret_cast<char*>(name));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(statement.m_ipd, 1, SQL_DESC_CONCISE_TYPE, &value, 0, nullptr));
    EXPECT_EQ(SQL_VARCHAR, value);
}

TEST(ImplementationDescriptors, ANewStatementsRowDescriptorIsNotPrepared)
{
    Handles handles(true);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &stmt));
    SQLHDESC ird = SQL_NULL_HDESC;
    // Fetched before the prepare and used again after it: the handle stays valid and its answers
    // follow the state of the statement.
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
    SQLSMALLINT count = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetDescField(ird, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    // Even the count is an error before the prepare, so that an application cannot mistake an
    // unprepared statement for one without columns.
    EXPECT_EQ("HY007", DescTestState(ird));
    // A prepared statement without result columns has none.
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("INSERT ?")), SQL_NTS));
    EXPECT_EQ(SQL_NO_DATA, SQLGetDescField(ird, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, stmt));
}

// A wide parameter's octet length follows the code unit of the wide data
// encoding: four bytes a character under UTF-32, so no buffer is sized
// short.
TEST(ImplementationDescriptors, WideParameterOctetLengthFollowsTheEncoding)
{
    // One parameter type under one wide encoding, with the octet length expected for 10
    // characters.
    struct Case
    {
        SQLSMALLINT m_type;
        EncodingType m_wideEncoding;
        SQLLEN m_octetLength;
    };
    // Ten characters take 10 * 2 = 20 bytes under UTF-16 and 10 * 4 = 40 under UTF-32. The narrow
    // type keeps 10, which shows that the wide encoding does not affect it.
    const Case cases[] = {
        {SQL_WVARCHAR, ENC_UTF16_LE, 20},
        {SQL_WVARCHAR, ENC_UTF32_LE, 40},
        {SQL_VARCHAR, ENC_UTF32_LE, 10},
    };
    for (const Case& c : cases)
    {
        DescTestStatement statement;
        // The driver runs in this process, so the test can go from the connection handle to the
        // driver's own object and change an encoding there directly.
        Tolva::ODBC::Connection* connection = Tolva::ODBC::Driver::GetDriverUnchecked()->GetConnectionMap().MapHandle(statement.m_dbc);
        connection->GetDSIConnection()->GetSqlTypeMetadataFactory().SetSqlWCharEncoding(c.m_wideEncoding);
        // The encoding is set before this bind, so the parameter is described under it. The C type
        // is the same in all cases, so the result varies with the SQL type and the encoding alone.
        EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(statement.m_stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, c.m_type, 10, 0,
                                                statement.m_buffer, sizeof(statement.m_buffer), &statement.m_indicator));
        SQLLEN octetLength = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(statement.m_ipd, 2, SQL_DESC_OCTET_LENGTH, &octetLength, 0, nullptr));
        EXPECT_EQ(c.m_octetLength, octetLength) << c.m_type << " " << c.m_wideEncoding;
        connection->GetDSIConnection()->GetSqlTypeMetadataFactory().SetSqlWCharEncoding(ENC_UTF16_LE);
    }
}

// SQLLEN, SQLULEN and pointer fields are written as wide as a pointer, never
// 8 bytes regardless: a 32-bit application's variable has room for 4.
TEST(ApplicationDescriptor, LengthAndPointerFieldsAreAsWideAsAPointer)
{
    DescTestHandles handles;
    char buffer[16];
    SQLLEN indicator = 0;
    // The record fields below need a record 1 to read from.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescRec(handles.m_desc, 1, SQL_C_CHAR, 0, 16, 0, 0, buffer, &indicator, &indicator));
    const struct
    {
        SQLSMALLINT m_record;
        SQLSMALLINT m_field;
    } cases[] = {{0, SQL_DESC_ARRAY_SIZE},    {0, SQL_DESC_ARRAY_STATUS_PTR}, {0, SQL_DESC_BIND_OFFSET_PTR},
                 {0, SQL_DESC_ROWS_PROCESSED_PTR}, {1, SQL_DESC_DATA_PTR},  {1, SQL_DESC_INDICATOR_PTR},
                 {1, SQL_DESC_OCTET_LENGTH_PTR}, {1, SQL_DESC_LENGTH},      {1, SQL_DESC_OCTET_LENGTH}};
    for (const auto& c : cases)
    {
        // Twice the expected width, so an overrun stays inside the array and can be seen. With
        // 8-byte pointers the array has 16 bytes, and bytes 8 to 15 have to keep the 0xA5 pattern;
        // with 4-byte pointers it has 8, and bytes 4 to 7 do.
        unsigned char bytes[2 * sizeof(SQLPOINTER)];
        memset(bytes, 0xA5, sizeof(bytes));
        SQLINTEGER length = -1;
        const SQLRETURN result =
            SQLGetDescField(handles.m_desc, c.m_record, c.m_field, bytes, static_cast<SQLINTEGER>(sizeof(bytes)), &length);
        // Among these cases the field table has ROWS_PROCESSED_PTR as unreadable on an application
        // descriptor.
        if (SQL_ERROR == result)
        {
            // A field an explicit descriptor of this kind lacks.
            continue;
        }
        EXPECT_EQ(SQL_SUCCESS, result) << c.m_field;
        // The reported length has to agree with the bytes written, not name a fixed 8.
        EXPECT_EQ(static_cast<SQLINTEGER>(sizeof(SQLPOINTER)), length) << c.m_field;
        for (size_t i = sizeof(SQLPOINTER); i < sizeof(bytes); ++i)
        {
            EXPECT_EQ(0xA5, bytes[i]) << c.m_field << " wrote byte " << i;
        }
    }
    // Copied records keep a negative octet length (SQL_NO_TOTAL stays
    // negative when a 32-bit SQLLEN is widened).
    SQLLEN octets = SQL_NO_TOTAL;
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescField(handles.m_desc, 1, SQL_DESC_OCTET_LENGTH,
                                           reinterpret_cast<SQLPOINTER>(octets), 0));
    SQLHDESC target = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &target));
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(handles.m_desc, target));
    // Cleared so that the negative value has to be read from the copy and is not left over from
    // the set.
    octets = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(target, 1, SQL_DESC_OCTET_LENGTH, &octets, 0, nullptr));
    // SQL_NO_TOTAL is -4. Widened without its sign, a 32-bit -4 would become 4294967292.
    EXPECT_EQ(SQL_NO_TOTAL, octets);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, target));
}
