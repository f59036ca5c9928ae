// A call of a built-in aggregate (AVG, COUNT, MAX, MIN, STDDEV, STDDEV_POP,
// SUM, VAR, VAR_POP) with its set quantifier over one shared operand. The
// node checks its operand and fixes its own result type and column
// description when it is built.
#pragma once

#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class ICoercionHandler;

class AEAggrFunction : public AEUnaryValueExpr
{
public:
    // COUNT(*) and ids past VAR_POP throw AEInvalidAetException; an operand
    // the function cannot take "InvalidOperandTypeForSetFn" (its type's
    // name and the function's); a null operand SEInvalidArgumentException.
    // The handler may be null.
    AEAggrFunction(SEAggrFunctionID in_functionID, SESetQuantifier in_setQuantifier,
                   Support::SharedPtr<AEValueExpr> in_operand, ICoercionHandler* in_coercionHandler);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEAggrFunction* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_AGGR_FN; }
    // "AEAggrFunction: ", the name, " " and ALL or DISTINCT.
    Support::tolva_wstring GetLogString() const override;
    // Another aggregate of the same function and quantifier; the operands
    // are not compared.
    bool IsEqual(const AENode* in_another) const override;
    // The operand's type for the function, then the children.
    void Validate() override;
    // Derives the type again when the operand's type changed (a parameter
    // bound at execution).
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;

    // The node's own result, not the operand's.
    tolva_uint32 GetColumnSize() const override;
    Support::SqlTypeMetadata* GetMetadata() const override;
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override;

    AEAggrFunction* GetAsAggrFunction() override { return this; }
    const AEAggrFunction* GetAsAggrFunction() const override { return this; }

    SEAggrFunctionID GetFunctionID() const { return m_functionID; }
    const Support::tolva_wstring& GetFunctionName() const { return m_functionName; }
    SESetQuantifier GetSetQuantifier() const { return m_setQuantifier; }
    ICoercionHandler* GetCoercionHandler() const { return m_coercionHandler; }

private:
    AEAggrFunction(const AEAggrFunction& in_other);

    void InitializeMetadata();
    // The engine's type of the function over in_operand.
    Support::AutoPtr<Support::SqlTypeMetadata> EngineType(const Support::SqlTypeMetadata& in_operand) const;

    SEAggrFunctionID m_functionID;
    Support::tolva_wstring m_functionName;
    SESetQuantifier m_setQuantifier;
    ICoercionHandler* m_coercionHandler;
    // The operand's type and sign the result was derived from.
    tolva_int16 m_typedOperandType;
    bool m_typedOperandUnsigned;
};

} // namespace VAZAziruz
} // namespace Tolva
