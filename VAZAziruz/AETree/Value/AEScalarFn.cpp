// A call of one of the engine's built-in scalar functions (UPPER(x), CONVERT(x, type), NOW()).
#include "VAZAziruz/AETree/Value/AEScalarFn.h"

#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_SCALAR_FN_UNIT[] = "AETree/Value/AEScalarFn";

// Clears the vector after deleting, so a second call on it does nothing. Null entries are harmless
// to delete.
void AEDeleteTypes(std::vector<SqlTypeMetadata*>& io_types)
{
    for (SqlTypeMetadata* type : io_types)
    {
        delete type;
    }
    io_types.clear();
}

// Fresh result and argument types of a call for its current arguments.
struct AEScalarFnTyping
{
    // Everything here is owned until UpdateMetadata moves or swaps it out; whatever is left, also
    // after an exception, is freed with the struct.
    AutoPtr<SqlTypeMetadata> m_type;
    AutoPtr<DSIColumnMetadata> m_columnMetadata;
    std::vector<SqlTypeMetadata*> m_expected;

    ~AEScalarFnTyping() { AEDeleteTypes(m_expected); }
};

// The typing of the built-in scalar functions: the call's checks of its
// current arguments, then their result and argument types, so that an
// argument of the wrong type is refused before the typing reads it.
void AETypeScalarCall(DSIExtDataEngineContext& in_context, const tolva_wstring& in_name, SEScalarFnID in_id,
                      AEValueList* in_arguments, AEScalarFnTyping& out_typing)
{
    AEScalarFnMetadataFactory::ValidateMetadata(&in_context, in_name, in_id, in_arguments);
    AEScalarFnMetadataFactory::MakeNewMetadata(&in_context, in_name, in_id, in_arguments, out_typing.m_type,
                                               out_typing.m_columnMetadata, out_typing.m_expected);
}

} // namespace

// The expected types are taken over last. If the missing result type or AdoptResult throws before
// that, io_expectedArgMetadata is untouched and its pointers still belong to the caller; on
// success the caller's vector comes back empty.
AEScalarFn::AEScalarFn(const tolva_wstring& in_name, SEScalarFnID in_id, AutoPtr<SqlTypeMetadata> in_metadata,
                       AutoPtr<DSIColumnMetadata> in_columnMetadata, AutoPtr<AEValueList> in_arguments,
                       std::vector<SqlTypeMetadata*>& io_expectedArgMetadata)
    : m_scalarFnName(in_name),
      m_scalarFnID(in_id),
      m_arguments(this, AE_SCALAR_FN_UNIT),
      m_hasConvertTypeParameter(false)
{
    if (!in_arguments.IsNull())
    {
        // Must be read before the list is moved away on the next line. Two arguments, as in
        // CONVERT(x, type), give false; a third gives true.
        m_hasConvertTypeParameter = in_arguments->GetChildCount() > 2;
        m_arguments.Set(std::move(in_arguments));
        m_hasDynamicParameterExpr = m_arguments.Get()->HasDynamicParameterExpr();
    }
    if (in_metadata.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SCALAR_FN_UNIT);
    }
    AdoptResult(std::move(in_metadata), std::move(in_columnMetadata));
    m_expectedArgMetadata.swap(io_expectedArgMetadata);
    io_expectedArgMetadata.clear();
}

// The argument holder is given this node as its new parent. The expected types are cloned one by
// one because each node deletes its own; sharing the pointers would delete them twice.
AEScalarFn::AEScalarFn(const AEScalarFn& in_other)
    : AEValueExpr(in_other),
      m_scalarFnName(in_other.m_scalarFnName),
      m_scalarFnID(in_other.m_scalarFnID),
      m_arguments(in_other.m_arguments, this),
      m_hasConvertTypeParameter(in_other.m_hasConvertTypeParameter)
{
    for (const SqlTypeMetadata* type : in_other.m_expectedArgMetadata)
    {
        // A null entry is kept so that the later types stay at their argument's position.
        m_expectedArgMetadata.push_back((nullptr == type) ? nullptr : type->Clone());
    }
}

AEScalarFn::~AEScalarFn()
{
    AEDeleteTypes(m_expectedArgMetadata);
}

// Shared by the constructor and UpdateMetadata. The type has to be stored first, as the size below
// is read from it; a null description keeps the current one, which is then adjusted in place.
void AEScalarFn::AdoptResult(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata)
{
    m_typeMetadata = std::move(in_metadata);
    if (!in_columnMetadata.IsNull())
    {
        m_colMetadata = std::move(in_columnMetadata);
    }
    // A call has no output name of its own, so any name that came with the description is dropped.
    m_colMetadata->m_unnamed = true;
    m_colMetadata->m_name = tolva_wstring::Empty();
    m_colMetadata->m_charOrBinarySize = tolva_number_cast_throw<tolva_uint32>(
        m_typeMetadata->GetLengthOrIntervalPrecision(), __func__, __FILE__, __LINE__);
}

void AEScalarFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitScalarFn(this);
}

AEScalarFn* AEScalarFn::Clone() const
{
    return new AEScalarFn(*this);
}

tolva_wstring AEScalarFn::GetLogString() const
{
    return tolva_wstring("AEScalarFn: ") + m_scalarFnName;
}

size_t AEScalarFn::GetChildCount() const
{
    return m_arguments.GetChildCount();
}

AENode* AEScalarFn::GetChild(size_t in_index)
{
    return m_arguments.GetChild(in_index);
}

const AENode* AEScalarFn::GetChild(size_t in_index) const
{
    return m_arguments.GetChild(in_index);
}

void AEScalarFn::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    m_arguments.AppendTo(out_dependencies);
}

// Compares the function only; the arguments do not enter, so UPPER(a) and UPPER(b) are equal at
// this level.
bool AEScalarFn::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    if (GetNodeType() != in_another->GetNodeType())
    {
        return false;
    }
    const AEScalarFn& other = *in_another->GetAsValueExpr()->GetAsScalarFn();
    // A known id decides alone and the name is ignored. Names count only when both calls carry
    // SE_FN_NONE, where the id cannot tell them apart.
    if (SE_FN_NONE != m_scalarFnID)
    {
        return m_scalarFnID == other.m_scalarFnID;
    }
    return (SE_FN_NONE == other.m_scalarFnID) && m_scalarFnName.IsEqual(other.m_scalarFnName, false);
}

// Throws instead of returning null, so callers must know that the node is a cast before asking.
AECastFn* AEScalarFn::GetAsCastFn()
{
    SETHROW_INVALID_OPR(AE_SCALAR_FN_UNIT, "GetAsCastFn");
}

const AECastFn* AEScalarFn::GetAsCastFn() const
{
    SETHROW_INVALID_OPR(AE_SCALAR_FN_UNIT, "GetAsCastFn");
}

// Ownership of the list passes to the caller; SetArguments is the way to give a list back.
AutoPtr<AEValueList> AEScalarFn::TakeArguments()
{
    return m_arguments.Take();
}

// Replaces the list only. The result type and the expected argument types remain those of the
// former arguments until UpdateMetadata is called.
void AEScalarFn::SetArguments(AutoPtr<AEValueList> in_arguments)
{
    m_arguments.Set(std::move(in_arguments));
}

// Types the call into a local first, so an argument refused by the validation leaves the node as
// it was.
void AEScalarFn::UpdateMetadata(DSIExtDataEngineContext& in_context)
{
    AEScalarFnTyping typing;
    AETypeScalarCall(in_context, m_scalarFnName, m_scalarFnID, m_arguments.Get(), typing);
    TOLVA_ASSERT(!typing.m_type.IsNull());
    // A change of precision or scale alone is a new type as well. Without a
    // fresh description the current one stays.
    const DSIColumnMetadata& description =
        typing.m_columnMetadata.IsNull() ? *m_colMetadata : *typing.m_columnMetadata;
    // The arguments' expected types may change alone (POWER's exponent
    // bound as a DOUBLE): they are taken over in any case.
    AEDeleteTypes(m_expectedArgMetadata);
    // The member was just emptied, so the swap leaves nothing in the local for its destructor to
    // delete.
    m_expectedArgMetadata.swap(typing.m_expected);
    // With an unchanged typing the existing objects are kept, so pointers to the type handed out
    // earlier stay valid. Otherwise AdoptResult replaces them, and such pointers must be fetched
    // again.
    if (AEMetadataUtils::IsSameTyping(*m_typeMetadata, *m_colMetadata, *typing.m_type, description))
    {
        return;
    }
    AdoptResult(std::move(typing.m_type), std::move(typing.m_columnMetadata));
}
