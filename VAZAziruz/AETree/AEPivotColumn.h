// One item of a PIVOT IN list: its values (one value or a row of values)
// and the output column name its alias gives, empty when none.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"

namespace Tolva {
namespace VAZAziruz {

class AEPivotColumn : public AEUnaryExprT<AENode, AEValueList, Support::SharedPtr<AEValueList> >,
                      public Support::UnsafeSharedObject
{
    typedef AEUnaryExprT<AENode, AEValueList, Support::SharedPtr<AEValueList> > Block;

public:
    // A null list throws SEInvalidArgumentException.
    explicit AEPivotColumn(Support::SharedPtr<AEValueList> in_values);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same name and a clone of the values.
    AEPivotColumn* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_PIVOTCOLUMN; }
    // "AEPivotColumn", or "AEPivotColumn: " and the name.
    Support::tolva_wstring GetLogString() const override;

    const Support::tolva_wstring& GetName() const { return m_name; }
    // An empty name throws SEInvalidArgumentException.
    void SetName(const Support::tolva_wstring& in_name);
    bool HasDynamicParameterExpr() const;

private:
    AEPivotColumn(const AEPivotColumn& in_other);

    Support::tolva_wstring m_name;
};

} // namespace VAZAziruz
} // namespace Tolva
