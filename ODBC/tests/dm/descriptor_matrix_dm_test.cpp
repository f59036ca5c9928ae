// Descriptors as unixODBC's clients see them, case by case: which field each
// kind of descriptor offers and lets be set, the type fields kept in step,
// the consistency check, the record count, bindings read back, the row
// descriptor against the column descriptions, copies, explicit
// descriptors and their fallback, and text fields narrow and wide.
#include "dm_client.h"

#include <cstring>

using namespace DMTest;

namespace {

// Runs one table-driven test per topic through the ODBC calls: each row states a call and the
// return, SQLSTATE or value expected, and a loop plays the rows against live handles.
// DescMxStatement supplies a prepared and bound statement with its four implicit descriptors;
// tests that need no bindings start from StatementClient instead. DescMxSet and DescMxGet carry
// one field in or out, DescMxValue adds a success check, and DescMxOutcome folds a return code and
// the descriptor's diagnostics into one comparable string. Diagnostics belong to the latest call
// on a handle, so an outcome has to be taken before that descriptor is used again. Rows often
// share one statement, so their order matters unless the loop calls Rebind first.
enum DescMxKind
{
    DESC_MX_ARD,
    DESC_MX_APD,
    DESC_MX_IRD,
    DESC_MX_IPD,
    // Stands last so that its value, 4, is the number of kinds; it sizes the handle and
    // expectation arrays and bounds the loops over them.
    DESC_MX_KINDS
};

// Indexed by DescMxKind, so the names must stay in the order of the enum.
const char* const DESC_MX_KIND_NAMES[DESC_MX_KINDS] = {"ARD", "APD", "IRD", "IPD"};

// The four implicit descriptors of a statement prepared on a result of
// two columns, with one column and one parameter bound.
struct DescMxStatement : StatementClient
{
    // EXPECT is used here rather than ASSERT because ASSERT returns from the function, which a
    // constructor does not allow. A failed step is therefore reported and construction goes on; a
    // handle that could not be fetched stays SQL_NULL_HDESC.
    DescMxStatement()
    {
        EXPECT_EQ(SQL_SUCCESS, SQLPrepare(m_stmt, SqlText("SELECT a, n:INTEGER"), SQL_NTS));
        // Binding comes before the handles are read, which is harmless to the order below: the
        // implicit descriptors exist as long as the statement does, and binding changes their
        // records, not their handles.
        Rebind();
        // Listed in the order of DescMxKind, because the loop uses one index for both the
        // attribute and the slot in m_desc. Swapping two entries would make each test check the
        // wrong descriptor under the wrong name.
        const SQLINTEGER attributes[DESC_MX_KINDS] = {SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_PARAM_DESC,
                                                      SQL_ATTR_IMP_ROW_DESC, SQL_ATTR_IMP_PARAM_DESC};
        for (int kind = 0; kind < DESC_MX_KINDS; ++kind)
        {
            // No explicit descriptor has been set on the statement, so the two application
            // attributes return the implicit ones too. The handles belong to the statement and
            // must not be freed on their own.
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_stmt, attributes[kind], &m_desc[kind], 0, nullptr));
        }
    }

    // Puts record 1 of the ARD, APD and IPD back to a known character binding. Tests call it
    // between rows so that a type, code or pointer set by one row doesn't decide the result of the
    // next; records above 1 are not touched.
    void Rebind()
    {
        // The column and the parameter below share one buffer and one length variable. That serves
        // tests that look at descriptor fields, but a test that executes and fetches with both
        // bound would see them overwrite each other.
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(m_stmt, 1, SQL_C_CHAR, m_text, sizeof(m_text), &m_length));
        // The size 10 describes the SQL side, VARCHAR(10), and goes to the IPD, while the buffer
        // size of 32 describes the C side and goes to the APD. One call thus fills a record in two
        // descriptors.
        EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, m_text,
                                                sizeof(m_text), &m_length));
    }

    // Reads the diagnostics that the latest call left on the descriptor, without making a
    // judgement on that call's return code.
    std::string DescStates(int in_kind) const { return States(Records(SQL_HANDLE_DESC, m_desc[in_kind])); }

    // These initialisers run before the constructor's body, so each slot is a null handle until
    // its SQLGetStmtAttr succeeds.
    SQLHDESC m_desc[DESC_MX_KINDS] = {SQL_NULL_HDESC, SQL_NULL_HDESC, SQL_NULL_HDESC, SQL_NULL_HDESC};
    // The bindings hold the address of this array and of m_length, so the object has to stay in
    // place while the statement uses them; a copy would still be bound to the original's members.
    char m_text[32] = {0};
    SQLLEN m_length = 0;
};

// The width an integer field is written in.
int DescMxWidth(SQLSMALLINT in_field)
{
    // DescMxGet must know the width because the driver writes just that many bytes at the start of
    // the buffer. Too wide a reading loses the sign: a 2-byte -1 in a zeroed buffer would come out
    // as 65535 on a little-endian machine.
    switch (in_field)
    {
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        case SQL_DESC_NUM_PREC_RADIX:
        case SQL_DESC_CASE_SENSITIVE:
        case SQL_DESC_AUTO_UNIQUE_VALUE: return 4;
        case SQL_DESC_LENGTH:
        case SQL_DESC_OCTET_LENGTH:
        case SQL_DESC_DISPLAY_SIZE:
        case SQL_DESC_ARRAY_SIZE:
        case SQL_DESC_DATA_PTR:
        case SQL_DESC_INDICATOR_PTR:
        case SQL_DESC_OCTET_LENGTH_PTR:
        case SQL_DESC_ARRAY_STATUS_PTR:
        case SQL_DESC_BIND_OFFSET_PTR:
        // Lengths and pointers share the width 8, which holds where SQLLEN and pointers are 64
        // bits wide.
        case SQL_DESC_ROWS_PROCESSED_PTR: return 8;
        case SQL_DESC_BIND_TYPE: return 4;
        // Covers the SQLSMALLINT fields, such as the types, the count and the allocation type. A
        // field number unknown to the driver, such as the 9999 used in the tables, lands here as
        // well; its value has no meaning since the call fails.
        default: return 2;
    }
}

// Decides how a field travels in both directions: DescMxGet gives a text field a character buffer,
// and DescMxSet passes its value as a pointer to a terminated string. A text field missing from
// this list would be read into 8 bytes as a number.
bool DescMxIsText(SQLSMALLINT in_field)
{
    switch (in_field)
    {
        case SQL_DESC_TYPE_NAME:
        case SQL_DESC_TABLE_NAME:
        case SQL_DESC_SCHEMA_NAME:
        case SQL_DESC_CATALOG_NAME:
        case SQL_DESC_LABEL:
        case SQL_DESC_BASE_COLUMN_NAME:
        case SQL_DESC_BASE_TABLE_NAME:
        case SQL_DESC_LITERAL_PREFIX:
        case SQL_DESC_LITERAL_SUFFIX:
        case SQL_DESC_LOCAL_TYPE_NAME:
        case SQL_DESC_NAME: return true;
        default: return false;
    }
}

// One field through SQLGetDescField: its return, and in out_value an
// integer field's value of its own width, sign-extended.
SQLRETURN DescMxGet(SQLHDESC in_desc, SQLSMALLINT in_rec, SQLSMALLINT in_field, SQLLEN* out_value = nullptr)
{
    // A text field's return code is all the caller gets: the text is dropped and out_value is left
    // as it was. Tests that compare texts call SQLGetDescField themselves.
    if (DescMxIsText(in_field))
    {
        char text[256] = {0};
        SQLINTEGER length = 0;
        return SQLGetDescField(in_desc, in_rec, in_field, text, sizeof(text), &length);
    }
    unsigned char bytes[8];
    // Zeroed first so that a call that fails without writing gives the value 0 rather than stray
    // bytes.
    std::memset(bytes, 0, sizeof(bytes));
    const SQLRETURN rc = SQLGetDescField(in_desc, in_rec, in_field, bytes, sizeof(bytes), nullptr);
    SQLLEN value = 0;
    switch (DescMxWidth(in_field))
    {
        case 2:
        {
            // Copying the leading bytes into a variable of the field's own type works in either
            // byte order and avoids an unaligned read; the assignment to the wider value then
            // extends the sign. Bytes FF FF become -1.
            SQLSMALLINT narrow = 0;
            std::memcpy(&narrow, bytes, sizeof(narrow));
            value = narrow;
            break;
        }
        case 4:
        {
            SQLINTEGER middle = 0;
            std::memcpy(&middle, bytes, sizeof(middle));
            value = middle;
            break;
        }
        default: std::memcpy(&value, bytes, sizeof(value));
    }
    // The value is stored whatever the return code is, so a caller that cares must look at the
    // code before trusting it.
    if (nullptr != out_value)
    {
        *out_value = value;
    }
    return rc;
}

SQLLEN DescMxValue(SQLHDESC in_desc, SQLSMALLINT in_rec, SQLSMALLINT in_field)
{
    // Survives only for a text field, where DescMxGet returns without storing a value. A failed
    // read of an integer field replaces it, normally with 0, and shows through the EXPECT below.
    SQLLEN value = -9999;
    // Being an EXPECT, a failure is reported with the field number and the value is still
    // returned, so the caller's comparison may fail as well and a single bad read can show up
    // twice.
    EXPECT_EQ(SQL_SUCCESS, DescMxGet(in_desc, in_rec, in_field, &value)) << "field " << in_field;
    return value;
}

SQLRETURN DescMxSet(SQLHDESC in_desc, SQLSMALLINT in_rec, SQLSMALLINT in_field, SQLLEN in_value)
{
    // SQLSetDescField takes integers in the pointer argument itself, not through it, so 4 is
    // passed as the address 4. For text fields and pointer fields in_value is a real address, made
    // with DescMxPointer. The length is SQL_NTS for text, which makes the driver look for the
    // terminator, and 0 otherwise.
    return SQLSetDescField(in_desc, in_rec, in_field, reinterpret_cast<SQLPOINTER>(in_value),
                           DescMxIsText(in_field) ? SQL_NTS : 0);
}

// Binds a column or a parameter, as the attribute names, to a number; a
// null buffer unbinds the column and leaves a parameter bound to nothing.
void DescMxBindNumber(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLUSMALLINT in_number, SQLINTEGER* in_value,
                      SQLLEN* in_length)
{
    // Any attribute other than the row one is treated as the parameter side. The binding goes to
    // whichever descriptor the statement uses at that moment, implicit or explicit, and tests rely
    // on that to find out which one is in force.
    if (SQL_ATTR_APP_ROW_DESC == in_attribute)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(in_stmt, in_number, SQL_C_SLONG, in_value, 0, in_length));
    }
    else if (nullptr != in_value)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(in_stmt, in_number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                in_value, 0, in_length));
    }
    else
    {
        // SQL_RESET_PARAMS releases every parameter binding of the statement, not just in_number,
        // so the call can't be used to drop one parameter and keep the others.
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(in_stmt, SQL_RESET_PARAMS));
    }
}

SQLLEN DescMxPointer(const void* in_pointer)
{
    // Goes through intptr_t to turn an address into the integer type the tables and DescMxValue
    // use, so that pointer fields can be compared with EXPECT_EQ like any number.
    return static_cast<SQLLEN>(reinterpret_cast<intptr_t>(in_pointer));
}

// What a call should end with: "" success, else the SQLSTATE of its error.
// The states are read in the body, after the call has run.
std::string DescMxOutcome(SQLRETURN in_rc, SQLHDESC in_desc)
{
    // Plain success returns at once without reading diagnostics. Success with info does not count
    // as success here: it goes on to give "rc 1 " followed by its states.
    if (SQL_SUCCESS == in_rc)
    {
        return "";
    }
    // An error gives the bare states, for example "HY016", while other codes are named first:
    // SQL_NO_DATA, which is 100 and leaves no diagnostic, gives "rc 100 ". The prefix keeps a
    // warning or a missing record from being taken for an error with the same state.
    return ((SQL_ERROR == in_rc) ? "" : "rc " + std::to_string(in_rc) + " ") +
           States(Records(SQL_HANDLE_DESC, in_desc));
}

} // namespace

// Header fields: read and set on each kind. "" works, else the SQLSTATE.
TEST(DescriptorMatrixThroughTheDriverManager, HeaderFieldsByKind)
{
    InFreshProcess([] {
        DescMxStatement client;
        // Only the address of this array matters. Nothing is fetched in this test, so no status is
        // written to it.
        SQLUSMALLINT statuses[4];
        struct Case
        {
            SQLSMALLINT m_field;
            SQLLEN m_value;
            // Both arrays are indexed by DescMxKind, in the order ARD, APD, IRD, IPD.
            const char* m_get[DESC_MX_KINDS];
            const char* m_set[DESC_MX_KINDS];
        };
        const SQLLEN statusPtr = DescMxPointer(statuses);
        // The row with 9999 shows an order of checks: a set on the IRD answers HY016 even for an
        // unknown field, where the other kinds answer HY091. The IRD does accept two header
        // fields, the status array and the rows-processed pointer, since those are where the
        // application asks for results.
        const Case cases[] = {
            {SQL_DESC_ALLOC_TYPE, SQL_DESC_ALLOC_AUTO, {"", "", "", ""}, {"HY091", "HY091", "HY016", "HY091"}},
            {SQL_DESC_ARRAY_SIZE, 1, {"", "", "HY091", "HY091"}, {"", "", "HY016", "HY091"}},
            {SQL_DESC_ARRAY_STATUS_PTR, statusPtr, {"", "", "", ""}, {"", "", "", ""}},
            {SQL_DESC_ARRAY_STATUS_PTR, 0, {"", "", "", ""}, {"", "", "", ""}},
            {SQL_DESC_BIND_OFFSET_PTR, 0, {"", "", "HY091", "HY091"}, {"", "", "HY016", "HY091"}},
            {SQL_DESC_BIND_TYPE, SQL_BIND_BY_COLUMN, {"", "", "HY091", "HY091"}, {"", "", "HY016", "HY091"}},
            {SQL_DESC_ROWS_PROCESSED_PTR, 0, {"HY091", "HY091", "", ""}, {"HY091", "HY091", "", ""}},
            {SQL_DESC_COUNT, 1, {"", "", "", ""}, {"", "", "HY016", ""}},
            {9999, 0, {"HY091", "HY091", "HY091", "HY091"}, {"HY091", "HY091", "HY016", "HY091"}},
        };
        // Each field is read and then set on one kind before the next kind is tried. Rows are not
        // reset in between, so the values set are chosen to leave the statement usable: array size
        // 1, column-wise binding, null pointers and a count of 1.
        for (const Case& c : cases)
        {
            for (int kind = 0; kind < DESC_MX_KINDS; ++kind)
            {
                const SQLHDESC desc = client.m_desc[kind];
                EXPECT_EQ(c.m_get[kind], DescMxOutcome(DescMxGet(desc, 0, c.m_field), client.m_desc[kind]))
                    << "get " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
                // Here the set's outcome alone is compared. Whether a set value is really kept is
                // checked after the loop for a few fields.
                EXPECT_EQ(c.m_set[kind],
                          DescMxOutcome(DescMxSet(desc, 0, c.m_field, c.m_value), client.m_desc[kind]))
                    << "set " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
            }
        }
        // What was set reads back.
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(client.m_desc[DESC_MX_ARD], 0, SQL_DESC_ARRAY_SIZE, 4));
        // 4 differs from the 1 that the table set, so the check can't pass on a leftover value.
        EXPECT_EQ(4, DescMxValue(client.m_desc[DESC_MX_ARD], 0, SQL_DESC_ARRAY_SIZE));
        SQLULEN size = 0;
        // The ARD's array size and the statement attribute are two views of one setting, so a
        // value set through the descriptor has to show here. The result is a SQLULEN, and the
        // variable must be that wide.
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr));
        EXPECT_EQ(4u, size);
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(client.m_desc[DESC_MX_IRD], 0, SQL_DESC_ARRAY_STATUS_PTR, statusPtr));
        EXPECT_EQ(statusPtr, DescMxValue(client.m_desc[DESC_MX_IRD], 0, SQL_DESC_ARRAY_STATUS_PTR));
        SQLPOINTER attribute = nullptr;
        // The same holds for the row status array, which the statement attribute reaches through
        // the IRD.
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, &attribute, 0, nullptr));
        EXPECT_EQ(static_cast<void*>(statuses), attribute);
        EXPECT_EQ(SQL_DESC_ALLOC_AUTO, DescMxValue(client.m_desc[DESC_MX_APD], 0, SQL_DESC_ALLOC_TYPE));
        // The table tried to set this count to 1 and was refused; 2, the number of columns in the
        // prepared SELECT, shows that the refused set changed nothing.
        EXPECT_EQ(2, DescMxValue(client.m_desc[DESC_MX_IRD], 0, SQL_DESC_COUNT));
    });
}

// Record fields of record 1: read on each kind, then set on a freshly bound
// record. G reads, S sets, N refused with HY091; the row descriptor refuses
// every set with HY016.
TEST(DescriptorMatrixThroughTheDriverManager, RecordFieldsByKind)
{
    InFreshProcess([] {
        DescMxStatement client;
        SQLLEN indicator = 0;
        char target[8];
        struct Case
        {
            // Fields are taken on record 1, which exists in all four descriptors: it is bound in
            // the ARD, APD and IPD, and the IRD has one record for each column of the result.
            SQLSMALLINT m_field;
            // For the application descriptors, then the parameter one.
            SQLLEN m_appValue;
            // Kept apart because the application descriptors speak C types and the IPD speaks SQL
            // types: the type rows set SQL_C_CHAR on the first two and SQL_VARCHAR on the last.
            SQLLEN m_ipdValue;
            // One letter for each kind, indexed by DescMxKind.
            const char* m_get; // ARD APD IRD IPD
            // Three letters, with no place for the IRD, so the index is a position in setKinds and
            // not a DescMxKind. The IPD's letter is at 2 although its kind is 3.
            const char* m_set; // ARD APD IPD
        };
        static const char PTR[] = "pname";
        // Text rows carry the address of the string as their value, and DescMxSet passes it on as
        // a pointer with SQL_NTS. The string is static, so it outlives each call that reads it.
        const SQLLEN name = DescMxPointer(PTR);
        const SQLLEN ind = DescMxPointer(&indicator);
        const SQLLEN data = DescMxPointer(target);
        // The DATA_PTR row is "GGNN" with "SSS": the IPD takes a set of the pointer but doesn't
        // let it be read. There the set serves to ask for the consistency check, which is why the
        // rows must start from a consistent record.
        const Case cases[] = {
            {SQL_DESC_CONCISE_TYPE, SQL_C_CHAR, SQL_VARCHAR, "GGGG", "SSS"},
            {SQL_DESC_TYPE, SQL_C_CHAR, SQL_VARCHAR, "GGGG", "SSS"},
            {SQL_DESC_DATETIME_INTERVAL_CODE, 0, 0, "GGGG", "SSS"},
            {SQL_DESC_DATETIME_INTERVAL_PRECISION, 2, 2, "GGGG", "SSS"},
            {SQL_DESC_LENGTH, 8, 10, "GGGG", "SSS"},
            {SQL_DESC_OCTET_LENGTH, 8, 10, "GGGG", "SSS"},
            {SQL_DESC_PRECISION, 0, 0, "GGGG", "SSS"},
            {SQL_DESC_SCALE, 0, 0, "GGGG", "SSS"},
            // Kept read-only in every kind: the radix follows from the type.
            {SQL_DESC_NUM_PREC_RADIX, 10, 10, "GGGG", "NNN"},
            {SQL_DESC_DATA_PTR, data, data, "GGNN", "SSS"},
            {SQL_DESC_INDICATOR_PTR, ind, ind, "GGNN", "SSN"},
            {SQL_DESC_OCTET_LENGTH_PTR, ind, ind, "GGNN", "SSN"},
            {SQL_DESC_NAME, name, name, "NNGG", "NNS"},
            {SQL_DESC_UNNAMED, SQL_UNNAMED, SQL_UNNAMED, "NNGG", "NNS"},
            {SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT, SQL_PARAM_INPUT, "NNNG", "NNS"},
            {SQL_DESC_NULLABLE, SQL_NULLABLE, SQL_NULLABLE, "NNGG", "NNN"},
            {SQL_DESC_TYPE_NAME, name, name, "NNGG", "NNN"},
            {SQL_DESC_LOCAL_TYPE_NAME, name, name, "NNGG", "NNN"},
            {SQL_DESC_CASE_SENSITIVE, SQL_TRUE, SQL_TRUE, "NNGG", "NNN"},
            {SQL_DESC_FIXED_PREC_SCALE, SQL_FALSE, SQL_FALSE, "NNGG", "NNN"},
            {SQL_DESC_UNSIGNED, SQL_FALSE, SQL_FALSE, "NNGG", "NNN"},
            {SQL_DESC_AUTO_UNIQUE_VALUE, SQL_FALSE, SQL_FALSE, "NNGN", "NNN"},
            {SQL_DESC_BASE_COLUMN_NAME, name, name, "NNGN", "NNN"},
            {SQL_DESC_BASE_TABLE_NAME, name, name, "NNGN", "NNN"},
            {SQL_DESC_CATALOG_NAME, name, name, "NNGN", "NNN"},
            {SQL_DESC_SCHEMA_NAME, name, name, "NNGN", "NNN"},
            {SQL_DESC_TABLE_NAME, name, name, "NNGN", "NNN"},
            {SQL_DESC_LABEL, name, name, "NNGN", "NNN"},
            {SQL_DESC_LITERAL_PREFIX, name, name, "NNGN", "NNN"},
            {SQL_DESC_LITERAL_SUFFIX, name, name, "NNGN", "NNN"},
            {SQL_DESC_DISPLAY_SIZE, 1, 1, "NNGN", "NNN"},
            {SQL_DESC_SEARCHABLE, SQL_PRED_NONE, SQL_PRED_NONE, "NNGN", "NNN"},
            {SQL_DESC_UPDATABLE, SQL_ATTR_READONLY, SQL_ATTR_READONLY, "NNGN", "NNN"},
            {SQL_DESC_ROWVER, SQL_FALSE, SQL_FALSE, "NNGG", "NNN"},
            {9999, 0, 0, "NNNN", "NNN"},
        };
        // Translates a position in m_set to a kind, skipping the IRD, whose sets are checked
        // separately below.
        const int setKinds[3] = {DESC_MX_ARD, DESC_MX_APD, DESC_MX_IPD};
        for (const Case& c : cases)
        {
            for (int kind = 0; kind < DESC_MX_KINDS; ++kind)
            {
                // The reads see the record as the row before left it, because Rebind runs just
                // before the sets. That is enough here, since whether a kind offers a field
                // doesn't depend on the record's contents.
                const std::string expected = ('G' == c.m_get[kind]) ? "" : "HY091";
                EXPECT_EQ(expected,
                          DescMxOutcome(DescMxGet(client.m_desc[kind], 1, c.m_field), client.m_desc[kind]))
                    << "get " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
            }
            for (int i = 0; i < 3; ++i)
            {
                // Run before each set, not once for each row. Without it a row that had changed
                // the type or the code would leave a record on which the DATA_PTR row could fail
                // its consistency check with HY021.
                client.Rebind();
                const int kind = setKinds[i];
                const std::string expected = ('S' == c.m_set[i]) ? "" : "HY091";
                // Chosen by kind and not by position, so the two application descriptors get the
                // C-side value.
                const SQLLEN value = (DESC_MX_IPD == kind) ? c.m_ipdValue : c.m_appValue;
                EXPECT_EQ(expected, DescMxOutcome(DescMxSet(client.m_desc[kind], 1, c.m_field, value),
                                                  client.m_desc[kind]))
                    << "set " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
            }
            // Checked for each row, the unknown field 9999 included: the IRD refuses the set
            // before the field number plays a part.
            EXPECT_EQ("HY016", DescMxOutcome(DescMxSet(client.m_desc[DESC_MX_IRD], 1, c.m_field, c.m_ipdValue),
                                             client.m_desc[DESC_MX_IRD]))
                << "set " << c.m_field << " of IRD";
        }
        // Record 0 of a parameter descriptor is 07009; a record above the
        // count reads as no data.
        EXPECT_EQ("07009", DescMxOutcome(DescMxGet(client.m_desc[DESC_MX_IPD], 0, SQL_DESC_TYPE),
                                         client.m_desc[DESC_MX_IPD]));
        // The ARD has one bound column, so record 5 lies above its count. The next line does the
        // same for the IRD with record 3 of a two-column result. The return is compared directly,
        // as having no data is not an error.
        EXPECT_EQ(SQL_NO_DATA, DescMxGet(client.m_desc[DESC_MX_ARD], 5, SQL_DESC_TYPE));
        EXPECT_EQ(SQL_NO_DATA, DescMxGet(client.m_desc[DESC_MX_IRD], 3, SQL_DESC_TYPE));
    });
}

// The type fields kept in step, and the defaults setting a type restores.
// -1 leaves a field unchecked.
TEST(DescriptorMatrixThroughTheDriverManager, TypeFieldsKeptInStep)
{
    InFreshProcess([] {
        DescMxStatement client;
        // One SQLSetDescField call of a case. Two of them let a case set type and code in either
        // order and expect the same result.
        struct Step
        {
            SQLSMALLINT m_field;
            SQLLEN m_value;
        };
        struct Case
        {
            const char* m_what;
            // Picks the descriptor and with it the family of types: C types for the ARD and APD,
            // SQL types for the IPD.
            int m_kind;
            Step m_steps[2];
            // The three type fields describe one type and have to agree. For datetimes the concise
            // type is 90 plus the code, so type SQL_DATETIME with code 3 is 93, a timestamp; for
            // intervals it is 100 plus the code, so SQL_CODE_DAY_TO_SECOND, 10, gives 110. Other
            // types have code 0 and the same number in both type fields.
            SQLSMALLINT m_type;
            SQLSMALLINT m_code;
            SQLSMALLINT m_concise;
            // The default expected after the steps, or -1 where the case makes no claim; the same
            // goes for the three members below.
            SQLLEN m_length;
            SQLLEN m_precision;
            SQLLEN m_scale;
            SQLLEN m_intervalPrecision;
        };
        // Marks an unused second step. It can't be mistaken for a real one, as none of the fields
        // set in the table has the number 0.
        const SQLSMALLINT none = 0;
        // Datetime and interval cases show the seconds precision: 0 for a date or time, 6 for a
        // timestamp or an interval that ends in seconds. Intervals also get a leading precision of
        // 2. The case that changes a date's code checks the three type fields and leaves the
        // defaults open.
        const Case cases[] = {
            {"C date", DESC_MX_ARD, {{SQL_DESC_CONCISE_TYPE, SQL_C_TYPE_DATE}, {none, 0}}, SQL_DATETIME, SQL_CODE_DATE,
             SQL_C_TYPE_DATE, -1, 0, -1, -1},
            {"C timestamp", DESC_MX_APD, {{SQL_DESC_CONCISE_TYPE, SQL_C_TYPE_TIMESTAMP}, {none, 0}}, SQL_DATETIME,
             SQL_CODE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, -1, 6, -1, -1},
            {"code then type", DESC_MX_ARD, {{SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIME}, {SQL_DESC_TYPE, SQL_DATETIME}},
             SQL_DATETIME, SQL_CODE_TIME, SQL_C_TYPE_TIME, -1, 0, -1, -1},
            {"type then code", DESC_MX_APD,
             {{SQL_DESC_TYPE, SQL_DATETIME}, {SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP}}, SQL_DATETIME,
             SQL_CODE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, -1, 6, -1, -1},
            {"a date's code changed", DESC_MX_ARD,
             {{SQL_DESC_CONCISE_TYPE, SQL_C_TYPE_DATE}, {SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP}},
             SQL_DATETIME, SQL_CODE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, -1, -1, -1, -1},
            {"C interval year", DESC_MX_ARD, {{SQL_DESC_CONCISE_TYPE, SQL_C_INTERVAL_YEAR}, {none, 0}}, SQL_INTERVAL,
             SQL_CODE_YEAR, SQL_C_INTERVAL_YEAR, -1, -1, -1, 2},
            {"C interval day to second", DESC_MX_APD,
             {{SQL_DESC_CONCISE_TYPE, SQL_C_INTERVAL_DAY_TO_SECOND}, {none, 0}}, SQL_INTERVAL, SQL_CODE_DAY_TO_SECOND,
             SQL_C_INTERVAL_DAY_TO_SECOND, -1, 6, -1, 2},
            {"interval code then type", DESC_MX_ARD,
             {{SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_HOUR_TO_MINUTE}, {SQL_DESC_TYPE, SQL_INTERVAL}}, SQL_INTERVAL,
             SQL_CODE_HOUR_TO_MINUTE, SQL_C_INTERVAL_HOUR_TO_MINUTE, -1, -1, -1, 2},
            // A character record's precision is its length, by design.
            {"C char", DESC_MX_ARD, {{SQL_DESC_TYPE, SQL_C_CHAR}, {none, 0}}, SQL_C_CHAR, 0, SQL_C_CHAR, 1, 1, -1, -1},
            {"C numeric", DESC_MX_APD, {{SQL_DESC_TYPE, SQL_C_NUMERIC}, {none, 0}}, SQL_C_NUMERIC, 0, SQL_C_NUMERIC, -1,
             -1, 0, -1},
            {"C long", DESC_MX_ARD, {{SQL_DESC_CONCISE_TYPE, SQL_C_SLONG}, {none, 0}}, SQL_C_SLONG, 0, SQL_C_SLONG, -1,
             -1, -1, -1},
            {"SQL date", DESC_MX_IPD, {{SQL_DESC_CONCISE_TYPE, SQL_TYPE_DATE}, {none, 0}}, SQL_DATETIME, SQL_CODE_DATE,
             SQL_TYPE_DATE, -1, 0, -1, -1},
            {"SQL timestamp code then type", DESC_MX_IPD,
             {{SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP}, {SQL_DESC_TYPE, SQL_DATETIME}}, SQL_DATETIME,
             SQL_CODE_TIMESTAMP, SQL_TYPE_TIMESTAMP, -1, 6, -1, -1},
            {"SQL interval minute to second", DESC_MX_IPD,
             {{SQL_DESC_CONCISE_TYPE, SQL_INTERVAL_MINUTE_TO_SECOND}, {none, 0}}, SQL_INTERVAL,
             SQL_CODE_MINUTE_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND, -1, 6, -1, 2},
            {"SQL varchar", DESC_MX_IPD, {{SQL_DESC_TYPE, SQL_VARCHAR}, {none, 0}}, SQL_VARCHAR, 0, SQL_VARCHAR, 1, 1,
             -1, -1},
            {"SQL decimal", DESC_MX_IPD, {{SQL_DESC_TYPE, SQL_DECIMAL}, {none, 0}}, SQL_DECIMAL, 0, SQL_DECIMAL, -1, -1,
             0, -1},
        };
        for (const Case& c : cases)
        {
            // Brings back the character binding, so that each case starts from type SQL_C_CHAR or
            // SQL_VARCHAR and not from the type of the case before.
            client.Rebind();
            const SQLHDESC desc = client.m_desc[c.m_kind];
            // Values a type's defaults must replace.
            EXPECT_EQ(SQL_SUCCESS, DescMxSet(desc, 1, SQL_DESC_SCALE, 3)) << c.m_what;
            // 50, like the scale of 3 above, is a value no case expects. When "C char" then reads
            // a length of 1, or "SQL decimal" a scale of 0, the number must come from setting the
            // type and not from a record that had it already.
            EXPECT_EQ(SQL_SUCCESS, DescMxSet(desc, 1, SQL_DESC_LENGTH, 50)) << c.m_what;
            for (const Step& step : c.m_steps)
            {
                // Steps run in order. In "code then type" the code is set while the record is
                // still a character one, and it must be kept until SQL_DATETIME arrives and gives
                // it a meaning.
                if (none != step.m_field)
                {
                    EXPECT_EQ("", DescMxOutcome(DescMxSet(desc, 1, step.m_field, step.m_value),
                                                client.m_desc[c.m_kind]))
                        << c.m_what << ": set " << step.m_field;
                }
            }
            // The members are SQLSMALLINT and the reads SQLLEN; DescMxGet has extended the sign,
            // so negative type numbers, which many C types have, compare equal.
            EXPECT_EQ(c.m_type, DescMxValue(desc, 1, SQL_DESC_TYPE)) << c.m_what;
            EXPECT_EQ(c.m_code, DescMxValue(desc, 1, SQL_DESC_DATETIME_INTERVAL_CODE)) << c.m_what;
            EXPECT_EQ(c.m_concise, DescMxValue(desc, 1, SQL_DESC_CONCISE_TYPE)) << c.m_what;
            // Pairs each field with its expected default, so that the check for -1 is written
            // once. -1 can serve as the mark because no default in the table is negative.
            const std::pair<SQLSMALLINT, SQLLEN> defaults[] = {{SQL_DESC_LENGTH, c.m_length},
                                                               {SQL_DESC_PRECISION, c.m_precision},
                                                               {SQL_DESC_SCALE, c.m_scale},
                                                               {SQL_DESC_DATETIME_INTERVAL_PRECISION,
                                                                c.m_intervalPrecision}};
            for (const auto& field : defaults)
            {
                if (-1 != field.second)
                {
                    EXPECT_EQ(field.second, DescMxValue(desc, 1, field.first)) << c.m_what << ": field " << field.first;
                }
            }
            // A consistent record takes a data pointer.
            EXPECT_EQ("", DescMxOutcome(DescMxSet(desc, 1, SQL_DESC_DATA_PTR, DescMxPointer(client.m_text)),
                                        client.m_desc[c.m_kind]))
                << c.m_what;
        }
    });
}

// Setting DATA_PTR checks the record; an inconsistent one is HY021.
TEST(DescriptorMatrixThroughTheDriverManager, TheDataPointerChecksTheRecord)
{
    InFreshProcess([] {
        DescMxStatement client;
        struct Case
        {
            const char* m_what;
            int m_kind;
            // The first of two sets. Together they bring the record to the state that the data
            // pointer is then tried on.
            SQLSMALLINT m_field;
            SQLLEN m_value;
            SQLSMALLINT m_secondField;
            SQLLEN m_secondValue;
            // What setting DATA_PTR gives; the two sets before it are expected to succeed in each
            // case.
            const char* m_outcome;
        };
        // The bad codes lie outside the range of their type: datetime codes run from 1 to 3, so
        // 13, 7 and 0 don't fit, and interval codes run from 1 to 13, so 99 doesn't. In the second
        // case the code is set to 0 first, so that SQL_DATETIME finds no code to build a concise
        // type from. The last two cases are consistent and guard against a check that refuses too
        // much.
        const Case cases[] = {
            {"C date with an interval code", DESC_MX_ARD, SQL_DESC_CONCISE_TYPE, SQL_C_TYPE_DATE,
             SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_MINUTE_TO_SECOND, "HY021"},
            {"datetime type without a code", DESC_MX_APD, SQL_DESC_DATETIME_INTERVAL_CODE, 0, SQL_DESC_TYPE,
             SQL_DATETIME, "HY021"},
            {"C interval with a datetime's bad code", DESC_MX_ARD, SQL_DESC_CONCISE_TYPE, SQL_C_INTERVAL_DAY,
             SQL_DESC_DATETIME_INTERVAL_CODE, 99, "HY021"},
            {"SQL date with a bad code", DESC_MX_IPD, SQL_DESC_CONCISE_TYPE, SQL_TYPE_DATE,
             SQL_DESC_DATETIME_INTERVAL_CODE, 7, "HY021"},
            {"C char", DESC_MX_ARD, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR, SQL_DESC_OCTET_LENGTH, 32, ""},
            {"SQL varchar", DESC_MX_IPD, SQL_DESC_CONCISE_TYPE, SQL_VARCHAR, SQL_DESC_LENGTH, 20, ""},
        };
        for (const Case& c : cases)
        {
            // Also repairs the record after a case that ended in HY021, so one inconsistent state
            // doesn't carry over to the next case.
            client.Rebind();
            const SQLHDESC desc = client.m_desc[c.m_kind];
            EXPECT_EQ(SQL_SUCCESS, DescMxSet(desc, 1, c.m_field, c.m_value)) << c.m_what;
            // A record may pass through inconsistent states between sets.
            EXPECT_EQ("", DescMxOutcome(DescMxSet(desc, 1, c.m_secondField, c.m_secondValue),
                                        client.m_desc[c.m_kind]))
                << c.m_what;
            // The pointer is not null, and it is also set on the IPD, where it can't be read back
            // and the check is the point of the call.
            EXPECT_EQ(c.m_outcome, DescMxOutcome(DescMxSet(desc, 1, SQL_DESC_DATA_PTR, DescMxPointer(client.m_text)),
                                                 client.m_desc[c.m_kind]))
                << c.m_what;
        }
    });
}

// SQL_DESC_COUNT follows binding, unbinding and its own setting.
TEST(DescriptorMatrixThroughTheDriverManager, TheCountFollowsTheBindings)
{
    InFreshProcess([] {
        DescMxStatement client;
        const SQLHDESC ard = client.m_desc[DESC_MX_ARD];
        const SQLHDESC apd = client.m_desc[DESC_MX_APD];
        const SQLHDESC ipd = client.m_desc[DESC_MX_IPD];
        SQLINTEGER number = 0;
        SQLLEN length = 0;
        struct Case
        {
            const char* m_what;
            // An int holding one of the enum values below, which are declared after this struct.
            int m_action;
            // A column or parameter number for the bind actions and the new count for the two
            // count actions; the two freeing actions ignore it.
            SQLUSMALLINT m_number;
            // The counts of all three descriptors after the action, so a row also proves that the
            // action left the other two alone.
            SQLLEN m_ard;
            SQLLEN m_apd;
            SQLLEN m_ipd;
        };
        enum
        {
            BIND_COLUMN,
            UNBIND_COLUMN,
            BIND_PARAMETER,
            SET_ARD_COUNT,
            SET_APD_COUNT,
            FREE_UNBIND,
            FREE_RESET_PARAMS
        };
        // The rows form one sequence, each starting from the counts of the row before, so none can
        // be moved or removed alone. Columns go 1, then 4 when column 4 is bound; unbinding 2
        // leaves 4, as 4 is still the highest bound, and unbinding 4 drops to 1. Lowering the APD
        // count from 3 to 2 leaves the IPD at 3. The first row sets a count that is already 1 and
        // so checks the starting state.
        const Case cases[] = {
            {"as prepared", SET_ARD_COUNT, 1, 1, 1, 1},
            {"column 4 bound", BIND_COLUMN, 4, 4, 1, 1},
            {"column 2 bound", BIND_COLUMN, 2, 4, 1, 1},
            {"column 2 unbound", UNBIND_COLUMN, 2, 4, 1, 1},
            {"column 4 unbound: the highest left is 1", UNBIND_COLUMN, 4, 1, 1, 1},
            {"parameter 3 bound", BIND_PARAMETER, 3, 1, 3, 3},
            {"application parameter count lowered", SET_APD_COUNT, 2, 1, 2, 3},
            {"column 3 bound", BIND_COLUMN, 3, 3, 2, 3},
            {"row count lowered", SET_ARD_COUNT, 2, 2, 2, 3},
            {"row count raised", SET_ARD_COUNT, 5, 5, 2, 3},
            {"all columns unbound", FREE_UNBIND, 0, 0, 2, 3},
            // Resetting the parameters empties the application's descriptor only.
            {"parameters reset", FREE_RESET_PARAMS, 0, 0, 0, 3},
        };
        for (const Case& c : cases)
        {
            switch (c.m_action)
            {
                case BIND_COLUMN:
                    // Column 4 is bound although the result has two columns: a binding isn't held
                    // against the prepared result, and nothing is fetched here.
                    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, c.m_number, SQL_C_SLONG, &number, 0, &length));
                    break;
                case UNBIND_COLUMN:
                    // A null data pointer is what unbinds a column; the C type given with it plays
                    // no part.
                    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, c.m_number, SQL_C_SLONG, nullptr, 0, nullptr));
                    break;
                case BIND_PARAMETER:
                    // Adds a record to the APD and to the IPD in one call, which is why both
                    // counts rise to 3.
                    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, c.m_number, SQL_PARAM_INPUT, SQL_C_SLONG,
                                                            SQL_INTEGER, 0, 0, &number, 0, &length));
                    break;
                case SET_ARD_COUNT: ASSERT_EQ(SQL_SUCCESS, DescMxSet(ard, 0, SQL_DESC_COUNT, c.m_number)); break;
                case SET_APD_COUNT: ASSERT_EQ(SQL_SUCCESS, DescMxSet(apd, 0, SQL_DESC_COUNT, c.m_number)); break;
                case FREE_UNBIND: ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(client.m_stmt, SQL_UNBIND)); break;
                // The default stands for FREE_RESET_PARAMS.
                default: ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(client.m_stmt, SQL_RESET_PARAMS)); break;
            }
            EXPECT_EQ(c.m_ard, DescMxValue(ard, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(c.m_apd, DescMxValue(apd, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(c.m_ipd, DescMxValue(ipd, 0, SQL_DESC_COUNT)) << c.m_what;
        }
        // A record cut off by a lower count is gone: binding above it again
        // starts from the defaults.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &number, 0, &length));
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(ard, 0, SQL_DESC_COUNT, 1));
        EXPECT_EQ(SQL_NO_DATA, DescMxGet(ard, 2, SQL_DESC_CONCISE_TYPE));
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(ard, 0, SQL_DESC_COUNT, 2));
        // Raising the count to 2 again creates a fresh record 2. A null data pointer shows that
        // the binding to number didn't come back, so a fetch after such a change could not write
        // to a buffer the application has given up.
        EXPECT_EQ(0, DescMxValue(ard, 2, SQL_DESC_DATA_PTR));
    });
}

// SQLBindCol and SQLBindParameter read back through the descriptors.
TEST(DescriptorMatrixThroughTheDriverManager, BindingsReadBackThroughTheDescriptors)
{
    InFreshProcess([] {
        DescMxStatement client;
        // Neither text nor stamp is filled in, as nothing is executed: the test compares
        // addresses, sizes and types, not contents.
        char text[40];
        SQLINTEGER number = 0;
        double real = 0;
        SQL_TIMESTAMP_STRUCT stamp;
        // One slot for each binding, with the first shared by column 1 and parameter 1, so that a
        // pointer stored in the wrong record shows up as a different address.
        SQLLEN lengths[4] = {0, 0, 0, 0};
        // Replaces the column and parameter bindings made by the DescMxStatement constructor; the
        // sizes 40 and 30 differ from its 32 and 10, so a value left over from there would fail.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text), &lengths[0]));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &number, 0, &lengths[1]));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 30, 0, text,
                                                sizeof(text), &lengths[0]));
        // Size and digits go to different fields depending on the SQL type. For DECIMAL, 12 and 3
        // become PRECISION and SCALE; for the timestamp below, 23 and 3 become LENGTH and
        // PRECISION; for VARCHAR the size is the LENGTH.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 2, SQL_PARAM_INPUT_OUTPUT, SQL_C_DOUBLE, SQL_DECIMAL, 12,
                                                3, &real, 0, &lengths[2]));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 3, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                                SQL_TYPE_TIMESTAMP, 23, 3, &stamp, 0, &lengths[3]));
        struct Case
        {
            int m_kind;
            SQLSMALLINT m_rec;
            SQLSMALLINT m_field;
            SQLLEN m_value;
        };
        // SQLBindCol and SQLBindParameter take one pointer for length and indicator, so
        // OCTET_LENGTH_PTR and INDICATOR_PTR are both expected to hold the same address. Record 0
        // stands for the header, where the count is.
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
        // Mixes text, integer and floating-point columns, since the fields compared below depend
        // on the type.
        const char* const query = "SELECT a, n:INTEGER, d:DOUBLE, s:SPARSE, t:TEXT20, c=x";
        SQLHDESC ird = SQL_NULL_HDESC;
        // Read once, before there is any result. The handle stays the same while the prepare and
        // the execute below refill its records, so the test also shows that an application may
        // keep it.
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
        // Every field here is readable both as a column attribute and as an IRD field, and
        // DescMxGet reads each one as an integer. A text field would have to go to the list below.
        const SQLSMALLINT numericFields[] = {SQL_DESC_CONCISE_TYPE, SQL_DESC_TYPE,         SQL_DESC_LENGTH,
                                             SQL_DESC_OCTET_LENGTH, SQL_DESC_PRECISION,    SQL_DESC_SCALE,
                                             SQL_DESC_NULLABLE,     SQL_DESC_DISPLAY_SIZE, SQL_DESC_UNSIGNED,
                                             SQL_DESC_SEARCHABLE,   SQL_DESC_UPDATABLE,    SQL_DESC_NUM_PREC_RADIX,
                                             SQL_DESC_CASE_SENSITIVE, SQL_DESC_FIXED_PREC_SCALE, SQL_DESC_UNNAMED,
                                             SQL_DESC_AUTO_UNIQUE_VALUE, SQL_DESC_ROWVER};
        const SQLSMALLINT textFields[] = {SQL_DESC_NAME,       SQL_DESC_TYPE_NAME,  SQL_DESC_LABEL,
                                          SQL_DESC_BASE_COLUMN_NAME, SQL_DESC_TABLE_NAME, SQL_DESC_LOCAL_TYPE_NAME,
                                          SQL_DESC_LITERAL_PREFIX, SQL_DESC_LITERAL_SUFFIX};
        // The first pass looks at a statement that is only prepared, the second at the same
        // statement executed, so the description must be complete before any execution and stay
        // right after it.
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
            // Compared with the live column count, so records left over from an earlier result
            // would show.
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
                // SQLDescribeCol's size is the length in characters for these types, while for
                // numbers it is a precision; hence LENGTH is compared for the character types
                // alone.
                if ((SQL_VARCHAR == type) || (SQL_CHAR == type))
                {
                    EXPECT_EQ(static_cast<SQLLEN>(size), DescMxValue(ird, column, SQL_DESC_LENGTH)) << where;
                }
                for (SQLSMALLINT field : numericFields)
                {
                    // A start value that makes it visible when SQLColAttribute succeeds without
                    // storing a number.
                    SQLLEN attribute = -7;
                    ASSERT_EQ(SQL_SUCCESS,
                              SQLColAttribute(client.m_stmt, column, field, nullptr, 0, nullptr, &attribute))
                        << where << " field " << field;
                    // SQLColAttribute answers LENGTH of an approximate number
                    // with its PRECISION, and OCTET_LENGTH of an exact one
                    // with its DISPLAY_SIZE.
                    SQLSMALLINT read = field;
                    // For a floating-point column the LENGTH attribute is therefore held against
                    // the descriptor's PRECISION. The message still names the field asked for, not
                    // the one read.
                    if ((SQL_DESC_LENGTH == field) && ((SQL_DOUBLE == type) || (SQL_FLOAT == type) || (SQL_REAL == type)))
                    {
                        read = SQL_DESC_PRECISION;
                    }
                    EXPECT_EQ(attribute, DescMxValue(ird, column, read)) << where << " field " << field;
                }
                for (SQLSMALLINT field : textFields)
                {
                    char attribute[128] = {0};
                    char described[128] = {0};
                    SQLSMALLINT attributeLength = 0;
                    SQLINTEGER describedLength = 0;
                    ASSERT_EQ(SQL_SUCCESS, SQLColAttribute(client.m_stmt, column, field, attribute, sizeof(attribute),
                                                           &attributeLength, nullptr))
                        << where << " field " << field;
                    ASSERT_EQ(SQL_SUCCESS,
                              SQLGetDescField(ird, column, field, described, sizeof(described), &describedLength))
                        << where << " field " << field;
                    EXPECT_EQ(std::string(attribute), std::string(described)) << where << " field " << field;
                    // Comparing the lengths as well catches a call that returns the right text but
                    // reports a wrong size, which an application would use to allocate its buffer.
                    EXPECT_EQ(attributeLength, describedLength) << where << " field " << field;
                    if (SQL_DESC_NAME == field)
                    {
                        // Ties the third source, the name from SQLDescribeCol, to the other two.
                        EXPECT_EQ(std::string(reinterpret_cast<char*>(name)), std::string(described)) << where;
                    }
                }
                // The record as a whole.
                SQLCHAR recName[64];
                // -1 marks values the call hasn't written: sub-type, precision and scale would
                // otherwise look right at 0 for many columns.
                SQLSMALLINT recNameLength = 0, recType = 0, subType = -1, precision = -1, scale = -1, recNullable = -1;
                SQLLEN octets = -1;
                ASSERT_EQ(SQL_SUCCESS, SQLGetDescRec(ird, column, recName, sizeof(recName), &recNameLength, &recType,
                                                     &subType, &octets, &precision, &scale, &recNullable))
                    << where;
                EXPECT_EQ(std::string(reinterpret_cast<char*>(name)), std::string(reinterpret_cast<char*>(recName)))
                    << where;
                EXPECT_EQ(nameLength, recNameLength) << where;
                // SQLGetDescRec returns the verbose type, so it is compared with SQL_DESC_TYPE and
                // not with the concise type from SQLDescribeCol. The two differ for datetimes and
                // intervals.
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_TYPE), recType) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_DATETIME_INTERVAL_CODE), subType) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_OCTET_LENGTH), octets) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_PRECISION), precision) << where;
                EXPECT_EQ(DescMxValue(ird, column, SQL_DESC_SCALE), scale) << where;
                EXPECT_EQ(nullable, recNullable) << where;
            }
            // One record past the last column ends the enumeration with no data. The output
            // pointers are null because there is nothing to receive.
            EXPECT_EQ(SQL_NO_DATA, SQLGetDescRec(ird, columns + 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr));
        }
        // The second pass executed the SELECT and left a cursor open. After the prepared pass
        // alone this call would have been an error.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
    });
}

// SQLSetDescRec and SQLGetDescRec on the application and parameter
// descriptors, and the row descriptor refusing the set.
TEST(DescriptorMatrixThroughTheDriverManager, WholeRecordsSetAndRead)
{
    InFreshProcess([] {
        DescMxStatement client;
        // Two variables, where SQLBindCol has one pointer for both: SQLSetDescRec takes the length
        // and indicator pointers separately, and different addresses show if they are swapped.
        SQLLEN length = 0, indicator = 0;
        char data[32];
        struct Case
        {
            const char* m_what;
            int m_kind;
            SQLSMALLINT m_type;
            SQLSMALLINT m_subType;
            SQLLEN m_length;
            SQLSMALLINT m_precision;
            // Read back; a datetime record's scale is its seconds precision,
            // by design.
            SQLSMALLINT m_scale;
            // "" for a set that succeeds, else the state expected; a case with a state is finished
            // after the set.
            const char* m_outcome;
            // Not passed in but derived by the driver from type and sub-type: SQL_DATETIME with
            // SQL_CODE_TIMESTAMP has to read back as SQL_C_TYPE_TIMESTAMP. The failing cases have
            // 0 here, which is never compared.
            SQLSMALLINT m_concise;
        };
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
            // Restores record 1 only. Record 2, which this test sets, is replaced by SQLSetDescRec
            // itself, with type, length, precision, scale and pointers given in one call.
            client.Rebind();
            const SQLHDESC desc = client.m_desc[c.m_kind];
            // Record 2 lies above the single bound record, so the first successful set on each
            // descriptor also extends it, which the count checked below confirms.
            EXPECT_EQ(c.m_outcome, DescMxOutcome(SQLSetDescRec(desc, 2, c.m_type, c.m_subType, c.m_length,
                                                               c.m_precision, c.m_scale, data, &length, &indicator),
                                                 client.m_desc[c.m_kind]))
                << c.m_what;
            // After a refusal there is no defined record to read, so the checks below would be
            // meaningless.
            if ('\0' != c.m_outcome[0])
            {
                continue;
            }
            EXPECT_EQ(2, DescMxValue(desc, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(c.m_concise, DescMxValue(desc, 2, SQL_DESC_CONCISE_TYPE)) << c.m_what;
            EXPECT_EQ(c.m_type, DescMxValue(desc, 2, SQL_DESC_TYPE)) << c.m_what;
            EXPECT_EQ(c.m_subType, DescMxValue(desc, 2, SQL_DESC_DATETIME_INTERVAL_CODE)) << c.m_what;
            EXPECT_EQ(c.m_length, DescMxValue(desc, 2, SQL_DESC_OCTET_LENGTH)) << c.m_what;
            EXPECT_EQ(c.m_precision, DescMxValue(desc, 2, SQL_DESC_PRECISION)) << c.m_what;
            EXPECT_EQ(c.m_scale, DescMxValue(desc, 2, SQL_DESC_SCALE)) << c.m_what;
            // The IPD is left out because it refuses to have these pointers read, as the record
            // field table shows with its N letters.
            if (DESC_MX_IPD != c.m_kind)
            {
                EXPECT_EQ(DescMxPointer(data), DescMxValue(desc, 2, SQL_DESC_DATA_PTR)) << c.m_what;
                EXPECT_EQ(DescMxPointer(&length), DescMxValue(desc, 2, SQL_DESC_OCTET_LENGTH_PTR)) << c.m_what;
                EXPECT_EQ(DescMxPointer(&indicator), DescMxValue(desc, 2, SQL_DESC_INDICATOR_PTR)) << c.m_what;
            }
            SQLSMALLINT type = -1, subType = -1, precision = -1, scale = -1;
            SQLLEN octets = -1;
            // Null pointers for the name, its length and the nullability tell the driver that
            // these aren't wanted; the remaining outputs must still be filled.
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
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &other));
        // Eight elements each, more than the rowset of 3, and 6 bytes for each text, enough for
        // "a1" and its terminator.
        char text[8][6];
        SQLLEN textLength[8];
        SQLINTEGER number[8];
        SQLLEN numberLength[8];
        // The array size is a field of the ARD's header, so it has to be set before the copy for
        // the copy to carry it. The number travels in the pointer argument.
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
        // Column-wise binding: the driver steps through text by the buffer length, 6 bytes for
        // each row, and through number by the size of its C type, for which the length 0 is
        // ignored.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text[0]), textLength));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, number, 0, numberLength));
        SQLHDESC ard = SQL_NULL_HDESC, otherArd = SQL_NULL_HDESC, otherIrd = SQL_NULL_HDESC, copy = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_APP_ROW_DESC, &otherArd, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_IMP_ROW_DESC, &otherIrd, 0, nullptr));
        // An explicit descriptor is allocated on the connection, not on a statement, which is what
        // lets it carry bindings from one statement to the other.
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, client.m_dbc, &copy));
        EXPECT_EQ(SQL_DESC_ALLOC_USER, DescMxValue(copy, 0, SQL_DESC_ALLOC_TYPE));
        ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(ard, copy));
        EXPECT_EQ(2, DescMxValue(copy, 0, SQL_DESC_COUNT));
        // 2 records and an array size of 3: the copy takes the header along with the records.
        EXPECT_EQ(3, DescMxValue(copy, 0, SQL_DESC_ARRAY_SIZE));
        // The allocation type is the one header field a copy must leave alone, as it says how the
        // target came to be. It stays USER here although the source is AUTO, and the copy back
        // into an implicit descriptor below stays AUTO.
        EXPECT_EQ(SQL_DESC_ALLOC_USER, DescMxValue(copy, 0, SQL_DESC_ALLOC_TYPE));
        EXPECT_EQ(DescMxPointer(number), DescMxValue(copy, 2, SQL_DESC_DATA_PTR));
        EXPECT_EQ(SQL_C_SLONG, DescMxValue(copy, 2, SQL_DESC_CONCISE_TYPE));
        // Replaces the whole row binding of the second statement, which has had no SQLBindCol of
        // its own. What it fetches afterwards can reach the arrays only through this copy.
        ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(copy, otherArd));
        EXPECT_EQ(SQL_DESC_ALLOC_AUTO, DescMxValue(otherArd, 0, SQL_DESC_ALLOC_TYPE));
        SQLULEN size = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr));
        EXPECT_EQ(3u, size);
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(other, SqlText("SELECT a, n:INTEGER ROWS 2"), SQL_NTS));
        // Asks for a rowset of 3 from a result of 2 rows, so it succeeds with two rows; the checks
        // below look at elements 0 and 1.
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
        EXPECT_STREQ("a1", text[0]);
        EXPECT_STREQ("a2", text[1]);
        EXPECT_EQ(1, number[0]);
        EXPECT_EQ(2, number[1]);
        // A fixed-length C type reports its own size as the length, 4 for an integer; finding it
        // in the second slot shows that the length array was carried over as well.
        EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLINTEGER)), numberLength[1]);
        // A row descriptor may be copied from but not into.
        EXPECT_EQ("HY016", DescMxOutcome(SQLCopyDesc(copy, otherIrd), otherIrd));
        // Copied into an application descriptor, a row descriptor's SQL
        // types must be C types too: VARCHAR is not one.
        SQLHDESC fromRows = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, client.m_dbc, &fromRows));
        EXPECT_EQ("HY021", DescMxOutcome(SQLCopyDesc(otherIrd, fromRows), fromRows));
        // The cursor has to be closed before the statement can execute again. The next SELECT then
        // refills the same IRD with types that pass.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(other));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(other, SqlText("SELECT n:INTEGER, d:DOUBLE"), SQL_NTS));
        ASSERT_EQ("", DescMxOutcome(SQLCopyDesc(otherIrd, fromRows), fromRows));
        EXPECT_EQ(2, DescMxValue(fromRows, 0, SQL_DESC_COUNT));
        // INTEGER and DOUBLE have the same numbers as SQL and as C types, 4 and 8, so the records
        // of this result are valid in an application descriptor without any conversion.
        EXPECT_EQ(SQL_C_LONG, DescMxValue(fromRows, 1, SQL_DESC_CONCISE_TYPE));
        EXPECT_EQ(SQL_C_DOUBLE, DescMxValue(fromRows, 2, SQL_DESC_CONCISE_TYPE));
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(other));
        // Explicit descriptors belong to the application and are freed by it. The implicit ones of
        // the second statement go with that statement, so otherArd and otherIrd are invalid after
        // it is freed.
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
            // Used both to swap the descriptor and to tell DescMxBindNumber which side to bind, so
            // rows and parameters run through the same steps.
            SQLINTEGER m_attribute;
        };
        const Case cases[] = {{"rows", SQL_ATTR_APP_ROW_DESC}, {"parameters", SQL_ATTR_APP_PARAM_DESC}};
        for (const Case& c : cases)
        {
            SQLHDESC implicitDesc = SQL_NULL_HDESC, explicitDesc = SQL_NULL_HDESC, current = SQL_NULL_HDESC;
            // Has to be read before the swap: once an explicit descriptor is set, the attribute
            // returns that one and the implicit handle can't be asked for.
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, c.m_attribute, &implicitDesc, 0, nullptr));
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, client.m_dbc, &explicitDesc));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, c.m_attribute, explicitDesc, 0)) << c.m_what;
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, c.m_attribute, &current, 0, nullptr));
            EXPECT_EQ(explicitDesc, current) << c.m_what;
            SQLINTEGER number = 0;
            SQLLEN length = 0;
            // Each binding in this loop takes a higher number, 2 to 5, so the record count tells
            // which descriptor received it. Here the explicit one goes to 2 and the implicit one
            // stays at 0, as StatementClient binds nothing.
            DescMxBindNumber(client.m_stmt, c.m_attribute, 2, &number, &length);
            EXPECT_EQ(2, DescMxValue(explicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(0, DescMxValue(implicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            // Set to null, the statement binds into its own descriptor again;
            // the driver manager answers the attribute itself, so the
            // bindings show where the driver went.
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, c.m_attribute, SQL_NULL_HDESC, 0)) << c.m_what;
            DescMxBindNumber(client.m_stmt, c.m_attribute, 3, &number, &length);
            EXPECT_EQ(3, DescMxValue(implicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            // Still 2: the explicit descriptor keeps its records when it is detached and can be
            // attached again, as the next step does.
            EXPECT_EQ(2, DescMxValue(explicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            // Freed while in use, the same.
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, c.m_attribute, explicitDesc, 0)) << c.m_what;
            DescMxBindNumber(client.m_stmt, c.m_attribute, 4, &number, &length);
            EXPECT_EQ(4, DescMxValue(explicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            // Freed while the statement still uses it. The binding that follows must go to the
            // implicit descriptor, whose count moves from 3 to 5; a driver that kept the old
            // pointer would write to freed memory here.
            ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, explicitDesc)) << c.m_what;
            DescMxBindNumber(client.m_stmt, c.m_attribute, 5, &number, &length);
            EXPECT_EQ(5, DescMxValue(implicitDesc, 0, SQL_DESC_COUNT)) << c.m_what;
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, c.m_attribute, &current, 0, nullptr));
            // Judged by the count, not by comparing handles: 5 is what the implicit descriptor
            // holds after the last binding.
            EXPECT_EQ(5, DescMxValue(current, 0, SQL_DESC_COUNT)) << c.m_what;
            DescMxBindNumber(client.m_stmt, c.m_attribute, 5, nullptr, nullptr);
        }
        // The statement still works on its own descriptors.
        SQLINTEGER number = 0;
        SQLLEN length = 0;
        // Binds column 2 to a variable that lives until the end of the test and not just for one
        // pass of the loop.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &number, 0, &length));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a, n:INTEGER ROWS 2"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        // The value 1 in the first row proves that a fetch really delivers through the implicit
        // descriptor after it has been replaced and restored.
        EXPECT_EQ(1, number);
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
        // An implicit descriptor of another statement is not a statement's
        // application descriptor.
        SQLHSTMT other = SQL_NULL_HSTMT;
        SQLHDESC otherArd = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &other));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, SQL_ATTR_APP_ROW_DESC, &otherArd, 0, nullptr));
        // A statement may take over an explicit descriptor but not one that another statement
        // owns, because that one disappears with its owner. The error is left on the statement, so
        // it is read with StmtStates and not from a descriptor.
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
        // Prepares the statement a second time. The IRD handle taken by the constructor stays
        // valid and now describes the single column alpha.
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("SELECT alpha"), SQL_NTS));
        // Gives parameter 1 a name to read back. The cast is needed because the ODBC argument is
        // not const, though a set only reads the string.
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
            // The length of the whole text in bytes without the terminator, also when it was cut,
            // so an application can allocate the right size and ask again.
            SQLINTEGER m_length;
        };
        // The expected wide lengths are multiples of this, so the table doesn't depend on how wide
        // SQLWCHAR is.
        const int w = static_cast<int>(sizeof(SQLWCHAR));
        // The terminator counts towards the buffer. 6 bytes hold "alpha" whole, 5 leave room for
        // "alph" and 3 for "al", each time with the length 5. In wide units a buffer of 3 * w also
        // gives "al", with the length 5 * w.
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
            SQLINTEGER length = -1;
            std::string text;
            if (c.m_wide)
            {
                SQLWCHAR buffer[64];
                // The filler makes a missing terminator visible: the text would run on into #
                // characters instead of ending where the driver stopped. The narrow branch does
                // the same.
                std::fill(buffer, buffer + 64, static_cast<SQLWCHAR>('#'));
                EXPECT_EQ(c.m_rc, SQLGetDescFieldW(desc, 1, c.m_field, buffer, c.m_buffer, &length)) << what;
                // Stops at the terminator or at the end of the array, so a result without a
                // terminator can't lead the loop past it. Narrowing each unit to a char is enough
                // because the expected texts are plain ASCII.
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
                // Bounds the string before it is read as one, in case the driver wrote no
                // terminator. The largest case has a buffer of 64, but its text is far shorter, so
                // no expected character is overwritten.
                buffer[63] = '\0';
                text = buffer;
            }
            EXPECT_EQ(c.m_text, text) << what;
            EXPECT_EQ(c.m_length, length) << what;
            // Has to follow the read directly, as another call on this descriptor would replace
            // its diagnostics. A read that fits must leave none.
            EXPECT_EQ((SQL_SUCCESS_WITH_INFO == c.m_rc) ? "01004" : "", client.DescStates(c.m_kind)) << what;
        }
        // A wide name set on the parameter descriptor reads back narrow.
        SQLWCHAR wide[] = {'w', 'n', 'a', 'm', 'e', 0};
        // The name is spelled out as an array of SQLWCHAR because a wide string literal is made of
        // wchar_t, which can have another width. SQL_NTS makes the driver find the end by the
        // final 0.
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(client.m_desc[DESC_MX_IPD], 1, SQL_DESC_NAME, wide, SQL_NTS));
        char narrow[16] = {0};
        SQLINTEGER length = 0;
        EXPECT_EQ(SQL_SUCCESS,
                  SQLGetDescField(client.m_desc[DESC_MX_IPD], 1, SQL_DESC_NAME, narrow, sizeof(narrow), &length));
        EXPECT_STREQ("wname", narrow);
        // 5 bytes for 5 letters: the length is counted in the form the text is returned in, not in
        // the wide form it was set in.
        EXPECT_EQ(5, length);
    });
}
