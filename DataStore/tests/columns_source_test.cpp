// SQLColumns through the data store's columns source against a real server:
// the engine's column rows of the sampled tables with the MongoDB field path
// of each column in the extra column SOURCE_NAME.
#include "md_engine_support.h"

#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DataStore/DataEngine/MDDataEngine.h"
#include "DataStore/DataEngine/MDTable.h"
#include "DataStore/DataEngine/Metadata/MDColumnsMetadataSource.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <sqlext.h>

using namespace Tolva;
using MDTest::TextRows;

namespace {

// Runs the engine's columns catalog over a sampled scratch database and checks what the extra
// SOURCE_NAME column says of itself and of each field. SetUp fills the database before a test body
// opens its session, so the tables are there to be sampled. The tests that read rows get their
// result from the Columns helper and find SOURCE_NAME by its name; the others ask the engine
// directly for the metadata source or for a table. GoogleTest builds a new fixture for each test,
// so no test sees another's session or database object.
class ColumnsSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MD_REQUIRE_SERVER(m_database);
        MDTest::InsertCatalogSample(m_database);
    }

    // The restrictions stand in the order of SQLColumns: catalog, schema, table, column. The
    // catalog is this test's own database, which keeps other databases on the server out of the
    // rows. in_table may be a pattern: "%" takes every table, "people" just the one.
    Support::AutoPtr<DSI::IResult> Columns(MDTest::EngineSession& io_session, const std::string& in_table)
    {
        return io_session.CatalogResult(DSI::DSI_COLUMNS_METADATA, {Db(), "<NULL>", in_table, "%"});
    }

    std::string Db() const { return m_database.Name(); }

    MDTest::ScratchDatabase m_database{MDTest::FERRETDB, "columns"};
};

// A nested field's path joins its names with a dot, while its column name joins them with an
// underscore. An array becomes a table of its own: its index column has the array's path, and a
// field of its elements has a "*" in place of the index.
TEST_F(ColumnsSource, SourceNameGivesEachColumnsFieldPath)
{
    MDTest::EngineSession session(m_database);
    ASSERT_EQ("", session.Connect());
    Support::AutoPtr<DSI::IResult> result(Columns(session, "%"));
    const tolva_uint16 source = MDTest::CatalogColumnIndex(*result, "SOURCE_NAME");
    // TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, SOURCE_NAME
    const TextRows expected = {
        {"people", "_id", "1", "_id"},
        {"people", "name", "2", "name"},
        {"people", "address_city", "3", "address.city"},
        {"things", "_id", "1", "_id"},
        {"things_parts", "_id", "1", "_id"},
        {"things_parts", "things_parts_dim1_idx", "2", "parts"},
        {"things_parts", "n", "3", "parts.*.n"},
    };
    // Positions count from 0, so 2, 3 and 16 are the third, fourth and seventeenth columns of
    // SQLColumns.
    EXPECT_EQ(expected, MDTest::ReadCatalogRows(*result, {2, 3, 16, source}));
}

TEST_F(ColumnsSource, SourceNameDescribesItselfByTheSettings)
{
    // The first case sets nothing and so pins the defaults: the wide type and a size of 1024.
    const struct
    {
        MDTest::Pairs m_settings;
        tolva_int16 m_type;
        tolva_uint32 m_size;
    } cases[] = {
        {{}, SQL_WVARCHAR, 1024},
        {{{"UseSqlWVarchar", "0"}}, SQL_VARCHAR, 1024},
        {{{"UseSqlWVarchar", "1"}, {"CustomSourceNameColumnLength", "40"}}, SQL_WVARCHAR, 40},
        {{{"UseSqlWVarchar", "0"}, {"CustomSourceNameColumnLength", "8"}}, SQL_VARCHAR, 8},
    };
    for (const auto& c : cases)
    {
        MDTest::EngineSession session(m_database, c.m_settings);
        ASSERT_EQ("", session.Connect());
        Support::AutoPtr<DSI::IResult> result(Columns(session, "people"));
        const tolva_uint16 source = MDTest::CatalogColumnIndex(*result, "SOURCE_NAME");
        // SOURCE_NAME must come last, after the standard columns, whose positions applications
        // rely on.
        EXPECT_EQ(result->GetSelectColumns()->GetColumnCount() - 1, source);
        DSI::IColumn* column = result->GetSelectColumns()->GetColumn(source);
        EXPECT_EQ(c.m_type, column->GetMetadata()->GetSqlType()) << c.m_size;
        EXPECT_EQ(c.m_size, column->GetColumnSize());
        EXPECT_EQ(DSI::DSI_NULLABLE, column->IsNullable());
        // The whole path arrives whatever the cell's width.
        const TextRows paths = {{"_id"}, {"name"}, {"address.city"}};
        EXPECT_EQ(paths, MDTest::ReadCatalogRows(*result, {source}));
    }
}

TEST_F(ColumnsSource, ALongSourceNameIsReadInPieces)
{
    for (const char* wide : {"1", "0"})
    {
        MDTest::EngineSession session(m_database, {{"UseSqlWVarchar", wide}});
        ASSERT_EQ("", session.Connect());
        Support::AutoPtr<DSI::IResult> result(Columns(session, "people"));
        const tolva_uint16 source = MDTest::CatalogColumnIndex(*result, "SOURCE_NAME");
        // The third row is address_city, whose path of 12 characters is the longest in the table.
        for (int row = 0; row < 3; ++row)
        {
            ASSERT_TRUE(result->Move(DSI::DSI_DIR_NEXT, 0));
        }
        Support::SqlTypeMetadata* type = result->GetSelectColumns()->GetColumn(source)->GetMetadata();
        Support::AutoPtr<Support::SqlData> data(
            Support::SingletonWrapperT<Support::SqlDataFactory>::GetInstance()->CreateNewSqlData(*type));
        // Pieces of a few bytes, far fewer than the path has.
        const tolva_signed_native piece = ("1" == std::string(wide)) ? 6 : 3;
        std::string assembled;
        bool more = true;
        // The offset grows by the bytes the last call delivered, not by the piece asked for. The
        // final piece arrives with more already false, and is still appended because the flag is
        // tested only afterwards.
        for (tolva_signed_native offset = 0; more; offset += static_cast<tolva_signed_native>(data->GetLength()))
        {
            more = result->RetrieveData(source, data.Get(), offset, piece);
            ASSERT_FALSE(data->IsNull());
            assembled += Support::tolva_wstring(static_cast<const void*>(data->GetBuffer()),
                                                static_cast<tolva_int32>(data->GetLength()), type->GetEncoding())
                             .GetAsUTF8();
            // Stops a retrieval that keeps delivering data without ever reporting the end.
            ASSERT_LT(assembled.size(), 100u);
        }
        EXPECT_EQ("address.city", assembled) << "UseSqlWVarchar=" << wide;
    }
}

TEST_F(ColumnsSource, OnlyTheSourceNameIsACustomColumn)
{
    MDTest::EngineSession session(m_database);
    ASSERT_EQ("", session.Connect());
    std::unique_ptr<DSI::DSIMetadataSource> source(session.Engine().MakeNewMetadataTable(
        DSI::DSI_COLUMNS_METADATA, DSI::DSIMetadataRestrictions(), Support::tolva_wstring("\\"),
        Support::tolva_wstring("\""), false));
    std::vector<DSI::DSICustomMetadataColumn*> custom;
    // The vector holds plain pointers that the caller must free, hence the delete below.
    source->GetCustomColumns(custom);
    ASSERT_EQ(1u, custom.size());
    EXPECT_EQ(DocODBC::MDColumnsMetadataSource::CUSTOM_COLUMN_SOURCE_NAME_ID, custom[0]->GetCustomMetadataColumnTag());
    Support::tolva_wstring name;
    custom[0]->GetName(name);
    EXPECT_EQ("SOURCE_NAME", name.GetAsUTF8());
    delete custom[0];

    ASSERT_TRUE(source->Move(DSI::DSI_DIR_NEXT, 0));
    // 7 is not the tag of a custom column, so the call must throw, with the tag as the error's
    // parameter.
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { source->GetCustomMetadata(7, nullptr, 0, -1); });
    EXPECT_EQ("MDInvalidColumnIndex", error.m_key);
    EXPECT_EQ((std::vector<std::string>{"7"}), error.m_params);
}

TEST_F(ColumnsSource, OpenTableGivesTheCollectionsResultSet)
{
    MDTest::EngineSession session(m_database);
    ASSERT_EQ("", session.Connect());
    const Support::tolva_wstring db = Support::tolva_wstring::CreateFromUTF8(Db());
    // Without a catalog the Database setting's; table names in any case.
    for (const Support::tolva_wstring& catalog : {db, Support::tolva_wstring(), Support::tolva_wstring::Empty()})
    {
        for (const char* name : {"people", "PEOPLE"})
        {
            Support::SharedPtr<VAZAziruz::DSIExtResultSet> table = session.Engine().OpenTable(
                catalog, Support::tolva_wstring(), Support::tolva_wstring(name), VAZAziruz::TABLE_OPEN_READ_ONLY);
            // The pointer is only borrowed: table keeps the object alive while opened is used.
            DocODBC::MDTable* opened = dynamic_cast<DocODBC::MDTable*>(table.Get());
            ASSERT_NE(nullptr, opened) << catalog.GetAsUTF8() << "." << name;
            Support::tolva_wstring text;
            opened->GetTableName(text);
            // Opened as "PEOPLE", the table still reports the collection's own spelling.
            EXPECT_EQ("people", text.GetAsUTF8());
            opened->GetCatalogName(text);
            EXPECT_EQ(Db(), text.GetAsUTF8());
            EXPECT_EQ(3, opened->GetSelectColumns()->GetColumnCount());
        }
    }
    // The table made from an array counts as existing, just like a collection's.
    EXPECT_TRUE(session.Engine().DoesTableExist(db, Support::tolva_wstring(), Support::tolva_wstring("things_parts")));
    EXPECT_FALSE(session.Engine().DoesTableExist(db, Support::tolva_wstring(), Support::tolva_wstring("nothing")));
}

} // namespace
