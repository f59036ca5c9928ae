// What the tests of the predicate, sort and semantic nodes share.
#include "AETreeTestPredicates.h"

#include "Support/tests/type_support.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"

namespace AETreeTest {

namespace {

// Supplies typed operands, relations and conditions for the tests, and a data engine whose type
// coercion the test controls. PredicateTest passes references to its own handler and conversions
// pointers to ScriptedEngine, which passes them on to ScriptedProvider; the provider fills them in
// when its Initialize methods run. Until then both pointers are null, which is why the fixture's
// accessors ask for the context first. The handler then logs each hook call as text and answers
// from the values the test has set.
std::string TypeText(const SqlTypeMetadata& in_type, unsigned int in_size)
{
    return std::to_string(in_type.GetSqlType()) + "/" + std::to_string(in_size);
}

// Installs the scripted handler and conversions, handing them to the test.
class ScriptedProvider : public DSIExtCustomBehaviorProvider
{
public:
    // Both parameters are references to pointers, so assigning the members writes straight into
    // the fixture's pointers. The fixture must therefore outlive the provider's initialization.
    ScriptedProvider(IConnection& in_connection, ScriptedCoercionHandler*& out_handler,
                     ScriptedConversions*& out_conversions)
        : DSIExtCustomBehaviorProvider(in_connection), m_handler(out_handler), m_conversions(out_conversions)
    {
    }
    // The assignment inside the call gives one object to both the provider and the test. The
    // test's pointer is a plain one that the fixture never deletes.
    void InitializeCoercionHandler() override { SetCoercionHandler(m_handler = new ScriptedCoercionHandler()); }
    // A new ScriptedConversions has an empty m_allowed, so it refuses every conversion until the
    // test inserts pairs.
    void InitializeSupportedConversions() override { SetSupportedConversions(m_conversions = new ScriptedConversions()); }

private:
    ScriptedCoercionHandler*& m_handler;
    ScriptedConversions*& m_conversions;
};

class ScriptedEngine : public EngineTest::EngineTestDataEngine
{
public:
    ScriptedEngine(IStatement* in_statement, ScriptedCoercionHandler*& out_handler, ScriptedConversions*& out_conversions)
        : EngineTestDataEngine(in_statement), m_handler(out_handler), m_conversions(out_conversions)
    {
    }
    DSIExtCustomBehaviorProvider* CreateCustomBehaviorProvider() override
    {
        // The parent connection is dereferenced here, so the statement given to the engine must
        // belong to one.
        return new ScriptedProvider(*GetStatement()->GetParentConnection(), m_handler, m_conversions);
    }

private:
    ScriptedCoercionHandler*& m_handler;
    ScriptedConversions*& m_conversions;
};

} // namespace

TypedOperand::TypedOperand(AutoPtr<SqlTypeMetadata> in_type, std::string in_label, AENodeType in_kind)
{
    m_label = in_label;
    m_kind = in_kind;
    // A null type is accepted and leaves the node untyped. For a null or a non-character,
    // non-binary type the column size keeps its default; a character type of length 20 sets it to
    // 20.
    if (!in_type.IsNull() && in_type->IsCharacterOrBinaryType())
    {
        m_colMetadata->m_charOrBinarySize = static_cast<tolva_uint32>(in_type->GetLengthOrIntervalPrecision());
    }
    m_colMetadata->m_name = tolva_wstring(in_label);
    m_colMetadata->m_unnamed = false;
    // This comes last because the length above is read through in_type.
    m_typeMetadata = in_type;
}

SharedPtr<AEValueExpr> ValueOf(tolva_int16 in_type, tolva_int64 in_length, int in_precision, int in_scale,
                               bool in_unsigned, const std::string& in_label)
{
    return SharedPtr<AEValueExpr>(
        new TypedOperand(MakeType(in_type, in_length, in_precision, in_scale, in_unsigned), in_label));
}

TypedOperand& AsTyped(AEValueExpr* in_value)
{
    // The reference form of dynamic_cast throws std::bad_cast when the value is not a
    // TypedOperand, so a wrong node ends the test instead of being misread. in_value must not be
    // null.
    return dynamic_cast<TypedOperand&>(*in_value);
}

AutoPtr<AEValueList> RowOf(std::initializer_list<SharedPtr<AEValueExpr> > in_values)
{
    AutoPtr<AEValueList> list(new AEValueList());
    for (const SharedPtr<AEValueExpr>& value : in_values)
    {
        // The list receives the caller's SharedPtr, so a test can keep its own pointer to a value
        // and look at it after the row has been used.
        list->AddNode(value);
    }
    return list;
}

void ExpectEngineError(const std::function<void()>& in_call, const char* in_key, const char* in_sqlState,
                       const std::vector<std::string>& in_params)
{
    // in_call is handed to two helpers, here for the key and parameters and below for the SQL
    // state. It must therefore raise the same error when run twice; a call that uses up its
    // argument the first time would not.
    const ThrownError thrown = ThrownBy(in_call);
    EXPECT_EQ(in_key, thrown.m_key);
    EXPECT_EQ(in_params, thrown.m_params) << in_key;
    EXPECT_EQ(in_sqlState, EngineTest::EngineStateOf(EngineTest::ErrorOf(in_call))) << in_key;
}

TypedTable::TypedTable(std::vector<SharedPtr<AEValueExpr> > in_columns, const std::string& in_label)
    : m_columns(std::move(in_columns))
{
    m_label = in_label;
}

TypedTable::TypedTable(const TypedTable& in_other)
    : AETerminalExprT(in_other), m_kind(in_other.m_kind), m_label(in_other.m_label)
{
    // Each column is cloned so that changes to a copied relation do not reach the original's
    // columns. m_needed is left out, so the copy records only its own SetDataNeeded calls.
    for (const SharedPtr<AEValueExpr>& column : in_other.m_columns)
    {
        m_columns.push_back(SharedPtr<AEValueExpr>(column->Clone()));
    }
}

AutoPtr<AERelationalExpr> SubQueryOf(std::vector<SharedPtr<AEValueExpr> > in_columns)
{
    AutoPtr<AERelationalExpr> table(new TypedTable(std::move(in_columns)));
    // The filter forwards its column count and columns to the table, so the sub-query shows
    // exactly in_columns. The tree has two levels, with an AE_NT_RX_TABLE node below the
    // AE_NT_RX_SUBQUERY one.
    return AutoPtr<AERelationalExpr>(new TestFilter(table, AE_NT_RX_SUBQUERY));
}

CountedCondition::CountedCondition(std::string in_label, int* io_destroyed) : m_destroyed(io_destroyed)
{
    m_label = in_label;
}

CountedCondition::~CountedCondition()
{
    // A null counter means that nobody is counting. Clones copy the pointer, so destroying a clone
    // also adds one, and the counter must outlive them all.
    if (nullptr != m_destroyed)
    {
        ++*m_destroyed;
    }
}

AutoPtr<AEBooleanExpr> Condition(const std::string& in_label, int* io_destroyed)
{
    return AutoPtr<AEBooleanExpr>(new CountedCondition(in_label, io_destroyed));
}

ScriptedCoercionHandler::CoercedType ScriptedCoercionHandler::CoerceComparisonType(const SqlTypeMetadata& in_left,
                                                                                   const SqlTypeMetadata& in_right,
                                                                                   unsigned int in_leftSize,
                                                                                   unsigned int in_rightSize)
{
    // Two operands of SQL types 4 and 12 with sizes 0 and 20 are logged as "Comparison 4/0 12/20".
    m_calls.push_back("Comparison " + TypeText(in_left, in_leftSize) + " " + TypeText(in_right, in_rightSize));
    // An empty CoercedType declines; otherwise the answer is built from the SQL type alone, with
    // MakeType's defaults for length, precision and scale.
    return (0 == m_answer) ? CoercedType() : MakeType(m_answer);
}

ScriptedCoercionHandler::CoercedType ScriptedCoercionHandler::CoerceInType(const SqlTypeMetadata& in_left,
                                                                           const std::vector<SqlTypeMetadata*>& in_list,
                                                                           unsigned int in_leftSize,
                                                                           const std::vector<unsigned int>& in_listSizes)
{
    std::string call = "In " + TypeText(in_left, in_leftSize);
    for (size_t i = 0; i < in_list.size(); ++i)
    {
        // Sizes are matched to types by position, and at() throws when in_listSizes is the
        // shorter. As the entry is stored only after the loop, such a call leaves no record. An
        // empty list logs just the left operand, as in "In 4/0".
        call += " " + TypeText(*in_list[i], in_listSizes.at(i));
    }
    m_calls.push_back(call);
    return (0 == m_answer) ? CoercedType() : MakeType(m_answer);
}

ScriptedCoercionHandler::CoercedType ScriptedCoercionHandler::CoerceLikeType(const SqlTypeMetadata& in_left,
                                                                             const SqlTypeMetadata& in_right,
                                                                             unsigned int in_leftSize,
                                                                             unsigned int in_rightSize)
{
    m_calls.push_back("Like " + TypeText(in_left, in_leftSize) + " " + TypeText(in_right, in_rightSize));
    return (0 == m_answer) ? CoercedType() : MakeType(m_answer);
}

void ScriptedCoercionHandler::CoerceLikeColumnMetadata(const DSIColumnMetadata& in_value,
                                                       const DSIColumnMetadata& in_pattern,
                                                       const DSIColumnMetadata& in_escape, DSIColumnMetadata* io_result)
{
    // Names are joined by single spaces, so an escape with an empty name leaves a trailing space
    // in the entry.
    m_calls.push_back("LikeColumns " + in_value.m_name.GetAsUTF8() + " " + in_pattern.m_name.GetAsUTF8() + " " +
                      in_escape.m_name.GetAsUTF8());
    // With no label set, io_result is neither read nor changed, and the hook only records the
    // call.
    if (!m_label.empty())
    {
        io_result->m_label = tolva_wstring(m_label);
    }
}

void ScriptedCoercionHandler::CoerceOtherColumnMetadata(const DSIColumnMetadata& in_left,
                                                        const DSIColumnMetadata& in_right, DSIColumnMetadata& io_result)
{
    m_calls.push_back("OtherColumns " + in_left.m_name.GetAsUTF8() + " " + in_right.m_name.GetAsUTF8());
    if (!m_label.empty())
    {
        io_result.m_label = tolva_wstring(m_label);
    }
}

PredicateTest::PredicateTest() : m_objects(new EngineTest::EngineTestObjects())
{
    // The engine is made in the body, once m_objects exists and the two pointers have been set to
    // null.
    m_engine.reset(new ScriptedEngine(m_objects->m_statement.Get(), m_handler, m_conversions));
}

PredicateTest::~PredicateTest()
{
    // The engine was built over a statement held by m_objects, so it goes first. Both are reset by
    // hand, since leaving them to member destruction would run their cleanup after the type
    // utilities were installed again.
    m_engine.reset();
    m_objects.reset();
    // The engine's services take the type utilities with them; the other
    // tests of the program read them.
    SupportTest::InstallTypeUtilities();
}

DSIExtDataEngineContext* PredicateTest::Context()
{
    return m_engine->GetContext();
}

} // namespace AETreeTest
