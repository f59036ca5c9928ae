// A value written in the data store's own language and passed through
// untouched, with the PASSING values its text refers to by name. The node
// holds the data store's object for the text, the declared result type
// and the declared type and name of each PASSING value.
#pragma once

#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/Value/AEFunctionArguments.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtNativeValueExpression;

class AENativeValueExpr : public AEValueExpr
{
public:
    // Takes the PASSING list (required, possibly empty: a null one throws
    // SEInvalidArgumentException) and the declared types (the caller's
    // vector is emptied); copies the result type and the names.
    AENativeValueExpr(Support::SharedPtr<DSIExtNativeValueExpression> in_nativeValue,
                      const Support::SqlTypeMetadata& in_resultType, Support::AutoPtr<AEValueList> in_params,
                      Support::AutoVector<Support::SqlTypeMetadata>& io_paramMetadata,
                      const std::vector<Support::tolva_wstring>& in_paramNames);
    ~AENativeValueExpr() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same native object; copies of the PASSING values and types.
    AENativeValueExpr* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_NATIVEVALUEEXPR; }
    Support::tolva_wstring GetLogString() const override;
    // 1 with the PASSING list, else 0; index 0 without it throws
    // SEInvalidOperationException, another index SEInvalidArgumentException.
    size_t GetChildCount() const override { return m_params.GetChildCount(); }
    AENode* GetChild(size_t in_index) override { return m_params.GetChild(in_index); }
    const AENode* GetChild(size_t in_index) const override { return m_params.GetChild(in_index); }
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override { m_params.AppendTo(out_dependencies); }
    // A native object, the PASSING list and a result type must be there
    // ("InvalidAET"), and every PASSING value must have a declared type
    // ("InvalidSqlDataTypeSpecified"); then the children are validated.
    void Validate() override;

    // Without the object or the list each throws SEInvalidOperationException.
    Support::SharedPtr<DSIExtNativeValueExpression> GetNativeValue() const;
    AEValueList* GetParamList() const;
    bool HasParamsList() const { return m_params.Has(); }
    Support::AutoVector<Support::SqlTypeMetadata>& GetParamMetadata() { return m_paramMetadata; }
    const std::vector<Support::tolva_wstring>& GetParamNames() const { return m_paramNames; }

private:
    AENativeValueExpr(const AENativeValueExpr& in_other);

    AEFunctionArguments m_params;
    Support::SharedPtr<DSIExtNativeValueExpression> m_nativeValue;
    Support::AutoVector<Support::SqlTypeMetadata> m_paramMetadata;
    std::vector<Support::tolva_wstring> m_paramNames;
};

} // namespace VAZAziruz
} // namespace Tolva
