// The builder of an UNPIVOT clause of a FROM item: its source is built in a
// scope of the clause nested in the enclosing one; its groups name columns
// of the source (with labels or without), and the unpivot, named by its
// correlation name or a generated one, becomes a relation of the
// enclosing scope.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AEBuilder/Relational/AEJoinedClauseSource.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEUnpivotBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AEUnpivotBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);
    ~AEUnpivotBuilder() override;

    // A PS_NT_UNPIVOT_CLAUSE of six children.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void ProcessNullsOpt(PSParseNode* in_option);
    // The identifiers of a list of in_type, appended to io_names.
    void ProcessNameList(PSParseNode* in_list, PSNonTerminalType in_type, std::vector<Support::tolva_wstring>& io_names);
    void ProcessUnpivotGroupDefinitionList(PSParseNode* in_list, AERelationalExpr& in_source);
    // A group's columns (each a column of in_source, else
    // "ColumnNotReferToUnpivotOperand") and its labels.
    Support::SharedPtr<AEUnpivotGroupDefinition> BuildUnpivotGroupDefinition(PSParseNode* in_group,
                                                                             AERelationalExpr& in_source);

    std::vector<Support::tolva_wstring> m_measureColumnList;
    std::vector<Support::tolva_wstring> m_unpivotColumnList;
    Support::AutoPtr<AEUnpivotGroupDefinitionList> m_groupDefinitionList;
    Support::SharedPtr<AEQueryScope> m_newQueryScope;
    // The source while the clause is built, when it is a joined table.
    const AEJoinedClauseSource* m_joinedSource = nullptr;
    bool m_includeNulls;
};

} // namespace VAZAziruz
} // namespace Tolva
