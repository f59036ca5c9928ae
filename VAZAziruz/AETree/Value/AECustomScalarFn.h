// A call of a scalar function the data store supplies: the function object
// gives the name and the result type (which the node borrows) and types
// itself again for the actual argument types.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/Value/AEFunctionArguments.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtScalarFunction;

class AECustomScalarFn : public AEValueExpr
{
public:
    // The function must be given; the arguments may be null. A result
    // length beyond 32 bits throws the number-cast error.
    AECustomScalarFn(Support::SharedPtr<DSIExtScalarFunction> in_scalarFn, Support::AutoPtr<AEValueList> in_arguments);
    // Leaves the function's result type to the function.
    ~AECustomScalarFn() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same function object; a copy of the arguments.
    AECustomScalarFn* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_CUSTOM_SCALAR_FN; }
    // "AECustomScalarFn: " and the name.
    Support::tolva_wstring GetLogString() const override;
    size_t GetChildCount() const override { return m_arguments.GetChildCount(); }
    AENode* GetChild(size_t in_index) override { return m_arguments.GetChild(in_index); }
    const AENode* GetChild(size_t in_index) const override { return m_arguments.GetChild(in_index); }
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override
    {
        m_arguments.AppendTo(out_dependencies);
    }
    // The function adapts its result type to the arguments' current types.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    // Another custom call of the same name (letter case included) whose
    // function declares as many arguments.
    bool IsEqual(const AENode* in_another) const override;

    AECustomScalarFn* GetAsCustomScalarFn() override { return this; }
    const AECustomScalarFn* GetAsCustomScalarFn() const override { return this; }

    const Support::tolva_wstring& GetScalarFnName() const { return m_scalarFnName; }
    const Support::SharedPtr<DSIExtScalarFunction>& GetScalarFunction() const { return m_scalarFn; }
    bool HasArguments() const { return m_arguments.Has(); }
    AEValueList* GetArguments() const { return m_arguments.Get(); }
    Support::AutoPtr<AEValueList> TakeArguments() { return m_arguments.Take(); }
    void SetArguments(Support::AutoPtr<AEValueList> in_arguments) { m_arguments.Set(std::move(in_arguments)); }
    // The function's declared argument types.
    const std::vector<Support::SqlTypeMetadata*>& GetExpectedArgMetadata() const;

private:
    AECustomScalarFn(const AECustomScalarFn& in_other);

    // Borrows the function's current result type.
    void BorrowResultType();

    Support::tolva_wstring m_scalarFnName;
    Support::SharedPtr<DSIExtScalarFunction> m_scalarFn;
    AEFunctionArguments m_arguments;
};

} // namespace VAZAziruz
} // namespace Tolva
