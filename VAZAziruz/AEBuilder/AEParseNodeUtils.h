// The small parse-node helpers of the builders, and the making of a result
// column from a column definition through the data store's column factory.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DSI {
class DSIResultSetColumn;
} // namespace DSI

namespace VAZAziruz {

class AEQueryScope;
class PSNonTerminalParseNode;
class PSParseNode;

// The placeholder of an absent optional part. The node must be set.
bool IsNull(const PSParseNode* in_node);
// The node's text; a placeholder leaves out_text as it is.
void GetIdentifier(const PSParseNode* in_node, Support::tolva_wstring& out_text);
// The child at in_index, which the parser always fills (a placeholder for
// an absent part); a null pointer is a broken invariant.
PSParseNode* GetChildOf(const PSParseNode* in_node, size_t in_index);
// Exactly in_count children, none of them a placeholder.
bool HasPresentChildren(const PSParseNode* in_node, size_t in_count);
// The child when it is a non-terminal of in_type, else null.
PSNonTerminalParseNode* GetNonTerminalChild(const PSParseNode* in_node, size_t in_index, int in_type);

// A column of a PS_NT_COLUMN_DEFINITION (its name and data type) or of a
// PS_NT_RETURNING_CLAUSE (a data type, no name), made by the column factory
// of the scope's data engine; owned by the caller.
Support::AutoPtr<DSI::DSIResultSetColumn> CreateColumn(PSParseNode* in_node, AEQueryScope& in_queryScope);

} // namespace VAZAziruz
} // namespace Tolva
