// A dynamic parameter marker, an explicit DEFAULT, or a procedure argument left to its default.
#include "VAZAziruz/AETree/Value/AEParameter.h"

#include "Support/AttributeData.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Value/AEParameterTyping.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds a parameter's position, bound value and type, and searches for the type when GetMetadata
// is first asked. That path runs through InitializeMetadata, AEParameterTyping and AdoptType;
// SetMetadata or TypeLike can settle the type earlier, and then nothing is inferred. Values travel
// apart from types: SetInputData stores a pointer, and GetInputData hands it out once
// RequireFixedValue has passed, noting the read in the thread's innermost recorder. The literal
// lengths are read from the context at construction, so MakeWidenedType needs no context later.
const char AE_PARAMETER_UNIT[] = "AETree/Value/AEParameter";

// The innermost recorder of this thread, or none.
thread_local AEParameter::ValueReadRecorder* t_valueReadRecorder = nullptr;

// An absent property counts as 0, which leaves the widening without effect because lengths are
// combined by maximum.
tolva_uint32 AEConnectionLength(const DSIExtDataEngineContext& in_context, DSIConnPropertyKey in_key)
{
    const AttributeData* value = in_context.GetProperty(in_key);
    return (nullptr == value) ? 0 : value->GetUInt32Value();
}

} // namespace

AEParameter::AEParameter(tolva_uint16 in_index, bool in_isDefault, DSIExtDataEngineContext* in_deContext)
    : m_parameterType(DSI_PARAM_INPUT),
      m_inputData(nullptr),
      m_outputData(nullptr),
      m_index(in_index),
      m_inputDataLength(0),
      m_maxCharLiteralLen(0),
      m_maxBinaryLiteralLen(0),
      m_nullable(DSI_NULLABLE),
      m_hasDefaultValue(false),
      m_useDefaultValue(in_isDefault),
      m_valueVariesDuringExecution(false),
      m_widenParamLengths(true),
      m_isInferring(false)
{
    TOLVA_ASSERT(in_deContext);
    // A plain marker must lie between 1 and 65534; a DEFAULT may stand at one of those positions
    // or at 65535.
    if ((0 == in_index) || ((AE_STATIC_DEFAULT_PARAMETER_INDEX == in_index) && !in_isDefault))
    {
        SETHROW_INVALID_ARG(AE_PARAMETER_UNIT);
    }
    m_hasDynamicParameterExpr = true;
    m_maxBinaryLiteralLen = AEConnectionLength(*in_deContext, DSI_CONN_MAX_BINARY_LITERAL_LEN);
    m_maxCharLiteralLen = AEConnectionLength(*in_deContext, DSI_CONN_MAX_CHAR_LITERAL_LEN);
    m_colMetadata->m_collatingCoercibility = DSI_COLLATING_COERCIBLE;
    m_widenParamLengths = DSIExtIsPropertySet(in_deContext->GetProperty(DSIEXT_DATAENGINE_PROP_WIDEN_INSERT_PARAMS));
}

// The input and output are copied as pointers, so a clone refers to the same buffers until it is
// bound again. The guard starts false even if the source is in the middle of an inference, as none
// is running on the copy.
AEParameter::AEParameter(const AEParameter& in_other)
    : AETerminalExprT<AEValueExpr>(in_other),
      m_parameterType(in_other.m_parameterType),
      m_inputData(in_other.m_inputData),
      m_outputData(in_other.m_outputData),
      m_index(in_other.m_index),
      m_inputDataLength(in_other.m_inputDataLength),
      m_maxCharLiteralLen(in_other.m_maxCharLiteralLen),
      m_maxBinaryLiteralLen(in_other.m_maxBinaryLiteralLen),
      m_nullable(in_other.m_nullable),
      m_hasDefaultValue(in_other.m_hasDefaultValue),
      m_useDefaultValue(in_other.m_useDefaultValue),
      m_valueVariesDuringExecution(in_other.m_valueVariesDuringExecution),
      m_widenParamLengths(in_other.m_widenParamLengths),
      m_isInferring(false)
{
}

void AEParameter::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitParameter(this);
}

AEParameter* AEParameter::Clone() const
{
    return new AEParameter(*this);
}

tolva_wstring AEParameter::GetLogString() const
{
    return tolva_wstring("AEParameter");
}

bool AEParameter::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    if (AE_NT_VX_PARAMETER != in_another->GetNodeType())
    {
        return false;
    }
    const AEParameter& other = *in_another->GetAsValueExpr()->GetAsParameter();
    // The direction can change when a procedure call types the marker, so two markers that were
    // equal before may differ afterwards.
    return (m_index == other.m_index) && (m_parameterType == other.m_parameterType);
}

SqlTypeMetadata* AEParameter::GetMetadata() const
{
    if (m_typeMetadata.IsNull())
    {
        // The type is found lazily, the first time it is asked.
        const_cast<AEParameter*>(this)->InitializeMetadata();
    }
    return m_typeMetadata.Get();
}

void AEParameter::SetMetadata(SqlTypeMetadata* in_metadata)
{
    if (nullptr == in_metadata)
    {
        SETHROW_INVALID_ARG(AE_PARAMETER_UNIT);
    }
    // The node becomes the owner of the type. Passing the pointer it already holds just refreshes
    // the size below and does not hand the same object to its owner twice.
    if (in_metadata != m_typeMetadata.Get())
    {
        m_typeMetadata = in_metadata;
    }
    m_colMetadata->m_charOrBinarySize = tolva_number_cast_throw<tolva_uint32>(
        m_typeMetadata->GetLengthOrIntervalPrecision(), __func__, __FILE__, __LINE__);
}

void AEParameter::TypeLike(const SqlTypeMetadata& in_model)
{
    // A type already inferred or bound wins; the neighbour's type fills a gap and never replaces a
    // binding.
    if (m_typeMetadata.IsNull())
    {
        AdoptType(MakeWidenedType(in_model, in_model.GetLengthOrIntervalPrecision(), in_model.GetOctetLength()));
    }
}

void AEParameter::SetIndex(tolva_uint16 in_index)
{
    if (0 == in_index)
    {
        SETHROW_INVALID_ARG(AE_PARAMETER_UNIT);
    }
    m_index = in_index;
}

// Recorders form a stack linked through m_outer: this pushes one and the destructor brings back
// the one before. They must therefore end on the thread that made them, in reverse order, as local
// variables do.
AEParameter::ValueReadRecorder::ValueReadRecorder() : m_outer(t_valueReadRecorder)
{
    t_valueReadRecorder = this;
}

AEParameter::ValueReadRecorder::~ValueReadRecorder()
{
    t_valueReadRecorder = m_outer;
}

void AEParameter::SetInputData(const void* in_data, tolva_uint32 in_length)
{
    // Just the pointer is kept, so the buffer must stay valid until the last read through
    // GetInputData or the next binding.
    m_inputData = in_data;
    m_inputDataLength = in_length;
}

const void* AEParameter::GetInputData(tolva_uint32& out_length) const
{
    // The check precedes the recording, so a refused read is not noted. The recorder keeps a set,
    // in which an index read twice appears once.
    RequireFixedValue();
    if (nullptr != t_valueReadRecorder)
    {
        t_valueReadRecorder->m_read.insert(m_index);
    }
    out_length = m_inputDataLength;
    return m_inputData;
}

bool AEParameter::UseDefaultValue() const
{
    // The flag is refused like the value, because one parameter set may use the default where
    // another binds a value.
    RequireFixedValue();
    return m_useDefaultValue;
}

void AEParameter::RequireFixedValue() const
{
    if (m_valueVariesDuringExecution)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CANNOT_QUERY_PARAMETER_VALUE_DURING_PASSDOWN)));
    }
}

void AEParameter::InitializeMetadata()
{
    TOLVA_ASSERT(m_typeMetadata.IsNull());
    // A tree that leads the search back to this marker has no answer; it
    // is refused rather than searched for ever.
    if (m_isInferring)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_PARAMETER_UNIT, __LINE__)));
    }
    m_isInferring = true;
    // The guard has to be cleared on failure too, or the next GetMetadata would be refused as
    // circular although no search is running.
    try
    {
        AdoptType(AEParameterTyping(*this).InferType());
    }
    catch (...)
    {
        m_isInferring = false;
        throw;
    }
    m_isInferring = false;
}

void AEParameter::AdoptType(AutoPtr<SqlTypeMetadata> in_type)
{
    TOLVA_ASSERT(!in_type.IsNull());
    // The size is converted before anything is stored, so a length that does not fit 32 bits
    // throws and leaves the marker as it was.
    const tolva_uint32 size = tolva_number_cast_throw<tolva_uint32>(in_type->GetLengthOrIntervalPrecision(),
                                                                    __func__, __FILE__, __LINE__);
    m_typeMetadata = std::move(in_type);
    m_colMetadata->m_charOrBinarySize = size;
}

AutoPtr<SqlTypeMetadata> AEParameter::MakeWidenedType(const SqlTypeMetadata& in_model, tolva_unsigned_native in_length,
                                                      tolva_signed_native in_octetLength) const
{
    AutoPtr<SqlTypeMetadata> type(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_model.GetSqlType(), in_model.IsUnsigned(), TDW_BUFFER_OWNED));
    // Widening can raise a length but not lower it. With a longest character literal of 8000, a
    // CHAR model of length 20 becomes 8000, while one of 9000 stays at 9000. Types that are
    // neither character nor binary keep the lengths passed in.
    tolva_unsigned_native length = in_length;
    tolva_signed_native octetLength = in_octetLength;
    if (in_model.IsCharacterType())
    {
        if (m_widenParamLengths)
        {
            length = std::max<tolva_unsigned_native>(length, m_maxCharLiteralLen);
            octetLength = std::max<tolva_signed_native>(octetLength, m_maxCharLiteralLen);
        }
    }
    else if (in_model.IsWideCharacterType())
    {
        if (m_widenParamLengths)
        {
            length = std::max<tolva_unsigned_native>(length, m_maxCharLiteralLen);
        }
        // For wide characters in_octetLength is ignored and the size is computed from the final
        // length, widened or not: 4000 code units of 2 bytes give 8000. Callers may therefore pass
        // a column size there.
        octetLength = tolva_number_cast_throw<tolva_signed_native>(
            length * EncodingInfo::GetNumBytesInCodeUnit(type->GetEncoding()), __func__, __FILE__, __LINE__);
    }
    else if (in_model.IsBinaryType() && m_widenParamLengths)
    {
        length = std::max<tolva_unsigned_native>(length, m_maxBinaryLiteralLen);
        octetLength = std::max<tolva_signed_native>(octetLength, m_maxBinaryLiteralLen);
    }
    type->SetPrecision(in_model.GetPrecision());
    type->SetScale(in_model.GetScale());
    type->SetLengthOrIntervalPrecision(length);
    type->SetOctetLength(octetLength);
    return type;
}
