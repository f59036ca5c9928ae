// What the tests of the value nodes share.
#include "value_test_support.h"

#include "engine_test_support.h"

#include "Support/AttributeData.h"

namespace ValueTest {

// Gives value-node tests a data engine of their own, plus helpers that build typed values and
// lists. SetUp creates the engine objects, then an engine over their statement; TearDown releases
// both, so the setters and accessors work only between the two calls. Limits for literals go to
// the connection and the widening switch to the engine, while Context hands out what the engine
// built. The free functions need no fixture: Operand refines what TypedValue makes.
ValueEngineNodes::ValueEngineNodes()
{
}

void ValueEngineNodes::SetUp()
{
    // The objects come first because the engine is constructed from their statement.
    m_objects.reset(new EngineTest::EngineTestObjects());
    m_engine.reset(new EngineTest::EngineTestDataEngine(m_objects->m_statement.Get()));
    TypeRules::SetUp();
}

ValueEngineNodes::~ValueEngineNodes()
{
}

void ValueEngineNodes::TearDown()
{
    // Reverse of SetUp: the engine goes while the statement it was given is still held by the
    // objects.
    m_engine.reset();
    m_objects.reset();
    TypeRules::TearDown();
    // The engine's services release the type classification that the rest
    // of the program reads.
    SupportTest::InstallTypeUtilities();
}

void ValueEngineNodes::SetLiteralLimits(tolva_uint32 in_maxChar, tolva_uint32 in_maxBinary)
{
    m_objects->m_connection->SetProperty(DSI_CONN_MAX_CHAR_LITERAL_LEN,
                                         AttributeData::MakeNewUInt32AttributeData(in_maxChar));
    m_objects->m_connection->SetProperty(DSI_CONN_MAX_BINARY_LITERAL_LEN,
                                         AttributeData::MakeNewUInt32AttributeData(in_maxBinary));
}

void ValueEngineNodes::SetWidenParameters(bool in_widen)
{
    // The property is text, "Y" or "N", not a number like the literal limits.
    m_engine->SetProperty(DSIEXT_DATAENGINE_PROP_WIDEN_INSERT_PARAMS,
                          AttributeData::MakeNewWStringAttributeData(tolva_wstring(in_widen ? "Y" : "N")));
}

DSIExtDataEngineContext* ValueEngineNodes::Context()
{
    return m_engine->GetContext();
}

AutoPtr<AENode> OwnedListOf(const std::vector<SharedPtr<AEValueExpr> >& in_values)
{
    AutoPtr<AEValueList> list(new AEValueList());
    for (const SharedPtr<AEValueExpr>& value : in_values)
    {
        list->AddNode(value);
    }
    // Until Detach the AutoPtr owns the list, so a throw from AddNode frees it; afterwards the
    // returned pointer is the sole owner.
    return AutoPtr<AENode>(list.Detach());
}

DSIExtSqlDataEngine& ValueEngineNodes::Engine()
{
    return *m_engine;
}

SharedPtr<AEValueExpr> TypedValue(tolva_int16 in_sqlType, tolva_unsigned_native in_length, const std::string& in_label)
{
    TestValue* value = new TestValue(in_label);
    // Not a literal: the nodes that retype literals leave it alone.
    value->m_kind = AE_NT_VX_COLUMN;
    value->Typed(in_sqlType, static_cast<tolva_uint32>(in_length));
    // Zero means no length was given, so the metadata keeps what Typed left there.
    if (0 != in_length)
    {
        value->GetMetadata()->SetLengthOrIntervalPrecision(in_length);
        value->GetMetadata()->SetOctetLength(static_cast<tolva_signed_native>(in_length));
    }
    return SharedPtr<AEValueExpr>(value);
}

SharedPtr<AEValueExpr> Operand(tolva_int16 in_type, tolva_unsigned_native in_length, int in_precision, int in_scale,
                               bool in_unsigned)
{
    SharedPtr<AEValueExpr> value = TypedValue(in_type, in_length, "x");
    // The downcast holds because TypedValue creates nothing but TestValue.
    static_cast<TestValue&>(*value).Named("x", "t");
    SqlTypeMetadata& type = *value->GetMetadata();
    // Zero is a real precision or scale and is set; only negatives are passed over.
    if (in_precision >= 0)
    {
        type.SetPrecision(static_cast<tolva_int16>(in_precision));
    }
    if (in_scale >= 0)
    {
        type.SetScale(static_cast<tolva_int16>(in_scale));
    }
    // False leaves the type's own sign as it is rather than forcing it to signed.
    if (in_unsigned)
    {
        type.SetIsUnsigned(true);
    }
    return value;
}

} // namespace ValueTest
