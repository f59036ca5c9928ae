// One group of an UNPIVOT IN list: its source columns (child 0) and, when
// the group has them, its alias values (child 1). Both lists are owned.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AEValueList.h"

namespace Tolva {
namespace VAZAziruz {

class AEUnpivotGroupDefinition : public AENode, public Support::UnsafeSharedObject
{
public:
    // Takes both lists over; the aliases may be null, the columns may not
    // (SEInvalidArgumentException).
    AEUnpivotGroupDefinition(Support::AutoPtr<AEValueList> in_columns, Support::AutoPtr<AEValueList> in_aliases);
    ~AEUnpivotGroupDefinition() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Clones of both lists (the aliases when there are some).
    AEUnpivotGroupDefinition* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_UNPIVOTGROUPDEFINITION; }
    Support::tolva_wstring GetLogString() const override;
    // 2 with aliases, else 1.
    size_t GetChildCount() const override { return m_childCount; }
    // An index not below the child count throws SEInvalidArgumentException.
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // The columns, then the aliases when present.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition() override { return this; }
    const AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition() const override { return this; }

    bool HasAlias() const { return 2 == m_childCount; }
    AEValueList* GetColumns() const { return m_columns.Get(); }
    // Null without aliases.
    AEValueList* GetAliases() const { return m_aliases.Get(); }

private:
    AEUnpivotGroupDefinition(const AEUnpivotGroupDefinition& in_other);

    AENode* ChildAt(size_t in_index) const;

    Support::AutoPtr<AEValueList> m_columns;
    Support::AutoPtr<AEValueList> m_aliases;
    size_t m_childCount;
};

} // namespace VAZAziruz
} // namespace Tolva
