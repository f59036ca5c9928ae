// The small parse-node helpers of the builders, and the making of a result
// column from a column definition through the data store's column factory.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIResultSetColumn;
} // namespace DSI

namespace VAZAziruz {

class AEQueryScope;
class DSIExtDataEngineContext;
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
// Whether the node is a non-terminal of in_type.
bool IsNonTerminalOf(const PSParseNode* in_node, int in_type);
// The child when it is a non-terminal of in_type, else null.
PSNonTerminalParseNode* GetNonTerminalChild(const PSParseNode* in_node, size_t in_index, int in_type);

// The type name and type parameters of a data-type node for the column
// factory: an interval by its type's name and its leading and fractional
// precisions, any other type by its name and the texts of its attribute
// list (a placeholder entry giving an empty text). Returns whether the type
// is an interval.
bool GetColumnType(PSParseNode* in_dataType, DSIExtDataEngineContext& in_context, Support::tolva_wstring& out_typeName,
                   std::vector<Support::tolva_wstring>& out_parameters);

// A column of a PS_NT_COLUMN_DEFINITION (its name and data type) or of a
// PS_NT_RETURNING_CLAUSE (a data type, no name), made by the column factory
// of the scope's data engine; owned by the caller.
Support::AutoPtr<DSI::DSIResultSetColumn> CreateColumn(PSParseNode* in_node, AEQueryScope& in_queryScope);

} // namespace VAZAziruz
} // namespace Tolva
