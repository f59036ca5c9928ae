// One group of an UNPIVOT's IN list: the input columns its values come from
// and the name its output rows carry, an alias of the list or else the
// columns' names joined by "_".
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETNode.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETUnpivotGroupDefinition : public ETNode, public Support::UnsafeSharedObject
{
public:
    // One column number and name per operand, in order; none, or a
    // mismatch, throws SEInvalidArgumentException. The aliases may be null.
    ETUnpivotGroupDefinition(const std::vector<tolva_uint16>& in_operandColumnNums,
                             const std::vector<Support::tolva_wstring>& in_operandColumnNames,
                             Support::AutoPtr<ETValueList> in_aliases);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_UNPIVOT_GROUP_DEFINITION; }
    // The aliases, when there are some.
    size_t GetChildCount() const override { return m_aliases.IsNull() ? 0 : m_aliases->GetChildCount(); }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETUnpivotGroupDefinition");
    }

    virtual void Open();
    virtual void Close();

    tolva_uint16 GetOperandColumnNum(tolva_uint16 in_index) const;
    size_t GetOperandCount() const { return m_operandColumnNums.size(); }
    bool HasAliasList() const { return !m_aliases.IsNull(); }
    ETValueExpr* GetAlias(tolva_uint16 in_index) const;
    // The output name: alias in_index, or the group's own name piece by piece.
    bool RetrieveData(tolva_uint16 in_index, ETDataRequest& io_request);

private:
    std::vector<tolva_uint16> m_operandColumnNums;
    Support::AutoPtr<ETValueList> m_aliases;
    Support::tolva_wstring m_name;
};

} // namespace VAZAziruz
} // namespace Tolva
