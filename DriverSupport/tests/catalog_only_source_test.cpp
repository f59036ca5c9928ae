// Tests of catalog only source: CatalogOnlySource.
#include "ds_test_support.h"

#include "DSI/DSIDataEngine.h"
#include "DSI/DSIStatement.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "DriverSupport/Metadata/DSCatalogOnlyMetadataSource.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

using namespace DSTest;

namespace {

// Reads the current row's catalog name from the source in pieces of
// in_piece bytes, as the result does for a small bound buffer.
std::string ReadCatalogName(DSCatalogOnlyMetadataSource& io_source, SqlTypeMetadata& in_type, SqlData& io_data,
                            tolva_signed_native in_piece)
{
    // Pieces may end inside a character, so the bytes are decoded once, whole.
    std::string bytes;
    // Counted in bytes of the column's encoding, not in characters, as are the piece size and the
    // holder's length.
    tolva_signed_native offset = 0;
    bool more = true;
    while (more)
    {
        more = io_source.GetMetadata(DSI::DSI_CATALOG_NAME_COLUMN_TAG, &io_data, offset, in_piece);
        EXPECT_FALSE(io_data.IsNull());
        bytes.append(static_cast<const char*>(io_data.GetBuffer()), io_data.GetLength());
        // Without this check a source that reports more data but delivers none would keep the loop
        // running for ever.
        if (more && (0 == io_data.GetLength()))
        {
            ADD_FAILURE() << "no progress with pieces of " << in_piece;
            break;
        }
        // The offset grows by what was delivered rather than by in_piece, because a piece may come
        // out shorter than asked for.
        offset += static_cast<tolva_signed_native>(io_data.GetLength());
    }
    return tolva_wstring(bytes.data(), static_cast<tolva_int32>(bytes.size()), in_type.GetEncoding()).GetAsUTF8();
}

class CatalogOnlySource : public ::testing::Test
{
protected:
    // The type comes from the connection and the data holder from the type, so the members must be
    // declared in the order m_objects, m_type, m_data: they are initialised in that order and
    // destroyed in reverse.
    CatalogOnlySource()
        : m_type(m_objects.m_connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_WVARCHAR)),
          m_data(SqlDataFactory().CreateNewSqlData(m_type.Get()))
    {
    }

    // Every name the source gives, walking it until Move says no more.
    std::vector<std::string> Walk(DSCatalogOnlyMetadataSource& io_source)
    {
        std::vector<std::string> names;
        // The direction is not looked at: every move goes to the next row.
        const DSI::DSIDirection directions[] = {DSI::DSI_DIR_NEXT, DSI::DSI_DIR_FIRST, DSI::DSI_DIR_PRIOR};
        // The three directions are passed in turn to show that none of them changes the walk. The
        // loop ends on the first Move that returns false.
        for (size_t i = 0; io_source.Move(directions[i % 3], 7); ++i)
        {
            names.push_back(ReadCatalogName(io_source, *m_type, *m_data, DSI::RETRIEVE_ALL_DATA));
            // The longest list in these tests has three names, so more than ten means that Move
            // never reports the end. The walk then stops with a failure instead of hanging.
            if (names.size() > 10)
            {
                ADD_FAILURE() << "the source does not end";
                break;
            }
        }
        return names;
    }

    TestObjects m_objects;
    AutoPtr<SqlTypeMetadata> m_type;
    AutoPtr<SqlData> m_data;
};

TEST_F(CatalogOnlySource, GivesTheNamesInOrderAndStartsAgainAfterClosing)
{
    struct Case
    {
        // The lists cover no rows at all, a single row, an empty name in the middle beside a name
        // outside ASCII, and an unsorted list with a repeated name. The last shows that names are
        // neither sorted nor merged.
        std::vector<std::string> m_names;
    } const cases[] = {{{}}, {{"admin"}}, {{"sales", "", "\xC3\xA9t\xC3\xA9"}}, {{"b", "a", "b"}}};
    for (const Case& c : cases)
    {
        std::vector<tolva_wstring> names;
        for (const std::string& name : c.m_names)
        {
            names.push_back(tolva_wstring::CreateFromUTF8(name));
        }
        DSCatalogOnlyMetadataSource source(DSI::DSIMetadataRestrictions(), names);
        EXPECT_EQ(c.m_names, Walk(source));
        // Walk has already seen Move return false once; a further Move must not wrap round to the
        // first name.
        EXPECT_FALSE(source.Move(DSI::DSI_DIR_NEXT, 0)) << "past the end it stays there";
        // After closing, the source stands before the first row again, so the second walk needs a
        // Move to reach it, just like the first.
        source.CloseCursor();
        EXPECT_EQ(c.m_names, Walk(source)) << "after CloseCursor";
    }

    // The constructor that takes one name instead of a list must behave like a list of one.
    DSCatalogOnlyMetadataSource one(DSI::DSIMetadataRestrictions(), tolva_wstring("only"));
    EXPECT_EQ((std::vector<std::string>{"only"}), Walk(one));
    // Closing in the middle starts again at the first name too.
    DSCatalogOnlyMetadataSource three(DSI::DSIMetadataRestrictions(),
                                      {tolva_wstring("x"), tolva_wstring("y"), tolva_wstring("z")});
    // Two moves leave the source on "y", so a walk that merely went on from there would give "z"
    // alone.
    ASSERT_TRUE(three.Move(DSI::DSI_DIR_NEXT, 0));
    ASSERT_TRUE(three.Move(DSI::DSI_DIR_NEXT, 0));
    three.CloseCursor();
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), Walk(three));
}

TEST_F(CatalogOnlySource, ANameIsReadInPiecesAndOtherColumnsAreLeftAlone)
{
    // The name has 36 characters, one of them three bytes long in UTF-8. At two bytes a character
    // it takes 72 bytes, so even the largest piece below, 64, would not hold it at once.
    const std::string longName = "a_catalog_name_\xE2\x82\xAC_longer_than_a_piece";
    DSCatalogOnlyMetadataSource source(DSI::DSIMetadataRestrictions(), tolva_wstring::CreateFromUTF8(longName));
    ASSERT_TRUE(source.Move(DSI::DSI_DIR_NEXT, 0));
    // Each round reads the same row again from offset 0 without a Move, so reading a cell must not
    // use it up.
    for (tolva_signed_native piece : {2, 4, 6, 64})
    {
        EXPECT_EQ(longName, ReadCatalogName(source, *m_type, *m_data, piece)) << "pieces of " << piece;
    }

    // What the holder had before stays: the source writes only the catalog name.
    ASSERT_FALSE(source.GetMetadata(DSI::DSI_CATALOG_NAME_COLUMN_TAG, m_data.Get(), 0, DSI::RETRIEVE_ALL_DATA));
    // A copy of the bytes, since the calls below get the same holder and could overwrite its
    // buffer.
    const std::string before(static_cast<const char*>(m_data->GetBuffer()), m_data->GetLength());
    for (DSI::DSIOutputMetadataColumnTag other :
         {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, DSI::DSI_TABLE_NAME_COLUMN_TAG, DSI::DSI_TABLE_TYPE_COLUMN_TAG,
          DSI::DSI_REMARKS_COLUMN_TAG})
    {
        // False means that no data is left. The holder is also expected not to turn NULL, so a
        // caller who wants NULL for these columns has to set it before the call.
        EXPECT_FALSE(source.GetMetadata(other, m_data.Get(), 0, DSI::RETRIEVE_ALL_DATA)) << other;
        EXPECT_FALSE(m_data->IsNull()) << other;
        EXPECT_EQ(before, std::string(static_cast<const char*>(m_data->GetBuffer()), m_data->GetLength())) << other;
    }
}

// A statement whose engine lists the catalogs it is given, as a data store's
// engine does when SQLTables asks for catalogs.
class CatalogListingStatement : public DSI::DSIStatement
{
public:
    explicit CatalogListingStatement(DSI::IConnection* in_connection) : DSI::DSIStatement(in_connection, true) {}
    // The test builds its engine itself and passes it this statement, so none is made here.
    DSI::IDataEngine* CreateDataEngine() override { return nullptr; }
};

// Only the catalog list is answered here; any other metadata table is left to the base class.
class CatalogListingEngine : public DSI::DSIDataEngine
{
public:
    CatalogListingEngine(DSI::IStatement* in_statement, const std::vector<tolva_wstring>& in_catalogs)
        : DSI::DSIDataEngine(in_statement), m_catalogs(in_catalogs)
    {
    }

protected:
    DSI::DSIMetadataSource* MakeNewMetadataTable(DSI::DSIMetadataTableID in_table,
                                                 const DSI::DSIMetadataRestrictions& in_restrictions,
                                                 const tolva_wstring& in_escapeChar,
                                                 const tolva_wstring& in_identifierQuoteChar,
                                                 bool in_filterAsIdentifier) override
    {
        if (DSI::DSI_CATALOGONLY_METADATA == in_table)
        {
            // Each call makes a new source over the full list, and the engine keeps no pointer to
            // it.
            return new DSCatalogOnlyMetadataSource(in_restrictions, m_catalogs);
        }
        return DSI::DSIDataEngine::MakeNewMetadataTable(in_table, in_restrictions, in_escapeChar,
                                                        in_identifierQuoteChar, in_filterAsIdentifier);
    }

private:
    // Held by value, because the test passes a temporary list that is gone once the constructor
    // returns.
    const std::vector<tolva_wstring> m_catalogs;
};

// The cell as text, "<NULL>" for NULL, read through a holder of the column's type.
std::string CatalogCellText(DSI::IResult& in_result, tolva_uint16 in_column)
{
    // The metadata is borrowed from the result's column and not freed here, so the result has to
    // outlive this call. The new holder for each cell keeps a value from leaking into the next
    // one.
    SqlTypeMetadata* metadata = in_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata();
    AutoPtr<SqlData> data(SqlDataFactory().CreateNewSqlData(metadata));
    in_result.RetrieveData(in_column, data.Get(), 0, DSI::RETRIEVE_ALL_DATA);
    // NULL has to be told apart before the buffer is read, or it could not be distinguished from
    // an empty name.
    if (data->IsNull())
    {
        return "<NULL>";
    }
    return tolva_wstring(data->GetBuffer(), static_cast<tolva_int32>(data->GetLength()), metadata->GetEncoding())
        .GetAsUTF8();
}

TEST_F(CatalogOnlySource, SQLTablesListsTheCatalogsWithTheOtherColumnsNull)
{
    CatalogListingStatement statement(m_objects.m_connection.Get());
    CatalogListingEngine engine(&statement, {tolva_wstring("sales"), tolva_wstring("admin")});
    // In ODBC, SQLTables lists the catalogs when the catalog name is "%" and the schema and table
    // names are empty strings. These are the first three arguments, in that order.
    const std::vector<Variant> arguments = {Variant(tolva_wstring("%")), Variant(tolva_wstring::Empty()),
                                            Variant(tolva_wstring::Empty()), Variant(tolva_wstring())};
    AutoPtr<DSI::IResult> result(engine.MakeNewMetadataResult(DSI::DSI_CATALOGONLY_METADATA, arguments,
                                                              tolva_wstring("\\"), tolva_wstring("\""), false));
    DSI::IColumns* columns = result->GetSelectColumns();
    // An assertion, since the expected rows below are written for exactly five cells.
    ASSERT_EQ(5u, columns->GetColumnCount());
    tolva_wstring firstName;
    columns->GetColumn(0)->GetName(firstName);
    EXPECT_EQ("TABLE_CAT", firstName.GetAsUTF8());

    // The second pass reads the same result after CloseCursor and must give both rows again, in
    // the order the engine was given them. The source itself writes only the catalog name, so the
    // NULLs checked here come from the result around it.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<std::vector<std::string>> rows;
        while (result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            std::vector<std::string> row;
            for (tolva_uint16 column = 0; column < columns->GetColumnCount(); ++column)
            {
                row.push_back(CatalogCellText(*result, column));
            }
            rows.push_back(row);
        }
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"sales", "<NULL>", "<NULL>", "<NULL>", "<NULL>"},
                                                          {"admin", "<NULL>", "<NULL>", "<NULL>", "<NULL>"}}),
                  rows)
            << "pass " << pass;
        result->CloseCursor();
    }
}

} // namespace
