// Tests of parameters: ParameterValues.
#include "engine_test_support.h"

#include "DSI/Client/DSIResults.h"
#include "VAZAziruz/DSIExt/DSIExtParameterCacheManager.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtParameterValue.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

#include <cstring>

using namespace EngineTest;

namespace {

// A parameter node over data of a fixed value (or NULL), with an output holder.
class ParameterTestExpr
{
public:
    // The type is made first because the output holder is created from it, and the node comes last
    // because it is given raw pointers to both the bytes and the holder. For a NULL the node gets
    // a null data pointer, whatever in_bytes holds.
    ParameterTestExpr(tolva_int16 in_sqlType, std::string in_bytes, bool in_isNull)
        : m_type(NewTypeMetadata(in_sqlType)),
          m_output(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*m_type)),
          m_bytes(std::move(in_bytes)),
          m_node(new ETParameter(SharedPtr<ETParameterData>(new ETParameterData(
              in_isNull ? nullptr : m_bytes.data(), static_cast<tolva_uint32>(m_bytes.size()), false, m_output.Get()))))
    {
    }

    // The pointer is only lent: m_node keeps its share, so it must not be deleted and is good only
    // while this object lives.
    ETValueExpr* Node() const { return m_node.Get(); }

    // Members are initialised in the order declared here, not in the order of the constructor's
    // list, so moving m_node above m_bytes or m_output would hand it pointers to members not yet
    // built. Destruction runs the other way, so the node's share goes before the data it points
    // to.
    AutoPtr<SqlTypeMetadata> m_type;
    AutoPtr<SqlData> m_output;
    std::string m_bytes;
    SharedPtr<ETValueExpr> m_node;
};

// Gives the value's raw memory in the machine's own byte order, so T must be a plain type without
// pointers or padding that matter. The explicit size keeps zero bytes: BytesOf(tolva_int32(7)) is
// four bytes long, three of them zero.
template <typename T>
std::string BytesOf(const T& in_value)
{
    return std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
}

class ParameterValues : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so the factories reached through
    // SingletonWrapperT are there for as long as the test's local types, holders and nodes.
    EngineTypeServices m_services;
};

TEST_F(ParameterValues, GettersAnswerTheirFoldedTypeOnly)
{
    ParameterTestExpr text(SQL_VARCHAR, "abc", false);
    DSIExtInputParameterValue varchar(text.m_type.Get(), text.Node(), false);
    std::string bytes;
    varchar.GetStringValue(bytes);
    EXPECT_EQ("abc", bytes);
    tolva_wstring wide;
    // The value is text, yet the wide getter refuses it: a VARCHAR parameter answers to the narrow
    // getter alone, with no conversion between the two.
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&] { varchar.GetWideStringValue(wide); })));

    struct Case
    {
        tolva_int16 m_declared;
        TDWType m_folded;
    };
    // Each pair is a declared SQL type and the type the parameter must report for it; for example
    // SQL_LONGVARCHAR comes back as TDW_SQL_CHAR.
    const Case cases[] = {{SQL_LONGVARCHAR, TDW_SQL_CHAR},    {SQL_WVARCHAR, TDW_SQL_WCHAR},
                          {SQL_VARBINARY, TDW_SQL_BINARY},    {SQL_DECIMAL, TDW_SQL_NUMERIC},
                          {SQL_FLOAT, TDW_SQL_DOUBLE},        {SQL_INTEGER, TDW_SQL_SINTEGER}};
    for (const Case& c : cases)
    {
        AutoPtr<SqlTypeMetadata> type(NewTypeMetadata(c.m_declared));
        // No expression is passed, so GetType has to answer from the metadata alone. The declared
        // type is streamed out to show which pair failed.
        EXPECT_EQ(c.m_folded, DSIExtInputParameterValue(type.Get(), nullptr, false).GetType()) << c.m_declared;
    }
    ParameterTestExpr number(SQL_FLOAT, BytesOf(2.5), false);
    // 2.5 has an exact binary form, so comparing doubles with plain equality is sound here.
    EXPECT_EQ(2.5, DSIExtInputParameterValue(number.m_type.Get(), number.Node(), false).GetDoubleValue());
}

TEST_F(ParameterValues, NullsGiveTheTypesDefaultAndDefaultsCannotBeRead)
{
    // A NULL input does not make a getter throw; it yields a default chosen by type: 0 for an
    // integer, 1900-01-01 for a date, and a null pointer with length 0 for binary.
    ParameterTestExpr nullInteger(SQL_INTEGER, "", true);
    EXPECT_EQ(0, DSIExtInputParameterValue(nullInteger.m_type.Get(), nullInteger.Node(), false).GetInt32Value());
    ParameterTestExpr nullDate(SQL_TYPE_DATE, "", true);
    const TDWDate date = DSIExtInputParameterValue(nullDate.m_type.Get(), nullDate.Node(), false).GetDateValue();
    EXPECT_EQ(1900, date.Year);
    EXPECT_EQ(1, date.Month);
    EXPECT_EQ(1, date.Day);
    ParameterTestExpr nullBinary(SQL_BINARY, "", true);
    // Starts at 9 so that the later check for 0 proves the getter wrote the length, rather than
    // leaving it alone.
    tolva_unsigned_native length = 9;
    EXPECT_EQ(nullptr, DSIExtInputParameterValue(nullBinary.m_type.Get(), nullBinary.Node(), false).GetBinaryValue(length));
    EXPECT_EQ(0u, length);

    ParameterTestExpr value(SQL_INTEGER, BytesOf(tolva_int32(7)), false);
    // The node really holds 7, so the error below can only come from the default flag. The same
    // node read with the flag false gives 7.
    DSIExtInputParameterValue byDefault(value.m_type.Get(), value.Node(), true);
    EXPECT_TRUE(byDefault.IsDefaultValue());
    EXPECT_EQ("CannotRetrieveDefaultParam", EngineKeyOf(ErrorOf([&] { byDefault.GetInt32Value(); })));
    EXPECT_EQ(7, DSIExtInputParameterValue(value.m_type.Get(), value.Node(), false).GetInt32Value());
}

TEST_F(ParameterValues, SettersWriteThroughTheParameterNode)
{
    // The node starts out as NULL, so the non-null state and the 42 found in m_output can only
    // have come through the setter.
    ParameterTestExpr node(SQL_INTEGER, "", true);
    DSIExtParameterValue output(node.m_type.Get(), node.Node(), false);
    output.SetInt32Value(42);
    EXPECT_FALSE(node.m_output->IsNull());
    EXPECT_EQ(42, *static_cast<const tolva_int32*>(node.m_output->GetBuffer()));
    output.SetNull(true);
    EXPECT_TRUE(node.m_output->IsNull());
    // A setter of the wrong type reports InvalidOperation, whereas a getter of the wrong type
    // reports InvalidArgument.
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&] { output.SetDoubleValue(1.0); })));

    ParameterTestExpr textNode(SQL_VARCHAR, "", true);
    DSIExtParameterValue text(textNode.m_type.Get(), textNode.Node(), false);
    text.SetStringValue("hello");
    // The string is built from the holder's own length, so the check does not lean on a
    // terminating zero.
    EXPECT_EQ("hello", std::string(static_cast<const char*>(textNode.m_output->GetBuffer()), textNode.m_output->GetLength()));

    // Without an expression nothing is written, and nothing fails.
    DSIExtParameterValue nowhere(node.m_type.Get(), nullptr, false);
    nowhere.SetInt32Value(1);
}

TEST_F(ParameterValues, MetadataNamesAndTypes)
{
    DSIExtParameterMetadata parameter(2, DSI_PARAM_INPUT_OUTPUT, SQL_VARCHAR, false, true);
    EXPECT_TRUE(parameter.IsUnnamed());
    // Only SetName gives a name. Passing false here leaves the parameter unnamed, while passing
    // true further down takes an existing name away.
    parameter.SetUnnamed(false);
    EXPECT_TRUE(parameter.IsUnnamed()) << "false names nothing";
    parameter.SetName(tolva_wstring("p"));
    EXPECT_FALSE(parameter.IsUnnamed());
    parameter.SetUnnamed(true);
    EXPECT_TRUE(parameter.IsUnnamed());
    parameter.SetLength(40);
    EXPECT_EQ(40, parameter.GetIntervalPrecision()) << "one field";
    parameter.SetSQLType(SQL_INTEGER);
    EXPECT_EQ(SQL_INTEGER, parameter.GetSqlType());
    EXPECT_EQ(DSI_NULLABLE, parameter.IsNullable());
    EXPECT_EQ(2, parameter.GetParameterNumber());
    EXPECT_TRUE(parameter.HasDefaultValue());
}

TEST_F(ParameterValues, TheCacheIsClearedWhenItsLastReaderGoes)
{
    DSIExtParameterCacheManager cache;
    {
        DSIExtParameterCacheManager::ParameterCacheReference reference = cache.GetParameterCacheReference();
        // Subscripting creates missing entries, so this leaves one outer key, which is what size()
        // counts below.
        reference.GetParameterCache()[1][1].push_back(PushedParamData());
        DSIExtParameterCacheManager::ParameterCacheReference copy = reference;
        // Two references are alive, so the clearing is put off. It takes effect once both have
        // gone at the end of the block, without a second call.
        cache.ClearCache();
        EXPECT_EQ(1u, copy.GetParameterCache().size()) << "kept while referenced";
    }
    // This temporary reference is gone by the end of the statement, so it does not hold up
    // anything that follows.
    EXPECT_TRUE(cache.GetParameterCacheReference().GetParameterCache().empty());
    DSIExtParameterCacheManager::ParameterCacheReference again = cache.GetParameterCacheReference();
    again.GetParameterCache()[2];
    // A fresh reference defers clearing just as the first did, so the entry made for key 2 is
    // still there.
    cache.ClearCache();
    EXPECT_EQ(1u, again.GetParameterCache().size());
}

// A procedure with a scripted parameter list and no results of its own.
class ParameterTestProcedure : public TestProcedure
{
public:
    // Parameters are numbered from 1 in list order and are all INTEGER, so a test varies only
    // their directions and the name.
    explicit ParameterTestProcedure(std::vector<DSIParameterType> in_directions, const char* in_name = "p")
        : TestProcedure(tolva_wstring("c"), tolva_wstring("s"), tolva_wstring(in_name))
    {
        tolva_uint16 number = 1;
        for (DSIParameterType direction : in_directions)
        {
            m_parameters.push_back(new DSIExtParameterMetadata(number++, direction, SQL_INTEGER, false, false));
        }
    }
};

TEST_F(ParameterValues, ProceduresTellTheirReturnValueAndDefaultResults)
{
    SharedPtr<ParameterTestProcedure> none(new ParameterTestProcedure({}));
    // The same two directions in both orders: a return value counts only when it comes first, so
    // this procedure has none and the next one has.
    SharedPtr<ParameterTestProcedure> input(new ParameterTestProcedure({DSI_PARAM_INPUT, DSI_PARAM_RETURN_VALUE}));
    SharedPtr<ParameterTestProcedure> function(new ParameterTestProcedure({DSI_PARAM_RETURN_VALUE, DSI_PARAM_INPUT}));
    EXPECT_FALSE(none->HasReturnValue());
    EXPECT_FALSE(input->HasReturnValue());
    EXPECT_TRUE(function->HasReturnValue());
    IResults* results = none->GetResults();
    ASSERT_NE(nullptr, results);
    // A second call must hand back the same object, not build new results.
    EXPECT_EQ(results, none->GetResults());
    ASSERT_EQ(1u, results->GetResultsCount());
    tolva_uint64 count = 0;
    EXPECT_FALSE(results->GetCurrentResult()->GetRowCount(count)) << "no count known";
    none->Close();
    // An empty procedure name is refused with LogicError as the procedure is created.
    EXPECT_EQ("LogicError", EngineKeyOf(ErrorOf([] { SharedPtr<ParameterTestProcedure> unnamed(new ParameterTestProcedure({}, "")); })));
}

TEST_F(ParameterValues, TableSpecificationsKeepTheirConstraints)
{
    AutoVector<TableConstraint> constraints;
    // The column list {1, 0} is deliberately out of numeric order, so the check below shows that
    // key order is kept and not sorted.
    constraints.push_back(new PrimaryKeyConstraint({1, 0}));
    constraints.push_back(new UniqueConstraint({2}));
    SharedPtr<TableSpecification> specification(new TableSpecification(
        tolva_wstring(), tolva_wstring(), tolva_wstring("t"), constraints, static_cast<IColumns*>(nullptr)));
    EXPECT_TRUE(constraints.empty()) << "taken over";
    ASSERT_EQ(2u, specification->GetConstraints().size());
    const TableConstraint& key = *specification->GetConstraints()[0];
    EXPECT_EQ(CONSTRAINT_PRIMARY_KEY, key.GetConstraintType());
    EXPECT_EQ((std::vector<tolva_uint16>{1, 0}), key.GetAsPrimaryKeyConstraint()->GetPrimaryKeyColumns());
    // Asking a primary key for its unique form throws, and the first message parameter names the
    // method that was called.
    const ErrorException wrongKind = ErrorOf([&] { key.GetAsUniqueConstraint(); });
    EXPECT_EQ("InvalidOperation", EngineKeyOf(wrongKind));
    EXPECT_EQ("GetAsUniqueConstraint", SupportTest::ShapeOf(wrongKind).m_params.at(0));
    // Clone returns a new object that the caller must free, hence the unique_ptr; the last check
    // confirms that its address differs from the original's.
    std::unique_ptr<TableConstraint> copy(specification->GetConstraints()[1]->Clone());
    EXPECT_EQ((std::vector<tolva_uint16>{2}), copy->GetAsUniqueConstraint()->GetUniqueColumns());
    EXPECT_NE(copy.get(), specification->GetConstraints()[1]);
}

} // namespace
