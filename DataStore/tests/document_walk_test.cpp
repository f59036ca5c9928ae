// The document walk without a server: documents in, rows of tables and of
// virtual tables out, with the indicators, the projection and the errors of
// bad source names.
#include "md_result_set_support.h"

#include "DataStore/DataEngine/MDQueryContext.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Owns one parsed document and frees it in the destructor. It must outlive the walk over it, and
// it must not be copied, or both copies would free the same bson_t.
struct WalkDocument
{
    explicit WalkDocument(const std::string& in_json)
    {
        bson_error_t error;
        // The length -1 makes libbson measure the text up to its terminating zero. The error is
        // filled only when parsing fails, and its message is read only then.
        m_document = bson_new_from_json(reinterpret_cast<const uint8_t*>(in_json.c_str()), -1, &error);
        EXPECT_NE(nullptr, m_document) << in_json << ": " << error.message;
    }
    ~WalkDocument() { bson_destroy(m_document); }
    bson_t* m_document;
};

// "-" for an absent cell; numbers, strings and "null" as text; "doc" or "arr".
std::string WalkCellText(const bson_value_t* in_value)
{
    // A null pointer means that the row has no value in this column. A BSON null arrives as a real
    // value and takes its own case below, so expected rows can tell "-" from "null".
    if (nullptr == in_value)
    {
        return "-";
    }
    switch (in_value->value_type)
    {
    // Index columns pass through here too: the expected "0", "-3" and "-4" come out only if the
    // walk hands its indexes and indicators over as INT32.
    case BSON_TYPE_INT32:
        return std::to_string(in_value->value.v_int32);
    case BSON_TYPE_UTF8:
        return std::string(in_value->value.v_utf8.str, in_value->value.v_utf8.len);
    case BSON_TYPE_NULL:
        return "null";
    case BSON_TYPE_DOCUMENT:
        return "doc";
    case BSON_TYPE_ARRAY:
        return "arr";
    // Types not listed, such as INT64 or double, show as "?", so a value of an unexpected type
    // fails the comparison of rows instead of passing as a number.
    default:
        return "?";
    }
}

// The switches of the walk that the cases vary. With the defaults all are off, so a case names
// only what it changes.
struct WalkOptions
{
    bool m_legacy = false;
    bool m_emptyIndicator = false;
    bool m_nullIndicator = false;
};

// The rows of each document, every column requested.
MDTest::Rows WalkRows(const MDTableMetadata& in_table, const std::vector<std::string>& in_documents,
                      WalkOptions in_options = WalkOptions())
{
    // One walk serves all the documents, so anything left over from one document would show in the
    // rows of the next.
    MDQueryContext walk(nullptr, in_options.m_legacy, false, in_options.m_emptyIndicator, in_options.m_nullIndicator);
    // The setup order matters: the table first, then the requested columns, then the column map,
    // and only after that the documents.
    walk.Initialize(in_table);
    for (tolva_uint16 column = 0; column < in_table.m_columns.size(); ++column)
    {
        walk.RequestColumn(column, in_table.m_columns[column]);
    }
    walk.ResolveColumnMap();
    MDTest::Rows rows;
    for (const std::string& json : in_documents)
    {
        // Declared inside the loop so that the document lives through every Move and Get on it;
        // the cells are turned into text before it is freed.
        WalkDocument document(json);
        walk.SetRow(*document.m_document);
        // Move comes before the first Get as well. A document may give no row at all, in which
        // case the body never runs.
        while (walk.Move())
        {
            MDTest::Row row;
            for (tolva_uint16 column = 0; column < in_table.m_columns.size(); ++column)
            {
                row.push_back(WalkCellText(walk.Get(column)));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// Turns a plain table into a virtual one over the array at in_sourceField. Element columns need
// that path plus ".*": for "arr.*.inner" the elements are "arr.*.inner.*".
MDTableMetadata WalkVirtualTable(const std::string& in_sourceField,
                                 const std::vector<MDColumnMetadata>& in_columns)
{
    MDTableMetadata table = MDTest::MakeTable("db", "c", in_columns);
    table.m_dsiiName = "c_vt";
    table.m_parent = "c";
    table.m_sourceField = in_sourceField;
    table.m_virtualTableType = VirtualTableType::VT_VIRTUAL_ARRAY;
    return table;
}

// Index and element of a virtual table over the top-level array "arr".
MDTableMetadata WalkArrayTable()
{
    // The index column has the path of the array itself and is told from an ordinary column by
    // KEY_INDEX; the element column goes one ".*" deeper.
    return WalkVirtualTable("arr", {MDTest::MakeColumn("arr_idx", "arr", 4, KeyType::KEY_INDEX),
                                    MDTest::MakeColumn("arr", "arr.*", 4)});
}

TEST(MDQueryContext, APlainTableGivesOneRowPerDocument)
{
    // In a plain table ".*N" picks one array element, counting from 0. Positions 2 and 1 of the
    // same array are asked for in falling order, so cells must follow the columns and not the
    // array.
    const MDTableMetadata table =
        MDTest::MakeTable("db", "c", {MDTest::MakeColumn("a", "a", 4), MDTest::MakeColumn("b", "x.b", 12),
                                      MDTest::MakeColumn("third", "arr.*2", 4), MDTest::MakeColumn("second", "arr.*1", 4),
                                      MDTest::MakeColumn("scalar", "sc.*0", 4), MDTest::MakeColumn("dup", "d", 4)});
    // The field d occurs twice and its first value, 7, is the one read. In the second document x
    // is a number, so x.b is absent, while position 0 of [3] is 3.
    const MDTest::Rows rows = WalkRows(
        table, {R"({"a": 1, "x": {"b": "s"}, "arr": [5, 6], "sc": 9, "d": 7, "d": 8})", R"({"x": 5, "sc": [3]})"});
    // Position 2 of two elements is absent; a scalar stands for its own array.
    EXPECT_EQ((MDTest::Rows{{"1", "s", "-", "6", "9", "7"}, {"-", "-", "-", "-", "3", "-"}}), rows);
}

TEST(MDQueryContext, ArraysBecomeRowsWithTheirIndicators)
{
    struct WalkArrayCase
    {
        const char* m_document;
        WalkOptions m_options;
        MDTest::Rows m_rows;
    };
    WalkOptions legacy;
    legacy.m_legacy = true;
    WalkOptions indicators;
    indicators.m_emptyIndicator = true;
    indicators.m_nullIndicator = true;
    // A missing array gives no row whatever its siblings hold. A null gives one row with index 0,
    // or -4 with the indicator; an empty array gives a row only with its indicator, -3. A scalar
    // counts as a single element unless legacy is on. Elements that are documents or arrays leave
    // the value absent but still take up an index.
    const WalkArrayCase cases[] = {
        {R"({"arr": [10, 20]})", {}, {{"0", "10"}, {"1", "20"}}},
        {R"({"other": 1})", {}, {}},
        {R"({"arr": null})", {}, {{"0", "null"}}},
        {R"({"arr": null})", indicators, {{"-4", "null"}}},
        {R"({"arr": 5})", {}, {{"0", "5"}}},
        {R"({"arr": 5})", legacy, {}},
        {R"({"arr": []})", {}, {}},
        {R"({"arr": []})", indicators, {{"-3", "-"}}},
        {R"({"arr": ["x", {"a": 1}, [1]]})", {}, {{"0", "x"}, {"1", "-"}, {"2", "-"}}},
    };
    for (const WalkArrayCase& c : cases)
    {
        SCOPED_TRACE(c.m_document);
        EXPECT_EQ(c.m_rows, WalkRows(WalkArrayTable(), {c.m_document}, c.m_options));
    }
}

TEST(MDQueryContext, NestedArraysGiveEveryCombinationDepthFirst)
{
    const MDTableMetadata table =
        WalkVirtualTable("arr.*.inner", {MDTest::MakeColumn("arr_idx", "arr", 4, KeyType::KEY_INDEX),
                                         MDTest::MakeColumn("inner_idx", "arr.*.inner", 4, KeyType::KEY_INDEX),
                                         MDTest::MakeColumn("inner", "arr.*.inner.*", 4)});
    // The empty inner array at outer index 1 gives no row, so the outer index goes from 0 to 2.
    // The second document starts counting afresh: its element 0 has no inner array, and its
    // element 1 gives {"1", "0", "4"}.
    const MDTest::Rows rows = WalkRows(table, {R"({"arr": [{"inner": [1, 2]}, {"inner": []}, {"inner": [3]}]})",
                                               R"({"arr": [{"other": 1}, {"inner": [4]}]})"});
    EXPECT_EQ((MDTest::Rows{{"0", "0", "1"}, {"0", "1", "2"}, {"2", "0", "3"}, {"1", "0", "4"}}), rows);

    // Fields of the outer elements sit on their own level.
    const MDTableMetadata withFields =
        WalkVirtualTable("arr.*.inner", {MDTest::MakeColumn("name", "arr.*.name", 12),
                                         MDTest::MakeColumn("inner", "arr.*.inner.*", 4)});
    // The outer name is repeated for each inner element: p has two elements and so two rows, q has
    // one.
    EXPECT_EQ((MDTest::Rows{{"p", "1"}, {"p", "2"}, {"q", "3"}}),
              WalkRows(withFields, {R"({"arr": [{"name": "p", "inner": [1, 2]}, {"name": "q", "inner": [3]}]})"}));

    // An array of arrays.
    const MDTableMetadata matrix =
        WalkVirtualTable("m.*", {MDTest::MakeColumn("m_idx", "m", 4, KeyType::KEY_INDEX),
                                 MDTest::MakeColumn("m_dim2_idx", "m.*", 4, KeyType::KEY_INDEX),
                                 MDTest::MakeColumn("value", "m.*.*", 4)});
    // Here the source field "m.*" is itself an element of an array, so each row carries the index
    // of both levels: 3 is element 0 of the array at 1.
    EXPECT_EQ((MDTest::Rows{{"0", "0", "1"}, {"0", "1", "2"}, {"1", "0", "3"}}),
              WalkRows(matrix, {R"({"m": [[1, 2], [3]]})"}));
}

TEST(MDQueryContext, TheProjectionNamesTheTopLevelFields)
{
    struct WalkProjectionCase
    {
        std::vector<std::string> m_sourceNames;
        const char* m_projection;
    };
    // Only the first step of a path counts, so a.b and a.c merge into one "a". A requested _id
    // adds no entry, yet with no columns at all _id is the one entry. A first step "**" stands for
    // a field named "*", unlike the single "*" of an array step.
    const WalkProjectionCase cases[] = {
        {{"a.b", "a.c", "_id"}, R"({ "a" : true })"},
        {{"_id"}, "{ }"},
        {{}, R"({ "_id" : true })"},
        {{"**.x", "b"}, R"({ "*" : true, "b" : true })"},
    };
    for (const WalkProjectionCase& c : cases)
    {
        std::vector<MDColumnMetadata> columns;
        for (const std::string& name : c.m_sourceNames)
        {
            columns.push_back(MDTest::MakeColumn(name, name, 12));
        }
        const MDTableMetadata table = MDTest::MakeTable("db", "c", columns);
        MDQueryContext walk(nullptr, false, false, false, false);
        walk.Initialize(table);
        for (tolva_uint16 column = 0; column < columns.size(); ++column)
        {
            walk.RequestColumn(column, columns[column]);
        }
        walk.ResolveColumnMap();
        MDBsonHolder projection = walk.BuildProjection();
        // The string is allocated by libbson and must go back through bson_free. The expected
        // texts follow libbson's spacing, as in "{ }".
        char* json = bson_as_json(projection.Get(), nullptr);
        EXPECT_EQ(c.m_projection, std::string(json));
        bson_free(json);
    }
    // A virtual table projects its array.
    MDQueryContext walk(nullptr, false, false, false, false);
    // No column is requested here, so the "arr" in the projection comes from the table's source
    // field alone.
    walk.Initialize(WalkArrayTable());
    walk.ResolveColumnMap();
    MDBsonHolder projection = walk.BuildProjection();
    char* json = bson_as_json(projection.Get(), nullptr);
    EXPECT_EQ(R"({ "arr" : true })", std::string(json));
    bson_free(json);
}

TEST(MDQueryContext, TheWholeDocumentColumnReadsItsJson)
{
    // This reserved source name yields the document as JSON text, not as a document value, which
    // would show as "doc". The text is written anew, hence spacing that differs from the input,
    // and an ordinary column can be read beside it.
    const MDTableMetadata table = MDTest::MakeTable(
        "db", "c", {MDTest::MakeColumn("doc", "__avoid_conflict_DocumentAsJson", 12), MDTest::MakeColumn("a", "a", 4)});
    EXPECT_EQ((MDTest::Rows{{R"({ "a" : 1, "b" : "x" })", "1"}}), WalkRows(table, {R"({"a": 1, "b": "x"})"}));
}

TEST(MDQueryContext, SourceNamesThatCannotBeWalkedAreRefused)
{
    struct WalkErrorCase
    {
        MDTableMetadata m_table;
        const char* m_key;
        const char* m_param;
    };
    // A plain table has no array level, so neither an element path through arr nor an index on it
    // can be placed. In the last case a.b has already made "a" a document when a.*0 wants it as an
    // array, and the error names the later column.
    const WalkErrorCase cases[] = {
        // An array level the table does not have.
        {MDTest::MakeTable("db", "c", {MDTest::MakeColumn("x", "arr.*.x", 4)}), "MDInvalidSourceName", "arr.*.x"},
        {MDTest::MakeTable("db", "c", {MDTest::MakeColumn("i", "arr", 4, KeyType::KEY_INDEX)}), "MDInvalidSourceName",
         "arr"},
        // One path as a document and as an array.
        {MDTest::MakeTable("db", "c", {MDTest::MakeColumn("b", "a.b", 4), MDTest::MakeColumn("p", "a.*0", 4)}),
         "InvalidSourceName", "a.*0"},
    };
    for (const WalkErrorCase& c : cases)
    {
        SCOPED_TRACE(c.m_param);
        // No documents are passed, so the error must be thrown while the walk is being set up,
        // before any row is read.
        const MDTest::ThrownError error = MDTest::ErrorOf([&] { WalkRows(c.m_table, {}); });
        EXPECT_EQ(c.m_key, error.m_key);
        EXPECT_EQ(MDTest::Strings{c.m_param}, error.m_params);
    }
}

} // namespace
