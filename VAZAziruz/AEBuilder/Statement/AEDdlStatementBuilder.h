// The builder of the statements that change the schema: CREATE TABLE (with
// its column definitions and table constraints), CREATE TABLE ... AS
// query, CREATE INDEX, DROP INDEX and DROP TABLE. Each checks, in this
// order, that the connection supports it, that the connection is not
// read-only, the shape of its parse tree, then its names; nothing is
// created or dropped here.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilderBase.h"

namespace Tolva {
namespace DSI {
class DSIResultSetColumn;
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class DSIExtColumnFactory;
class TableConstraint;

class AEDdlStatementBuilder : public AEStatementBuilderBase
{
public:
    explicit AEDdlStatementBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine) {}

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildCreateTable(PSNonTerminalParseNode* in_node);
    void BuildCreateTableAsSelect(PSNonTerminalParseNode* in_node);
    void BuildCreateIndex(PSNonTerminalParseNode* in_node);
    void BuildDropIndex(PSNonTerminalParseNode* in_node);
    void BuildDropTable(PSNonTerminalParseNode* in_node);

    // CREATE TABLE is supported (bit 0x1 of the mask), then not read-only.
    void VerifyConnectionModeAndCreateTableSupport(const tolva_uint32& in_mask);
    // A new column of the definition, made by the factory.
    Support::AutoPtr<DSI::DSIResultSetColumn> CreateColumnDefinition(const Support::tolva_wstring& in_catalog,
                                                                    const Support::tolva_wstring& in_schema,
                                                                    const Support::tolva_wstring& in_table,
                                                                    PSParseNode* in_definition,
                                                                    DSIExtColumnFactory& in_factory);
    // A PRIMARY KEY or UNIQUE constraint over the named columns.
    Support::AutoPtr<TableConstraint> CreateTableConstraint(PSParseNode* in_definition, DSI::IColumns& in_columns,
                                                            bool in_isCaseSensitive);
};

} // namespace VAZAziruz
} // namespace Tolva
