// SQLPrimaryKeys and SQLForeignKeys over the catalog sampled from a real
// server: the key columns of collections' and arrays' tables, and the links
// of every array's table to its nearest visible ancestor.
#include "md_engine_support.h"

#include "DataStore/DataEngine/MDDataEngine.h"
#include "DataStore/Metadata/MDMetadata.h"

using namespace Tolva;
using MDTest::TextRows;

namespace {

const char* const KEYS_NULL = "<NULL>";

// orders -> orders_items -> orders_items_tags, and plain without arrays.
class KeySources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MD_REQUIRE_SERVER(m_database);
        m_database.Insert("orders", {R"({"_id": 1, "items": [{"sku": "s1", "tags": ["t1", "t2"]}, {"sku": "s2"}]})"});
        m_database.Insert("plain", {R"({"_id": 7, "name": "p"})"});
        ASSERT_EQ("", m_session.Connect());
    }

    // The rows of this test's database only: other tests' databases share the server.
    TextRows Keys(DSI::DSIMetadataTableID in_table, const std::vector<std::string>& in_arguments,
                  const std::vector<tolva_uint16>& in_columns, bool in_metadataId = false)
    {
        Support::AutoPtr<DSI::IResult> result(m_session.CatalogResult(in_table, in_arguments, in_metadataId));
        std::vector<tolva_uint16> columns{0};
        columns.insert(columns.end(), in_columns.begin(), in_columns.end());
        TextRows rows;
        for (std::vector<std::string>& row : MDTest::ReadCatalogRows(*result, columns))
        {
            if (Db() == row[0])
            {
                rows.emplace_back(row.begin() + 1, row.end());
            }
        }
        return rows;
    }

    void HideTable(const std::string& in_table)
    {
        m_session.Catalog()
            .GetCatalogMap()[Support::tolva_wstring::CreateFromUTF8(Db())]
            .m_tables[Support::tolva_wstring::CreateFromUTF8(in_table)]
            .m_hidden = true;
    }

    std::string Db() const { return m_database.Name(); }

    MDTest::ScratchDatabase m_database{MDTest::FERRETDB, "keys"};
    MDTest::EngineSession m_session{m_database};
};

TEST_F(KeySources, PrimaryKeysAreTheKeyColumnsInColumnOrder)
{
    const struct
    {
        std::vector<std::string> m_arguments;
        bool m_metadataId;
        TextRows m_rows;
    } cases[] = {
        {{Db(), KEYS_NULL, "plain"}, false, {{KEYS_NULL, "plain", "_id", "1", KEYS_NULL}}},
        {{Db(), KEYS_NULL, "orders_items_tags"},
         false,
         {{KEYS_NULL, "orders_items_tags", "_id", "1", KEYS_NULL},
          {KEYS_NULL, "orders_items_tags", "orders_items_dim1_idx", "2", KEYS_NULL},
          {KEYS_NULL, "orders_items_tags", "orders_items_tags_dim1_idx", "3", KEYS_NULL}}},
        // Without a catalog the table is looked for in every database.
        {{KEYS_NULL, KEYS_NULL, "orders_items"},
         false,
         {{KEYS_NULL, "orders_items", "_id", "1", KEYS_NULL},
          {KEYS_NULL, "orders_items", "orders_items_dim1_idx", "2", KEYS_NULL}}},
        {{Db(), KEYS_NULL, "nosuch"}, false, {}},
        // Table names are found in any case and answered as they were asked.
        {{Db(), KEYS_NULL, "Plain"}, false, {{KEYS_NULL, "Plain", "_id", "1", KEYS_NULL}}},
        // As identifiers every table is walked and the arguments filter the rows.
        {{Db(), "", "plain"}, true, {{KEYS_NULL, "plain", "_id", "1", KEYS_NULL}}},
    };
    for (const auto& c : cases)
    {
        // TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME
        EXPECT_EQ(c.m_rows, Keys(DSI::DSI_PRIMARY_KEYS_METADATA, c.m_arguments, {1, 2, 3, 4, 5}, c.m_metadataId))
            << c.m_arguments[0] << "." << c.m_arguments[2] << " " << c.m_metadataId;
    }
}

TEST_F(KeySources, AHiddenKeyColumnIsNoKey)
{
    DocODBC::MDTableMetadata& table = m_session.Catalog()
                                          .GetCatalogMap()[Support::tolva_wstring::CreateFromUTF8(Db())]
                                          .m_tables[Support::tolva_wstring("orders_items_tags")];
    for (DocODBC::MDColumnMetadata& column : table.m_columns)
    {
        column.m_hidden = column.m_hidden || ("orders_items_dim1_idx" == column.m_dsiiName);
    }
    const TextRows expected = {{"_id", "1"}, {"orders_items_tags_dim1_idx", "2"}};
    EXPECT_EQ(expected, Keys(DSI::DSI_PRIMARY_KEYS_METADATA, {Db(), KEYS_NULL, "orders_items_tags"}, {3, 4}));
    HideTable("plain");
    EXPECT_EQ(TextRows(), Keys(DSI::DSI_PRIMARY_KEYS_METADATA, {Db(), KEYS_NULL, "plain"}, {3, 4}));
}

TEST_F(KeySources, ForeignKeysLinkEachArrayTableToItsNearestVisibleAncestor)
{
    const struct
    {
        std::vector<std::string> m_arguments;
        TextRows m_rows;
    } cases[] = {
        // Only the referencing table.
        {{KEYS_NULL, KEYS_NULL, KEYS_NULL, Db(), KEYS_NULL, "orders_items_tags"},
         {{"orders_items", "_id", Db(), "orders_items_tags", "_id", "1", "7"},
          {"orders_items", "orders_items_dim1_idx", Db(), "orders_items_tags", "orders_items_dim1_idx", "2", "7"}}},
        // Only the referenced table: every table whose nearest ancestor has that exact name.
        {{KEYS_NULL, KEYS_NULL, "orders", KEYS_NULL, KEYS_NULL, KEYS_NULL},
         {{"orders", "_id", Db(), "orders_items", "_id", "1", "7"}}},
        {{KEYS_NULL, KEYS_NULL, "Orders", KEYS_NULL, KEYS_NULL, KEYS_NULL}, {}},
        // Both, and the pair does not match.
        {{Db(), KEYS_NULL, "orders", Db(), KEYS_NULL, "orders_items_tags"}, {}},
        // A collection's table refers to nothing.
        {{KEYS_NULL, KEYS_NULL, KEYS_NULL, Db(), KEYS_NULL, "plain"}, {}},
        {{KEYS_NULL, KEYS_NULL, KEYS_NULL, Db(), KEYS_NULL, "orders"}, {}},
    };
    for (const auto& c : cases)
    {
        // PKTABLE_NAME, PKCOLUMN_NAME, FKTABLE_CAT, FKTABLE_NAME, FKCOLUMN_NAME, KEY_SEQ, DEFERRABILITY
        EXPECT_EQ(c.m_rows, Keys(DSI::DSI_FOREIGN_KEYS_METADATA, c.m_arguments, {2, 3, 4, 6, 7, 8, 13}))
            << c.m_arguments[2] << " <- " << c.m_arguments[5];
    }
    // The other columns are NULL: schemas, rules and key names.
    Support::AutoPtr<DSI::IResult> result(m_session.CatalogResult(
        DSI::DSI_FOREIGN_KEYS_METADATA, {KEYS_NULL, KEYS_NULL, KEYS_NULL, Db(), KEYS_NULL, "orders_items"}));
    const TextRows nulls = {{KEYS_NULL, KEYS_NULL, KEYS_NULL, KEYS_NULL, KEYS_NULL, KEYS_NULL}};
    EXPECT_EQ(nulls, MDTest::ReadCatalogRows(*result, {1, 5, 9, 10, 11, 12}));
}

TEST_F(KeySources, AHiddenParentIsPassedOverAndUnmatchedColumnsAreNotCounted)
{
    HideTable("orders_items");
    // The grandparent has the id but no array index: that column has no link,
    // and the numbering does not count it.
    const TextRows expected = {{"orders", "_id", "orders_items_tags", "_id", "1"}};
    EXPECT_EQ(expected, Keys(DSI::DSI_FOREIGN_KEYS_METADATA,
                             {KEYS_NULL, KEYS_NULL, KEYS_NULL, Db(), KEYS_NULL, "orders_items_tags"}, {2, 3, 6, 7, 8}));
    // A hidden table is no referencing table either.
    EXPECT_EQ(TextRows(), Keys(DSI::DSI_FOREIGN_KEYS_METADATA,
                               {KEYS_NULL, KEYS_NULL, KEYS_NULL, Db(), KEYS_NULL, "orders_items"}, {2, 3, 6, 7, 8}));
    const TextRows byParent = {{"orders", "_id", "orders_items_tags", "_id", "1"}};
    EXPECT_EQ(byParent, Keys(DSI::DSI_FOREIGN_KEYS_METADATA,
                             {Db(), KEYS_NULL, "orders", KEYS_NULL, KEYS_NULL, KEYS_NULL}, {2, 3, 6, 7, 8}));
}

TEST_F(KeySources, ParentColumnsOfTheSameNameInAnotherDatabaseAreNotReused)
{
    // A second database whose parent table has the same name but a key of its own name.
    DocODBC::MDCatalogMap& catalogs = m_session.Catalog().GetCatalogMap();
    DocODBC::MDCatalogMetadata copy = catalogs[Support::tolva_wstring::CreateFromUTF8(Db())];
    const std::string other = Db() + "_copy";
    copy.m_name = other;
    for (auto& entry : copy.m_tables)
    {
        entry.second.m_catalogName = other;
        for (DocODBC::MDColumnMetadata& column : entry.second.m_columns)
        {
            if ((entry.first.GetAsUTF8() == "orders") && ("_id" == column.m_dsiiName))
            {
                column.m_dsiiName = "order_key";
            }
        }
    }
    catalogs[Support::tolva_wstring::CreateFromUTF8(other)] = copy;
    Support::AutoPtr<DSI::IResult> result(m_session.CatalogResult(
        DSI::DSI_FOREIGN_KEYS_METADATA, {KEYS_NULL, KEYS_NULL, "orders", KEYS_NULL, KEYS_NULL, KEYS_NULL}));
    TextRows rows;
    for (std::vector<std::string>& row : MDTest::ReadCatalogRows(*result, {0, 3, 6}))
    {
        if (0 == row[0].find(Db()))
        {
            rows.push_back(row);
        }
    }
    const TextRows expected = {{Db(), "_id", "orders_items"}, {other, "order_key", "orders_items"}};
    EXPECT_EQ(expected, rows);
}

} // namespace
