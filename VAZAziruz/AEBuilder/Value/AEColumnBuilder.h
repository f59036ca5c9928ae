// The builder of a column reference: a PS_NT_COLUMN_REFERENCE of up to four
// name parts, or a bare identifier (a column of an INSERT list, a SET
// target), resolved through the query scope into an AEColumn.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;
struct AEQColumnName;

class AEColumnBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr> >
{
public:
    explicit AEColumnBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;

    // The catalog, schema, table and column parts of a column reference with
    // their quoting, the qualifier checked against the connection's catalog
    // and schema support.
    static void GetQualifiedColumnName(DSIExtDataEngineContext* in_context, PSParseNode* in_columnRef,
                                       AEQColumnName& out_name);

private:
    void BuildColumnReference(PSNonTerminalParseNode* in_node);
    void BuildColumnName(PSIdentifierParseNode* in_node);
    // Resolves the name and builds its column.
    void BuildResolved(const AEQColumnName& in_name);
};

} // namespace VAZAziruz
} // namespace Tolva
