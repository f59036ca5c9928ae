// Column metadata, columns, column lists and views.
#include "catalog_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIColumnsView.h"
#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "Support/tests/recording_logger.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace CatalogTest;

namespace ColumnTests {

// A collation that counts itself alive and answers IsEqual as told.
class ToldCollation : public DSIBinaryCollation
{
public:
    explicit ToldCollation(bool in_equal) : m_equal(in_equal) {}
    // The argument is ignored, so the outcome shows which side's collation was asked.
    bool IsEqual(const ICollation&) const override { return m_equal; }

private:
    bool m_equal;
};

// Gives the tests a column factory and a record of deleted columns, so that ownership can be
// checked by name. A column must be destroyed before the fixture is, because its destructor writes
// into m_deleted.
class Columns : public ::testing::Test
{
protected:
    // A column whose deletion is recorded in m_deleted.
    class TracedColumn : public DSIResultSetColumn
    {
    public:
        TracedColumn(SqlTypeMetadata* in_type, DSIColumnMetadata* in_metadata, std::vector<std::string>& io_deleted)
            : DSIResultSetColumn(in_type, in_metadata), m_deleted(io_deleted)
        {
        }
        // The name can still be read here because the base part of the column is destroyed only
        // after this body has run.
        ~TracedColumn() override
        {
            tolva_wstring name;
            GetName(name);
            m_deleted.push_back(name.GetAsUTF8());
        }

    private:
        std::vector<std::string>& m_deleted;
    };

    // Returns a raw pointer that the caller must hand to an owning list or delete itself. The
    // metadata and the type go to the column.
    IColumn* Column(const std::string& in_name)
    {
        DSIColumnMetadata* metadata = new DSIColumnMetadata();
        metadata->m_name = tolva_wstring(in_name);
        return new TracedColumn(m_factory.CreateNewSqlTypeMetadata(SQL_VARCHAR), metadata, m_deleted);
    }

    // Works through IColumns, so the same helper reads lists and views. GetName fills its
    // argument, hence a fresh string for each column.
    std::vector<std::string> Names(const IColumns& in_columns)
    {
        std::vector<std::string> names;
        for (tolva_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            tolva_wstring name;
            in_columns.GetColumn(i)->GetName(name);
            names.push_back(name.GetAsUTF8());
        }
        return names;
    }

    // Declared first, so the services exist before the factory and are destroyed after it.
    CatalogServices m_services;
    SqlTypeMetadataFactory m_factory{nullptr};
    std::vector<std::string> m_deleted;
};

TEST_F(Columns, MetadataStartsWithItsDefaults)
{
    const DSIColumnMetadata metadata;
    // The pointers are compared: new metadata shares the default collation object and does not get
    // a copy.
    EXPECT_TRUE(metadata.m_collation.Get() == DSIColumnMetadata::GetDefaultCollation().Get());
    EXPECT_EQ("BINARY", metadata.m_collation->GetCollationName().GetAsUTF8());
    // Null means "not set" for the label and the base names, whereas the four names below start as
    // real empty strings. The fallback for base names depends on this difference.
    EXPECT_TRUE(metadata.m_label.IsNull());
    EXPECT_TRUE(metadata.m_baseName.IsNull());
    EXPECT_TRUE(metadata.m_baseTableName.IsNull());
    for (const tolva_wstring* name : {&metadata.m_name, &metadata.m_tableName, &metadata.m_schemaName,
                                      &metadata.m_catalogName})
    {
        EXPECT_FALSE(name->IsNull());
        EXPECT_TRUE(name->IsEmpty());
    }
    EXPECT_EQ(DSI_NULLABLE_UNKNOWN, metadata.m_nullable);
    EXPECT_EQ(DSI_SEARCHABLE, metadata.m_searchable);
    EXPECT_EQ(DSI_READ_ONLY, metadata.m_updatable);
    EXPECT_EQ(DSI_COLLATING_IMPLICIT, metadata.m_collatingCoercibility);
    EXPECT_EQ(0u, metadata.m_charOrBinarySize);
    EXPECT_FALSE(metadata.m_autoUnique);
    EXPECT_FALSE(metadata.m_caseSensitive);
    EXPECT_TRUE(metadata.m_unnamed);
    EXPECT_TRUE(metadata.m_sortable);
    EXPECT_EQ(0u, metadata.GetType());
}

TEST_F(Columns, BaseNamesFallBackOnlyWhenNull)
{
    DSIColumnMetadata metadata;
    metadata.m_name = tolva_wstring("a");
    metadata.m_tableName = tolva_wstring("t");
    EXPECT_EQ("a", metadata.GetBaseName().GetAsUTF8());
    EXPECT_EQ("t", metadata.GetBaseTableName().GetAsUTF8());
    // An empty base name counts as set, so GetBaseName returns "" and no longer falls back to "a".
    metadata.m_baseName = tolva_wstring::Empty();
    metadata.m_baseTableName = tolva_wstring("base");
    EXPECT_EQ("", metadata.GetBaseName().GetAsUTF8());
    EXPECT_EQ("base", metadata.GetBaseTableName().GetAsUTF8());
}

TEST_F(Columns, EqualityAsksTheCollationAndComparesEveryMember)
{
    DSIColumnMetadata first(SharedPtr<ICollation>(new ToldCollation(true)));
    DSIColumnMetadata second(SharedPtr<ICollation>(new ToldCollation(true)));
    EXPECT_TRUE(first == second);
    DSIColumnMetadata refusing(SharedPtr<ICollation>(new ToldCollation(false)));
    // The collation of refusing says no while that of first says yes, so a false result needs the
    // answer of the left operand.
    EXPECT_FALSE(refusing == first);
    second.m_label = tolva_wstring::Empty();
    EXPECT_FALSE(first == second) << "a null label is not an empty one";
    second.m_label.Clear();
    second.m_sortable = false;
    EXPECT_FALSE(first == second);

    std::unique_ptr<DSIColumnMetadata> clone(first.Clone());
    EXPECT_TRUE(*clone == first);
    // Clone shares the collation object, while the metadata around it is a separate object that
    // the caller deletes.
    EXPECT_EQ(first.m_collation.Get(), clone->m_collation.Get());
}

TEST_F(Columns, AColumnAnswersFromItsParts)
{
    DSIColumnMetadata* metadata = new DSIColumnMetadata();
    metadata->m_name = tolva_wstring("NAME");
    metadata->m_label = tolva_wstring("Label");
    metadata->m_tableName = tolva_wstring("T");
    metadata->m_charOrBinarySize = 33;
    metadata->m_nullable = DSI_NO_NULLS;
    SqlTypeMetadata* type = m_factory.CreateNewSqlTypeMetadata(SQL_WVARCHAR);
    DSIResultSetColumn column(type, metadata);
    EXPECT_EQ(33u, column.GetColumnSize());
    // No base name was set, so the column passes on the metadata's fallback to the plain name; the
    // table name works the same way.
    EXPECT_EQ("NAME", column.GetBaseName().GetAsUTF8());
    EXPECT_EQ("T", column.GetBaseTableName().GetAsUTF8());
    tolva_wstring label;
    column.GetLabel(label);
    EXPECT_EQ("Label", label.GetAsUTF8());
    EXPECT_EQ(DSI_NO_NULLS, column.IsNullable());
    // The column hands out the very objects it was built from, so the raw pointers kept here
    // remain valid as long as the column lives.
    EXPECT_EQ(type, column.GetMetadata());
    EXPECT_EQ(metadata, &column.GetColumnMetadata());
    EXPECT_EQ(metadata->m_collation.Get(), column.GetCollation().Get());

    // The logger has to be open at trace level, since the name and type lines are trace messages.
    SupportTest::RecordingLogger log(LOG_TRACE);
    column.LogColumn(&log);
    EXPECT_EQ(1u, log.Messages("LogFunctionEntrance").size());
    const std::vector<std::string> lines = log.Messages("LogTrace");
    // An ASSERT, because the lines below index the vector and would read past its end if fewer
    // messages had arrived.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("\tName: NAME", lines[0]);
    EXPECT_EQ("\tType: WVARCHAR", lines[1]);
}

TEST_F(Columns, AColumnWithoutACollationIsRefused)
{
    DSIColumnMetadata* metadata = new DSIColumnMetadata();
    // New metadata already carries the default collation, so it must be dropped to reach the check
    // in the column's constructor.
    metadata->m_collation.Reset();
    const ErrorException error =
        ErrorOf([&]() { DSIResultSetColumn column(m_factory.CreateNewSqlTypeMetadata(SQL_INTEGER), metadata); });
    EXPECT_EQ("InvalidArgument", error.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ(2u, error.GetMessageParams()->size());
}

TEST_F(Columns, CustomColumnsKeepTheirTag)
{
    DSICustomMetadataColumn column(m_factory.CreateNewSqlTypeMetadata(SQL_INTEGER), new DSIColumnMetadata(), 4242);
    EXPECT_EQ(4242, column.GetCustomMetadataColumnTag());
}

TEST_F(Columns, ListsFindByExactNameAndPosition)
{
    DSIResultSetColumns list(true);
    list.AddColumn(Column("A"));
    list.AddColumn(Column("B"));
    list.AddColumn(Column("A"));
    // Names may repeat. The lookup goes from the front, so "A" gives position 0 and not 2.
    EXPECT_EQ(0, list.GetColumnIndex(tolva_wstring("A")));
    EXPECT_EQ(1, list.GetColumnIndex(std::string("B")));
    EXPECT_EQ(list.GetColumn(0), list.GetColumn(std::string("A")));
    // The match is case sensitive: "a" is not found although "A" is there twice, and the error
    // carries the name that was asked for.
    const ErrorException badName = ErrorOf([&]() { list.GetColumnIndex(std::string("a")); });
    EXPECT_EQ("InvalidColumnName", badName.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("a", (*badName.GetMessageParams())[0].GetAsUTF8());
    // The cast selects the overload that takes a position. Three columns have positions 0 to 2, so
    // 3 is the first one refused.
    const ErrorException badNumber = ErrorOf([&]() { list.GetColumn(tolva_uint16(3)); });
    EXPECT_EQ("InvalidColumnNum", badNumber.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("3", (*badNumber.GetMessageParams())[0].GetAsUTF8());
    // HY000 is the general error state of ODBC.
    EXPECT_EQ("HY000", SqlStateOf(badNumber));
    EXPECT_EQ(DSI_ERROR, badNumber.GetComponentId());
}

TEST_F(Columns, ListsInsertRemoveAndOwn)
{
    {
        DSIResultSetColumns list(true);
        list.AddColumn(Column("A"));
        list.AddColumn(Column("C"));
        list.InsertColumn(Column("B"), 1);
        // A position beyond the end is not an error on insertion: the list holds three columns, so
        // 7 appends D.
        list.InsertColumn(Column("D"), 7);
        EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), Names(list));
        // Removal gives the column back to the caller, who must now delete it; the unique_ptr does
        // so at the end of the block.
        std::unique_ptr<IColumn> removed(list.RemoveColumn(tolva_uint16(1)));
        EXPECT_EQ((std::vector<std::string>{"A", "C", "D"}), Names(list));
        // Unlike insertion, removal checks its position: three columns are left, so 3 is out of
        // range.
        EXPECT_EQ("InvalidColumnNum", KeyOf([&]() { list.RemoveColumn(tolva_uint16(3)); }));
        std::unique_ptr<IColumn> byName(list.RemoveColumn(std::string("D")));
        // Neither removal may delete a column, or the holders above would delete it a second time.
        EXPECT_TRUE(m_deleted.empty());
        list.AddColumn(AutoPtr<IColumn>(Column("E")));
    }
    // The list deleted the three it held; the two removed went with their holders.
    EXPECT_EQ(5u, m_deleted.size());
    m_deleted.clear();
    IColumn* borrowed = Column("F");
    {
        // False makes the list a borrower: neither RemoveAllColumns nor its destructor deletes the
        // column, so the test does that itself.
        DSIResultSetColumns list(false);
        list.AddColumn(borrowed);
        list.RemoveAllColumns();
        EXPECT_EQ(0, list.GetColumnCount());
    }
    EXPECT_TRUE(m_deleted.empty());
    delete borrowed;
}

TEST_F(Columns, AListHoldsNoMoreColumnsThanItsCountCanSay)
{
    IColumn* borrowed = Column("borrowed");
    {
        DSIResultSetColumns list(false);
        // One column is added again and again, which works only because the list borrows; an
        // owning list would delete the same pointer many times.
        for (size_t i = 0; i < DSIResultSetColumns::MAX_COLUMNS; ++i)
        {
            list.AddColumn(borrowed);
        }
        EXPECT_EQ(65535, list.GetColumnCount());
        // The count is a 16-bit number whose largest value is 65535, so one more column would wrap
        // it to 0. The refusal leaves the count as it was.
        const ErrorException refused = ErrorOf([&]() { list.AddColumn(borrowed); });
        EXPECT_EQ("TooManyColumns", refused.GetMessageKeyOrText().GetAsUTF8());
        EXPECT_EQ("65535", (*refused.GetMessageParams())[0].GetAsUTF8());
        // Insertion can grow the list as well, so it needs the same limit as adding.
        EXPECT_EQ("TooManyColumns", KeyOf([&]() { list.InsertColumn(borrowed, 0); }));
        EXPECT_EQ(65535, list.GetColumnCount());
        // A borrowed column stays its owner's.
        EXPECT_TRUE(m_deleted.empty());
    }
    delete borrowed;
}

TEST_F(Columns, ViewsMapAndCheckTheirIndices)
{
    DSIResultSetColumns list(true);
    for (const char* name : {"A", "B", "C"})
    {
        list.AddColumn(Column(name));
    }
    // Position i of the view stands for the list column at the i-th index: 0, 1 and 2 lead to 2, 0
    // and 2, which reads C, A, C. A column may appear more than once.
    DSIColumnsView view({2, 0, 2}, list);
    EXPECT_EQ((std::vector<std::string>{"C", "A", "C"}), Names(view));
    EXPECT_EQ(2, view.GetMappedIndex(0));
    EXPECT_EQ("InvalidArgument", KeyOf([&]() { view.GetColumn(3); }));
    EXPECT_EQ("InvalidArgument", KeyOf([&]() { view.GetMappedIndex(3); }));
    const DSIColumnsView copy(view);
    // A copied view leads to the same column objects and does not duplicate them.
    EXPECT_EQ(view.GetColumn(1), copy.GetColumn(1));
    EXPECT_EQ(0, DSIColumnsView(std::vector<tolva_uint16>(), list).GetColumnCount());
    // Indices are checked when the view is built: a list of three columns has no index 3, so the
    // mistake surfaces here and not at the first access.
    EXPECT_EQ("InvalidArgument", KeyOf([&]() { DSIColumnsView bad({3}, list); }));
    // Each index is valid, so only the number of entries can cause the refusal. A view stops short
    // of the 65535 columns that a list may hold.
    EXPECT_EQ("InvalidArgument", KeyOf([&]() { DSIColumnsView tooMany(std::vector<tolva_uint16>(65535, 0), list); }));
}

TEST_F(Columns, AnOwningViewDeletesItsListAlsoWhenRefused)
{
    DSIResultSetColumns* list = new DSIResultSetColumns(true);
    list->AddColumn(Column("A"));
    // The view takes ownership even when its constructor throws, so the list and its column A are
    // already gone afterwards and must not be deleted again.
    EXPECT_EQ("InvalidArgument", KeyOf([&]() { DSIColumnsView bad({1}, AutoPtr<IColumns>(list)); }));
    EXPECT_EQ((std::vector<std::string>{"A"}), m_deleted);
    m_deleted.clear();
    {
        DSIResultSetColumns* owned = new DSIResultSetColumns(true);
        owned->AddColumn(Column("B"));
        // Both entries lead to the same column, yet the view deletes the list and not its entries,
        // so B is recorded once.
        DSIColumnsView view({0, 0}, AutoPtr<IColumns>(owned));
        EXPECT_EQ(2, view.GetColumnCount());
    }
    EXPECT_EQ((std::vector<std::string>{"B"}), m_deleted);
}

TEST_F(Columns, TheDefaultCollationCanBeReplacedForLaterMetadata)
{
    const SharedPtr<ICollation> original = DSIColumnMetadata::GetDefaultCollation();
    // Metadata takes the default at construction and keeps it: before still holds the old
    // collation after the replacement, and after still holds the Unicode one once the old default
    // is back.
    const DSIColumnMetadata before;
    DSICollatingSequence sequence;
    DSIColumnMetadata::SetDefaultCollation(SharedPtr<ICollation>(new DSIUnicodeCollation(sequence)));
    const DSIColumnMetadata after;
    // Put back before the checks, because the default is shared by the whole process and later
    // tests rely on it.
    DSIColumnMetadata::SetDefaultCollation(original);
    EXPECT_EQ(original.Get(), before.m_collation.Get());
    EXPECT_FALSE(after.m_collation->IsEqual(*original));
    EXPECT_EQ(original.Get(), DSIColumnMetadata().m_collation.Get());
}

} // namespace ColumnTests
