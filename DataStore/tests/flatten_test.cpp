// Flattening sampled documents into a collection's table and the virtual
// tables of its arrays: names, source paths, keys, hidden levels, and the
// names that must never collide or reach a query as operators.
#include "md_test_support.h"

#include "DataStore/Sampling/MDSourceType.h"
#include "Support/tests/recording_logger.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// One row of the table-driven flattening test. The documents are sampled together as collection
// "c". The list of all tables is compared in queue order, but columns, sources and the hidden flag
// are checked for the single table that m_table picks.
struct FlattenCase
{
    const char* m_name;
    MDTest::Strings m_documents;
    // Every table in queue order, then for some of them the columns and sources.
    MDTest::Strings m_tables;
    // Has to name a table that flattening produces: a miss trips the ASSERT in the loop, which
    // ends the test and leaves the later cases unrun.
    const char* m_table;
    MDTest::Strings m_columns;
    // Runs parallel to m_columns, position by position. An index column has the path of the array
    // it counts, an element value that path plus ".*": for tags, c_tags_dim1_idx has "tags" and
    // c_tags has "tags.*".
    MDTest::Strings m_sources;
    // True in the cases where the table has nothing beyond its keys: the outer level of an array
    // of arrays, or an array seen only empty.
    bool m_hidden;
};

TEST(MDSchemaGen, FlattensDocumentsAndArraysIntoTables)
{
    // Suffixes follow field order. In the three-name case a.b_c, a_b.c and a_b_c all flatten to
    // a_b_c, so the first keeps it and the others get _1 and _2. With x, x_1 and X, the last
    // clashes with x without regard to case, finds x_1 taken and becomes X_2. Two arrays named v
    // need two table names, c_v and c_v_1, yet both may have a column c_v, since column names are
    // unique only within a table.
    const FlattenCase cases[] = {
        {"nested documents become dotted columns",
         {R"({"_id": {"$oid": "5f0000000000000000000001"}, "a": 1, "b": {"x": "s", "y": {"z": true}}})"},
         {"c"}, "c", {"_id", "a", "b_x", "b_y_z"}, {"_id", "a", "b.x", "b.y.z"}, false},
        {"an array of scalars is a virtual table before the collection's",
         {R"({"_id": 1, "tags": ["a", "b"]})"}, {"c_tags", "c"}, "c_tags",
         {"_id", "c_tags_dim1_idx", "c_tags"}, {"_id", "tags", "tags.*"}, false},
        {"the collection's table keeps only its scalars", {R"({"_id": 1, "tags": ["a"]})"}, {"c_tags", "c"}, "c",
         {"_id"}, {"_id"}, false},
        {"an array of arrays has a hidden first level",
         {R"({"_id": 1, "m": [[1, 2], [3]]})"}, {"c_m", "c_m_dim2", "c"}, "c_m", {"_id", "c_m_dim1_idx"},
         {"_id", "m"}, true},
        {"the second level holds every key and the values",
         {R"({"_id": 1, "m": [[1, 2], [3]]})"}, {"c_m", "c_m_dim2", "c"}, "c_m_dim2",
         {"_id", "c_m_dim1_idx", "c_m_dim2_idx", "c_m"}, {"_id", "m", "m.*", "m.*.*"}, false},
        {"element fields, the element _id renamed",
         {R"({"_id": 1, "items": [{"_id": 1, "q": 2}]})"}, {"c_items", "c"}, "c_items",
         {"_id", "c_items_dim1_idx", "items__id", "q"}, {"_id", "items", "items.*._id", "items.*.q"}, false},
        {"an array seen only empty is hidden", {R"({"_id": 1, "e": []})"}, {"c_e", "c"}, "c_e",
         {"_id", "c_e_dim1_idx"}, {"_id", "e"}, true},
        {"arrays of one name in two documents get unique tables, not unique column names",
         {R"({"_id": 1, "a": {"v": [1]}, "b": {"v": [2]}})"}, {"c_v", "c_v_1", "c"}, "c_v_1",
         {"_id", "c_v_dim1_idx", "c_v"}, {"_id", "b.v", "b.v.*"}, false},
        {"a field beginning with * gets one more *", {R"({"_id": 1, "*k": 1})"}, {"c"}, "c", {"_id", "*k"},
         {"_id", "*k*"}, false},
        {"three colliding names", {R"({"_id": 1, "a": {"b_c": 1}, "a_b": {"c": 2}, "a_b_c": 3})"}, {"c"}, "c",
         {"_id", "a_b_c", "a_b_c_1", "a_b_c_2"}, {"_id", "a.b_c", "a_b.c", "a_b_c"}, false},
        {"a name already suffixed is stepped around", {R"({"_id": 1, "x": 1, "x_1": 2, "X": 3})"}, {"c"}, "c",
         {"_id", "x", "x_1", "X_2"}, {"_id", "x", "x_1", "X"}, false},
        {"a sub-document _id is an ordinary column", {R"({"_id": 1, "a": {"_id": 7}})"}, {"c"}, "c", {"_id", "a__id"},
         {"_id", "a._id"}, false},
    };
    MDSettings settings;
    for (const FlattenCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::vector<MDTableMetadata> tables = MDTest::FlattenDocuments("c", c.m_documents, settings);
        EXPECT_EQ(c.m_tables, MDTest::TableNamesOf(tables));
        const MDTableMetadata* table = MDTest::FindTableIn(tables, c.m_table);
        // Fatal, unlike the comparisons around it, because the table is dereferenced right below.
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(c.m_columns, MDTest::ColumnNamesOf(*table));
        EXPECT_EQ(c.m_sources, MDTest::SourceNamesOf(*table));
        EXPECT_EQ(c.m_hidden, table->m_hidden);
    }
}

// The document [[1]] gives the chain c, c_m, c_m_dim2. The innermost table is examined because it
// has both inherited keys and a key of its own.
TEST(MDSchemaGen, VirtualTablesLinkToTheirParentsByKeys)
{
    MDSettings settings;
    const std::vector<MDTableMetadata> tables =
        MDTest::FlattenDocuments("c", {R"({"_id": {"$oid": "5f0000000000000000000001"}, "m": [[1]]})"}, settings);
    const MDTableMetadata* first = MDTest::FindTableIn(tables, "c_m");
    const MDTableMetadata* second = MDTest::FindTableIn(tables, "c_m_dim2");
    ASSERT_TRUE((nullptr != first) && (nullptr != second));
    EXPECT_EQ("c", first->m_parent);
    EXPECT_EQ("c_m", second->m_parent);
    // The source name is the collection that is read, whatever the nesting depth; the table one
    // level up is found through m_parent.
    EXPECT_EQ("c", second->m_sourceName);
    // Each array level stepped into adds ".*": the outer array is m, the inner array m.*, and its
    // values m.*.*.
    EXPECT_EQ("m.*", second->m_sourceField);
    EXPECT_TRUE(second->IsVirtual());
    // The copied _id keeps the type of the collection's _id and is a foreign key.
    const MDColumnMetadata& id = second->m_columns[0];
    EXPECT_EQ(KeyType::KEY_ID, id.m_keyType);
    EXPECT_EQ(static_cast<tolva_uint32>(MD_SOURCE_OBJECT_ID), id.m_sourceType);
    EXPECT_TRUE(id.m_foreignKey);
    EXPECT_TRUE(id.m_primaryKey);
    EXPECT_FALSE(id.m_nullable);
    // The index of the outer array is inherited from c_m, so it refers back to the parent's row
    // just as _id does.
    const MDColumnMetadata& outerIndex = second->m_columns[1];
    EXPECT_EQ(KeyType::KEY_INDEX, outerIndex.m_keyType);
    EXPECT_TRUE(outerIndex.m_foreignKey);
    // This level introduces its own index, so the parent has no column it could refer to.
    const MDColumnMetadata& ownIndex = second->m_columns[2];
    EXPECT_FALSE(ownIndex.m_foreignKey);
    EXPECT_EQ(4, ownIndex.m_dsiiType);
    EXPECT_EQ(static_cast<tolva_uint32>(MD_SOURCE_INT32), ownIndex.m_sourceType);
    // The element value is no key: _id and the two indexes already tell its row apart.
    const MDColumnMetadata& value = second->m_columns[3];
    EXPECT_EQ(static_cast<tolva_uint32>(MD_SOURCE_INT32), value.m_sourceType);
    EXPECT_EQ(KeyType::KEY_NONE, value.m_keyType);
}

TEST(MDSchemaGen, ViewsAreReadOnlyAndTheUnsampledFormHasOnlyAnId)
{
    MDSettings settings;
    const std::vector<MDTableMetadata> tables =
        MDTest::FlattenDocuments("v", {R"({"_id": 1, "tags": ["a"]})"}, settings, nullptr, true);
    // Fatal because both entries are indexed next; the array's table must be read-only as well as
    // the view's own.
    ASSERT_EQ(2u, tables.size());
    EXPECT_TRUE(tables[0].m_readOnly);
    EXPECT_TRUE(tables[1].m_readOnly);

    MDSchemaGen generator("db", "c", settings, "", nullptr, nullptr);
    std::vector<MDTableMetadata> unsampled;
    // The generator is given no document before this call, so the schema holds a lone _id, typed
    // as a string for want of a sampled value.
    generator.GenerateSchema(unsampled, false, true);
    ASSERT_EQ(1u, unsampled.size());
    EXPECT_EQ((MDTest::Strings{"_id"}), MDTest::ColumnNamesOf(unsampled[0]));
    EXPECT_EQ(static_cast<tolva_uint32>(MD_SOURCE_STRING), unsampled[0].m_columns[0].m_sourceType);
}

TEST(MDSchemaGen, FieldsThatCannotBePathsAreLeftOutAndSaidSo)
{
    // "a.b" would share the path of a: {b}, and "$where" would read as an operator.
    SupportTest::RecordingLogger log;
    MDSettings settings;
    const std::vector<MDTableMetadata> tables = MDTest::FlattenDocuments(
        "c", {R"({"_id": 1, "a.b": 1, "a": {"b": 2, "$x": 3}, "$where": 4, "l": [{"$k": 1, "ok": 2}]})"}, settings,
        &log);
    const MDTableMetadata* table = MDTest::FindTableIn(tables, "c");
    ASSERT_NE(nullptr, table);
    // The one a.b that remains comes from the nested b. Had the top-level "a.b" been kept too, two
    // columns would share one source.
    EXPECT_EQ((MDTest::Strings{"_id", "a.b"}), MDTest::SourceNamesOf(*table));
    EXPECT_EQ((MDTest::Strings{"_id", "a_b"}), MDTest::ColumnNamesOf(*table));
    // A rejected field costs only itself: the array's table is still made and its sibling ok keeps
    // its column.
    const MDTableMetadata* list = MDTest::FindTableIn(tables, "c_l");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ((MDTest::Strings{"_id", "c_l_dim1_idx", "ok"}), MDTest::ColumnNamesOf(*list));
    // The log gives the bare field name, not its path: '$x' is reported without the a it lies
    // under.
    for (const char* field : {"'a.b'", "'$x'", "'$where'", "'$k'"})
    {
        EXPECT_TRUE(log.Saw(std::string("The field ") + field)) << field;
    }
}

TEST(MDSchemaGen, EmptyFieldNamesAreLeftOutAndSaidSo)
{
    // A source name has no component for an empty name: such a column could
    // not be read, so the field is left out like one whose name holds a ".".
    SupportTest::RecordingLogger log;
    MDSettings settings;
    // Empty names stand at the top level, inside an array element and inside a sub-document. The
    // field "_1" is a real name that merely looks like an empty one with a suffix, and must
    // survive.
    const std::vector<MDTableMetadata> tables = MDTest::FlattenDocuments(
        "c", {R"({"_id": 1, "": 1, "_1": 2, "l": [{"": "x", "k": 3}], "d": {"": 4, "e": 5}})"}, settings, &log);
    const MDTableMetadata* table = MDTest::FindTableIn(tables, "c");
    ASSERT_NE(nullptr, table);
    EXPECT_EQ((MDTest::Strings{"_id", "_1", "d_e"}), MDTest::ColumnNamesOf(*table));
    EXPECT_EQ((MDTest::Strings{"_id", "_1", "d.e"}), MDTest::SourceNamesOf(*table));
    const MDTableMetadata* list = MDTest::FindTableIn(tables, "c_l");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ((MDTest::Strings{"_id", "c_l_dim1_idx", "k"}), MDTest::ColumnNamesOf(*list));
    // The count proves that the empty name inside d is reported as well: its text would be the
    // same as the top-level one's, as both belong to table 'c'.
    EXPECT_EQ(3u, log.Messages("LogWarning").size());
    EXPECT_TRUE(log.Saw("The field '' of table 'c' is left out: its name is empty"));
    EXPECT_TRUE(log.Saw("The field '' of table 'c_l' is left out: its name is empty"));
}

TEST(MDSchemaGen, ColumnNamesAreUniqueWithoutRegardToCase)
{
    MDSettings settings;
    // A suffix must avoid later fields too. In the last case B clashes with b, and since b_1 and
    // B_2 are fields of their own further on, it becomes B_3 while they stay unchanged. A trailing
    // blank makes "b " a different name. A renamed column keeps its own spelling, as in D_x_1.
    const struct
    {
        const char* m_name;
        const char* m_document;
        MDTest::Strings m_columns;
    } cases[] = {
        {"two cases of one name", R"({"_id": 1, "A": 1, "a": 2})", {"_id", "A", "a_1"}},
        {"the id in capitals", R"({"_id": 1, "_ID": null})", {"_id", "_ID_1"}},
        {"a suffix a later field has", R"({"_id": 1, "a": 1, "A": 2, "a_1": 3})", {"_id", "a", "A_2", "a_1"}},
        {"nested names", R"({"_id": 1, "d": {"X": 1}, "D_x": 2})", {"_id", "d_X", "D_x_1"}},
        {"one name three times", R"({"_id": 1, "b": 1, "B": 2, "b ": 3, "b_1": 4, "B_2": 5})",
         {"_id", "b", "B_3", "b ", "b_1", "B_2"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::vector<MDTableMetadata> tables = MDTest::FlattenDocuments("c", {c.m_document}, settings);
        const MDTableMetadata* table = MDTest::FindTableIn(tables, "c");
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(c.m_columns, MDTest::ColumnNamesOf(*table));
    }
}

TEST(MDSchemaGen, TableNamesStepAroundTakenNamesWithoutRegardToCase)
{
    MDSettings settings;
    // Names already in use before flattening, passed to both calls below; their case differs on
    // purpose from the names that flattening would choose.
    MDTableNameSet taken;
    taken.insert(Tolva::Support::tolva_wstring("C_TAGS"));
    taken.insert(Tolva::Support::tolva_wstring("Orders"));
    const std::vector<MDTableMetadata> tables =
        MDTest::FlattenDocuments("orders", {R"({"_id": 1, "tags": ["a"]})"}, settings, nullptr, false, &taken);
    // "orders" clashes with "Orders" and becomes orders_1, and the array's table is then named
    // after the new name rather than the collection's.
    EXPECT_EQ((MDTest::Strings{"orders_1_tags", "orders_1"}), MDTest::TableNamesOf(tables));
    // Only the table is renamed: the source must remain the real collection, or reads would go to
    // one that does not exist.
    EXPECT_EQ("orders", tables[1].m_sourceName);
    EXPECT_EQ("orders_1", tables[0].m_parent);

    const std::vector<MDTableMetadata> tags =
        MDTest::FlattenDocuments("c", {R"({"_id": 1, "tags": ["a"]})"}, settings, nullptr, false, &taken);
    // Here just the array's table clashes, with C_TAGS, so c keeps its name.
    EXPECT_EQ((MDTest::Strings{"c_tags_1", "c"}), MDTest::TableNamesOf(tags));
    // The index column is still built from c_tags, without the suffix that the table received.
    EXPECT_NE(nullptr, MDTest::FindColumnIn(tags[0], "c_tags_dim1_idx"));
}

} // namespace
