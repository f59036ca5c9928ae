// Descriptor records as unixODBC's clients see them: bindings read back,
// the row descriptor against the column descriptions, whole records,
// copies, explicit descriptors and their fallback, and text fields narrow
// and wide.
#include "descriptor_matrix.h"

using namespace DMTest;

// SQLBindCol and SQLBindParameter read back through the descriptors.
TEST(DescriptorMatrixThroughTheDriverManager, BindingsReadBackThroughTheDescriptors)
{
    // The lambda captures nothing, so the client and the buffers it binds are created inside it. A
    // failing ASSERT returns from the lambda and skips the remaining checks, while a failing
    // EXPECT lets them go on.
    InFreshProcess([] {
        DescMxStatement client;
        // The bindings are checked by address and size. Nothing in this body executes or fetches,
        // so text and stamp can stay uninitialised.
        char text[40];
        SQLINTEGER number = 0;
        double real = 0;
        SQL_TIMESTAMP_STRUCT stamp;
        // Column 1 and parameter 1 share the first slot. Column 2 and parameters 2 and 3 have one
        // each, so a pointer stored in the wrong record shows as a different address.
        SQLLEN lengths[4] = {0, 0, 0, 0};
        // SQLBindCol takes a single length pointer and the descriptor has two fields for it. The
        // table therefore expects &lengths[0] both as octet length pointer and as indicator
        // pointer.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text), &lengths[0]));
        // A fixed-size C type needs no buffer length, so 0 is passed and the table checks no octet
        // length for this record.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &number, 0, &lengths[1]));
        // One SQLBindParameter fills two descriptors: the C type, buffer and length pointer go to
        // the application one, the SQL type, size, digits and direction to the implementation one.
        // For VARCHAR the size 30 is read back as LENGTH.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 30, 0, text,
                                                sizeof(text), &lengths[0]));
        // For DECIMAL the same two arguments land elsewhere: the size 12 becomes PRECISION and the
        // digits 3 become SCALE.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 2, SQL_PARAM_INPUT_OUTPUT, SQL_C_DOUBLE, SQL_DECIMAL, 12,
                                                3, &real, 0, &lengths[2]));
        // For a timestamp the size 23 is LENGTH, as in yyyy-mm-dd hh:mm:ss.fff (19 characters, a
        // point and 3 digits), and the digits 3 are the seconds PRECISION, not SCALE.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 3, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                                SQL_TYPE_TIMESTAMP, 23, 3, &stamp, 0, &lengths[3]));
        struct Case
        {
            int m_kind;
            // Record 0 is the descriptor header, which holds the count; bound columns and
            // parameters start at 1.
            SQLSMALLINT m_rec;
            SQLSMALLINT m_field;
            // Holds plain numbers and, through DescMxPointer, buffer addresses, so one comparison
            // serves both kinds of field.
            SQLLEN m_value;
        };
        // COUNT is the highest bound record: 2 for the columns, 3 for the parameters. A timestamp
        // shows its type in two ways, as the concise type and as SQL_DATETIME with
        // SQL_CODE_TIMESTAMP, while for a plain type such as SQL_C_CHAR both type fields are
        // equal.
        const Case cases[] = {
            {DESC_MX_ARD, 0, SQL_DESC_COUNT, 2},
            {DESC_MX_ARD, 1, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR},
            {DESC_MX_ARD, 1, SQL_DESC_TYPE, SQL_C_CHAR},
            {DESC_MX_ARD, 1, SQL_DESC_OCTET_LENGTH, sizeof(text)},
            {DESC_MX_ARD, 1, SQL_DESC_DATA_PTR, DescMxPointer(text)},
            {DESC_MX_ARD, 1, SQL_DESC_OCTET_LENGTH_PTR, DescMxPointer(&lengths[0])},
            {DESC_MX_ARD, 1, SQL_DESC_INDICATOR_PTR, DescMxPointer(&lengths[0])},
            {DESC_MX_ARD, 2, SQL_DESC_CONCISE_TYPE, SQL_C_SLONG},
            {DESC_MX_ARD, 2, SQL_DESC_DATA_PTR, DescMxPointer(&number)},
            {DESC_MX_ARD, 2, SQL_DESC_INDICATOR_PTR, DescMxPointer(&lengths[1])},
            {DESC_MX_APD, 0, SQL_DESC_COUNT, 3},
            {DESC_MX_APD, 1, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR},
            {DESC_MX_APD, 1, SQL_DESC_OCTET_LENGTH, sizeof(text)},
            {DESC_MX_APD, 1, SQL_DESC_DATA_PTR, DescMxPointer(text)},
            {DESC_MX_APD, 2, SQL_DESC_CONCISE_TYPE, SQL_C_DOUBLE},
            {DESC_MX_APD, 2, SQL_DESC_OCTET_LENGTH_PTR, DescMxPointer(&lengths[2])},
            {DESC_MX_APD, 3, SQL_DESC_TYPE, SQL_DATETIME},
            {DESC_MX_APD, 3, SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP},
            {DESC_MX_APD, 3, SQL_DESC_CONCISE_TYPE, SQL_C_TYPE_TIMESTAMP},
            {DESC_MX_IPD, 0, SQL_DESC_COUNT, 3},
            {DESC_MX_IPD, 1, SQL_DESC_CONCISE_TYPE, SQL_VARCHAR},
            {DESC_MX_IPD, 1, SQL_DESC_LENGTH, 30},
            {DESC_MX_IPD, 1, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT},
            {DESC_MX_IPD, 2, SQL_DESC_CONCISE_TYPE, SQL_DECIMAL},
            {DESC_MX_IPD, 2, SQL_DESC_PRECISION, 12},
            {DESC_MX_IPD, 2, SQL_DESC_SCALE, 3},
            {DESC_MX_IPD, 2, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT_OUTPUT},
            {DESC_MX_IPD, 3, SQL_DESC_TYPE, SQL_DATETIME},
            {DESC_MX_IPD, 3, SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP},
            {DESC_MX_IPD, 3, SQL_DESC_CONCISE_TYPE, SQL_TYPE_TIMESTAMP},
            {DESC_MX_IPD, 3, SQL_DESC_LENGTH, 23},
            {DESC_MX_IPD, 3, SQL_DESC_PRECISION, 3},
        };
        for (const Case& c : cases)
        {
            // The message names the descriptor, record and field, since the rows share this one
            // line and a failure could not otherwise be traced to its row.
            EXPECT_EQ(c.m_value, DescMxValue(client.m_desc[c.m_kind], c.m_rec, c.m_field))
                << DESC_MX_KIND_NAMES[c.m_kind] << " record " << c.m_rec << " field " << c.m_field;
        }
    });
}

// The row descriptor of a prepared and of an executed SELECT says what
// SQLDescribeCol and SQLColAttribute say.
TEST(DescriptorMatrixThroughTheDriverManager, TheRowDescriptorAgreesWithTheColumnDescriptions)
{
    InFreshProcess([] {
        StatementClient client;
        // Six columns, a number the loop asserts below; a column added here has to be counted
        // there too.
        const char* const query = "SELECT a, n:INTEGER, d:DOUBLE, s:SPARSE, t:TEXT20, c=x";
        SQLHDESC ird = SQL_NULL_HDESC;
        // The handle is fetched once, before anything is prepared, and used in both rounds. The
        // same descriptor therefore has to follow the statement from no result to a prepared one
        // and then to an executed one.
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
        // SQLColAttribute and SQLGetDescField take the same identifiers for these fields, so one
        // list can drive both calls.
        const SQLSMALLINT numericFields[] = {SQL_DESC_CONCISE_TYPE, SQL_DESC_TYPE,         SQL_DESC_LENGTH,
                                             SQL_DESC_OCTET_LENGTH, SQL_DESC_PRECISION,    SQL_DESC_SCALE,
                                             SQL_DESC_NULLABLE,     SQL_DESC_DISPLAY_SIZE, SQL_DESC_UNSIGNED,
                                             SQL_DESC_SEARCHABLE,   SQL_DESC_UPDATABLE,    SQL_DESC_NUM_PREC_RADIX,
                                             SQL_DESC_CASE_SENSITIVE, SQL_DESC_FIXED_PREC_SCALE, SQL_DESC_UNNAMED,
                                             SQL_DESC_AUTO_UNIQUE_VALUE, SQL_DESC_ROWVER};
        // Kept apart from the numeric fields because text comes back through a buffer and a byte
        // length instead of the numeric attribute pointer.
        const SQLSMALLINT textFields[] = {SQL_DESC_NAME,       SQL_DESC_TYPE_NAME,  SQL_DESC_LABEL,
                                          SQL_DESC_BASE_COLUMN_NAME, SQL_DESC_TABLE_NAME, SQL_DESC_LOCAL_TYPE_NAME,
                                          SQL_DESC_LITERAL_PREFIX, SQL_DESC_LITERAL_SUFFIX};
        // The prepared round has to come first: it leaves no cursor open, so the statement can be
        // executed next. The other way round, SQLPrepare would meet the open cursor that is closed
        // only after the loop.
        for (int executed = 0; executed < 2; ++executed)
        {
            if (executed)
            {
                ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(query), SQL_NTS));
            }
            else
            {
                ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText(query), SQL_NTS));
            }
            SQLSMALLINT columns = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLNumResultCols(client.m_stmt, &columns));
            ASSERT_EQ(6, columns);
            // The header count of the row descriptor is the number of result columns.
            EXPECT_EQ(columns, DescMxValue(ird, 0, SQL_DESC_COUNT));
            for (SQLSMALLINT column = 1; column <= columns; ++column)
            {
                const std::string where = std::string(executed ? "executed" : "prepared") + " column " +
                                          std::to_string(column);
                SQLCHAR name[64];
                SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
                SQLULEN size = 0;
                ASSERT_EQ(SQL_SUCCESS, SQLDescribeCol(client.m_stmt, column, name, sizeof(name), &nameLength, &type,
                                                      &size, &digits, &nullable));
                EXPECT_EQ(type, DescMxValue(ird, column, SQL_DESC_CONCISE_TYPE)) << where;
                EXPECT_EQ(nullable, DescMxValue(ird, column, SQL_DESC_NULLABLE)) << where;
                // The described size is the LENGTH field for character types. For numbers the
                // column size corresponds to PRECISION instead, so the other types are left out of
                // this comparison.
                if ((SQL_VARCHAR == type) || (SQL_CHAR == type))
                {
                    EXPECT_EQ(static_cast<SQLLEN>(size), DescMxValue(ird, column, SQL_DESC_LENGTH)) << where;
                }
                for (SQLSMALLINT field : numericFields)
                {
                    // An unlikely start value: if the call returned success without writing its
                    // answer, the comparison would see -7 and not a plausible 0.
                    SQLLEN attribute = -7;
                    ASSERT_EQ(SQL_SUCCESS,
                              SQLColAttribute(client.m_stmt, column, field, nullptr, 0, nullptr, &attribute))
                        << where << " field " << field;
                    // SQLColAttribute answers LENGTH of an approximate number
                    // with its PRECISION, and OCTET_LENGTH of an exact one
                    // with its DISPLAY_SIZE.
                    SQLSMALLINT read = field;
                    if ((SQL_DESC_LENGTH == field) && ((SQL_DOUBLE == type) || (SQL_FLOAT == type) || (SQL_REAL == type)))
                    {
                        read = SQL_DESC_PRECISION;
                    }
                    // The message gives the field asked of SQLColAttribute. For the LENGTH of a
                    // DOUBLE that differs from the field read here, which is PRECISION.
                    EXPECT_EQ(attribute, DescMxValue(ird, column, read)) << where << " field " << field;
                }
                for (SQLSMALLINT field : textFields)
                {
                    char attribute[128] = {0};
                    char described[128] = {0};
                    // The two calls report lengths through different integer types, SQLSMALLINT
                    // and SQLINTEGER, so each needs its own variable; only the values are
                    // compared.
                    SQLSMALLINT attributeLength = 0;
                    SQLINTEGER describedLength = 0;
                    ASSERT_EQ(SQL_SUCCESS, SQLColAttribute(client.m_stmt, column, field, attribute, sizeof(attribute),
                                                           &attributeLength, nullptr))
                        << where << " field " << field;
                    ASSERT_EQ(SQL_SUCCESS,
                              SQLGetDescField(ird, column, field, described, sizeof(described), &describedLength))
                        << where << " field " << field;
                    EXPECT_EQ(std::string(attribute), std::string(described)) << where << " field " << field;
                    EXPECT_EQ(attributeLength, describedLength) << where << " field " << field;
                    // The name has a third source, SQLDescribeCol, which must give the same text
                    // as the other two.
                    if (SQL_DESC_NAME == field)
                    {
                        EXPECT_EQ(std::string(reinterpret_cast<char*>(name)), std::string(described)) << where;
                    }
                }
                // The record as a whole.
                SQLCHAR recName[64];
                // Started at -1 where 0 is a legitimate answer, so an output left unwritten is not
                // taken for a correct zero.
                SQLSMALLINT recNameLength = 0, recType = 0, subType = -1, precision = -1, scale = -1, recNullable = -1;
                SQLLEN octets = -1;
                ASSERT_EQ(SQL_SUCCESS, SQLGetDescRec(ird, column, recName, sizeof(recName), &recNameLength, &recType,
                                                     &subType, &octets, &precision, &scale, &recNullable))
                    << where;
                EXPECT_EQ(std::string(reinterpret_cast<char*>(name)), std::string(reinterpret_cast<char*>(recName)))
                    << where;
                EXPECT_EQ(nameLength, recNameLength) << where;
                // SQLGetDescRec returns the verbose type, so it is compared with SQL_DESC_TYPE and
                // not with the type from SQLDescribeCol, which is the concise one. The two differ
                // for datetime types, where the subtype carries the rest.
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_TYPE), recType) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_DATETIME_INTERVAL_CODE), subType) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_OCTET_LENGTH), octets) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_PRECISION), precision) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_SCALE), scale) << where;
                EXPECT_EQ(nullable, recNullable) << where;
            }
            // Record 7 lies one past the six columns. The result is no data and not an error, and
            // the output pointers may all be null.
            EXPECT_EQ(SQL_NO_DATA, SQLGetDescRec(ird, columns + 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr));
        }
        // The cursor left open by the executed round; the prepared round opened none.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
    });
}

// SQLSetDescRec and SQLGetDescRec on the application and parameter
// descriptors, and the row descriptor refusing the set.
TEST(DescriptorMatrixThroughTheDriverManager, WholeRecordsSetAndRead)
{
    InFreshProcess([] {
        DescMxStatement client;
        // SQLSetDescRec takes the length and indicator pointers separately, unlike SQLBindCol. Two
        // variables make it visible if one pointer is stored in both fields.
        SQLLEN length = 0, indicator = 0;
        char data[32];
        struct Case
        {
            const char* m_what;
            int m_kind;
            SQLSMALLINT m_type;
            // Matters for SQL_DATETIME and SQL_INTERVAL, where it picks the concrete type; the
            // plain types pass 0 and read 0 back.
            SQLSMALLINT m_subType;
            SQLLEN m_length;
            SQLSMALLINT m_precision;
            // Read back; a datetime record's scale is its seconds precision,
            // by design.
            SQLSMALLINT m_scale;
            // Empty for a set that succeeds, otherwise the expected SQLSTATE. It also decides
            // whether the record is read back at all.
            const char* m_outcome;
            // Not passed to the set but derived from type and subtype: SQL_INTERVAL with
            // SQL_CODE_DAY must become SQL_C_INTERVAL_DAY. The refused cases carry an unused 0.
            SQLSMALLINT m_concise;
        };
        // The refused rows differ in their reason. HY021 stands for inconsistent descriptor
        // information: a type that does not exist, or an interval code under SQL_DATETIME. HY016
        // means that the row descriptor cannot be modified, whatever values are passed.
        const Case cases[] = {
            {"C long", DESC_MX_ARD, SQL_C_SLONG, 0, 4, 0, 0, "", SQL_C_SLONG},
            {"C char", DESC_MX_APD, SQL_C_CHAR, 0, 32, 0, 0, "", SQL_C_CHAR},
            {"C timestamp", DESC_MX_ARD, SQL_DATETIME, SQL_CODE_TIMESTAMP, 16, 3, 3, "", SQL_C_TYPE_TIMESTAMP},
            {"C interval day", DESC_MX_APD, SQL_INTERVAL, SQL_CODE_DAY, 28, 0, 0, "", SQL_C_INTERVAL_DAY},
            {"C numeric", DESC_MX_ARD, SQL_C_NUMERIC, 0, 19, 10, 2, "", SQL_C_NUMERIC},
            {"SQL date", DESC_MX_IPD, SQL_DATETIME, SQL_CODE_DATE, 6, 0, 0, "", SQL_TYPE_DATE},
            {"SQL varchar", DESC_MX_IPD, SQL_VARCHAR, 0, 20, 0, 0, "", SQL_VARCHAR},
            {"no such C type", DESC_MX_ARD, 12345, 0, 4, 0, 0, "HY021", 0},
            {"a datetime with an interval code", DESC_MX_ARD, SQL_DATETIME, SQL_CODE_DAY_TO_SECOND, 16, 0, 0, "HY021",
             0},
            {"the row descriptor", DESC_MX_IRD, SQL_C_SLONG, 0, 4, 0, 0, "HY016", 0},
        };
        for (const Case& c : cases)
        {
            // Runs ahead of every case, since several of them write record 2 of the same
            // descriptor and the checks below expect a count of exactly 2.
            client.Rebind();
            const SQLHDESC desc = client.m_desc[c.m_kind];
            // The set runs as an argument, so its diagnostics are already on the descriptor when
            // DescMxOutcome is entered. They belong to the descriptor handle because the call was
            // made on it, not on the statement.
            EXPECT_EQ(c.m_outcome, DescMxOutcome(SQLSetDescRec(desc, 2, c.m_type, c.m_subType, c.m_length,
                                                               c.m_precision, c.m_scale, data, &length, &indicator),
                                                 client.m_desc[c.m_kind]))
                << c.m_what;
            // After a refused set there is no new record to compare, so the case ends here.
            if ('\0' != c.m_outcome[0])
            {
                continue;
            }
            // Writing record 2 makes it the highest one, which is also why record 3 is the first
            // that must be missing at the end of the case.
            EXPECT_EQ(2, DescMxValue(desc, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(c.m_concise, DescMxValue(desc, 2, SQL_DESC_CONCISE_TYPE)) << c.m_what;
            EXPECT_EQ(c.m_type, DescMxValue(desc, 2, SQL_DESC_TYPE)) << c.m_what;
            EXPECT_EQ(c.m_subType, DescMxValue(desc, 2, SQL_DESC_DATETIME_INTERVAL_CODE)) << c.m_what;
            EXPECT_EQ(c.m_length, DescMxValue(desc, 2, SQL_DESC_OCTET_LENGTH)) << c.m_what;
            EXPECT_EQ(c.m_precision, DescMxValue(desc, 2, SQL_DESC_PRECISION)) << c.m_what;
            EXPECT_EQ(c.m_scale, DescMxValue(desc, 2, SQL_DESC_SCALE)) << c.m_what;
            // The implementation parameter descriptor describes the SQL side and has no buffer
            // fields, so the three pointers passed above are checked on application descriptors
            // only.
            if (DESC_MX_IPD != c.m_kind)
            {
                EXPECT_EQ(DescMxPointer(data), DescMxValue(desc, 2, SQL_DESC_DATA_PTR)) << c.m_what;
                EXPECT_EQ(DescMxPointer(&length), DescMxValue(desc, 2, SQL_DESC_OCTET_LENGTH_PTR)) << c.m_what;
                EXPECT_EQ(DescMxPointer(&indicator), DescMxValue(desc, 2, SQL_DESC_INDICATOR_PTR)) << c.m_what;
            }
            // The values just read field by field must also come back from one SQLGetDescRec. Name
            // and nullability are not asked for, hence the null pointers.
            SQLSMALLINT type = -1, subType = -1, precision = -1, scale = -1;
            SQLLEN octets = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDescRec(desc, 2, nullptr, 0, nullptr, &type, &subType, &octets, &precision,
                                                 &scale, nullptr))
                << c.m_what;
            EXPECT_EQ(c.m_type, type) << c.m_what;
            EXPECT_EQ(c.m_subType, subType) << c.m_what;
            EXPECT_EQ(c.m_length, octets) << c.m_what;
            EXPECT_EQ(c.m_precision, precision) << c.m_what;
            EXPECT_EQ(c.m_scale, scale) << c.m_what;
            // The parameter descriptor answers a record above its count with
            // 07009, the others with no data.
            EXPECT_EQ((DESC_MX_IPD == c.m_kind) ? "07009" : "rc 100 ", DescMxOutcome(SQLGetDescRec(desc, 3, nullptr, 0, nullptr, &type, &subType, &octets,
                                                             &precision, &scale, nullptr),
                                               desc))
                << c.m_what;
        }
    });
}

// A row descriptor copied through an explicit descriptor into another
// statement's, which then fetches into the first statement's buffers; no
// copy goes into a row descriptor.
TEST(DescriptorMatrixThroughTheDriverManager, CopiesCarryTheBindingsToAnotherStatement)
{
    InFreshProcess([] {
        StatementClient client;
        SQLHSTMT other = SQL_NULL_HSTMT;
        // On the same connection as the first statement, as is the explicit descriptor used to
        // carry the bindings across.
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &other));
        // Room for eight rows, of which a rowset of 3 uses at most the first three.
        char text[8][6];
        SQLLEN textLength[8];
        SQLINTEGER number[8];
        SQLLEN numberLength[8];
        // The rowset size is stored in the header of the application row descriptor, so it travels
        // with a copy of that descriptor; both the copy and the second statement are checked for
        // the 3.
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
        // With column-wise binding the buffer length is also the step between rows: 6 bytes, so
        // the second row's text goes to text[1].
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text[0]), textLength));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, number, 0, numberLength));
        SQLHDESC ard = SQL_NULL_HDESC, otherArd = SQL_NULL_HDESC, otherIrd = SQL_NULL_HDESC, copy = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_APP_ROW_DESC, &otherArd, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_IMP_ROW_DESC, &otherIrd, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, client.m_dbc, &copy));
        EXPECT_EQ(SQL_DESC_ALLOC_USER, DescMxValue(copy, 0, SQL_DESC_ALLOC_TYPE));
        // A copy takes over the header and the records but not the allocation type: the target
        // stays user-allocated here, although the source was allocated automatically.
        ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(ard, copy));
        EXPECT_EQ(2, DescMxValue(copy, 0, SQL_DESC_COUNT));
        EXPECT_EQ(3, DescMxValue(copy, 0, SQL_DESC_ARRAY_SIZE));
        EXPECT_EQ(SQL_DESC_ALLOC_USER, DescMxValue(copy, 0, SQL_DESC_ALLOC_TYPE));
        EXPECT_EQ(DescMxPointer(number), DescMxValue(copy, 2, SQL_DESC_DATA_PTR));
        EXPECT_EQ(SQL_C_SLONG, DescMxValue(copy, 2, SQL_DESC_CONCISE_TYPE));
        // From here the second statement is bound to the arrays declared above, which have to
        // outlive its fetch. Its descriptor stays an automatic one, the reverse of the first copy.
        ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(copy, otherArd));
        EXPECT_EQ(SQL_DESC_ALLOC_AUTO, DescMxValue(otherArd, 0, SQL_DESC_ALLOC_TYPE));
        SQLULEN size = 0;
        // Read through the statement attribute, which shows that the statement itself works with
        // the copied header and that the 3 is not merely stored in the descriptor.
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr));
        EXPECT_EQ(3u, size);
        // Two rows for a rowset of three: the fetch still succeeds and fills the first two
        // elements, so the third is left unchecked.
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(other, SqlText("SELECT a, n:INTEGER ROWS 2"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
        // The first statement bound these arrays but executes nothing in this test; the values can
        // only have come through the copied bindings.
        EXPECT_STREQ("a1", text[0]);
        EXPECT_STREQ("a2", text[1]);
        EXPECT_EQ(1, number[0]);
        EXPECT_EQ(2, number[1]);
        // The length pointers were copied as well: the second row's slot holds the byte size of
        // the number it received.
        EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLINTEGER)), numberLength[1]);
        // A row descriptor may be copied from but not into.
        EXPECT_EQ("HY016", DescMxOutcome(SQLCopyDesc(copy, otherIrd), otherIrd));
        // Copied into an application descriptor, a row descriptor's SQL
        // types must be C types too: VARCHAR is not one.
        SQLHDESC fromRows = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, client.m_dbc, &fromRows));
        // The row descriptor still describes the query above, whose column a is text, so the
        // consistency check of the target fails.
        EXPECT_EQ("HY021", DescMxOutcome(SQLCopyDesc(otherIrd, fromRows), fromRows));
        // The statement needs its cursor closed before it can execute the next query.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(other));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(other, SqlText("SELECT n:INTEGER, d:DOUBLE"), SQL_NTS));
        // INTEGER and DOUBLE have the same type numbers as SQL_C_LONG and SQL_C_DOUBLE, so this
        // row descriptor passes the check that stopped the last one. It goes into the same target,
        // which must still be usable after the refused copy.
        ASSERT_EQ("", DescMxOutcome(SQLCopyDesc(otherIrd, fromRows), fromRows));
        EXPECT_EQ(2, DescMxValue(fromRows, 0, SQL_DESC_COUNT));
        // SQL_C_LONG and not SQL_C_SLONG, which is a different number: the copy keeps the type as
        // it is and does not translate it.
        EXPECT_EQ(SQL_C_LONG, DescMxValue(fromRows, 1, SQL_DESC_CONCISE_TYPE));
        EXPECT_EQ(SQL_C_DOUBLE, DescMxValue(fromRows, 2, SQL_DESC_CONCISE_TYPE));
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(other));
        // Both explicit descriptors were only copied from or into and never set on a statement, so
        // freeing them changes no statement's bindings.
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, fromRows));
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, copy));
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, other));
    });
}

// An explicit descriptor in place of a statement's row or parameter one;
// freed, the statement falls back to its own.
TEST(DescriptorMatrixThroughTheDriverManager, AFreedExplicitDescriptorFallsBackToTheImplicitOne)
{
    InFreshProcess([] {
        StatementClient client;
        struct Case
        {
            const char* m_what;
            SQLINTEGER m_attribute;
        };
        // DescMxBindNumber is given the attribute too, so one sequence of steps covers columns and
        // parameters.
        const Case cases[] = {{"rows", SQL_ATTR_APP_ROW_DESC}, {"parameters", SQL_ATTR_APP_PARAM_DESC}};
        for (const Case& c : cases)
        {
            SQLHDESC implicitDesc = SQL_NULL_HDESC, explicitDesc = SQL_NULL_HDESC, current = SQL_NULL_HDESC;
            // Has to be read before the explicit descriptor is set, because afterwards the
            // attribute returns that one.
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, c.m_attribute, &implicitDesc, 0, nullptr));
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, client.m_dbc, &explicitDesc));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, c.m_attribute, explicitDesc, 0)) << c.m_what;
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, c.m_attribute, &current, 0, nullptr));
            EXPECT_EQ(explicitDesc, current) << c.m_what;
            SQLINTEGER number = 0;
            SQLLEN length = 0;
            // Each bind in this sequence uses a higher number, 2, 3, 4 and then 5, so a
            // descriptor's count tells which bind reached it last. After this one the explicit
            // descriptor has 2 and the implicit one still 0.
            DescMxBindNumber(client.m_stmt, c.m_attribute, 2, &number, &length);
            EXPECT_EQ(2, DescMxValue(explicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(0, DescMxValue(implicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            // Set to null, the statement binds into its own descriptor again;
            // the driver manager answers the attribute itself, so the
            // bindings show where the driver went.
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, c.m_attribute, SQL_NULL_HDESC, 0)) << c.m_what;
            DescMxBindNumber(client.m_stmt, c.m_attribute, 3, &number, &length);
            // The implicit count goes from 0 to 3 while the explicit one stays at 2: taking a
            // descriptor off a statement does not clear it.
            EXPECT_EQ(3, DescMxValue(implicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(2, DescMxValue(explicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            // Freed while in use, the same.
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, c.m_attribute, explicitDesc, 0)) << c.m_what;
            // Set again, the explicit descriptor goes from 2 to 4, which proves that it is in use
            // at the moment it is freed.
            DescMxBindNumber(client.m_stmt, c.m_attribute, 4, &number, &length);
            EXPECT_EQ(4, DescMxValue(explicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            // The handle is invalid from here on, so the later checks go through the implicit
            // descriptor and the attribute.
            ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, explicitDesc)) << c.m_what;
            DescMxBindNumber(client.m_stmt, c.m_attribute, 5, &number, &length);
            // The implicit descriptor kept its 3 through the second replacement and rises to 5
            // with the bind after the free.
            EXPECT_EQ(5, DescMxValue(implicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, c.m_attribute, &current, 0, nullptr));
            // The attribute is judged by the count of the descriptor it returns; the handle itself
            // is not compared with implicitDesc.
            EXPECT_EQ(5, DescMxValue(current, 0, SQL_DESC_COUNT)) << c.m_what;
            DescMxBindNumber(client.m_stmt, c.m_attribute, 5, nullptr, nullptr);
        }
        // The statement still works on its own descriptors.
        SQLINTEGER number = 0;
        SQLLEN length = 0;
        // Column 1 is left without a buffer here; the check needs just the number from the first
        // row, which is 1.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &number, 0, &length));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a, n:INTEGER ROWS 2"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        EXPECT_EQ(1, number);
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
        // An implicit descriptor of another statement is not a statement's
        // application descriptor.
        SQLHSTMT other = SQL_NULL_HSTMT;
        SQLHDESC otherArd = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &other));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_APP_ROW_DESC, &otherArd, 0, nullptr));
        // The descriptor is valid and of the right kind, but it was allocated automatically with
        // the other statement. HY017 is the state for that misuse, and it is read from the
        // statement because the attribute was set there.
        EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_APP_ROW_DESC, otherArd, 0));
        EXPECT_EQ("HY017", client.StmtStates());
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, other));
    });
}

// Text fields narrow and wide: a cut text warns 01004 and reports the
// whole length in bytes.
TEST(DescriptorMatrixThroughTheDriverManager, TextFieldsNarrowAndWideWithTruncation)
{
    InFreshProcess([] {
        DescMxStatement client;
        // Preparing is enough to give the row descriptor its column name; nothing is executed in
        // this test.
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("SELECT alpha"), SQL_NTS));
        // The parameter's name is set by the client and not by the query. The cast drops const
        // because the field value is passed as a plain SQLPOINTER.
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescField(client.m_desc[DESC_MX_IPD], 1, SQL_DESC_NAME,
                                               reinterpret_cast<SQLPOINTER>(const_cast<char*>("pname")), SQL_NTS));
        struct Case
        {
            int m_kind;
            SQLSMALLINT m_field;
            bool m_wide;
            // In bytes.
            SQLINTEGER m_buffer;
            SQLRETURN m_rc;
            const char* m_text;
            // The length of the whole text in bytes without its terminator, even where m_text is
            // only the part that fitted.
            SQLINTEGER m_length;
        };
        // The size of SQLWCHAR depends on the platform's ODBC headers, so wide sizes and lengths
        // are written as multiples of it.
        const int w = static_cast<int>(sizeof(SQLWCHAR));
        // The terminator counts against the buffer. The five letters of alpha fit in 6 bytes, but
        // 5 bytes leave room for alph, with length 5 still reported. Wide, 3 * w bytes hold two
        // characters and the terminator, so al comes back with 5 * w.
        const Case cases[] = {
            {DESC_MX_IRD, SQL_DESC_NAME, false, 64, SQL_SUCCESS, "alpha", 5},
            {DESC_MX_IRD, SQL_DESC_NAME, false, 6, SQL_SUCCESS, "alpha", 5},
            {DESC_MX_IRD, SQL_DESC_NAME, false, 5, SQL_SUCCESS_WITH_INFO, "alph", 5},
            {DESC_MX_IRD, SQL_DESC_NAME, false, 3, SQL_SUCCESS_WITH_INFO, "al", 5},
            {DESC_MX_IRD, SQL_DESC_NAME, true, 64, SQL_SUCCESS, "alpha", 5 * w},
            {DESC_MX_IRD, SQL_DESC_NAME, true, 6 * w, SQL_SUCCESS, "alpha", 5 * w},
            {DESC_MX_IRD, SQL_DESC_NAME, true, 3 * w, SQL_SUCCESS_WITH_INFO, "al", 5 * w},
            {DESC_MX_IRD, SQL_DESC_TYPE_NAME, false, 4, SQL_SUCCESS_WITH_INFO, "VAR", 7},
            {DESC_MX_IRD, SQL_DESC_TYPE_NAME, true, 4 * w, SQL_SUCCESS_WITH_INFO, "VAR", 7 * w},
            {DESC_MX_IRD, SQL_DESC_LABEL, true, 2 * w, SQL_SUCCESS_WITH_INFO, "a", 5 * w},
            {DESC_MX_IPD, SQL_DESC_NAME, false, 64, SQL_SUCCESS, "pname", 5},
            {DESC_MX_IPD, SQL_DESC_NAME, false, 3, SQL_SUCCESS_WITH_INFO, "pn", 5},
            {DESC_MX_IPD, SQL_DESC_NAME, true, 3 * w, SQL_SUCCESS_WITH_INFO, "pn", 5 * w},
        };
        for (const Case& c : cases)
        {
            const SQLHDESC desc = client.m_desc[c.m_kind];
            const std::string what = std::string(DESC_MX_KIND_NAMES[c.m_kind]) + " field " +
                                     std::to_string(c.m_field) + (c.m_wide ? " wide" : " narrow") + " in " +
                                     std::to_string(c.m_buffer);
            // Starts at a value that no case expects, so a length left unwritten is noticed.
            SQLINTEGER length = -1;
            std::string text;
            if (c.m_wide)
            {
                SQLWCHAR buffer[64];
                // The filler makes a missing terminator visible, since the text read back would
                // then run on into # characters.
                std::fill(buffer, buffer + 64, static_cast<SQLWCHAR>('#'));
                EXPECT_EQ(c.m_rc, SQLGetDescFieldW(desc, 1, c.m_field, buffer, c.m_buffer, &length)) << what;
                // Bounded by the buffer in case no terminator was written. Narrowing by cast is
                // enough because the expected texts are plain ASCII.
                for (int i = 0; (i < 64) && (0 != buffer[i]); ++i)
                {
                    text += static_cast<char>(buffer[i]);
                }
            }
            else
            {
                char buffer[64];
                std::memset(buffer, '#', sizeof(buffer));
                EXPECT_EQ(c.m_rc, SQLGetDescField(desc, 1, c.m_field, buffer, c.m_buffer, &length)) << what;
                // Ends the string even if the call wrote nothing. The expected texts are at most
                // five characters long, so the last byte is not part of an answer.
                buffer[63] = '\0';
                text = buffer;
            }
            EXPECT_EQ(c.m_text, text) << what;
            EXPECT_EQ(c.m_length, length) << what;
            // Has to come before the next ODBC call on this descriptor, which would replace the
            // diagnostics. Texts that fit must leave none.
            EXPECT_EQ((SQL_SUCCESS_WITH_INFO == c.m_rc) ? "01004" : "", client.DescStates(c.m_kind)) << what;
        }
        // A wide name set on the parameter descriptor reads back narrow.
        SQLWCHAR wide[] = {'w', 'n', 'a', 'm', 'e', 0};
        // Replaces the name pname set at the start; the array ends in a 0 because SQL_NTS makes
        // the call look for the terminator.
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(client.m_desc[DESC_MX_IPD], 1, SQL_DESC_NAME, wide, SQL_NTS));
        char narrow[16] = {0};
        SQLINTEGER length = 0;
        EXPECT_EQ(SQL_SUCCESS,
                  SQLGetDescField(client.m_desc[DESC_MX_IPD], 1, SQL_DESC_NAME, narrow, sizeof(narrow), &length));
        EXPECT_STREQ("wname", narrow);
        // The length follows the function that reads, not the one that wrote: 5 narrow bytes,
        // whatever the width of SQLWCHAR.
        EXPECT_EQ(5, length);
    });
}
