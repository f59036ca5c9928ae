// The data store's data engine in-process against the local servers: which
// catalog sources it makes, the procedure and tables it opens or refuses,
// the walk of its metadata helper over the catalog, and the catalog
// functions answered by the framework over that walk or by its own
// type-information source.
#include "md_engine_support.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IEnvironment.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/IResults.h"
#include "DataStore/DataEngine/MDDataEngine.h"
#include "DataStore/DataEngine/MDReadWriteTable.h"
#include "DataStore/DataEngine/Metadata/MDColumnsMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDForeignKeysMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDMetadataHelper.h"
#include "DataStore/DataEngine/Metadata/MDPrimaryKeysMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDStatisticsMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDTypeInfoMetadataSource.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DriverSupport/Metadata/DSCatalogOnlyMetadataSource.h"
#include "Support/AttributeData.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

#include <sqlext.h>

#include <algorithm>
#include <functional>

using namespace Tolva;
using MDTest::TextRows;

namespace {

// The catalog sample, connected and sampled.
class EngineCatalog : public ::testing::Test
{
protected:
    // The sample has to be in the database before the session connects, because the schema is
    // sampled from it. Connect() gives the error text, so an empty text means success.
    void SetUp() override
    {
        MD_REQUIRE_SERVER(m_database);
        MDTest::InsertCatalogSample(m_database);
        ASSERT_EQ("", m_session.Connect());
    }

    std::string Db() const { return m_database.Name(); }

    // Declared before the session, which is built on it and so is destroyed before it.
    MDTest::ScratchDatabase m_database{MDTest::FERRETDB, "engine"};
    MDTest::EngineSession m_session{m_database};
};

TEST_F(EngineCatalog, MakesItsOwnSourcesAndLeavesTheRestToTheFramework)
{
    typedef std::function<bool(DSI::DSIMetadataSource*)> SourceCheck;
    // Makes a check for one class of source. The argument is a null pointer that serves just to
    // carry the type: decltype reads it without evaluating it, so the inner lambda needs no
    // capture. Since dynamic_cast of null is null, a table for which no source was made fails this
    // check too.
    const auto is = [](auto* in_sample) {
        return SourceCheck([](DSI::DSIMetadataSource* in_source) {
            return nullptr != dynamic_cast<decltype(in_sample)>(in_source);
        });
    };
    // A null source is how the engine tells the framework to answer the catalog table by itself.
    const SourceCheck none = [](DSI::DSIMetadataSource* in_source) { return nullptr == in_source; };
    const struct
    {
        DSI::DSIMetadataTableID m_table;
        SourceCheck m_check;
    } cases[] = {
        {DSI::DSI_TABLES_METADATA, none},
        {DSI::DSI_CATALOGONLY_METADATA, is(static_cast<DriverSupport::DSCatalogOnlyMetadataSource*>(nullptr))},
        {DSI::DSI_SCHEMAONLY_METADATA, none},
        {DSI::DSI_TABLETYPEONLY_METADATA, none},
        {DSI::DSI_TABLE_PRIVILEGES_METADATA, none},
        {DSI::DSI_COLUMNS_METADATA, is(static_cast<DocODBC::MDColumnsMetadataSource*>(nullptr))},
        {DSI::DSI_COLUMN_PRIVILEGES_METADATA, none},
        {DSI::DSI_FOREIGN_KEYS_METADATA, is(static_cast<DocODBC::MDForeignKeysMetadataSource*>(nullptr))},
        {DSI::DSI_PRIMARY_KEYS_METADATA, is(static_cast<DocODBC::MDPrimaryKeysMetadataSource*>(nullptr))},
        {DSI::DSI_SPECIAL_COLUMNS_METADATA, none},
        {DSI::DSI_STATISTICS_METADATA, is(static_cast<DocODBC::MDStatisticsMetadataSource*>(nullptr))},
        {DSI::DSI_PROCEDURES_METADATA, none},
        {DSI::DSI_PROCEDURES_COLUMNS_METADATA, none},
        {DSI::DSI_TYPE_INFO_METADATA, is(static_cast<DocODBC::MDTypeInfoMetadataSource*>(nullptr))},
        {DSI::DSI_CATALOGSCHEMAONLY_METADATA, none},
    };
    for (const auto& c : cases)
    {
        // The engine hands over a new source for each call, and the pointer here releases it at
        // the end of the round.
        std::unique_ptr<DSI::DSIMetadataSource> source(m_session.Engine().MakeNewMetadataTable(
            c.m_table, DSI::DSIMetadataRestrictions(), Support::tolva_wstring("\\"), Support::tolva_wstring("\""),
            false));
        EXPECT_TRUE(c.m_check(source.get())) << "catalog table " << c.m_table;
    }
    // Pass-down is on by default; off, the engine gets no factory.
    EXPECT_FALSE(m_session.Engine().CreateOperationHandlerFactory().IsNull());
    // A second session on the same scratch database, so that the connection setting is the one
    // difference between the two engines.
    MDTest::EngineSession withoutPassdown(m_database, {{"EnablePassdownOptimization", "0"}});
    ASSERT_EQ("", withoutPassdown.Connect());
    EXPECT_TRUE(withoutPassdown.Engine().CreateOperationHandlerFactory().IsNull());
    const Support::AttributeData* caching =
        m_session.Engine().GetProperty(VAZAziruz::DSIEXT_DATAENGINE_PROP_USE_RESULT_CACHING);
    // Fatal, as the value is read through this pointer in the next line.
    ASSERT_NE(nullptr, caching);
    EXPECT_EQ("Y", caching->GetWStringValue()->GetAsUTF8());
}

TEST_F(EngineCatalog, TheCopyProcedureIsFoundByNameInAnyCaseAndNoOtherExists)
{
    // The second spelling differs in case alone. Both must lead to the same procedure, which
    // reports its name in lower case whatever was asked for.
    for (const char* name : {"_md_collection_copy", "_MD_Collection_Copy"})
    {
        Support::SharedPtr<VAZAziruz::DSIExtProcedure> procedure = m_session.Engine().OpenProcedure(
            Support::tolva_wstring::CreateFromUTF8(Db()), Support::tolva_wstring(), Support::tolva_wstring(name));
        ASSERT_FALSE(procedure.IsNull()) << name;
        Support::tolva_wstring found;
        procedure->GetProcedureName(found);
        EXPECT_EQ("_md_collection_copy", found.GetAsUTF8());
        ASSERT_NE(nullptr, procedure->GetParameters());
        // Fatal, since the three parameters are then taken by position. The order is destination,
        // source, drop flag, and a caller that passes arguments by position depends on it.
        ASSERT_EQ(3u, procedure->GetParameters()->size());
        EXPECT_EQ("in_dstCollection", (*procedure->GetParameters())[0]->GetName().GetAsUTF8());
        EXPECT_EQ("in_srcCollection", (*procedure->GetParameters())[1]->GetName().GetAsUTF8());
        EXPECT_EQ("in_dropCollection", (*procedure->GetParameters())[2]->GetName().GetAsUTF8());
        EXPECT_TRUE((*procedure->GetParameters())[2]->HasDefaultValue());
        EXPECT_TRUE(procedure->ChangesData()) << "refused on a read-only connection";
    }
    EXPECT_TRUE(m_session.Engine()
                    .OpenProcedure(Support::tolva_wstring(), Support::tolva_wstring(), Support::tolva_wstring("copy"))
                    .IsNull());
    // The helper lists no procedure either.
    VAZAziruz::_Identifier identifier;
    // The helper is a temporary that lives to the end of this statement, and its first step must
    // already say that there is nothing.
    EXPECT_FALSE(m_session.Engine().CreateMetadataHelper()->GetNextProcedure(identifier));
}

TEST_F(EngineCatalog, OpenTableFindsNoSchemaNoUnknownNameAndRefusesWriting)
{
    const Support::tolva_wstring db = Support::tolva_wstring::CreateFromUTF8(Db());
    // Four ways to miss: a schema where there are none, a database that does not exist, and an
    // unknown table with the database named and left out.
    const struct
    {
        Support::tolva_wstring m_catalog;
        Support::tolva_wstring m_schema;
        const char* m_table;
    } absent[] = {
        {db, Support::tolva_wstring("dbo"), "people"},
        {Support::tolva_wstring::CreateFromUTF8(Db() + "_none"), Support::tolva_wstring(), "people"},
        {db, Support::tolva_wstring(), "nobody"},
        {Support::tolva_wstring(), Support::tolva_wstring(), "nobody"},
    };
    for (const auto& c : absent)
    {
        // A missing table is a null result for both ways of opening, not an exception.
        for (VAZAziruz::DSIExtTableOpenType type : {VAZAziruz::TABLE_OPEN_READ_ONLY, VAZAziruz::TABLE_OPEN_READ_WRITE})
        {
            EXPECT_TRUE(
                m_session.Engine().OpenTable(c.m_catalog, c.m_schema, Support::tolva_wstring(c.m_table), type).IsNull())
                << c.m_catalog.GetAsUTF8() << "." << c.m_schema.GetAsUTF8() << "." << c.m_table;
        }
    }
    // An empty catalog name must reach the same table as the name of the scratch database does.
    for (const Support::tolva_wstring& catalog : {db, Support::tolva_wstring()})
    {
        // Opened for writing, the table is the one that forwards the row writes.
        Support::SharedPtr<VAZAziruz::DSIExtResultSet> table = m_session.Engine().OpenTable(
            catalog, Support::tolva_wstring(), Support::tolva_wstring("people"), VAZAziruz::TABLE_OPEN_READ_WRITE);
        // The cast of a null table is null as well, so this line also covers a table that was not
        // found.
        EXPECT_NE(nullptr, dynamic_cast<DocODBC::MDReadWriteTable*>(table.Get())) << catalog.GetAsUTF8();
    }
}

TEST_F(EngineCatalog, APrepareAfterASchemaMapChangeSeesTheNewColumns)
{
    // The names of the result columns of a prepare and execute, each
    // prepare with an engine of its own as after SQLPrepare.
    const auto resultColumns = [&](const std::string& in_sql) {
        // Declared before the executor, so that it outlives the executor that was given it.
        SupportTest::RecordingWarningListener warnings;
        Support::AutoPtr<DSI::IQueryExecutor> executor = m_session.PrepareAndExecute(in_sql, warnings);
        // The result is reached through the executor and is not released here. The names must be
        // read while the executor is alive.
        DSI::IResult* result = executor->GetResults()->GetCurrentResult();
        DSI::IColumns& columns = *result->GetSelectColumns();
        std::string names;
        for (tolva_uint16 c = 0; c < columns.GetColumnCount(); ++c)
        {
            Support::tolva_wstring name;
            columns.GetColumn(c)->GetName(name);
            // Each name is followed by one blank, so columns "x" and "y" give "x y ". The checks
            // below rely on this: they search for a name with its blank and count blanks to count
            // columns.
            names += name.GetAsUTF8() + " ";
        }
        result->CloseCursor();
        return names;
    };
    DocODBC::MDMetadata& catalog = m_session.Catalog();
    // Taken before the catalog is touched, as the map to go back to.
    const SchemaMap::SMSchemaMap sampled = catalog.ExportSchemaMap();
    // The same map without the column "name" of "people".
    std::vector<DocODBC::MDColumnMetadata>& people =
        catalog.GetCatalogMap()[Support::tolva_wstring::CreateFromUTF8(Db())].m_tables[Support::tolva_wstring("people")]
            .m_columns;
    // The size before the removal, to prove that just one column went. If none did, the two maps
    // would be equal and the rest of the test would show nothing.
    const size_t before = people.size();
    people.erase(std::remove_if(people.begin(), people.end(),
                                [](const DocODBC::MDColumnMetadata& in_column) { return "name" == in_column.m_dsiiName; }),
                 people.end());
    ASSERT_EQ(before - 1, people.size());
    const SchemaMap::SMSchemaMap narrowed = catalog.ExportSchemaMap();
    // The live catalog was edited to make the narrowed map, so the full one is loaded again before
    // the first query. The reference to the columns is not used after this point, because loading
    // may replace what it refers to.
    catalog.LoadSchemaMap(sampled, true);

    const std::string all = resultColumns("SELECT * FROM people");
    EXPECT_NE(std::string::npos, all.find("name ")) << all;
    // The same statement over an unchanged map gives the same columns, so the difference after the
    // next load comes from the map.
    EXPECT_EQ(all, resultColumns("SELECT * FROM people"));
    catalog.LoadSchemaMap(narrowed, true);
    const std::string fewer = resultColumns("SELECT * FROM people");
    EXPECT_EQ(std::string::npos, fewer.find("name ")) << fewer;
    // One blank fewer is one column fewer: the other columns must still be there.
    EXPECT_EQ(std::count(all.begin(), all.end(), ' ') - 1, std::count(fewer.begin(), fewer.end(), ' ')) << fewer;
    // Going back to the wider map must show as well, not just the step to the narrower one.
    catalog.LoadSchemaMap(sampled, true);
    EXPECT_EQ(all, resultColumns("SELECT * FROM people"));
}

TEST_F(EngineCatalog, SQLTablesListsTheSampledTablesWithoutSchema)
{
    // The arguments are those of SQLTables in order: catalog, schema, table and table type. The
    // text "<NULL>" stands for a null argument here and for a NULL cell in the rows read back.
    Support::AutoPtr<DSI::IResult> result(
        m_session.CatalogResult(DSI::DSI_TABLES_METADATA, {Db(), "<NULL>", "%", "<NULL>"}));
    // The helper's empty schema is no schema to the framework.
    const TextRows expected = {
        {Db(), "<NULL>", "people", "TABLE"},
        {Db(), "<NULL>", "things", "TABLE"},
        {Db(), "<NULL>", "things_parts", "TABLE"},
    };
    EXPECT_EQ(expected, MDTest::ReadCatalogRows(*result, {0, 1, 2, 3}));

    // SQLTables' list of catalogs names the database too.
    result = m_session.CatalogResult(DSI::DSI_CATALOGONLY_METADATA, {"%", "", "", "<NULL>"});
    // The server may hold other databases, so the list is searched for this one and not compared
    // as a whole.
    bool listed = false;
    for (const std::vector<std::string>& row : MDTest::ReadCatalogRows(*result, {0}))
    {
        listed = listed || (Db() == row[0]);
    }
    EXPECT_TRUE(listed);
}

TEST_F(EngineCatalog, TheHelperWalksEveryDatabaseAndPassesOverThoseWithoutVisibleTables)
{
    // This is the session's live map. The databases added below exist in it alone, not on the
    // server.
    DocODBC::MDCatalogMap& catalogs = m_session.Catalog().GetCatalogMap();
    typedef std::vector<std::pair<std::string, bool>> NamedHidden;
    // Adds a database with its tables, each given as a name and whether it is hidden.
    const auto addCatalog = [&](const std::string& in_name, const NamedHidden& in_tables) {
        DocODBC::MDCatalogMetadata& catalog = catalogs[Support::tolva_wstring::CreateFromUTF8(in_name)];
        catalog.m_name = in_name;
        for (const auto& table : in_tables)
        {
            DocODBC::MDTableMetadata& metadata = catalog.m_tables[Support::tolva_wstring::CreateFromUTF8(table.first)];
            metadata.m_catalogName = in_name;
            metadata.m_dsiiName = table.first;
            metadata.m_sourceName = table.first;
            metadata.m_hidden = table.second;
        }
    };
    // Names that sort after the scratch database, one prefix for all.
    addCatalog(Db() + "_1", {{"b", false}, {"a", false}});
    // A database without tables and, after it, one whose single table is hidden. The walk has to
    // step over two in a row and still reach the fourth.
    addCatalog(Db() + "_2", {});
    addCatalog(Db() + "_3", {{"hidden", true}});
    addCatalog(Db() + "_4", {{"c", false}, {"gone", true}});

    // Made after the map is filled, so that its walk starts on the finished map.
    DocODBC::MDMetadataHelper helper(&m_session.Statement(), m_session.Catalog());
    TextRows walked;
    VAZAziruz::_Identifier identifier;
    while (helper.GetNextTable(identifier))
    {
        // Other databases on the server are walked too. Just those whose name starts with that of
        // the scratch database are kept for the comparison.
        if (0 == identifier.m_catalog.GetAsUTF8().find(Db()))
        {
            // The middle cell tells a null schema from one that is set, since the framework treats
            // the two differently.
            walked.push_back({identifier.m_catalog.GetAsUTF8(), identifier.m_schema.IsNull() ? "<NULL>" : "",
                              identifier.m_name.GetAsUTF8()});
        }
        // A bound for a walk that would hand out the same tables again and again.
        ASSERT_LT(walked.size(), 100u);
    }
    // Tables come in the order of the map, not of insertion: "b" was added before "a" but follows
    // it. The hidden ones are left out.
    const TextRows expected = {
        {Db(), "", "people"},        {Db(), "", "things"}, {Db(), "", "things_parts"},
        {Db() + "_1", "", "a"},      {Db() + "_1", "", "b"}, {Db() + "_4", "", "c"},
    };
    EXPECT_EQ(expected, walked);
    // Once at the end, the helper stays there and does not start over.
    EXPECT_FALSE(helper.GetNextTable(identifier));
}

TEST_F(EngineCatalog, TypeInformationHasNoGuidAndNoIntervalType)
{
    // Position 1 is the second column of SQLGetTypeInfo, DATA_TYPE, and the codes are kept in the
    // order of the rows.
    const auto types = [&](tolva_int16 in_type) {
        Support::AutoPtr<DSI::IResult> result(m_session.TypeInfoResult(in_type));
        std::vector<std::string> codes;
        for (const std::vector<std::string>& row : MDTest::ReadCatalogRows(*result, {1}))
        {
            codes.push_back(row[0]);
        }
        return codes;
    };
    // 22 codes in ascending order, as ODBC sorts this result. SQL_GUID is -11 and would stand at
    // the front.
    const std::vector<std::string> all = {"-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "1",
                                          "2",   "3",  "4",  "5",  "6",  "7",  "8",  "12", "91", "92", "93"};
    EXPECT_EQ(all, types(SQL_ALL_TYPES));
    // A type the source does not have gives an empty result, not an error. A type it has gives its
    // own row and no neighbour.
    const struct
    {
        tolva_int16 m_type;
        std::vector<std::string> m_codes;
    } cases[] = {
        {SQL_GUID, {}},
        {SQL_INTERVAL_DAY, {}},
        {SQL_INTERVAL_YEAR_TO_MONTH, {}},
        {SQL_WVARCHAR, {"-9"}},
        {SQL_TYPE_TIMESTAMP, {"93"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_codes, types(c.m_type)) << c.m_type;
    }

    // An ODBC 2 application sees the old date, time and timestamp codes.
    m_session.Environment().SetProperty(DSI::DSI_ENV_ODBC_VERSION,
                                        Support::AttributeData::MakeNewInt32AttributeData(2));
    // The version is a property of the environment. The engine is renewed so that the one asked
    // next was made after the change.
    m_session.RenewEngine();
    // 9, 10 and 11 take the place of 91, 92 and 93, and so sort before 12 instead of after it.
    const std::vector<std::string> odbc2 = {"-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "1",
                                            "2",   "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12"};
    EXPECT_EQ(odbc2, types(SQL_ALL_TYPES));
}

TEST_F(EngineCatalog, SpecialColumnsAndPrivilegesAreEmptyAndProceduresRefused)
{
    const struct
    {
        DSI::DSIMetadataTableID m_table;
        std::vector<std::string> m_arguments;
    } cases[] = {
        {DSI::DSI_TABLE_PRIVILEGES_METADATA, {Db(), "<NULL>", "%"}},
        {DSI::DSI_COLUMN_PRIVILEGES_METADATA, {Db(), "<NULL>", "people", "%"}},
        {DSI::DSI_SPECIAL_COLUMNS_METADATA, {"1", Db(), "<NULL>", "people", "0", "1"}},
    };
    for (const auto& c : cases)
    {
        // An empty result is still a result: the application gets a cursor without rows. Reading
        // the first column is enough to show that.
        Support::AutoPtr<DSI::IResult> result(m_session.CatalogResult(c.m_table, c.m_arguments));
        EXPECT_EQ(TextRows(), MDTest::ReadCatalogRows(*result, {0})) << c.m_table;
    }
    // The connection offers no stored procedures, so the framework refuses
    // to list them rather than walk the helper's empty list.
    for (DSI::DSIMetadataTableID table : {DSI::DSI_PROCEDURES_METADATA, DSI::DSI_PROCEDURES_COLUMNS_METADATA})
    {
        // One argument list serves both tables. The call must throw, and the key of the error is
        // what is compared.
        EXPECT_EQ("FuncNotSupported",
                  MDTest::ErrorOf([&] { m_session.CatalogResult(table, {Db(), "<NULL>", "%", "%"}); }).m_key);
    }
}

} // namespace
