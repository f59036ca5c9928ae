// A dynamic parameter marker "?", an explicit DEFAULT for a parameter
// position, or a procedure argument left to its default: its 1-based
// position, its direction, the value bound for the current execution, and a
// SQL type inferred from where the marker stands until the application's
// binding supplies one. The ODBC layer describes parameters from these
// nodes; the execution layer binds each execution's values into them.
#pragma once

#include <set>

#include "DSI/DSITypes.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace VAZAziruz {

class DSIExtDataEngineContext;

// The index of a default that no application parameter backs.
constexpr tolva_uint16 AE_STATIC_DEFAULT_PARAMETER_INDEX = 65535;

class AEParameter : public AETerminalExprT<AEValueExpr>
{
public:
    // An input parameter without a type. Index 0, and the static-default
    // index without in_isDefault, throw SEInvalidArgumentException. Reads
    // the connection's longest character and binary literals and whether
    // parameter lengths are widened; the context must be given.
    AEParameter(tolva_uint16 in_index, bool in_isDefault, DSIExtDataEngineContext* in_deContext);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEParameter* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_PARAMETER; }
    Support::tolva_wstring GetLogString() const override;
    // Another parameter of the same index and direction.
    bool IsEqual(const AENode* in_another) const override;

    AEParameter* GetAsParameter() override { return this; }
    const AEParameter* GetAsParameter() const override { return this; }

    // The type; the first call without one infers it from the marker's
    // place in the tree and keeps it.
    Support::SqlTypeMetadata* GetMetadata() const override;
    // Takes the type over (not null: SEInvalidArgumentException); the
    // character or binary size follows its length.
    void SetMetadata(Support::SqlTypeMetadata* in_metadata);
    // Whether a type was inferred or bound already (GetMetadata would not
    // infer one).
    bool HasMetadata() const { return !m_typeMetadata.IsNull(); }

    // Types a marker that has no type yet like a value beside it (in_model's
    // type, lengths widened as the parameter's settings say).
    void TypeLike(const Support::SqlTypeMetadata& in_model);

    tolva_uint16 GetIndex() const { return m_index; }
    // 0 throws SEInvalidArgumentException.
    void SetIndex(tolva_uint16 in_index);
    DSI::DSIParameterType GetParameterType() const { return m_parameterType; }
    DSI::DSINullable GetNullable() const { return m_nullable; }
    bool HasDefaultValue() const { return m_hasDefaultValue; }
    bool IsStaticDefault() const { return AE_STATIC_DEFAULT_PARAMETER_INDEX == m_index; }

    // The bound value, not owned. While the value varies during execution,
    // reading it or the default flag throws
    // "CannotQueryParameterValueDuringPassdown".
    void SetInputData(const void* in_data, tolva_uint32 in_length);
    const void* GetInputData(tolva_uint32& out_length) const;
    void SetOutputData(Support::SqlData* in_data) { m_outputData = in_data; }
    Support::SqlData* GetOutputData() const { return m_outputData; }
    void SetUseDefaultValue(bool in_useDefaultValue) { m_useDefaultValue = in_useDefaultValue; }
    bool UseDefaultValue() const;
    // Set while one execution tree serves several parameter sets, so that
    // no single set's value is folded into it.
    void SetValueVariesDuringExecution(bool in_varies) { m_valueVariesDuringExecution = in_varies; }
    bool ValueVariesDuringExecution() const { return m_valueVariesDuringExecution; }

    // While one lives on a thread, it notes the numbers of the parameters
    // whose values GetInputData hands out there: a plan built meanwhile
    // holds those values. Recorders nest; the innermost one notes.
    class ValueReadRecorder
    {
    public:
        ValueReadRecorder();
        ~ValueReadRecorder();
        const std::set<tolva_uint16>& GetRead() const { return m_read; }

        ValueReadRecorder(const ValueReadRecorder&) = delete;
        ValueReadRecorder& operator=(const ValueReadRecorder&) = delete;

    private:
        friend class AEParameter;
        std::set<tolva_uint16> m_read;
        ValueReadRecorder* m_outer;
    };

private:
    AEParameter(const AEParameter& in_other);

    // The inferred type (see AEParameter.cpp).
    void InitializeMetadata();
    // A new type of in_model's type, sign, precision and scale, with the
    // given length and octet length widened as the parameter's settings say.
    Support::AutoPtr<Support::SqlTypeMetadata> MakeWidenedType(const Support::SqlTypeMetadata& in_model,
                                                               tolva_unsigned_native in_length,
                                                               tolva_signed_native in_octetLength) const;
    // Holds the type; the character or binary size follows its length.
    void AdoptType(Support::AutoPtr<Support::SqlTypeMetadata> in_type);
    void RequireFixedValue() const;

    DSI::DSIParameterType m_parameterType;
    const void* m_inputData;
    Support::SqlData* m_outputData;
    tolva_uint16 m_index;
    tolva_uint32 m_inputDataLength;
    tolva_uint32 m_maxCharLiteralLen;
    tolva_uint32 m_maxBinaryLiteralLen;
    DSI::DSINullable m_nullable;
    bool m_hasDefaultValue;
    bool m_useDefaultValue;
    bool m_valueVariesDuringExecution;
    bool m_widenParamLengths;
    // Guards the inference against a tree that leads back to this marker.
    bool m_isInferring;

    friend class AEParameterTyping;
};

} // namespace VAZAziruz
} // namespace Tolva
