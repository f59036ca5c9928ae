// Tests of statement: Statement, StatementTables.
#include "test_data_store.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/DSIStmtProperties.h"

#include <gtest/gtest.h>
#include <sqlext.h>
#include <stdexcept>

using namespace DSITest;

namespace {

// Checks how a statement stores its properties and tests values against limits that are themselves
// properties. gtest builds a new fixture, and so a new statement, for each test, so a limit stored
// in one cannot change another. Supported and Similar ask about a value without storing it; Store
// changes what they answer.
class Statement : public ::testing::Test
{
protected:
    bool Supported(DSIStmtPropertyKey in_key, tolva_unsigned_native in_value)
    {
        AutoPtr<AttributeData> value(AttributeData::MakeNewUIntNativeAttributeData(in_value));
        return m_objects.m_statement->IsValueSupported(in_key, value.Get());
    }

    // The similar value's number, or -1 for none.
    long long Similar(DSIStmtPropertyKey in_key, tolva_unsigned_native in_value)
    {
        AutoPtr<AttributeData> value(AttributeData::MakeNewUIntNativeAttributeData(in_value));
        // The result is a new object that this side owns, hence the AutoPtr; null stands for no
        // substitute. The numbers expected in these tests go no higher than 4294967295, so none of
        // them turns into -1 in the cast.
        AutoPtr<AttributeData> similar(m_objects.m_statement->GetNewSimilarValue(in_key, value.Get()));
        return similar.IsNull() ? -1 : static_cast<long long>(similar->GetUIntNativeValue());
    }

    void Store(DSIStmtPropertyKey in_key, tolva_unsigned_native in_value)
    {
        // No AutoPtr here: the pointer is handed over to the statement, whereas Supported and
        // Similar keep and free theirs.
        m_objects.m_statement->SetProperty(in_key, AttributeData::MakeNewUIntNativeAttributeData(in_value));
    }

    TestObjects m_objects;
};

TEST_F(Statement, AFreshStatementHoldsTheDefaults)
{
    TestStatement& statement = *m_objects.m_statement;
    EXPECT_EQ(1u, statement.GetProperty(DSI_STMT_ROWSET_SIZE)->GetUIntNativeValue());
    EXPECT_EQ(4294967295u, statement.GetProperty(DSI_STMT_MAX_LENGTH_MAX_LIMIT)->GetUIntNativeValue());
    EXPECT_EQ(ATTR_UINT16, statement.GetProperty(DSI_STMT_ADVANCED_CURSOR_TYPES)->GetType());
    EXPECT_EQ(1u, statement.GetProperty(DSI_STMT_RETRIEVE_DATA)->GetUIntNativeValue());
    EXPECT_EQ(0u, statement.GetProperty(DSI_STMT_ROWSET_SIZE_MIN_LIMIT)->GetUIntNativeValue());
    // DSI_STMT_ALL stands for no single property, so reading it throws, and the error carries the
    // key's number, 0, as its first parameter.
    const ErrorException error = ErrorOf([&]() { statement.GetProperty(DSI_STMT_ALL); });
    EXPECT_EQ("DSIStmtPropNotFound", error.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("0", (*error.GetMessageParams())[0].GetAsUTF8());
}

TEST_F(Statement, ValuesAreCheckedAgainstTheirLimits)
{
    // A value beyond 32 bits exists only where the native integer has 64.
    if (sizeof(tolva_unsigned_native) == 8)
    {
        // One over the default maximum of 4294967295: refused, and the maximum itself is offered
        // instead. In a 32-bit type the cast would give 0 and ask a different question.
        EXPECT_FALSE(Supported(DSI_STMT_MAX_LENGTH, static_cast<tolva_unsigned_native>(4294967296u)));
        EXPECT_EQ(4294967295, Similar(DSI_STMT_MAX_LENGTH, static_cast<tolva_unsigned_native>(4294967296u)));
    }
    EXPECT_TRUE(Supported(DSI_STMT_MAX_LENGTH, 4294967295u));
    // A maximum of 0 bounds nothing.
    EXPECT_TRUE(Supported(DSI_STMT_MAX_ROWS, ~static_cast<tolva_unsigned_native>(0)));
    EXPECT_EQ(-1, Similar(DSI_STMT_MAX_ROWS, 12345));
    // This key has no pair of limit keys, as the table test shows, so 2 is refused by a rule other
    // than a range.
    EXPECT_FALSE(Supported(DSI_STMT_NOSCAN, 2));
    EXPECT_TRUE(Supported(DSI_STMT_RETRIEVE_DATA, 0));
    EXPECT_EQ("DSIStmtPropLimitNotFound", KeyOf([&]() { Supported(DSI_STMT_ADVANCED_CURSOR_TYPES, 0); }));

    // Equal bounds allow one value and offer none in its place.
    Store(DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT, 10);
    Store(DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT, 10);
    EXPECT_TRUE(Supported(DSI_STMT_QUERY_TIMEOUT, 10));
    EXPECT_FALSE(Supported(DSI_STMT_QUERY_TIMEOUT, 11));
    // No substitute here, although 11 is above the maximum just as 4294967296 was above its own.
    EXPECT_EQ(-1, Similar(DSI_STMT_QUERY_TIMEOUT, 11));
    // A minimum alone.
    Store(DSI_STMT_ROWSET_SIZE_MIN_LIMIT, 5);
    EXPECT_FALSE(Supported(DSI_STMT_ROWSET_SIZE, 4));
    EXPECT_EQ(5, Similar(DSI_STMT_ROWSET_SIZE, 4));
    EXPECT_TRUE(Supported(DSI_STMT_ROWSET_SIZE, 6));
}

TEST_F(Statement, WithoutDefaultsEveryBoundedValueIsSupported)
{
    // False leaves out the default properties, the limits among them. With no maximum stored, even
    // the largest native value passes, and a property that was not set throws when read.
    TestStatement bare(m_objects.m_connection.Get(), false);
    AutoPtr<AttributeData> huge(AttributeData::MakeNewUIntNativeAttributeData(~static_cast<tolva_unsigned_native>(0)));
    EXPECT_TRUE(bare.IsValueSupported(DSI_STMT_MAX_LENGTH, huge.Get()));
    EXPECT_EQ(nullptr, bare.GetNewSimilarValue(DSI_STMT_MAX_LENGTH, huge.Get()));
    EXPECT_EQ("DSIStmtPropNotFound", KeyOf([&]() { bare.GetProperty(DSI_STMT_MAX_ROWS); }));
}

TEST_F(Statement, PropertiesAreStoredClonedAndRefused)
{
    TestStatement& statement = *m_objects.m_statement;
    // 500 is not a key of the property list, yet it is stored and read back: SetProperty does not
    // refuse a key for being unlisted.
    statement.SetProperty(static_cast<DSIStmtPropertyKey>(500), AttributeData::MakeNewInt32AttributeData(7));
    EXPECT_EQ(7, statement.GetProperty(static_cast<DSIStmtPropertyKey>(500))->GetInt32Value());
    DSIStmtPropertyKeyValueMap copy;
    copy[DSI_STMT_ALL] = AttributeData::MakeNewInt32AttributeData(1);
    statement.ClonePropertyMap(copy);
    EXPECT_EQ(0u, copy.count(DSI_STMT_ALL));
    // The 15 defaults plus key 500. The entry put in under DSI_STMT_ALL is gone, so cloning
    // replaces what the map held.
    EXPECT_EQ(16u, copy.size());
    // The copies belong to the caller and the map holds bare pointers, so they are deleted here.
    DSIPropertyUtilities::DeletePropertyValues(copy);
    const ErrorException get = ErrorOf([&]() { statement.GetCustomProperty(1300); });
    EXPECT_EQ("HY092", SqlStateOf(get));
    EXPECT_EQ("1300", (*get.GetMessageParams())[0].GetAsUTF8());
    // Reading and setting an unknown custom property fail differently: HY092 with the key as
    // parameter against the general HY000 with its own message key.
    const ErrorException set =
        ErrorOf([&]() { statement.SetCustomProperty(1300, AttributeData::MakeNewInt32AttributeData(1)); });
    EXPECT_EQ("HY000", SqlStateOf(set));
    EXPECT_EQ("CustomPropNotFound", set.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ(m_objects.m_connection.Get(), statement.GetParentConnection());
    EXPECT_EQ(m_objects.m_driver->GetDriverLog(), statement.GetLog());
}

TEST(StatementTables, AttributesNamesAndTypes)
{
    const DSIStmtProperties& tables = DSIStmtProperties::GetInstance();
    DSIStmtPropertyKey key = DSI_STMT_ALL;
    EXPECT_TRUE(tables.MapStmtAttrKeyToDSIStmtPropKey(SQL_ATTR_MAX_LENGTH, key));
    EXPECT_EQ(DSI_STMT_MAX_LENGTH, key);
    EXPECT_TRUE(tables.MapStmtAttrKeyToDSIStmtPropKey(SQL_ATTR_QUERY_TIMEOUT, key));
    EXPECT_EQ(DSI_STMT_QUERY_TIMEOUT, key);
    // Put back to a known value, to show that a failed lookup leaves the output alone.
    key = DSI_STMT_ALL;
    EXPECT_FALSE(tables.MapStmtAttrKeyToDSIStmtPropKey(SQL_ATTR_ROW_ARRAY_SIZE, key));
    EXPECT_EQ(DSI_STMT_ALL, key);
    DSIStmtPropertyLimitKeys limits{DSI_STMT_ALL, DSI_STMT_ALL};
    EXPECT_TRUE(tables.MapDSIStmtPropKeyToDSIStmtPropLimitations(DSI_STMT_ROWSET_SIZE, limits));
    EXPECT_EQ(DSI_STMT_ROWSET_SIZE_MAX_LIMIT, limits.maxLimit);
    EXPECT_EQ(DSI_STMT_ROWSET_SIZE_MIN_LIMIT, limits.minLimit);
    EXPECT_FALSE(tables.MapDSIStmtPropKeyToDSIStmtPropLimitations(DSI_STMT_NOSCAN, limits));
    // Vectors compare element by element, so the order counts too. The two rowset limit keys are
    // absent: 13 keys here against 15 defaults below.
    const std::vector<DSIStmtPropertyKey> listed{DSI_STMT_MAX_LENGTH,
                                                 DSI_STMT_MAX_ROWS,
                                                 DSI_STMT_QUERY_TIMEOUT,
                                                 DSI_STMT_ADVANCED_CURSOR_TYPES,
                                                 DSI_STMT_RETRIEVE_DATA,
                                                 DSI_STMT_ROWSET_SIZE,
                                                 DSI_STMT_MAX_LENGTH_MAX_LIMIT,
                                                 DSI_STMT_MAX_LENGTH_MIN_LIMIT,
                                                 DSI_STMT_MAX_ROWS_MAX_LIMIT,
                                                 DSI_STMT_MAX_ROWS_MIN_LIMIT,
                                                 DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT,
                                                 DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT,
                                                 DSI_STMT_NOSCAN};
    EXPECT_EQ(listed, tables.GetPropertyList());
    EXPECT_EQ("DSI_STMT_NOSCAN", tables.GetPropertyName(DSI_STMT_NOSCAN).GetAsUTF8());
    EXPECT_EQ("DSI_STMT_ALL", tables.GetPropertyName(DSI_STMT_ALL).GetAsUTF8());
    EXPECT_EQ(ATTR_UINT16, tables.GetPropertyType(DSI_STMT_ADVANCED_CURSOR_TYPES));
    EXPECT_THROW(tables.GetPropertyType(DSI_STMT_ALL), std::runtime_error);
    EXPECT_EQ(15u, tables.GetDefaultStatementProperties().size());
}

} // namespace
