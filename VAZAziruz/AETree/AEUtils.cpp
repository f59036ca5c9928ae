// Helpers the algebraic tree's builders, nodes and checks share.
#include "VAZAziruz/AETree/AEUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/IColumn.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSTreeWalker.h"

#include <set>
#include <sqlext.h>

using namespace Tolva::DSI;
using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

// Static helpers over parse nodes, algebraic nodes, metadata and names, with file-local functions
// that read connection properties and name parts. Failures take three forms: a broken precondition
// is asserted, an argument or parse tree of the wrong shape throws through the SETHROW macros with
// the unit name below, and a statement that the connection or a naming rule refuses throws
// SESqlErrorException. A column reference goes from its parse node through GetColumnNames into an
// AEQColumnName, and GetQColString turns such a name into text with the help of GetQualifier.
const char AE_UTILS_UNIT[] = "AETree/AEUtils";

// The connection property as text; the null string when it has none. Read in
// place: column resolution asks for it at every column reference.
const tolva_wstring& AEConnectionText(DSIExtDataEngineContext& in_context, DSIConnPropertyKey in_key)
{
    // The function returns a reference, so the fallback has to outlive the call; a local string
    // would leave the caller with a dangling one.
    static const tolva_wstring s_none;
    const AttributeData* value = in_context.GetProperty(in_key);
    // A property that is not set and one that holds no wide string give the same answer, so
    // callers cannot tell the two apart.
    if ((nullptr == value) || (nullptr == value->GetWStringValue()))
    {
        return s_none;
    }
    return *value->GetWStringValue();
}

// Whether a connection property reads "Y".
bool AEConnectionSaysYes(DSIExtDataEngineContext& in_context, DSIConnPropertyKey in_key)
{
    static const tolva_wstring s_yes(L"Y");
    return AEConnectionText(in_context, in_key) == s_yes;
}

// A part of a column reference: an identifier's text and quoting, else empty.
void AEReadNamePart(const PSParseNode& in_part, tolva_wstring& out_text, bool& out_isQuoted)
{
    // Both outputs are written on either path, so a name object that is used again keeps nothing
    // from its earlier part.
    if (PS_DT_IDENTIFIER == in_part.GetDataType())
    {
        out_text = in_part.ToString();
        out_isQuoted = in_part.IsQuoted();
    }
    else
    {
        out_text.Clear();
        out_isQuoted = false;
    }
}

} // namespace

bool AEUtils::IsTypeNumeric(const SqlTypeMetadata* in_metadata)
{
    TOLVA_ASSERT(nullptr != in_metadata);
    return in_metadata->IsIntegerType() || in_metadata->IsApproximateNumericType() ||
           in_metadata->IsExactNumericType() || SQL_BIT == in_metadata->GetSqlType();
}

bool AEUtils::IsCoercedTypeUnsigned(tolva_int16 in_coercedType, bool in_leftUnsigned, bool in_rightUnsigned)
{
    if (SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->IsIntegerType(in_coercedType))
    {
        // One signed operand is enough to make an integer result signed, since it may bring in
        // negative values: unsigned INTEGER with signed INTEGER gives false.
        return in_leftUnsigned && in_rightUnsigned;
    }
    return true;
}

tolva_int16 AEUtils::ComputeTypeUsingPrecedence(tolva_int16 in_leftType, tolva_int16 in_rightType)
{
    // The order of the rows is the rule itself, so moving one changes result types. Character
    // types stand in two places: INTEGER with VARCHAR gives INTEGER, but INTEGER with LONGVARCHAR
    // gives LONGVARCHAR.
    static const tolva_int16 s_precedence[] = {
        SQL_TYPE_TIMESTAMP,
        SQL_TIMESTAMP,
        SQL_TYPE_DATE,
        SQL_DATE,
        SQL_TYPE_TIME,
        SQL_TIME,
        SQL_INTERVAL_DAY_TO_SECOND,
        SQL_INTERVAL_HOUR_TO_SECOND,
        SQL_INTERVAL_DAY_TO_MINUTE,
        SQL_INTERVAL_MINUTE_TO_SECOND,
        SQL_INTERVAL_DAY_TO_HOUR,
        SQL_INTERVAL_HOUR_TO_MINUTE,
        SQL_INTERVAL_YEAR_TO_MONTH,
        SQL_INTERVAL_SECOND,
        SQL_INTERVAL_DAY,
        SQL_INTERVAL_HOUR,
        SQL_INTERVAL_MINUTE,
        SQL_INTERVAL_MONTH,
        SQL_INTERVAL_YEAR,
        SQL_WLONGVARCHAR,
        SQL_LONGVARCHAR,
        SQL_GUID,
        SQL_NUMERIC,
        SQL_DECIMAL,
        SQL_DOUBLE,
        SQL_FLOAT,
        SQL_REAL,
        SQL_BIGINT,
        SQL_INTEGER,
        SQL_SMALLINT,
        SQL_TINYINT,
        SQL_BIT,
        SQL_WVARCHAR,
        SQL_WCHAR,
        SQL_VARCHAR,
    };
    // The scan stops at the first row equal to either operand, so for ranked types the operand
    // order does not matter: INTEGER with DOUBLE gives DOUBLE both ways. A ranked type also wins
    // over an unranked one, as VARCHAR does over CHAR.
    for (tolva_int16 type : s_precedence)
    {
        if (type == in_leftType || type == in_rightType)
        {
            return type;
        }
    }
    // Only here does the operand order decide: CHAR with BINARY gives CHAR, and BINARY with CHAR
    // gives BINARY.
    return in_leftType;
}

AutoPtr<SqlTypeMetadata> AEUtils::CloneMetadata(const SqlTypeMetadata* in_metadata)
{
    TOLVA_ASSERT(nullptr != in_metadata);
    AutoPtr<SqlTypeMetadata> clone(in_metadata->Clone());
    TOLVA_ASSERT(!clone.IsNull());
    return clone;
}

void AEUtils::CopyColMetadata(const DSIColumnMetadata* in_source, DSIColumnMetadata* io_target)
{
    TOLVA_ASSERT(in_source);
    TOLVA_ASSERT(io_target);
    io_target->m_charOrBinarySize = in_source->m_charOrBinarySize;
    io_target->m_nullable = in_source->m_nullable;
    io_target->m_collatingCoercibility = in_source->m_collatingCoercibility;
    // Source and target may be one object; the fields above are then written with their own
    // values, and the collation is not assigned to itself.
    if (in_source != io_target)
    {
        io_target->m_collation = in_source->m_collation;
    }
}

void AEUtils::CopyColMetadata(IColumn* in_source, DSIColumnMetadata* io_target)
{
    TOLVA_ASSERT(in_source);
    TOLVA_ASSERT(io_target);
    io_target->m_charOrBinarySize = in_source->GetColumnSize();
    io_target->m_nullable = in_source->IsNullable();
    io_target->m_collatingCoercibility = in_source->GetCollatingCoercibility();
    const DSIColumnMetadata& source = in_source->GetColumnMetadata();
    // The column may hand out the very metadata object that is being filled, so the two are
    // compared by address before the collation is assigned.
    if (&source != io_target)
    {
        io_target->m_collation = source.m_collation;
    }
}

tolva_wstring AEUtils::StripCharFromEnds(const tolva_wstring& in_text, const tolva_wstring& in_char)
{
    const tolva_int32 length = in_text.GetLength();
    // The empty text is caught first, before CharAt(0) reads from it. Of in_char only the first
    // character counts.
    if ((0 == length) || in_char.IsEmpty() || (in_text.CharAt(0) != in_char.CharAt(0)))
    {
        return in_text;
    }
    // A single character is both the first and the last, so without this case the code below would
    // ask Substr for 1 - 2 = -1 characters.
    if (1 == length)
    {
        return tolva_wstring();
    }
    if (in_text.CharAt(length - 1) == in_char.CharAt(0))
    {
        // For the five characters 'abc' with the quote as in_char this is Substr(1, 3), which
        // gives abc. Only one layer goes: ''a'' becomes 'a'.
        return in_text.Substr(1, length - 2);
    }
    return in_text;
}

PSParseNode* AEUtils::FindNextParseNodeOfType(PSParseNode* in_node, PSDataType in_dataType, const tolva_wstring& in_text)
{
    TOLVA_ASSERT(in_node);
    // Each call starts a new walker at in_node, so a second call with the same node finds the same
    // match again and does not move on to the next one.
    PSTreeWalker walker(in_node);
    while (walker.HasMore())
    {
        PSParseNode* node = walker.GetNext();
        // A null from the walker is passed over and does not end the search. For any data type but
        // an identifier in_text is ignored.
        if ((nullptr != node) && (in_dataType == node->GetDataType()) &&
            ((PS_DT_IDENTIFIER != in_dataType) || (node->ToString() == in_text)))
        {
            return node;
        }
    }
    return nullptr;
}

AENode* AEUtils::FindNextAENodeOfType(AENode* in_node, AENodeType in_kind)
{
    TOLVA_ASSERT(in_node);
    AETreeWalker walker(in_node);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (in_kind == node->GetNodeType())
        {
            return node;
        }
    }
    return nullptr;
}

bool AEUtils::IsDynamicParameter(const AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (AE_NT_VX_PARAMETER == in_node->GetNodeType())
    {
        return true;
    }
    // Only one negation is looked through: for a negate node above another negate node the answer
    // is false, even with a parameter below. The child count is tested before child 0 is fetched.
    if ((AE_NT_VX_NEGATE != in_node->GetNodeType()) || (0 == in_node->GetChildCount()))
    {
        return false;
    }
    const AENode* operand = in_node->GetChild(0);
    return (nullptr != operand) && (AE_NT_VX_PARAMETER == operand->GetNodeType());
}

tolva_wstring AEUtils::GetQualifier(const AEQTableName& in_name)
{
    tolva_wstring qualifier;
    if (!in_name.m_catalog.IsEmpty())
    {
        qualifier += in_name.m_catalog;
        qualifier += L".";
    }
    if (!in_name.m_schema.IsEmpty())
    {
        qualifier += in_name.m_schema;
        qualifier += L".";
    }
    else if (!qualifier.IsEmpty())
    {
        // The catalog has already added its own period; the second one holds the place of the
        // missing schema. Without it catalog c and table t would give c.t, which reads as schema
        // and table.
        qualifier += L".";
    }
    // With all three parts empty the result is empty, and GetQColString relies on that to
    // recognize an unqualified column.
    qualifier += in_name.m_table;
    return qualifier;
}

tolva_wstring AEUtils::GetQColString(const AEQColumnName& in_name)
{
    if (in_name.m_column.IsEmpty())
    {
        SETHROW_INVALID_ARG(AE_UTILS_UNIT);
    }
    tolva_wstring text = GetQualifier(in_name.GetQualifier());
    // Schema s, table t and column a give s.t.a; a bare column gives a, with no leading period.
    // The parts are joined without quotes, so a period inside a name cannot be told from a
    // separator.
    if (!text.IsEmpty())
    {
        text += L".";
    }
    text += in_name.m_column;
    return text;
}

tolva_wstring AEUtils::GetQColString(const AEColumn* in_column)
{
    if (nullptr == in_column)
    {
        SETHROW_INVALID_ARG(AE_UTILS_UNIT);
    }
    AEQColumnName name;
    // The column fills in its own name and the other overload formats it, so an empty column name
    // throws here too.
    in_column->GetQColName(name);
    return GetQColString(name);
}

void AEUtils::GetColumnNames(PSParseNode* in_node, AEQColumnName& out_name)
{
    TOLVA_ASSERT(in_node);
    if (4 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_UTILS_UNIT);
    }
    // All four children are checked before the first part is written, so a malformed node leaves
    // out_name as it was. A part left out of the reference must still be a node, not a null
    // pointer.
    for (tolva_size_t i = 0; i < 4; ++i)
    {
        if (nullptr == in_node->GetChild(i))
        {
            SETHROW_INVALID_PT(AE_UTILS_UNIT);
        }
    }
    AEReadNamePart(*in_node->GetChild(0), out_name.m_catalog, out_name.m_isCatalogQuoted);
    AEReadNamePart(*in_node->GetChild(1), out_name.m_schema, out_name.m_isSchemaQuoted);
    AEReadNamePart(*in_node->GetChild(2), out_name.m_table, out_name.m_isTableQuoted);
    const PSParseNode& column = *in_node->GetChild(3);
    // This test reads the table name, so the table part must be filled in before it. A flag
    // without a table goes to AEReadNamePart, which leaves the column name empty.
    if ((PS_DT_FLAG == column.GetDataType()) && !out_name.m_table.IsEmpty())
    {
        out_name.m_column = tolva_wstring(L"*");
        out_name.m_isColumnQuoted = false;
    }
    else
    {
        AEReadNamePart(column, out_name.m_column, out_name.m_isColumnQuoted);
    }
}

SEComparisonType AEUtils::TranslatePTComparisonType(PSNonTerminalType in_type)
{
    switch (in_type)
    {
    case PS_NT_EQUALS_OP: return SE_COMP_EQ;
    case PS_NT_NOT_EQUALS_OP: return SE_COMP_NE;
    case PS_NT_GREATER_THAN_OP: return SE_COMP_GT;
    case PS_NT_GREATER_THAN_OR_EQUALS_OP: return SE_COMP_GE;
    case PS_NT_LESS_THAN_OP: return SE_COMP_LT;
    case PS_NT_LESS_THAN_OR_EQUALS_OP: return SE_COMP_LE;
    default: SETHROW_INVALID_ARG(AE_UTILS_UNIT);
    }
}

SEQuantifierType AEUtils::TranslatePTQuantifierFlag(PSFlagValue in_flag)
{
    switch (in_flag)
    {
    case PS_FLAG_ALL: return SE_QUANT_ALL;
    case PS_FLAG_ANY: return SE_QUANT_ANY;
    default: SETHROW_INVALID_ARG(AE_UTILS_UNIT);
    }
}

SESetQuantifier AEUtils::GetSetQuantifier(PSParseNode* in_parent, unsigned long in_index)
{
    TOLVA_ASSERT(in_parent);
    TOLVA_ASSERT(in_parent->GetChildCount() > 1);
    const PSParseNode* child = in_parent->GetChild(in_index);
    TOLVA_ASSERT(child);
    // A quantifier that was left out is a child of the null data type, not a null pointer, so the
    // assertion above holds for it too.
    if (PS_DT_NULL == child->GetDataType())
    {
        return SE_SQ_ALL;
    }
    TOLVA_ASSERT(PS_DT_FLAG == child->GetDataType());
    switch (child->GetFlagValue())
    {
    case PS_FLAG_DISTINCT: return SE_SQ_DISTINCT;
    case PS_FLAG_ALL: return SE_SQ_ALL;
    default: SETHROW_INVALID_PT(AE_UTILS_UNIT);
    }
}

void AEUtils::AdjustCatalogAndSchema(DSIExtDataEngineContext* in_context, tolva_wstring& io_catalog,
                                     tolva_wstring& io_schema, bool in_useCurrentCatalog)
{
    TOLVA_ASSERT(in_context);
    const bool catalogsSupported = AEConnectionSaysYes(*in_context, DSI_CONN_CATALOG_NAME);
    const bool catalogGiven = !io_catalog.IsEmpty();
    // This comes before the schema is looked at, so the catalog error wins when neither qualifier
    // is supported.
    if (!catalogsSupported && catalogGiven)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CATALOG_NOT_SUPPORTED)));
    }
    // An empty or unset schema term is taken to mean that the connection has no schemas.
    if (!io_schema.IsEmpty() && AEConnectionText(*in_context, DSI_CONN_SCHEMA_TERM).IsEmpty())
    {
        if (!catalogsSupported || catalogGiven)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_SCHEMA_NOT_SUPPORTED)));
        }
        // Without schemas, the one qualifier names the catalog.
        io_catalog.Swap(io_schema);
        io_schema.Clear();
        // catalogGiven still holds the answer from entry, false, so without this return the block
        // below could replace the catalog just taken from the schema with the current one. An
        // empty catalog with schema sales leaves here as catalog sales and an empty schema.
        return;
    }
    if (!catalogGiven && in_useCurrentCatalog && catalogsSupported)
    {
        const AttributeData* current = in_context->GetProperty(DSI_CONN_CURRENT_CATALOG);
        TOLVA_ASSERT(current);
        const tolva_wstring* name = current->GetWStringValue();
        // The property itself must exist, but its text may be missing or empty; io_catalog then
        // stays empty and no error is raised.
        if ((nullptr != name) && !name->IsEmpty())
        {
            io_catalog = *name;
        }
    }
}

void AEUtils::CheckReadOnly(DSIExtDataEngineContext* in_context, const tolva_wstring& in_operation)
{
    TOLVA_ASSERT(in_context);
    const AttributeData* accessMode = in_context->GetProperty(DSI_CONN_ACCESS_MODE);
    // Either source is enough: the data source property is text, while the access mode is a number
    // compared with the ODBC constant. An access mode that is not set does not make the connection
    // read-only.
    const bool readOnly = AEConnectionSaysYes(*in_context, DSI_CONN_DATA_SOURCE_READ_ONLY) ||
                          ((nullptr != accessMode) && (SQL_MODE_READ_ONLY == accessMode->GetUInt32Value()));
    if (readOnly)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DRIVER_READ_ONLY), std::vector<tolva_wstring>(1, in_operation)));
    }
}

void AEUtils::CheckNativeParameterForNullMetadata(AutoVector<SqlTypeMetadata>& in_metadata)
{
    for (size_t i = 0; i < in_metadata.size(); ++i)
    {
        if (nullptr == in_metadata[i])
        {
            // There is no metadata to name a type from, so the message gets the word NULL. The
            // first gap ends the check; an empty vector passes.
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED),
                                            std::vector<tolva_wstring>(1, tolva_wstring(L"NULL"))));
        }
    }
}

void AEUtils::CheckNameUniqueness(bool in_isCaseSensitive, const std::vector<tolva_wstring>& in_names,
                                  const tolva_wstring& in_correlationName)
{
    // The set takes two names as equal when neither sorts before the other, so this one ordering
    // also decides what a duplicate is: ID and id collide only when case is ignored.
    const auto less = [in_isCaseSensitive](const tolva_wstring& in_left, const tolva_wstring& in_right) {
        return in_isCaseSensitive ? (in_left.Compare(in_right) < 0)
                                  : (in_left.Compare(in_right, tolva_wstring::CIB_DEFAULT) < 0);
    };
    std::set<tolva_wstring, decltype(less)> seen(less);
    for (const tolva_wstring& name : in_names)
    {
        // The second member is false when an equal name is already there. The name reported is the
        // later spelling: for Id, then id, ignoring case, the message shows id.
        if (seen.insert(name).second)
        {
            continue;
        }
        if (!in_correlationName.IsEmpty())
        {
            std::vector<tolva_wstring> params;
            params.push_back(in_correlationName);
            params.push_back(name);
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COR_SPEC_NON_UNIQUE_COLUMNS), params));
        }
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF), std::vector<tolva_wstring>(1, name)));
    }
}

} // namespace VAZAziruz
} // namespace Tolva
