// The builder of a possibly qualified table name: a common table expression
// of an enclosing WITH clause, or a table the data engine opens. Unless the
// table reference carries a correlation name (the caller then names and
// registers the relation), the relation is made visible in the scope here.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AETableNameBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    AETableNameBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, bool in_hasCorrelationName);

    // A PS_NT_TABLE_NAME: the qualifier (PS_NT_SCHEMA_NAME) and the name.
    // A table the data engine does not open throws "TableOrViewNotFound".
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    DSIExtDataEngineContext* m_context;
    bool m_hasCorrelationName;
};

// Whether the PS_NT_TABLE_NAME gives a catalog or a schema.
bool IsQualifiedTableReference(PSParseNode* in_node);

} // namespace VAZAziruz
} // namespace Tolva
