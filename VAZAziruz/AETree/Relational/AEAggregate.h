// Grouping and aggregation over one relation: the aggregation list (the
// expressions computed per group, which the query reads through proxy
// columns by position) is the output; the grouping list (GROUP BY, absent
// or empty without one) forms the groups. The node keeps the query scope
// it was built in.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"

#include <map>

namespace Tolva {
namespace VAZAziruz {

class AEQueryScope;

class AEAggregate : public AEUnaryRelationalExpr
{
public:
    // A null operand, aggregation list or scope throws
    // SEInvalidArgumentException, as does an aggregation list beyond 65535
    // entries; a dynamic parameter as an entry of the aggregation list
    // DynParamNotAllowed ("GROUP BY"). The grouping list may be null.
    AEAggregate(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<AEValueList> in_groupingList,
                const std::map<size_t, size_t>& in_groupingListOrdinalReferenceMap,
                Support::AutoPtr<AEValueList> in_aggrList, AEQueryScope* in_queryScope);
    ~AEAggregate() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same scope; the lists and the operand cloned.
    AEAggregate* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_AGGREGATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEAggregate"); }
    // 0 the operand, 1 the aggregation list, 2 the grouping list while it
    // has entries.
    size_t GetChildCount() const override { return HasGroupingList() ? 3 : 2; }
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // The operand and the aggregation list.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

    tolva_uint16 GetColumnCount() const override;
    // A position not below the count throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // Column i is the aggregation list's entry i over the groups: needed, it
    // marks the operand's columns that entry and the grouping list read.
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;
    AEAggregate* GetAsAggregate() override { return this; }
    const AEAggregate* GetAsAggregate() const override { return this; }

    AEValueList* GetAggregationList() { return m_aggrList.Get(); }
    const AEValueList* GetAggregationList() const { return m_aggrList.Get(); }
    // Null when absent.
    AEValueList* GetGroupingList() { return m_groupingList.Get(); }
    const AEValueList* GetGroupingList() const { return m_groupingList.Get(); }
    // GROUP BY positions that name select-list positions.
    const std::map<size_t, size_t>& GetGroupingListOrdinalReferenceMap() const
    {
        return m_groupingListOrdinalReferenceMap;
    }
    AEQueryScope* GetQueryScope() const { return m_queryScope.Get(); }
    bool HasGroupingList() const;

private:
    AEAggregate(const AEAggregate& in_other);

    // Parents the lists and takes the scope's reference.
    void Initialize(AEQueryScope* in_queryScope);
    void DropLists();

    Support::AutoPtr<AEValueList> m_groupingList;
    std::map<size_t, size_t> m_groupingListOrdinalReferenceMap;
    Support::AutoPtr<AEValueList> m_aggrList;
    Support::SharedPtr<AEQueryScope> m_queryScope;
};

} // namespace VAZAziruz
} // namespace Tolva
