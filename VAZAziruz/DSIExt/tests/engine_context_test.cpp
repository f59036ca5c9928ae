// Tests of engine context: EngineProperties, EngineContext, EngineRandomNumbers, StatementMemoryContexts.
#include "engine_test_support.h"

#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/DSIExt/DSIExtRNG.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"

#include <cctype>

using namespace EngineTest;

namespace {

// Fixture for one engine on one statement. The engine makes its context at the first GetContext
// and copies its properties into it then, so each test has to mind whether it sets a property
// before or after that moment.
class EngineContext : public ::testing::Test
{
protected:
    EngineContext() : m_engine(new EngineTestDataEngine(m_objects.m_statement.Get())) {}

    // Changes the engine's own property. A context that exists already keeps its old copy until a
    // later query gets a new one.
    void SetText(DSIExtDataEnginePropertyKey in_key, const char* in_value)
    {
        m_engine->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(tolva_wstring(in_value)));
    }

    // Reads the context's copy, and creates the context if there is none yet, which fixes the
    // copies. It suits only properties that hold text; the log mask holds a number.
    std::string ContextText(DSIExtDataEnginePropertyKey in_key)
    {
        return m_engine->GetContext()->GetProperty(in_key)->GetWStringValue()->GetAsUTF8();
    }

    // Declared before the engine because the engine is built on its statement and must be
    // destroyed first.
    EngineTestObjects m_objects;
    std::unique_ptr<EngineTestDataEngine> m_engine;
};

TEST(EngineProperties, ValidKeys)
{
    // The valid keys have gaps: 1 and 12 to 16 lie between valid ones, while 19 and -1 lie
    // outside. A plain range check from 0 to 18 would wrongly accept the keys in the gaps.
    for (tolva_int32 key : {1, 12, 13, 14, 15, 16, 19, -1})
    {
        EXPECT_FALSE(IsValidDataEngineProperty(key)) << key;
    }
    for (tolva_int32 key : {0, 2, 11, 17, 18})
    {
        EXPECT_TRUE(IsValidDataEngineProperty(key)) << key;
    }
    // The list is expected in ascending order and without the gaps: 0, then 2 to 11, then 17 and
    // 18, thirteen keys in all.
    EXPECT_EQ((std::vector<DSIExtDataEnginePropertyKey>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 18}),
              GetAllDataEngineProperties());
}

TEST_F(EngineContext, EveryPropertyStartsAtItsDefault)
{
    // Key 4 is the one valid key left out of this map. The log mask is read separately below, as a
    // number, because the comparison in the loop expects text.
    const std::map<DSIExtDataEnginePropertyKey, const char*> expected = {
        {0, "N"}, {2, "N"}, {3, "Y"}, {5, "Y"}, {6, "N"},  {7, "N"},
        {8, "N"}, {9, "N"}, {10, "Y"}, {11, "Y"}, {17, "N"}, {18, "N"}};
    for (const auto& property : expected)
    {
        EXPECT_EQ(property.second, ContextText(property.first)) << property.first;
    }
    EXPECT_EQ(0u, m_engine->GetProperty(DSIEXT_DATAENGINE_PROP_AETREE_LOG_MASK)->GetUInt32Value());
    // The engine and its context must refuse an invalid key in the same way, so one read goes to
    // each: key 1 to the engine and key 16 to the context.
    for (const std::function<void()>& read : std::vector<std::function<void()>>{
             [&] { m_engine->GetProperty(1); }, [&] { m_engine->GetContext()->GetProperty(16); }})
    {
        const ErrorException error = ErrorOf(read);
        EXPECT_EQ("InvalidDataEngineProp", EngineKeyOf(error));
        EXPECT_EQ("HY000", EngineStateOf(error));
    }
    EXPECT_EQ(std::vector<std::string>{"1"}, SupportTest::ShapeOf(ErrorOf([&] { m_engine->GetProperty(1); })).m_params);
}

// One reading of "empty string is NULL" for every stage: "Y" exactly.
TEST_F(EngineContext, EmptyStringIsNullIsReadExactly)
{
    struct Case
    {
        const char* m_value;
        bool m_isNull;
    };
    const Case cases[] = {{"Y", true}, {"y", false}, {"N", false}, {"YES", false}};
    // Each value needs a fresh engine, because a context keeps what it copied when it was made;
    // the shared engine would go on answering with the first value. "y" and "YES" show that
    // neither a different case nor a matching first letter counts as set.
    for (const Case& c : cases)
    {
        EngineTestDataEngine engine(m_objects.m_statement.Get());
        engine.SetProperty(DSIEXT_DATAENGINE_PROP_EMPTY_STRING_IS_NULL,
                           AttributeData::MakeNewWStringAttributeData(tolva_wstring(c.m_value)));
        EXPECT_EQ(c.m_isNull, engine.GetContext()->IsEmptyStringNull()) << c.m_value;
        // The dedicated getter and the general reading of key 0 must agree, or two stages could
        // treat the same empty string differently.
        EXPECT_EQ(c.m_isNull, DSIExtIsPropertySet(engine.GetContext()->GetProperty(0))) << c.m_value;
    }
}

TEST_F(EngineContext, TheContextCopiesThePropertiesOnce)
{
    // Set before anything has asked for the context, so the copy made in the next line includes
    // it.
    SetText(DSIEXT_DATAENGINE_PROP_OPTIMIZE, "N");
    EXPECT_EQ("N", ContextText(DSIEXT_DATAENGINE_PROP_OPTIMIZE));
    SetText(DSIEXT_DATAENGINE_PROP_PUSHED_PARAMS, "Y");
    EXPECT_EQ("N", ContextText(DSIEXT_DATAENGINE_PROP_PUSHED_PARAMS)) << "set after the context was made";
    // The engine itself has the new value; only the context stays behind. Reading from one or the
    // other is therefore not the same once a query is under way.
    EXPECT_TRUE(DSIExtIsPropertySet(m_engine->GetProperty(DSIEXT_DATAENGINE_PROP_PUSHED_PARAMS)));
    EXPECT_EQ(m_engine->GetContext(), m_engine->GetContext());

    // Engines share one set of defaults: what one changes, the next one and
    // its context do not see.
    EngineTestDataEngine other(m_objects.m_statement.Get());
    for (DSIExtDataEnginePropertyKey key : {DSIEXT_DATAENGINE_PROP_OPTIMIZE, DSIEXT_DATAENGINE_PROP_PUSHED_PARAMS})
    {
        // Makes a separate default value to compare with, so the check does not rest on the shared
        // set that it is meant to test.
        AutoPtr<AttributeData> fallback(MakeDefaultDataEnginePropertyValue(key));
        EXPECT_EQ(*fallback->GetWStringValue(), *other.GetProperty(key)->GetWStringValue()) << key;
        EXPECT_EQ(*fallback->GetWStringValue(), *other.GetContext()->GetProperty(key)->GetWStringValue()) << key;
    }
    // Making a second engine and context must not have touched the first context either.
    EXPECT_EQ("N", ContextText(DSIEXT_DATAENGINE_PROP_OPTIMIZE));
}

// Once the statement let go of a query, the engine's next one runs in the
// same context only while that context's copies are current: a change to
// the connection, the statement or the engine, or another holder, gives a
// new context that reads the change.
TEST_F(EngineContext, ANewQueryKeepsTheContextOnlyWhileItsCopiesAreCurrent)
{
    struct Case
    {
        const char* m_change;
        std::function<void()> m_apply;
        // Whether the same context object must survive the change. False is not checked by
        // address, for the reason given inside the loop.
        bool m_isKept;
    };
    // Lives outside the table because the last case fills it and the checks after the loop still
    // read it. It is not cleared between cases, so the one that sets it belongs at the end.
    SharedPtr<DSIExtDataEngineContext> holder;
    const std::vector<Case> cases = {
        {"nothing", [] {}, true},
        {"catalog",
         [&] {
             m_objects.m_connection->SetProperty(DSI_CONN_CURRENT_CATALOG,
                                                 AttributeData::MakeNewWStringAttributeData(tolva_wstring("other")));
         },
         false},
        {"statement",
         [&] { m_objects.m_statement->SetProperty(DSI_STMT_MAX_ROWS, AttributeData::MakeNewUIntNativeAttributeData(7)); },
         false},
        {"engine", [&] { SetText(DSIEXT_DATAENGINE_PROP_OPTIMIZE, "N"); }, false},
        {"held", [&] { holder = m_engine->GetContext(); }, false},
    };
    // The cases build on each other: a changed catalog or row limit stays in force for the later
    // rounds. For that reason the checks compare with the current values of the connection and the
    // statement, not with constants.
    for (const Case& c : cases)
    {
        // A raw pointer on purpose. A shared pointer would count as another holder, and then even
        // the unchanged case would get a new context.
        DSIExtDataEngineContext* before = m_engine->GetContext();
        // What the last query read is copied and must follow the change.
        before->GetProperty(DSI_CONN_CURRENT_CATALOG);
        before->GetProperty(DSI_STMT_MAX_ROWS);
        // Uses up the first scope ID, so that the 1 expected below proves a reset even where the
        // context is kept.
        before->GenerateCommonTableExprScopeID();
        c.m_apply();
        // Tells the engine that the query is over; without it, GetContext would go on returning
        // the current context. The later checks mean nothing if this is refused, hence the
        // assertion.
        ASSERT_TRUE(m_engine->ForgetQuery()) << c.m_change;
        DSIExtDataEngineContext* after = m_engine->GetContext();
        // A context let go may be freed and the next one made at its address:
        // only a kept one is known by its address. A replaced one shows by
        // the current values it reads below.
        if (c.m_isKept)
        {
            EXPECT_EQ(before, after) << c.m_change;
        }
        if (!holder.IsNull())
        {
            // Addresses can be compared here, because the holder keeps its context alive and
            // nothing else can be made in its place.
            EXPECT_NE(holder.Get(), after) << c.m_change;
        }
        // A kept context must look like new to the next query: IDs start at 1 again and no
        // parameters are left over.
        EXPECT_EQ(1, after->GenerateCommonTableExprScopeID()) << c.m_change;
        EXPECT_TRUE(after->GetParameters().empty()) << c.m_change;
        EXPECT_EQ(*m_objects.m_connection->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue(),
                  *after->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue())
            << c.m_change;
        EXPECT_EQ(m_objects.m_statement->GetProperty(DSI_STMT_MAX_ROWS)->GetUIntNativeValue(),
                  after->GetProperty(DSI_STMT_MAX_ROWS)->GetUIntNativeValue())
            << c.m_change;
        // Without a change in between, both calls must return the same shared set.
        EXPECT_EQ(m_engine->ShareProperties(), m_engine->ShareProperties());
        EXPECT_EQ(ContextText(DSIEXT_DATAENGINE_PROP_OPTIMIZE),
                  m_engine->GetProperty(DSIEXT_DATAENGINE_PROP_OPTIMIZE)->GetWStringValue()->GetAsUTF8())
            << c.m_change;
    }
    // The context still held lives on, naming the engine.
    ASSERT_FALSE(holder.IsNull());
    // Only the engine's address is compared. The held context no longer belongs to the engine's
    // current query but still refers to the engine.
    EXPECT_EQ(m_engine.get(), holder->GetDataEngine());
}

TEST_F(EngineContext, TypeNamesAreFoundWithoutRegardToCase)
{
    AutoPtr<SqlTypeMetadata> varchar(NewTypeMetadata(SQL_VARCHAR));
    const std::string name = varchar->GetTypeName().GetAsUTF8();
    std::string lower = name;
    for (char& c : lower)
    {
        // The inner cast matters: std::tolower is undefined for negative values, which a plain
        // char may hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    DSIExtDataEngineContext& context = *m_engine->GetContext();
    EXPECT_EQ(SQL_VARCHAR, context.GetSqlTypeForTypeName(tolva_wstring::CreateFromUTF8(name)));
    EXPECT_EQ(SQL_VARCHAR, context.GetSqlTypeForTypeName(tolva_wstring::CreateFromUTF8(lower)));
    // An unknown name yields 0 here and no exception, so a caller has to test for it.
    EXPECT_EQ(0, context.GetSqlTypeForTypeName(tolva_wstring("NO_SUCH_TYPE")));
}

TEST_F(EngineContext, ScopeIdsCountAndIdentifiersAreRegularNames)
{
    DSIExtDataEngineContext& context = *m_engine->GetContext();
    // Counting starts at 1 and belongs to the context; each call uses up one number.
    EXPECT_EQ(1, context.GenerateCommonTableExprScopeID());
    EXPECT_EQ(2, context.GenerateCommonTableExprScopeID());
    EXPECT_EQ(3, context.GenerateCommonTableExprScopeID());
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i)
    {
        const std::string identifier = context.CreateUniqueIdentifier().GetAsUTF8();
        // Asserted before the next line reads the first character, which an empty identifier would
        // not have.
        ASSERT_EQ(30u, identifier.size());
        // The first character must be a letter, while the rest may also be digits, as a regular
        // SQL identifier requires to be usable without quotes.
        EXPECT_TRUE(('A' <= identifier[0]) && (identifier[0] <= 'Z')) << identifier;
        for (char c : identifier)
        {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (('A' <= c) && (c <= 'Z'))) << identifier;
        }
        seen.insert(identifier);
    }
    // A set drops duplicates, so 20 entries from 20 rounds mean that no identifier came twice.
    EXPECT_EQ(20u, seen.size());
}

TEST_F(EngineContext, CancellationGoesThroughTheStatementsMemoryContext)
{
    DSIExtDataEngineContext& context = *m_engine->GetContext();
    // Must stay a reference. It shows later changes of the flag, whereas a bool copied here would
    // remain false after the cancellation.
    const DSI::CancelFlag& canceled = context.IsCanceled();
    EXPECT_FALSE(canceled);
    context.SetIsCanceled(true);
    EXPECT_TRUE(canceled);
    // Create finds the memory context that the engine's context already holds for this statement,
    // so a cancellation set on one side is visible on the other. The equal IDs below confirm that
    // it is the same object.
    EXPECT_TRUE(StatementMemoryContext::Create(m_objects.m_statement.Get())->IsCanceled());
    EXPECT_EQ(StatementMemoryContext::Create(m_objects.m_statement.Get())->GetQuerySpecificID(),
              context.GetQuerySpecificID());
    // Cancellation can be taken back, and the reference obtained at the start shows that too.
    context.SetIsCanceled(false);
    EXPECT_FALSE(canceled);
}

// A data store that changes one factory keeps the defaults of the others.
class EngineTestProvider : public DSIExtCustomBehaviorProvider
{
public:
    explicit EngineTestProvider(IConnection& in_connection) : DSIExtCustomBehaviorProvider(in_connection) {}
    // Remembers the factory and hands it over in one expression. m_own serves only for comparison;
    // the provider gets the object itself.
    void InitializeFunctorFactory() override { SetFunctorFactory(m_own = new DSIExtFunctorFactory()); }
    IFunctorFactory* m_own = nullptr;
};

class ProviderEngine : public EngineTestDataEngine
{
public:
    using EngineTestDataEngine::EngineTestDataEngine;
    // Called while the engine makes its context, so m_provider is null until GetContext has run.
    // The provider is returned to the caller, and m_provider is a second pointer to it for the
    // test to compare.
    DSIExtCustomBehaviorProvider* CreateCustomBehaviorProvider() override
    {
        m_provider = new EngineTestProvider(*GetStatement()->GetParentConnection());
        return m_provider;
    }
    EngineTestProvider* m_provider = nullptr;
};

TEST_F(EngineContext, TheProviderInstallsItsFactoriesOnInitialize)
{
    // Never initialized, so it shows that the constructor leaves the factories unset.
    DSIExtCustomBehaviorProvider bare;
    EXPECT_EQ(nullptr, bare.GetSortKeyGetterFactory());
    EXPECT_EQ(nullptr, bare.GetCoercionHandler());
    EXPECT_EQ(nullptr, bare.GetSupportedConversions());
    ProviderEngine engine(m_objects.m_statement.Get());
    // This call has to come first: it makes the context and with it the provider, which the
    // following lines read through engine.m_provider.
    DSIExtCustomBehaviorProvider& provider = *engine.GetContext()->GetCustomBehaviorProvider();
    EXPECT_EQ(engine.m_provider, &provider);
    // The overridden factory is the one in use, and the checks below show that the other factories
    // still have their defaults.
    EXPECT_EQ(engine.m_provider->m_own, provider.GetFunctorFactory());
    EXPECT_NE(nullptr, engine.m_provider->m_own);
    EXPECT_NE(nullptr, provider.GetSortKeyGetterFactory());
    EXPECT_NE(nullptr, provider.GetCoercionHandler());
    EXPECT_NE(nullptr, provider.GetCellComparatorFactory());
    EXPECT_NE(nullptr, provider.GetHasherFactory());
    EXPECT_NE(nullptr, provider.GetSupportedSqlTypeForHashAggregation());
    EXPECT_NE(nullptr, provider.GetSupportedConversions()) << "installed by the context after Initialize";
    EXPECT_EQ(&engine, provider.GetDataEngine());
}

TEST_F(EngineContext, PrepareBuildsTheStatementAndItsResultColumns)
{
    // The tree is built: the names of the query resolve at prepare.
    const ErrorException missing = ErrorOf([&] { AutoPtr<IQueryExecutor>(m_engine->Prepare(tolva_wstring("SELECT a FROM t"))); });
    EXPECT_EQ("TableOrViewNotFound", EngineKeyOf(missing));
    EXPECT_EQ("42S02", EngineStateOf(missing));
    EngineTestTable table;
    table.m_identifier = Named("<NULL>", "<NULL>", "t");
    // A fresh table is made at each opening, with a single INTEGER column and no rows.
    table.m_open = []() { return MakeMemoryTable({{"a", SQL_INTEGER}}); };
    m_engine->m_tables.push_back(table);
    AutoPtr<IQueryExecutor> prepared(m_engine->Prepare(tolva_wstring("SELECT a FROM t")));
    ASSERT_FALSE(prepared.IsNull());
    ASSERT_NE(nullptr, prepared->GetPrepareMetadata());
    // One selected column gives one column of metadata, known without executing the query. The
    // statement has no parameter markers, hence zero parameters below.
    EXPECT_EQ(1, prepared->GetPrepareMetadata()->GetColumnCount());
    EXPECT_EQ(0, prepared->GetNumParams());
    const ErrorException syntax = ErrorOf([&] { AutoPtr<IQueryExecutor>(m_engine->Prepare(tolva_wstring("SELEC a FROM"))); });
    EXPECT_EQ("42000", EngineStateOf(syntax));
}

TEST_F(EngineContext, TablesExistWhenTheyOpen)
{
    EngineTestTable table;
    table.m_identifier = Named("A", "<NULL>", "t");
    table.m_open = []() { return MakeMemoryTable({{"id", SQL_INTEGER}}); };
    m_engine->m_tables.push_back(table);
    EXPECT_TRUE(m_engine->DoesTableExist(tolva_wstring("A"), tolva_wstring(), tolva_wstring("t")));
    EXPECT_FALSE(m_engine->DoesTableExist(tolva_wstring("A"), tolva_wstring(), tolva_wstring("u")));
    // Creating and dropping tables are optional abilities that this engine lacks. Both must report
    // so, even though the specification passed to CreateTable is null.
    for (const std::function<void()>& refused : std::vector<std::function<void()>>{
             [&] { m_engine->CreateTable(SharedPtr<TableSpecification>()); },
             [&] { m_engine->DropTable(tolva_wstring(), tolva_wstring(), tolva_wstring("t"), TABLE_DROP_UNSPECIFIED); }})
    {
        EXPECT_EQ("FuncNotSupported", EngineKeyOf(ErrorOf(refused)));
    }
    // A procedure that is not there gives a null result rather than an error, unlike the two calls
    // above.
    EXPECT_TRUE(m_engine->OpenProcedure(tolva_wstring(), tolva_wstring(), tolva_wstring("p")).IsNull());
}

TEST_F(EngineContext, ANullStatementIsRefused)
{
    // The engine is made inside the lambda because the constructor itself throws; no object ever
    // comes into being.
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([] { EngineTestDataEngine engine(nullptr); })));
}

TEST(EngineRandomNumbers, SeededSequencesRepeatAndStayInRange)
{
    DSIExtRNG first;
    DSIExtRNG second;
    EXPECT_FALSE(first.IsSeeded());
    first.Seed(7);
    second.Seed(7);
    // Two draws, so that the generators must also agree after their state has moved on, not only
    // on the first value.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(first.GetNext(), second.GetNext());
    }
    DSIExtRNG unseeded;
    // Samples the range, which includes 0 and excludes 1.
    for (int i = 0; i < 100; ++i)
    {
        const double value = unseeded.GetNext();
        EXPECT_LE(0.0, value);
        EXPECT_LT(value, 1.0);
    }
    // A generator without a seed seeds itself by its first draw, so asking IsSeeded afterwards
    // does not tell whether Seed was called.
    EXPECT_TRUE(unseeded.IsSeeded());
    // The two bounds stretch the same half-open range: 10 can occur and 20 cannot.
    DSIExtRNG scaled(10.0, 20.0);
    scaled.Seed(1);
    const double value = scaled.GetNext();
    EXPECT_LE(10.0, value);
    EXPECT_LT(value, 20.0);
}

} // namespace

namespace {

TEST(StatementMemoryContexts, OnePerStatementWhileHeld)
{
    EngineTestObjects objects;
    IStatement* statement = objects.m_statement.Get();
    {
        // Both shared pointers end with this block. That matters for the second half of the test,
        // where a new context has to be made.
        SharedPtr<StatementMemoryContext> first = StatementMemoryContext::Create(statement);
        SharedPtr<StatementMemoryContext> second = StatementMemoryContext::Create(statement);
        EXPECT_EQ(first.Get(), second.Get());
        // The ID is the address of the context itself, so it is unique only among contexts alive
        // at the same time.
        EXPECT_EQ(static_cast<const void*>(first.Get()), first->GetQuerySpecificID());
        EXPECT_EQ(0u, first->GetQueryTimeOut());
    }
    // Set while nobody holds a context, so the next one reads it when it is made.
    objects.m_statement->SetProperty(DSI_STMT_QUERY_TIMEOUT, AttributeData::MakeNewUIntNativeAttributeData(5));
    SharedPtr<StatementMemoryContext> later = StatementMemoryContext::Create(statement);
    // The statement's property counts seconds and the context reports milliseconds: 5 becomes
    // 5000. Without a limit, the value above was 0.
    EXPECT_EQ(5000u, later->GetQueryTimeOut());
    EXPECT_FALSE(later->IsCanceled());
}

} // namespace
