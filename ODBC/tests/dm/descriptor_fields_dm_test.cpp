// Descriptor fields as unixODBC's clients see them, case by case: which
// field each kind of descriptor offers and lets be set, the type fields kept
// in step, the consistency check and the record count.
#include "descriptor_matrix.h"

using namespace DMTest;

// Header fields: read and set on each kind. "" works, else the SQLSTATE.
TEST(DescriptorMatrixThroughTheDriverManager, HeaderFieldsByKind)
{
    InFreshProcess([] {
        DescMxStatement client;
        SQLUSMALLINT statuses[4];
        struct Case
        {
            SQLSMALLINT m_field;
            SQLLEN m_value;
            // Expected outcomes of reading and setting, indexed by kind in the order ARD, APD,
            // IRD, IPD.
            const char* m_get[DESC_MX_KINDS];
            const char* m_set[DESC_MX_KINDS];
        };
        // Pointer fields travel through the same integer value as the numeric ones, so the address
        // is converted once here.
        const SQLLEN statusPtr = DescMxPointer(statuses);
        // On the implementation row descriptor the refusal to be written comes before any look at
        // the field, so even the unknown field 9999 gives HY016 there and HY091 elsewhere. Its two
        // writable fields are the status array and the rows-processed pointer. The status pointer
        // is listed twice, first with an address and then with 0, so it is null again when the
        // loop goes on.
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
        for (const Case& c : cases)
        {
            for (int kind = 0; kind < DESC_MX_KINDS; ++kind)
            {
                const SQLHDESC desc = client.m_desc[kind];
                // Reading comes before setting, so each kind is read before this case changes it.
                EXPECT_EQ(c.m_get[kind], DescMxOutcome(DescMxGet(desc, 0, c.m_field), client.m_desc[kind]))
                    << "get " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
                EXPECT_EQ(c.m_set[kind],
                          DescMxOutcome(DescMxSet(desc, 0, c.m_field, c.m_value), client.m_desc[kind]))
                    << "set " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
            }
        }
        // What was set reads back.
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(client.m_desc[DESC_MX_ARD], 0, SQL_DESC_ARRAY_SIZE, 4));
        // The value 4 differs from the 1 that the loop above stored, so a set that was accepted
        // but dropped would be noticed.
        EXPECT_EQ(4, DescMxValue(client.m_desc[DESC_MX_ARD], 0, SQL_DESC_ARRAY_SIZE));
        SQLULEN size = 0;
        // The statement attribute and the descriptor field are two names for one value: the row
        // array size lives in the application row descriptor, so what was set there must be seen
        // here.
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr));
        EXPECT_EQ(4u, size);
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(client.m_desc[DESC_MX_IRD], 0, SQL_DESC_ARRAY_STATUS_PTR, statusPtr));
        EXPECT_EQ(statusPtr, DescMxValue(client.m_desc[DESC_MX_IRD], 0, SQL_DESC_ARRAY_STATUS_PTR));
        SQLPOINTER attribute = nullptr;
        // The row status pointer belongs to the implementation row descriptor, not to the
        // application one, although the application supplies the array.
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, &attribute, 0, nullptr));
        EXPECT_EQ(static_cast<void*>(statuses), attribute);
        // The descriptors a statement brings along are marked as allocated automatically, and the
        // attempts in the loop to set this field must not have changed that.
        EXPECT_EQ(SQL_DESC_ALLOC_AUTO, DescMxValue(client.m_desc[DESC_MX_APD], 0, SQL_DESC_ALLOC_TYPE));
        // The prepared statement has two result columns. The refused attempt to set the count to 1
        // must have left this number alone.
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
        // Only the addresses of these two variables matter. They serve as values for the pointer
        // fields.
        SQLLEN indicator = 0;
        char target[8];
        struct Case
        {
            SQLSMALLINT m_field;
            // For the application descriptors, then the parameter one.
            SQLLEN m_appValue;
            // A value of its own is needed because the application descriptors take C types and
            // buffer sizes, while the parameter descriptor takes SQL types and column sizes.
            SQLLEN m_ipdValue;
            const char* m_get; // ARD APD IRD IPD
            // The row descriptor has no letter here, since its answer is the same for each field.
            // The positions therefore do not match those of m_get, and setKinds translates them.
            const char* m_set; // ARD APD IPD
        };
        static const char PTR[] = "pname";
        const SQLLEN name = DescMxPointer(PTR);
        const SQLLEN ind = DescMxPointer(&indicator);
        const SQLLEN data = DescMxPointer(target);
        // Three groups show in the letters. Type and size fields are open everywhere. Buffer
        // pointers belong to the application descriptors, with the exception that DATA_PTR can be
        // set, though not read, on the parameter descriptor, where setting it runs the consistency
        // check. Names and column properties are read from the implementation descriptors, and of
        // these just the name, the unnamed flag and the parameter type can be set, on the
        // parameter descriptor alone.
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
        // Turns a position in m_set into a kind: the third letter means the parameter descriptor,
        // skipping the row descriptor.
        const int setKinds[3] = {DESC_MX_ARD, DESC_MX_APD, DESC_MX_IPD};
        for (const Case& c : cases)
        {
            for (int kind = 0; kind < DESC_MX_KINDS; ++kind)
            {
                const std::string expected = ('G' == c.m_get[kind]) ? "" : "HY091";
                EXPECT_EQ(expected,
                          DescMxOutcome(DescMxGet(client.m_desc[kind], 1, c.m_field), client.m_desc[kind]))
                    << "get " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
            }
            for (int i = 0; i < 3; ++i)
            {
                // Setting a type or a code changes other fields of the record too. Binding anew
                // before each set keeps one case from making the next one fail.
                client.Rebind();
                const int kind = setKinds[i];
                const std::string expected = ('S' == c.m_set[i]) ? "" : "HY091";
                const SQLLEN value = (DESC_MX_IPD == kind) ? c.m_ipdValue : c.m_appValue;
                EXPECT_EQ(expected, DescMxOutcome(DescMxSet(client.m_desc[kind], 1, c.m_field, value),
                                                  client.m_desc[kind]))
                    << "set " << c.m_field << " of " << DESC_MX_KIND_NAMES[kind];
            }
            // The refusal does not depend on the field, so fields that can be read there and the
            // unknown 9999 are expected to answer alike.
            EXPECT_EQ("HY016", DescMxOutcome(DescMxSet(client.m_desc[DESC_MX_IRD], 1, c.m_field, c.m_ipdValue),
                                             client.m_desc[DESC_MX_IRD]))
                << "set " << c.m_field << " of IRD";
        }
        // Record 0 of a parameter descriptor is 07009; a record above the
        // count reads as no data.
        EXPECT_EQ("07009", DescMxOutcome(DescMxGet(client.m_desc[DESC_MX_IPD], 0, SQL_DESC_TYPE),
                                         client.m_desc[DESC_MX_IPD]));
        // SQL_NO_DATA is not an error and brings no SQLSTATE, so the return code is compared
        // directly. Record 3 is the first one past the two result columns.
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
        // One call that sets a field of record 1.
        struct Step
        {
            SQLSMALLINT m_field;
            SQLLEN m_value;
        };
        struct Case
        {
            const char* m_what;
            int m_kind;
            // Applied in order. A step whose field is 0 is skipped, which lets a case use one step
            // or two.
            Step m_steps[2];
            // The three fields that describe one type: the verbose type, its subcode and the
            // concise type. Setting one must bring the others along, so they are checked in each
            // case.
            SQLSMALLINT m_type;
            SQLSMALLINT m_code;
            SQLSMALLINT m_concise;
            // The sizes that setting the type should have restored, with -1 where nothing is
            // claimed.
            SQLLEN m_length;
            SQLLEN m_precision;
            SQLLEN m_scale;
            SQLLEN m_intervalPrecision;
        };
        const SQLSMALLINT none = 0;
        // The concise type can be reached in one step or two. Storing SQL_CODE_TIME first and
        // SQL_DATETIME second ends at SQL_C_TYPE_TIME, and the reverse order must work as well.
        // The same pair ends at SQL_TYPE_TIMESTAMP instead of the C type on the parameter
        // descriptor. The defaults follow the type: a precision of 0 for date and time, 6 for a
        // timestamp or an interval with seconds, and 2 for the leading field of an interval.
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
            // Without this the defaults set by the previous case could pass for those of the
            // current one.
            client.Rebind();
            const SQLHDESC desc = client.m_desc[c.m_kind];
            // Values a type's defaults must replace.
            EXPECT_EQ(SQL_SUCCESS, DescMxSet(desc, 1, SQL_DESC_SCALE, 3)) << c.m_what;
            // 50 and the scale of 3 set before it are chosen to differ from the defaults. After
            // SQL_C_CHAR the length must read 1, and after SQL_C_NUMERIC the scale must read 0, so
            // a default that was not restored shows up as the old number.
            EXPECT_EQ(SQL_SUCCESS, DescMxSet(desc, 1, SQL_DESC_LENGTH, 50)) << c.m_what;
            for (const Step& step : c.m_steps)
            {
                if (none != step.m_field)
                {
                    // The states in between are allowed to be incomplete, for example a type of
                    // SQL_DATETIME whose code is still to come, so each step must succeed on its
                    // own.
                    EXPECT_EQ("", DescMxOutcome(DescMxSet(desc, 1, step.m_field, step.m_value),
                                                client.m_desc[c.m_kind]))
                        << c.m_what << ": set " << step.m_field;
                }
            }
            EXPECT_EQ(c.m_type, DescMxValue(desc, 1, SQL_DESC_TYPE)) << c.m_what;
            EXPECT_EQ(c.m_code, DescMxValue(desc, 1, SQL_DESC_DATETIME_INTERVAL_CODE)) << c.m_what;
            EXPECT_EQ(c.m_concise, DescMxValue(desc, 1, SQL_DESC_CONCISE_TYPE)) << c.m_what;
            // Pairs each field with its expected value so that one loop can check them and leave
            // out those marked -1.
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
            // The first set must succeed in each case, whatever the final outcome.
            SQLSMALLINT m_field;
            SQLLEN m_value;
            // The set that makes the record inconsistent, or in the last two cases leaves it
            // sound. It must be accepted too.
            SQLSMALLINT m_secondField;
            SQLLEN m_secondValue;
            // The outcome of setting the data pointer, the third and last call of a case.
            const char* m_outcome;
        };
        // A datetime record takes the codes 1 to 3, so an interval code such as
        // SQL_CODE_MINUTE_TO_SECOND, the number 7 or no code at all does not fit it. 99 is not an
        // interval code either. The two character records show that the check lets a sound record
        // through, with an octet length of 32 or a length of 20 set.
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
            // Each case starts from a sound record, so an HY021 can come only from the two sets
            // that follow.
            client.Rebind();
            const SQLHDESC desc = client.m_desc[c.m_kind];
            EXPECT_EQ(SQL_SUCCESS, DescMxSet(desc, 1, c.m_field, c.m_value)) << c.m_what;
            // A record may pass through inconsistent states between sets.
            EXPECT_EQ("", DescMxOutcome(DescMxSet(desc, 1, c.m_secondField, c.m_secondValue),
                                        client.m_desc[c.m_kind]))
                << c.m_what;
            // The check runs here and not at the earlier sets, so this is the call that has to
            // report the inconsistency.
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
        // The handles are taken once. The statement keeps these descriptors through binding,
        // unbinding and resetting, and only their contents change.
        const SQLHDESC ard = client.m_desc[DESC_MX_ARD];
        const SQLHDESC apd = client.m_desc[DESC_MX_APD];
        const SQLHDESC ipd = client.m_desc[DESC_MX_IPD];
        // Targets for the bindings. Nothing is executed or fetched, so their values are never
        // used.
        SQLINTEGER number = 0;
        SQLLEN length = 0;
        struct Case
        {
            const char* m_what;
            int m_action;
            // The number of the column or parameter, or the new count, depending on the action.
            // The two SQLFreeStmt actions do not use it.
            SQLUSMALLINT m_number;
            // The counts expected in the three descriptors once the action is done.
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
        // The rows build on each other, so their order must be kept. Unbinding column 2 leaves the
        // count at 4 because column 4 is still bound, and unbinding column 4 drops it to 1, past
        // the already empty 2 and 3. Binding parameter 3 raises both parameter counts, but
        // lowering the application's count to 2 leaves the other at 3, where it stays to the end.
        // A count may also be raised with nothing bound, as 5 shows.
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
                    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, c.m_number, SQL_C_SLONG, &number, 0, &length));
                    break;
                case UNBIND_COLUMN:
                    // A null target pointer is ODBC's way of unbinding a single column. The C type
                    // passed along plays no part.
                    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, c.m_number, SQL_C_SLONG, nullptr, 0, nullptr));
                    break;
                case BIND_PARAMETER:
                    // One call fills a record in two descriptors: the C type and the buffer go to
                    // the application's, the SQL type to the implementation's. Both counts rise
                    // for this reason.
                    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, c.m_number, SQL_PARAM_INPUT, SQL_C_SLONG,
                                                            SQL_INTEGER, 0, 0, &number, 0, &length));
                    break;
                case SET_ARD_COUNT: ASSERT_EQ(SQL_SUCCESS, DescMxSet(ard, 0, SQL_DESC_COUNT, c.m_number)); break;
                case SET_APD_COUNT: ASSERT_EQ(SQL_SUCCESS, DescMxSet(apd, 0, SQL_DESC_COUNT, c.m_number)); break;
                case FREE_UNBIND: ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(client.m_stmt, SQL_UNBIND)); break;
                // Stands for FREE_RESET_PARAMS, the one action without a label of its own. A new
                // action needs its own case, or it would reset the parameters.
                default: ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(client.m_stmt, SQL_RESET_PARAMS)); break;
            }
            // All three counts are compared after each action, so an action that reaches into a
            // descriptor it should leave alone is noticed.
            EXPECT_EQ(c.m_ard, DescMxValue(ard, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(c.m_apd, DescMxValue(apd, 0, SQL_DESC_COUNT)) << c.m_what;
            EXPECT_EQ(c.m_ipd, DescMxValue(ipd, 0, SQL_DESC_COUNT)) << c.m_what;
        }
        // A record cut off by a lower count is gone: binding above it again
        // starts from the defaults.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &number, 0, &length));
        // Lowering the count from 2 to 1 does the same as unbinding column 2.
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(ard, 0, SQL_DESC_COUNT, 1));
        // The record is beyond the count now, so reading it gives no data rather than the old
        // type.
        EXPECT_EQ(SQL_NO_DATA, DescMxGet(ard, 2, SQL_DESC_CONCISE_TYPE));
        // Raising the count brings record 2 back without binding anything to it.
        ASSERT_EQ(SQL_SUCCESS, DescMxSet(ard, 0, SQL_DESC_COUNT, 2));
        // A null pointer means that the column is unbound. If the old address of number were still
        // here, a later fetch would write through a binding that the application had given up.
        EXPECT_EQ(0, DescMxValue(ard, 2, SQL_DESC_DATA_PTR));
    });
}
