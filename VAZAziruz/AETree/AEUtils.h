// Helpers the algebraic tree's builders, nodes and checks share: type
// predicates and the type precedence, searches of parse and algebraic
// subtrees, qualified names as messages show them, the parse tree's
// comparison operators and quantifiers in the engine's terms, and checks
// of names and parameters against what the connection allows.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"
#include "VAZAziruz/AETree/AENodeType.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIColumnMetadata;
class IColumn;
} // namespace DSI

namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEColumn;
class AENode;
class DSIExtDataEngineContext;
class PSParseNode;
struct AEQColumnName;
struct AEQTableName;

class AEUtils
{
public:
    // Integer, exact, approximate or BIT; the metadata must be set.
    static bool IsTypeNumeric(const Support::SqlTypeMetadata* in_metadata);

    // Whether a result of in_coercedType made from the two operands is
    // unsigned: an integer result only when both operands are; any other
    // type answers true (its sign means nothing).
    static bool IsCoercedTypeUnsigned(tolva_int16 in_coercedType, bool in_leftUnsigned, bool in_rightUnsigned);

    // The type of the two that ranks first: datetimes, then intervals from
    // the widest, long characters, GUID, exact, approximate and integer
    // types, then WVARCHAR, WCHAR and VARCHAR; the left type when neither is
    // ranked (CHAR, the binary types).
    static tolva_int16 ComputeTypeUsingPrecedence(tolva_int16 in_leftType, tolva_int16 in_rightType);

    // An independent copy owned by the caller; the metadata must be set.
    static Support::AutoPtr<Support::SqlTypeMetadata> CloneMetadata(const Support::SqlTypeMetadata* in_metadata);

    // The size, nullability, collating coercibility and collation of the
    // source (a column's, or a column metadata's) into the target; both set.
    static void CopyColMetadata(const DSI::DSIColumnMetadata* in_source, DSI::DSIColumnMetadata* io_target);
    static void CopyColMetadata(DSI::IColumn* in_source, DSI::DSIColumnMetadata* io_target);

    // One in_char removed from each end of a text that begins with it (a
    // text of that one character gives the empty text); a text that does
    // not end with it as well, or does not begin with it, stays.
    static Support::tolva_wstring StripCharFromEnds(const Support::tolva_wstring& in_text,
                                                    const Support::tolva_wstring& in_char);

    // The first node of in_dataType in a depth-first walk of the subtree,
    // the node itself first; an identifier must also have the text
    // in_text. Null when there is none.
    static PSParseNode* FindNextParseNodeOfType(PSParseNode* in_node, PSDataType in_dataType,
                                                const Support::tolva_wstring& in_text);
    // The first node of in_kind in a depth-first walk of the subtree, the
    // node itself first; null when there is none.
    static AENode* FindNextAENodeOfType(AENode* in_node, AENodeType in_kind);

    // A dynamic parameter, or a negated one.
    static bool IsDynamicParameter(const AENode* in_node);

    // catalog.schema.table without the empty parts at the front; an empty
    // schema between a catalog and a table leaves two periods (c..t).
    static Support::tolva_wstring GetQualifier(const AEQTableName& in_name);
    // The qualifier, a period and the column; an empty column name (or a
    // null column) throws SEInvalidArgumentException.
    static Support::tolva_wstring GetQColString(const AEQColumnName& in_name);
    static Support::tolva_wstring GetQColString(const AEColumn* in_column);
    // The catalog, schema, table and column of a column reference of four
    // children (else SEInvalidParseTreeException); a star after a table
    // name is the column "*". The quoting of each part is kept.
    static void GetColumnNames(PSParseNode* in_node, AEQColumnName& out_name);

    // =, <>, >, >=, <, <= of the parse tree; another type throws
    // SEInvalidArgumentException.
    static SEComparisonType TranslatePTComparisonType(PSNonTerminalType in_type);
    // ALL and ANY (SOME); another flag throws SEInvalidArgumentException.
    static SEQuantifierType TranslatePTQuantifierFlag(PSFlagValue in_flag);
    // The set quantifier of the child at in_index of in_parent: ALL when it
    // is absent or ALL, DISTINCT for DISTINCT; another flag throws
    // SEInvalidParseTreeException.
    static SESetQuantifier GetSetQuantifier(PSParseNode* in_parent, unsigned long in_index);

    // Fits a catalog and schema qualifier to the connection: a catalog
    // where catalogs are not supported raises "CatalogNotSupported"; a
    // schema where there are no schemas becomes the catalog when catalogs
    // are supported and none was given, else raises "SchemaNotSupported";
    // with in_useCurrentCatalog an absent catalog becomes the current one.
    static void AdjustCatalogAndSchema(DSIExtDataEngineContext* in_context, Support::tolva_wstring& io_catalog,
                                       Support::tolva_wstring& io_schema, bool in_useCurrentCatalog);
    // A read-only data source or connection refuses in_operation
    // ("InvalidOpDriverReadOnly").
    static void CheckReadOnly(DSIExtDataEngineContext* in_context, const Support::tolva_wstring& in_operation);
    // A parameter without metadata raises "InvalidSqlDataTypeSpecified".
    static void CheckNativeParameterForNullMetadata(Support::AutoVector<Support::SqlTypeMetadata>& in_metadata);
    // The second of two equal names (exactly, or ignoring case) raises
    // "CorrelationSpecNonUniqueColumns" with the correlation name when one
    // is given, else "NonUniqueColRef".
    static void CheckNameUniqueness(bool in_isCaseSensitive, const std::vector<Support::tolva_wstring>& in_names,
                                    const Support::tolva_wstring& in_correlationName);
};

} // namespace VAZAziruz
} // namespace Tolva
