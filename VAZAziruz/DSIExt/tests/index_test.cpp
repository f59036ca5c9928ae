// Index descriptions and their lists, the open-index defaults, key buffers,
// column conditions and seek conditions.
#include "index_support.h"

#include "VAZAziruz/DSIExt/AEIndexUtilities.h"
#include "VAZAziruz/DSIExt/DSIExtAttachedKeyBuffer.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"
#include "VAZAziruz/DSIExt/DSIExtColumnInSetCondition.h"
#include "VAZAziruz/DSIExt/DSIExtColumnPrefixCondition.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRangeCondition.h"
#include "VAZAziruz/DSIExt/DSIExtFixedLengthKeyBuffer.h"
#include "VAZAziruz/DSIExt/DSIExtIndex.h"
#include "VAZAziruz/DSIExt/DSIExtIndexKey.h"
#include "VAZAziruz/DSIExt/DSIExtIndexMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtSeekCondition.h"
#include "VAZAziruz/DSIExt/DSIExtVarLengthKeyBuffer.h"
#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

using namespace ResultSetTest;

namespace {

// A table of (INTEGER, WVARCHAR, DATE) whose columns the indexes wrap.
MemoryTable* NewIndexedTable()
{
    // The caller takes ownership. The tests rely on the positions: 0 is the INTEGER, 1 the
    // WVARCHAR and 2 the DATE column.
    return new MemoryTable({NewColumn("n", SQL_INTEGER), NewColumn("name", SQL_WVARCHAR),
                            NewColumn("d", SQL_TYPE_DATE)});
}

// An index over column 0 alone, hashed and descending, which starts as neither primary key nor
// unique.
AutoPtr<IIndexMetadata> NewPlainIndex(MemoryTable& in_table, const std::string& in_name)
{
    AutoVector<DSIExtIndexColumn> columns;
    columns.push_back(new DSIExtIndexColumn(in_table.GetSelectColumns()->GetColumn(0), DSIEXT_SORT_DESCENDING));
    return AutoPtr<IIndexMetadata>(new DSIExtIndexMetadata(tolva_wstring(in_name), DSIEXT_INDEX_HASHED, columns));
}

// The names in list order, so one comparison checks both the content and the order.
std::vector<std::string> IndexNames(const IIndexMetadataList& in_list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < in_list.GetIndexCount(); ++i)
    {
        names.push_back(in_list.GetIndexMetadata(i)->GetName().GetAsUTF8());
    }
    return names;
}

// Writes NULL as "<NULL>", which keeps it apart from an empty value, written as "".
std::string IndexSegmentText(const DSIExtKeySegment& in_segment)
{
    if (in_segment.IsNull())
    {
        return "<NULL>";
    }
    return std::string(reinterpret_cast<const char*>(in_segment.m_data), in_segment.m_length);
}

// The segment points at the string's bytes and copies nothing, so the string has to outlive each
// use of the segment. A literal passed here makes a temporary that lasts only until the end of the
// full statement.
DSIExtKeySegment IndexTextSegment(const std::string& in_text)
{
    return DSIExtKeySegment(in_text.data(), static_cast<tolva_uint32>(in_text.size()));
}

// An open index that keeps every default.
class DefaultsTestIndex : public DSIExtIndex
{
public:
    void Open() override {}
    void Close() override {}
    const IBookmarkComparator* GetBookmarkComparator() const override { return nullptr; }
    // Dereferences m_metadata, so a test must set that before anything asks for the metadata.
    const IUseableIndexMetadata& GetMetadata() const override { return *m_metadata; }
    bool MoveToNextRow() override { return false; }
    bool RetrieveData(tolva_uint16, SqlData*, tolva_signed_native, tolva_signed_native) override { return false; }
    void Reset() override {}
    bool CanProvideTableBookmarks() const override { return true; }
    bool IsInBookmarkOrder() const override { return false; }
    void Seek(const DSIExtSeekCondition*) override {}

    using DSIExtIndex::OnFinishDMLBatch;
    // Overrides the form without arguments. The using declaration above keeps the base's form that
    // takes a result visible, which this override would otherwise hide.
    void OnFinishDMLBatch() override { ++m_finishes; }
    // Only the pointer is kept, so the bytes must stay alive as long as the bookmark is read.
    void SetTableBookmark(const tolva_byte* in_bookmark) { m_tableBookmark = in_bookmark; }

    const IUseableIndexMetadata* m_metadata = nullptr;
    int m_finishes = 0;
};

class DSIExtIndexTest : public ::testing::Test
{
protected:
    EngineTypeServices m_services;
    // Made anew for each test, so no test sees another's changes to the table.
    SharedPtr<MemoryTable> m_table{NewIndexedTable()};
};

} // namespace

TEST_F(DSIExtIndexTest, PlainIndexDescriptionsAndTheirColumns)
{
    AutoPtr<IIndexMetadata> index = NewPlainIndex(*m_table, "by_n");
    EXPECT_FALSE(index->IsPrimaryKey());
    EXPECT_FALSE(index->IsUnique());
    EXPECT_FALSE(index->IsUseable());
    EXPECT_EQ(DSIEXT_INDEX_HASHED, index->GetType());
    // Asking a plain index for its useable form throws; it does not return null.
    EXPECT_THROW(index->GetAsUseableIndexMetadata(), SEInvalidOperationException);
    // The setters are called on the concrete class, which is the type NewPlainIndex creates.
    DSIExtIndexMetadata& plain = static_cast<DSIExtIndexMetadata&>(*index);
    plain.SetPrimaryKey(true);
    plain.SetUnique(true);
    plain.SetType(DSIEXT_INDEX_CLUSTERED);
    EXPECT_TRUE(index->IsPrimaryKey() && index->IsUnique());
    EXPECT_EQ(DSIEXT_INDEX_CLUSTERED, index->GetType());

    // An index column answers as the table's column and keeps its order.
    ASSERT_EQ(1u, index->GetIndexColumns().size());
    // Copying the index column still wraps the same table column, as the pointer comparisons below
    // show.
    DSIExtIndexColumn copy(*index->GetIndexColumns()[0]);
    IColumn* tableColumn = m_table->GetSelectColumns()->GetColumn(0);
    tolva_wstring name;
    copy.GetName(name);
    EXPECT_EQ("n", name.GetAsUTF8());
    EXPECT_EQ("n", copy.GetBaseName().GetAsUTF8());
    EXPECT_EQ(tableColumn->GetMetadata(), copy.GetMetadata());
    // Compares addresses: the index column hands out the table column's own metadata and not an
    // equal copy.
    EXPECT_EQ(&tableColumn->GetColumnMetadata(), &copy.GetColumnMetadata());
    EXPECT_EQ(tableColumn->IsNullable(), copy.IsNullable());
    EXPECT_EQ(DSIEXT_SORT_DESCENDING, copy.GetSortOrder());

    // A useable index answers as one.
    TestUseableIndex useable(*m_table);
    EXPECT_TRUE(useable.IsUseable());
    EXPECT_EQ(&useable, useable.GetAsUseableIndexMetadata());
    EXPECT_EQ(IUseableIndexMetadata::DML_SUPPORT_NONE, useable.GetUpdateSupport());
    EXPECT_FALSE(useable.RequireBookmarkCaching());
}

TEST_F(DSIExtIndexTest, ListsKeepOrderAndUniqueNamesByTheirCaseRule)
{
    // The flag is the case rule: false ignores case, so "SECOND" collides with "Second".
    DSIExtIndexMetadataList insensitive(false);
    insensitive.AddIndexMetadata(NewPlainIndex(*m_table, "first"));
    insensitive.AddIndexMetadata(NewPlainIndex(*m_table, "Second"));
    insensitive.AddIndexMetadata(NewPlainIndex(*m_table, "third"));
    EXPECT_THROW(insensitive.AddIndexMetadata(NewPlainIndex(*m_table, "SECOND")), SEInvalidArgumentException);
    EXPECT_THROW(insensitive.AddIndexMetadata(AutoPtr<IIndexMetadata>()), SEInvalidArgumentException);
    // The two refused additions above leave the list as it was.
    EXPECT_EQ((std::vector<std::string>{"first", "Second", "third"}), IndexNames(insensitive));
    // The lookup ignores case, but the entry keeps the spelling it was added with.
    EXPECT_EQ("Second", insensitive.GetIndexMetadata(tolva_wstring("second"))->GetName().GetAsUTF8());
    // An unknown name gives null, whereas the position 3, one past the last entry, throws.
    EXPECT_EQ(nullptr, insensitive.GetIndexMetadata(tolva_wstring("fourth")));
    EXPECT_THROW(insensitive.GetIndexMetadata(3), SEInvalidArgumentException);

    // With case taken into account both spellings fit side by side, and "second" matches neither.
    DSIExtIndexMetadataList sensitive(true);
    sensitive.AddIndexMetadata(NewPlainIndex(*m_table, "Second"));
    sensitive.AddIndexMetadata(NewPlainIndex(*m_table, "SECOND"));
    EXPECT_EQ(2u, sensitive.GetIndexCount());
    EXPECT_EQ(nullptr, sensitive.GetIndexMetadata(tolva_wstring("second")));

    // Removing the middle entry hands it over and closes the gap.
    AutoPtr<IIndexMetadata> removed = insensitive.RemoveIndexMetadata(1);
    EXPECT_EQ("Second", removed->GetName().GetAsUTF8());
    // The entry "third" has moved from position 2 to position 1.
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), IndexNames(insensitive));
    // Removal follows the same rule as lookup: a missing name gives null, a position out of range
    // throws. Position 2 was valid before the removal above and no longer is.
    EXPECT_TRUE(insensitive.RemoveIndexMetadata(tolva_wstring("missing")).IsNull());
    EXPECT_THROW(insensitive.RemoveIndexMetadata(2), SEInvalidArgumentException);
    EXPECT_EQ("third", insensitive.RemoveIndexMetadata(tolva_wstring("THIRD"))->GetName().GetAsUTF8());
    EXPECT_EQ((std::vector<std::string>{"first"}), IndexNames(insensitive));

    // A list made from entries takes them all.
    AutoVector<IIndexMetadata> entries;
    // Detach gives up the AutoPtr's ownership, because the vector takes a plain pointer and owns
    // it from then on.
    entries.push_back(NewPlainIndex(*m_table, "a").Detach());
    entries.push_back(NewPlainIndex(*m_table, "b").Detach());
    DSIExtIndexMetadataList fromEntries(entries, false);
    // The entries were moved and not copied, so the caller's vector is left empty.
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), IndexNames(fromEntries));
}

TEST_F(DSIExtIndexTest, OpenIndexDefaultsAndKeys)
{
    TestUseableIndex metadata(*m_table);
    DefaultsTestIndex index;
    // Has to be set by hand; the index reads its metadata through this pointer.
    index.m_metadata = &metadata;
    // Deleting and writing are refused unless an index overrides them.
    EXPECT_THROW(index.DeleteRow(), SEInvalidOperationException);
    EXPECT_THROW(index.WriteData(0, nullptr, 0, true), SEInvalidOperationException);
    // Throws as long as no bookmark has been set; after SetTableBookmark the same call returns the
    // pointer it was given.
    EXPECT_THROW(index.GetTableBookmark(), SEInvalidOperationException);
    const tolva_byte bookmark[4] = {1, 2, 3, 4};
    index.SetTableBookmark(bookmark);
    EXPECT_EQ(bookmark, index.GetTableBookmark());

    // The default accepts a batch of deletes but refuses an update that names column 1.
    index.OnStartDMLBatch(DSIExtResultSet::DML_DELETE, 10, {});
    EXPECT_THROW(index.OnStartDMLBatch(DSIExtResultSet::DML_UPDATE, 10, {1}), SEInvalidArgumentException);
    AutoPtr<IResult> result(NewIntegerTable({1}));
    // The form with a result calls the one without arguments, counted once in m_finishes, and
    // leaves the caller's result null.
    index.OnFinishDMLBatch(result);
    EXPECT_TRUE(result.IsNull());
    EXPECT_EQ(1, index.m_finishes);

    // Only the first of the two segments is filled. The second stays without data and must read as
    // NULL.
    AutoArrayPtr<DSIExtIndexKey::Segment> segments(2);
    // Copies the two letters without the literal's terminator, so the segment's length is 2.
    segments[0] = AutoArrayPtr<tolva_byte>::CopyOf(reinterpret_cast<const tolva_byte*>("ab"), 2);
    const DSIExtIndexKey key(segments);
    EXPECT_EQ(2, key.GetSegmentCount());
    EXPECT_EQ(2u, key.GetSegment(0).GetLength());
    EXPECT_TRUE(key.GetSegment(1).IsNull());
}

TEST(DSIExtIndexDeathTest, BrokenInvariantsOfTheIndexModel)
{
    DefaultsTestIndex index;
    // The second argument is a pattern looked for in the error output of the dying child process,
    // so the message has to name the broken condition.
    EXPECT_DEATH(index.OnStartDMLBatch(DSIExtResultSet::DML_INSERT, 1), "DML_INSERT");
    EXPECT_DEATH(DSIExtIndexColumn(nullptr, DSIEXT_SORT_ASCENDING), "in_column");
}

TEST_F(DSIExtIndexTest, KeyBufferKindsByColumnType)
{
    // A length of -1 marks a variable-length type, for which only the ownership is checked. The
    // wish for an owning buffer counts only for those: SQL_VARBINARY asked without it gives a
    // non-owning buffer, while SQL_INTEGER asked without it still owns its 4 bytes.
    const struct
    {
        tolva_int16 m_type;
        bool m_isUnsigned;
        bool m_askOwning;
        bool m_owning;
        int m_fixedLength;
    } cases[] = {
        {SQL_WVARCHAR, false, true, true, -1},   {SQL_WVARCHAR, false, false, false, -1},
        {SQL_VARBINARY, false, false, false, -1}, {SQL_CHAR, false, true, true, -1},
        {SQL_INTEGER, false, false, true, 4},    {SQL_INTEGER, true, true, true, 4},
        {SQL_SMALLINT, true, false, true, 2},    {SQL_TINYINT, true, false, true, 1},
        {SQL_BIT, false, false, true, 1},        {SQL_BIGINT, false, false, true, 8},
        {SQL_REAL, false, false, true, 4},       {SQL_DOUBLE, false, false, true, 8},
        {SQL_FLOAT, false, false, true, 8},      {SQL_DECIMAL, false, false, true, 68},
        {SQL_TYPE_DATE, false, false, true, 6},  {SQL_TYPE_TIME, false, false, true, 12},
        {SQL_TYPE_TIMESTAMP, false, false, true, 16}, {SQL_INTERVAL_MONTH, false, false, true, 8},
        {SQL_INTERVAL_SECOND, false, false, true, 12}, {SQL_INTERVAL_DAY_TO_MINUTE, false, false, true, 16},
        {SQL_INTERVAL_HOUR_TO_SECOND, false, false, true, 20}, {SQL_INTERVAL_DAY_TO_SECOND, false, false, true, 24},
        {SQL_GUID, false, false, true, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_type);
        AutoPtr<SqlTypeMetadata> type(NewTypeMetadata(c.m_type, c.m_isUnsigned));
        AutoPtr<DSIExtKeyBuffer> buffer = DSIExtKeyBuffer::CreateBuffer(*type, c.m_askOwning);
        EXPECT_EQ(c.m_owning, buffer->IsOwning());
        // A new buffer holds NULL until a value is set.
        EXPECT_EQ(nullptr, buffer->GetData());
        if (c.m_fixedLength < 0)
        {
            continue;
        }
        // A fixed-size value is copied whole; the clone holds the same bytes.
        std::vector<tolva_byte> value(static_cast<size_t>(c.m_fixedLength));
        // Fills the value with 1, 2, 3 and so on, so its first byte is 1 and no position of these
        // short values is zero.
        for (size_t i = 0; i < value.size(); ++i)
        {
            value[i] = static_cast<tolva_byte>(i + 1);
        }
        buffer->SetValue(DSIExtKeySegment(value.data(), static_cast<tolva_uint32>(value.size())));
        // The source is zeroed after the value was set. The buffer's first byte can only still be
        // 1 if the buffer made its own copy.
        value.assign(value.size(), 0);
        ASSERT_EQ(static_cast<tolva_uint32>(c.m_fixedLength), buffer->GetLength());
        EXPECT_EQ(1, buffer->GetData()[0]);
        AutoPtr<DSIExtKeyBuffer> clone = buffer->Clone();
        EXPECT_EQ(0, memcmp(buffer->GetData(), clone->GetData(), buffer->GetLength()));
        // Equal bytes at different addresses: the clone has storage of its own.
        EXPECT_NE(buffer->GetData(), clone->GetData());
        // A segment made without arguments is NULL. Setting it clears both the data and the
        // length, and a clone of the buffer is then NULL too.
        buffer->SetValue(DSIExtKeySegment());
        EXPECT_EQ(nullptr, buffer->GetData());
        EXPECT_EQ(0u, buffer->GetLength());
        EXPECT_EQ(nullptr, buffer->Clone()->GetData());
    }
    // The signedness picks the instance.
    AutoPtr<SqlTypeMetadata> unsignedSmall(NewTypeMetadata(SQL_SMALLINT, true));
    // The cast result is only compared with null. The buffer belongs to a temporary and is gone at
    // the end of this statement.
    EXPECT_NE(nullptr, dynamic_cast<DSIExtFixedLengthKeyBuffer<tolva_uint16>*>(
                           DSIExtKeyBuffer::CreateBuffer(*unsignedSmall, false).Get()));
    AutoPtr<SqlTypeMetadata> unsignedTiny(NewTypeMetadata(SQL_TINYINT, true));
    EXPECT_NE(nullptr, dynamic_cast<DSIExtFixedLengthKeyBuffer<tolva_uint8>*>(
                           DSIExtKeyBuffer::CreateBuffer(*unsignedTiny, false).Get()));
    AutoPtr<SqlTypeMetadata> signedTiny(NewTypeMetadata(SQL_TINYINT, false));
    EXPECT_NE(nullptr, dynamic_cast<DSIExtFixedLengthKeyBuffer<tolva_int8>*>(
                           DSIExtKeyBuffer::CreateBuffer(*signedTiny, false).Get()));
    // A data store's own type takes the bytes as they are.
    AutoPtr<SqlTypeMetadata> own(NewTypeMetadata(SQL_INTEGER));
    // Any INTEGER above got an owning 4-byte buffer; with a user data type set, the same SQL type
    // gets an attached buffer instead.
    own->SetUserDataType(5);
    EXPECT_NE(nullptr, dynamic_cast<DSIExtAttachedKeyBuffer*>(DSIExtKeyBuffer::CreateBuffer(*own, false).Get()));
    // A type without a layout is refused.
    AutoPtr<SqlTypeMetadata> unknown(NewTypeMetadata(SQL_INTEGER));
    // The metadata is built as an INTEGER and only its type code is changed afterwards.
    unknown->SetSqlType(-150);
    try
    {
        DSIExtKeyBuffer::CreateBuffer(*unknown, true);
        // Reached only if no exception was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "a buffer for type -150";
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("SQLTypeNotSupported", SupportTest::ShapeOf(e).m_key);
        // The message parameter at position 1 carries the refused type code as text.
        EXPECT_EQ("-150", SupportTest::ShapeOf(e).m_params.at(1));
    }
}

TEST_F(DSIExtIndexTest, VariableLengthBuffersReuseTheirArrayAndKeepEmptyApartFromNull)
{
    DSIExtVarLengthKeyBuffer buffer;
    const std::string empty;
    // A non-null pointer with length 0 is an empty value. The buffer must keep its data pointer
    // non-null for it, since a null pointer means NULL.
    buffer.SetValue(DSIExtKeySegment(empty.data(), 0));
    EXPECT_NE(nullptr, buffer.GetData());
    EXPECT_EQ(0u, buffer.GetLength());
    EXPECT_NE(nullptr, buffer.Clone()->GetData());

    // The temporary string behind this segment dies with the statement, so the buffer has to copy
    // the bytes during the call.
    buffer.SetValue(IndexTextSegment("abcdef"));
    const tolva_byte* array = buffer.GetData();
    buffer.SetValue(IndexTextSegment("xy"));
    EXPECT_EQ(array, buffer.GetData());
    // The capacity stays at the 6 of "abcdef" although the value is now only 2 bytes long.
    EXPECT_EQ(6u, buffer.GetCapacity());
    EXPECT_EQ("xy", IndexSegmentText(buffer.GetSegment()));
    EXPECT_EQ("xy", IndexSegmentText(buffer.Clone()->GetSegment()));
    // Setting NULL hides the array but does not release it; the capacity is still 6.
    buffer.SetValue(DSIExtKeySegment());
    EXPECT_EQ("<NULL>", IndexSegmentText(buffer.GetSegment()));
    EXPECT_EQ(6u, buffer.GetCapacity());
    buffer.SetValue(IndexTextSegment("longer than six"));
    // The text has 15 characters, more than the 6 available, so a new array is made, of exactly
    // that size.
    EXPECT_EQ(15u, buffer.GetCapacity());
    EXPECT_EQ("longer than six", IndexSegmentText(buffer.GetSegment()));

    // An attached buffer refers to the caller's bytes; its clone copies them.
    std::string text = "abc";
    DSIExtAttachedKeyBuffer attached;
    attached.SetValue(IndexTextSegment(text));
    EXPECT_EQ(reinterpret_cast<const tolva_byte*>(text.data()), attached.GetData());
    AutoPtr<DSIExtKeyBuffer> copy = attached.Clone();
    EXPECT_TRUE(copy->IsOwning());
    // Changes the caller's text in place: the attached buffer follows to "zbc" and the clone stays
    // at "abc".
    text[0] = 'z';
    EXPECT_EQ("zbc", IndexSegmentText(attached.GetSegment()));
    EXPECT_EQ("abc", IndexSegmentText(copy->GetSegment()));
    attached.SetValue(DSIExtKeySegment(empty.data(), 0));
    EXPECT_FALSE(attached.GetSegment().IsNull());
    // A null pointer makes the value NULL whatever length comes with it: the 9 is dropped and the
    // length reads 0.
    attached.SetValue(DSIExtKeySegment(nullptr, 9));
    EXPECT_EQ(0u, attached.GetLength());
}

TEST_F(DSIExtIndexTest, SeekConditionsFitTheIndex)
{
    TestUseableIndex index(*m_table);
    // Allows a range on column 2 and a NOT NULL test on column 0, and nothing else.
    index.m_conditions = {{DSIEXT_CONDITION_RANGE, 2}, {DSIEXT_CONDITION_NOT_NULL, 0}};
    AutoPtr<SqlTypeMetadata> dateType(NewTypeMetadata(SQL_TYPE_DATE));
    // Makes a fresh condition for each call, because a seek condition takes over the one it is
    // given.
    const auto range = [&] {
        return AutoPtr<DSIExtColumnCondition>(
            new DSIExtColumnRangeCondition(*dateType, DSIEXT_ENDPOINT_INCLUSIVE, DSIEXT_ENDPOINT_UNBOUNDED));
    };
    // Tells whether the constructor takes the combination. The count is the number of leading
    // columns compared by equality, so the last condition applies to the column at that very
    // position: a count of 2 puts it on column 2.
    const auto accepted = [&](bool in_partial, tolva_uint16 in_count, AutoPtr<DSIExtColumnCondition> in_last) {
        index.m_partialSeeks = in_partial;
        try
        {
            DSIExtSeekCondition condition(index, in_count, in_last);
            return true;
        }
        catch (const SEInvalidArgumentException&)
        {
            return false;
        }
    };
    // Columns 0 and 1 by equality and the range on column 2, which the index allows.
    EXPECT_TRUE(accepted(true, 2, range()));
    EXPECT_TRUE(accepted(true, 1, AutoPtr<DSIExtColumnCondition>()));
    EXPECT_TRUE(accepted(true, 0, AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(
                                      DSIEXT_CONDITION_NOT_NULL))));
    // Three equality columns use up the whole index and leave no column for the range.
    EXPECT_FALSE(accepted(true, 3, range()));
    // A seek needs something to look for: at least one equality column or a condition.
    EXPECT_FALSE(accepted(true, 0, AutoPtr<DSIExtColumnCondition>()));
    // The index has only three columns.
    EXPECT_FALSE(accepted(true, 4, AutoPtr<DSIExtColumnCondition>()));
    // The index does not take a range on column 1.
    EXPECT_FALSE(accepted(true, 1, range()));
    // Without partial-key seeks: every column by equality, nothing more.
    EXPECT_TRUE(accepted(false, 3, AutoPtr<DSIExtColumnCondition>()));
    // The same combination that was accepted with partial-key seeks is refused without them.
    EXPECT_FALSE(accepted(false, 2, range()));
    EXPECT_FALSE(accepted(false, 2, AutoPtr<DSIExtColumnCondition>()));
}

TEST_F(DSIExtIndexTest, SeekConditionSegmentsCopiesAndClones)
{
    TestUseableIndex index(*m_table);
    DSIExtSeekCondition condition(index, 2, AutoPtr<DSIExtColumnCondition>());
    // The count fixes the number of segments, here 2, and each is NULL until it is set. Position 2
    // is therefore out of range.
    ASSERT_EQ(2u, condition.GetEqualitySegments().size());
    EXPECT_TRUE(condition.GetEqualitySegments()[0].IsNull());
    EXPECT_THROW(condition.SetSegment(2, DSIExtKeySegment(), false), SEInvalidOperationException);

    // A fixed-size value is copied even when not asked.
    tolva_int32 number = 42;
    condition.SetSegment(0, DSIExtKeySegment(&number, 4), false);
    number = 7;
    EXPECT_EQ(42, *reinterpret_cast<const tolva_int32*>(condition.GetEqualitySegments()[0].m_data));
    // Setting a NULL segment clears the 42 stored before; the length goes back to 0 as well.
    condition.SetSegment(0, DSIExtKeySegment(), false);
    EXPECT_TRUE(condition.GetEqualitySegments()[0].IsNull());
    EXPECT_EQ(0u, condition.GetEqualitySegments()[0].m_length);

    // Text is referred to, until a copy is asked for.
    std::string text = "alpha";
    condition.SetSegment(1, IndexTextSegment(text), false);
    // Equal addresses show that the segment refers to the caller's text.
    EXPECT_EQ(reinterpret_cast<const tolva_byte*>(text.data()), condition.GetEqualitySegments()[1].m_data);
    condition.SetSegment(1, IndexTextSegment(text), true);
    // Changing the text after the copy must leave the segment at "alpha".
    text = "omega";
    EXPECT_EQ("alpha", IndexSegmentText(condition.GetEqualitySegments()[1]));

    // A clone keeps its values when the original's are overwritten.
    condition.SetSegment(0, DSIExtKeySegment(&number, 4), false);
    std::string other = "beta";
    condition.SetSegment(1, IndexTextSegment(other), false);
    // At this point the number is 7 and the text is "beta", both as seen through the original.
    AutoPtr<DSIExtSeekCondition> clone = condition.Clone();
    number = 99;
    // Writes 99 into the original's own buffer as well, so a clone sharing that buffer would show
    // 99 and not 7.
    condition.SetSegment(0, DSIExtKeySegment(&number, 4), false);
    // The original only refers to this string, so the clone keeps "beta" only because it copied
    // the bytes.
    other = "gamma";
    EXPECT_EQ(7, *reinterpret_cast<const tolva_int32*>(clone->GetEqualitySegments()[0].m_data));
    EXPECT_EQ("beta", IndexSegmentText(clone->GetEqualitySegments()[1]));
    // Compares addresses: the clone refers to the same index metadata and does not copy it.
    EXPECT_EQ(&index, &clone->GetIndexMetadata());
    // An unset position stays NULL in the clone.
    DSIExtSeekCondition unset(index, 1, AutoPtr<DSIExtColumnCondition>());
    EXPECT_TRUE(unset.Clone()->GetEqualitySegments()[0].IsNull());
}

TEST_F(DSIExtIndexTest, LastColumnConditionsChangeHands)
{
    TestUseableIndex index(*m_table);
    // Both kinds are allowed on column 1, the position that follows the single equality column, so
    // the condition can be exchanged below.
    index.m_conditions = {{DSIEXT_CONDITION_PREFIX, 1}, {DSIEXT_CONDITION_NOT_NULL, 1}};
    DSIExtSeekCondition condition(
        index, 1, AutoPtr<DSIExtColumnCondition>(new DSIExtColumnPrefixCondition(tolva_wstring("ab"))));
    ASSERT_TRUE(condition.HasLastColumnCondition());
    EXPECT_EQ("ab", condition.GetLastColumnCondition().GetAsColumnPrefix()->GetPrefix().GetAsUTF8());
    // Asking a condition for the wrong kind throws and does not return null, so the kind has to be
    // checked first.
    EXPECT_THROW(condition.GetLastColumnCondition().GetAsColumnRange(), SEInvalidOperationException);
    EXPECT_THROW(condition.GetLastColumnCondition().GetAsColumnInSet(), SEInvalidOperationException);
    // A condition already in place is not replaced. It has to be taken out before another can be
    // set.
    EXPECT_THROW(condition.SetLastColumnCondition(AutoPtr<DSIExtColumnCondition>(
                     new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL))),
                 SEInvalidOperationException);
    // Cloned before the condition is taken, so the last check of the clone shows that it holds a
    // condition of its own.
    AutoPtr<DSIExtSeekCondition> clone = condition.Clone();
    // Hands over ownership and leaves the place empty; getting or taking the condition then throws
    // until a new one is set.
    AutoPtr<DSIExtColumnCondition> taken = condition.TakeLastColumnCondition();
    EXPECT_EQ(DSIEXT_CONDITION_PREFIX, taken->GetConditionType());
    EXPECT_FALSE(condition.HasLastColumnCondition());
    EXPECT_THROW(condition.GetLastColumnCondition(), SEInvalidOperationException);
    EXPECT_THROW(condition.TakeLastColumnCondition(), SEInvalidOperationException);
    EXPECT_THROW(condition.SetLastColumnCondition(AutoPtr<DSIExtColumnCondition>()), SEInvalidArgumentException);
    condition.SetLastColumnCondition(
        AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL)));
    EXPECT_EQ(DSIEXT_CONDITION_NOT_NULL, condition.GetLastColumnCondition().GetConditionType());
    EXPECT_EQ("ab", clone->GetLastColumnCondition().GetAsColumnPrefix()->GetPrefix().GetAsUTF8());

    // Kinds and prefixes that are no conditions.
    EXPECT_THROW(DSIExtSimpleColumnCondition{DSIEXT_CONDITION_END}, SEInvalidArgumentException);
    // Parentheses work here because of the cast. With a bare name inside them the statement would
    // declare a variable of that name, which is why the line above uses braces.
    EXPECT_THROW(DSIExtSimpleColumnCondition(static_cast<DSIExtColumnConditionType>(3)), SEInvalidArgumentException);
    EXPECT_THROW(DSIExtColumnPrefixCondition{tolva_wstring("")}, SEInvalidArgumentException);
}

TEST_F(DSIExtIndexTest, InSetConditionsHoldTheirValuesInOrder)
{
    AutoPtr<SqlTypeMetadata> textType(NewTypeMetadata(SQL_VARCHAR));
    DSIExtColumnInSetCondition set(*textType);
    // A set without values is refused.
    EXPECT_THROW(set.SetKeyData({}, false), SEInvalidArgumentException);
    std::string first = "b";
    std::string second = "a";
    std::string third = "b";
    // The values are kept as given, neither sorted nor freed of duplicates: "b", "a", "b" stays
    // three entries in that order.
    set.SetKeyData({IndexTextSegment(first), IndexTextSegment(second), IndexTextSegment(third)}, false);
    ASSERT_EQ(3u, set.GetKeyData().size());
    EXPECT_EQ("a", IndexSegmentText(set.GetKeyData()[1]));
    AutoPtr<DSIExtColumnCondition> clone = set.Clone();
    // The set refers to this string and now shows "z", while the clone made before has its own
    // "b".
    first = "z";
    EXPECT_EQ("z", IndexSegmentText(set.GetKeyData()[0]));
    EXPECT_EQ("b", IndexSegmentText(clone->GetAsColumnInSet()->GetKeyData()[0]));
    EXPECT_EQ(3u, clone->GetAsColumnInSet()->GetKeyData().size());

    // A new call replaces all the earlier values, three by one. This time they are copied, so the
    // change to "q" below does not reach the set.
    set.SetKeyData({IndexTextSegment(second)}, true);
    ASSERT_EQ(1u, set.GetKeyData().size());
    second = "q";
    EXPECT_EQ("a", IndexSegmentText(set.GetKeyData()[0]));
    // One NULL among the values is enough to have the whole list refused.
    EXPECT_THROW(set.SetKeyData({IndexTextSegment(third), DSIExtKeySegment()}, true), SEInvalidArgumentException);
    EXPECT_THROW(set.GetAsColumnPrefix(), SEInvalidOperationException);
}

TEST_F(DSIExtIndexTest, RangeConditionEnds)
{
    AutoPtr<SqlTypeMetadata> intType(NewTypeMetadata(SQL_INTEGER));
    // A range has to be bounded at one end at least.
    EXPECT_THROW(DSIExtColumnRangeCondition(*intType, DSIEXT_ENDPOINT_UNBOUNDED, DSIEXT_ENDPOINT_UNBOUNDED),
                 SEInvalidArgumentException);
    DSIExtColumnRangeCondition lower(*intType, DSIEXT_ENDPOINT_EXCLUSIVE, DSIEXT_ENDPOINT_UNBOUNDED);
    // An unbounded end has no segment, so reading or setting it throws.
    EXPECT_THROW(lower.GetMaximumSegment(), SEInvalidOperationException);
    EXPECT_THROW(lower.SetMaximumSegment(DSIExtKeySegment(), false), SEInvalidOperationException);
    // Would leave both ends unbounded, as the maximum already is. The refused change leaves the
    // minimum as it was, still exclusive.
    EXPECT_THROW(lower.SetMinimumType(DSIEXT_ENDPOINT_UNBOUNDED), SEInvalidArgumentException);
    EXPECT_EQ(DSIEXT_ENDPOINT_EXCLUSIVE, lower.GetMinimumType());
    // A bounded end without a value reads as NULL and does not throw.
    EXPECT_TRUE(lower.GetMinimumSegment().IsNull());
    tolva_int32 value = 5;
    lower.SetMinimumSegment(DSIExtKeySegment(&value, 4), false);
    // The buffer of an INTEGER keeps its own copy even without being asked, so the minimum remains
    // 5.
    value = 6;
    EXPECT_EQ(5, *reinterpret_cast<const tolva_int32*>(lower.GetMinimumSegment().m_data));

    // An end bounded later gets a buffer of its own.
    lower.SetMaximumType(DSIEXT_ENDPOINT_INCLUSIVE);
    EXPECT_TRUE(lower.GetMaximumSegment().IsNull());
    lower.SetMaximumSegment(DSIExtKeySegment(&value, 4), false);
    EXPECT_EQ(6, *reinterpret_cast<const tolva_int32*>(lower.GetMaximumSegment().m_data));
    // Allowed now, because the maximum has been bounded in the meantime.
    lower.SetMinimumType(DSIEXT_ENDPOINT_UNBOUNDED);
    EXPECT_THROW(lower.GetMinimumSegment(), SEInvalidOperationException);
    // The end keeps its buffer, so bounding it again finds its value.
    lower.SetMinimumType(DSIEXT_ENDPOINT_INCLUSIVE);
    EXPECT_EQ(5, *reinterpret_cast<const tolva_int32*>(lower.GetMinimumSegment().m_data));

    // Text ends refer to their bytes until a copy is asked; clones own copies.
    AutoPtr<SqlTypeMetadata> textType(NewTypeMetadata(SQL_VARCHAR));
    DSIExtColumnRangeCondition text(*textType, DSIEXT_ENDPOINT_INCLUSIVE, DSIEXT_ENDPOINT_EXCLUSIVE);
    std::string low = "apple";
    std::string high = "melon";
    text.SetMinimumSegment(IndexTextSegment(low), false);
    // Only the maximum asks for a copy, so after the strings change below, the minimum follows to
    // "avian" and the maximum stays "melon".
    text.SetMaximumSegment(IndexTextSegment(high), true);
    // Cloned while the minimum still read "apple", and the clone keeps that text.
    AutoPtr<DSIExtColumnCondition> clone = text.Clone();
    low = "avian";
    high = "mango";
    EXPECT_EQ("avian", IndexSegmentText(text.GetMinimumSegment()));
    EXPECT_EQ("melon", IndexSegmentText(text.GetMaximumSegment()));
    EXPECT_EQ("apple", IndexSegmentText(clone->GetAsColumnRange()->GetMinimumSegment()));
    EXPECT_EQ(DSIEXT_ENDPOINT_EXCLUSIVE, clone->GetAsColumnRange()->GetMaximumType());
}

TEST_F(DSIExtIndexTest, ConversionsThatKeepASeekExact)
{
    // A conversion is supported when the column's type can hold the value without losing any of
    // it. A DATE fits a TIMESTAMP, but a TIMESTAMP put into a DATE loses its time. Among intervals
    // the finest field decides: 1 hour 30 minutes is exactly 5400 seconds, while 5 hours are no
    // whole number of days. Day and year intervals do not convert into each other.
    const struct
    {
        tolva_int16 m_value;
        tolva_int16 m_column;
        bool m_expected;
    } cases[] = {
        {SQL_INTEGER, SQL_BIGINT, true},
        {SQL_VARCHAR, SQL_WVARCHAR, true},
        {SQL_INTEGER, SQL_VARCHAR, false},
        {SQL_TYPE_DATE, SQL_VARCHAR, false},
        {SQL_TYPE_TIMESTAMP, SQL_TYPE_DATE, false},
        {SQL_TYPE_TIMESTAMP, SQL_TYPE_TIME, false},
        {SQL_TIMESTAMP, SQL_DATE, false},
        {SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, true},
        {SQL_INTERVAL_HOUR, SQL_INTERVAL_DAY, false},
        {SQL_INTERVAL_HOUR, SQL_INTERVAL_DAY_TO_HOUR, true},
        {SQL_INTERVAL_HOUR, SQL_INTERVAL_MINUTE_TO_SECOND, true},
        {SQL_INTERVAL_DAY, SQL_INTERVAL_DAY, true},
        {SQL_INTERVAL_DAY, SQL_INTERVAL_YEAR, false},
        {SQL_INTERVAL_YEAR, SQL_INTERVAL_YEAR_TO_MONTH, true},
        {SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR, false},
        {SQL_INTERVAL_MINUTE, SQL_INTERVAL_HOUR, false},
        {SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_SECOND, true},
        {SQL_INTERVAL_SECOND, SQL_INTERVAL_MINUTE, false},
        {SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_SECOND, true},
        {SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_MINUTE, false},
        {SQL_INTERVAL_DAY, SQL_INTEGER, false},
    };
    for (const auto& c : cases)
    {
        AutoPtr<SqlTypeMetadata> value(NewTypeMetadata(c.m_value));
        AutoPtr<SqlTypeMetadata> column(NewTypeMetadata(c.m_column));
        EXPECT_EQ(c.m_expected, AEIndexUtilities::IsSupportedConversionForIndexing(*value, *column))
            << c.m_value << " into " << c.m_column;
    }
    AutoPtr<SqlTypeMetadata> value(NewTypeMetadata(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> own(NewTypeMetadata(SQL_INTEGER));
    // The SQL types are the same on both sides; the user data type alone makes the column unfit.
    own->SetUserDataType(9);
    EXPECT_FALSE(AEIndexUtilities::IsSupportedConversionForIndexing(*value, *own));
}

TEST_F(DSIExtIndexTest, ColumnReferencesShareTheirTable)
{
    DSIExtColumnRef none;
    EXPECT_TRUE(none.m_table.IsNull());
    // A reference made without arguments has no table and the invalid column number, so the two
    // tell it apart from a real one.
    EXPECT_EQ(SE_INVALID_COLUMN_NUMBER, none.m_colIndex);
    {
        DSIExtColumnRef ref(SharedPtr<DSIExtResultSet>(m_table.Get()), 1);
        tolva_wstring name;
        GetColumn(ref)->GetName(name);
        EXPECT_EQ("name", name.GetAsUTF8());
        // Assigns over the empty reference. The source of the copy goes out of scope at the
        // closing brace, and the copy is used after that.
        none = ref;
    }
    // The copy keeps the table alive after the reference it came from.
    tolva_wstring name;
    GetColumn(none)->GetName(name);
    EXPECT_EQ("name", name.GetAsUTF8());
    // A real reference needs both parts: a null table, and in the next check the invalid column
    // number, each end the process.
    EXPECT_DEATH(DSIExtColumnRef(SharedPtr<DSIExtResultSet>(), 0), "in_table");
    EXPECT_DEATH(DSIExtColumnRef(SharedPtr<DSIExtResultSet>(m_table.Get()), SE_INVALID_COLUMN_NUMBER),
                 "SE_INVALID_COLUMN_NUMBER");
}
