// A call of one of the engine's built-in scalar functions (UPPER(x),
// CONVERT(x, type), NOW()): its name and id, its argument list, the result
// type the builder worked out and the type each argument is expected to
// have. It is typed again when the types of dynamic parameters become known.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/Value/AEFunctionArguments.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AECastFn;
class AEValueList;

class AEScalarFn : public AEValueExpr
{
public:
    // Takes the result type (required: SEInvalidArgumentException), the
    // column description when one is given, the arguments (may be null)
    // and every expected argument type (the caller's vector is emptied).
    // A result length beyond 32 bits throws the number-cast error.
    AEScalarFn(const Support::tolva_wstring& in_name, SEScalarFnID in_id, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
               Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata, Support::AutoPtr<AEValueList> in_arguments,
               std::vector<Support::SqlTypeMetadata*>& io_expectedArgMetadata);
    ~AEScalarFn() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEScalarFn* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_SCALAR_FN; }
    // "AEScalarFn: " and the name.
    Support::tolva_wstring GetLogString() const override;
    // 1 with arguments (the list), else 0. Index 0 without arguments throws
    // SEInvalidOperationException, any other SEInvalidArgumentException.
    size_t GetChildCount() const override;
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    // Asks the scalar-function typing for the result and argument types of
    // the current arguments, checks the call, and takes them when anything
    // the result carries changed (type, sign, length, precision, scale).
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    // The same kind and built-in function; calls of no built-in function
    // (SE_FN_NONE) by name, ignoring case. The arguments are children.
    bool IsEqual(const AENode* in_another) const override;

    AEScalarFn* GetAsScalarFn() override { return this; }
    const AEScalarFn* GetAsScalarFn() const override { return this; }
    // Throws SEInvalidOperationException unless the node is a CAST.
    virtual AECastFn* GetAsCastFn();
    virtual const AECastFn* GetAsCastFn() const;

    const Support::tolva_wstring& GetScalarFnName() const { return m_scalarFnName; }
    SEScalarFnID GetScalarFnID() const { return m_scalarFnID; }
    bool HasArguments() const { return m_arguments.Has(); }
    AEValueList* GetArguments() const { return m_arguments.Get(); }
    // Hands the list over (its parent link stays); null without one.
    Support::AutoPtr<AEValueList> TakeArguments();
    // A null list throws SEInvalidArgumentException, a node with arguments
    // SEInvalidOperationException.
    void SetArguments(Support::AutoPtr<AEValueList> in_arguments);
    // Owned by the node.
    std::vector<Support::SqlTypeMetadata*>& GetExpectedArgMetadata() { return m_expectedArgMetadata; }
    const std::vector<Support::SqlTypeMetadata*>& GetExpectedArgMetadata() const { return m_expectedArgMetadata; }
    // More than two arguments: CONVERT and CAST convert also on a length,
    // precision, scale or sign of their own.
    bool HasConvertTypeParameter() const { return m_hasConvertTypeParameter; }

protected:
    AEScalarFn(const AEScalarFn& in_other);

    // Takes a result type and column description: the description is
    // unnamed and its size follows the type's length.
    void AdoptResult(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                     Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata);

private:
    Support::tolva_wstring m_scalarFnName;
    SEScalarFnID m_scalarFnID;
    AEFunctionArguments m_arguments;
    std::vector<Support::SqlTypeMetadata*> m_expectedArgMetadata;
    bool m_hasConvertTypeParameter;
};

} // namespace VAZAziruz
} // namespace Tolva
