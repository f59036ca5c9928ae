// The first builder of every statement: it tells the statement's kind from
// the root's non-terminal kind and hands the root to the builder of that
// kind (queries, data definition, data change, procedure calls); the kinds
// the engine does not support are refused here.
#pragma once

#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilderBase.h"

namespace Tolva {
namespace VAZAziruz {

class AEStatementBuilder : public AEStatementBuilderBase
{
public:
    explicit AEStatementBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine) {}

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildQuery(PSNonTerminalParseNode* in_node);
    void BuildTableValueListQuery(PSNonTerminalParseNode* in_node);
    void BuildDdl(PSNonTerminalParseNode* in_node);
    void BuildDml(PSNonTerminalParseNode* in_node);
    void BuildProcedure(PSNonTerminalParseNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
