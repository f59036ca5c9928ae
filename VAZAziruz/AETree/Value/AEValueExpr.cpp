// The base of every value node.
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

#include "DSI/Client/DSIHasherFactory.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Gives every value node its column answers from two owned objects, an SQL type and a column
// description. Const operations do the work and are virtual; the non-const DSI overloads only
// forward to them. Most answers pass through OwnDescription, which throws when the node keeps no
// description, while GetMetadata throws until a type is set. Name matching is built on the virtual
// name getters, and the dynamic parameter flag is pushed down the tree by recursion.
const char AE_VALUE_EXPR_UNIT[] = "AETree/Value/AEValueExpr";

} // namespace

// The type pointer starts null, so GetMetadata throws until a subclass sets it. The description is
// allocated at once, which lets the name and flag getters work on an untyped node.
AEValueExpr::AEValueExpr()
    : m_colMetadata(new DSIColumnMetadata()),
      m_hasDynamicParameterExpr(false),
      m_isUntypedNull(false),
      m_materializedExpr(nullptr)
{
}

// The shared-object base is default-constructed so that the copy does not take over the source's
// reference count. A source without a description yields a fresh default one here; nodes that must
// stay without one use the tagged copy constructor below. The materialized expression was built
// for the source and is not carried over.
AEValueExpr::AEValueExpr(const AEValueExpr& in_other)
    : AENode(in_other),
      IColumn(),
      UnsafeSharedObject(),
      m_typeMetadata(in_other.m_typeMetadata.IsNull() ? nullptr : in_other.m_typeMetadata->Clone()),
      m_colMetadata(in_other.m_colMetadata.IsNull() ? new DSIColumnMetadata() : in_other.m_colMetadata->Clone()),
      m_hasDynamicParameterExpr(in_other.m_hasDynamicParameterExpr),
      m_isUntypedNull(in_other.m_isUntypedNull),
      m_materializedExpr(nullptr)
{
}

// With m_colMetadata left null, each getter that reads OwnDescription throws, as does SetName. A
// subclass using this constructor has to override those getters.
AEValueExpr::AEValueExpr(NoOwnDescriptionTag)
    : m_hasDynamicParameterExpr(false), m_isUntypedNull(false), m_materializedExpr(nullptr)
{
}

// Clones the type but ignores the source's description, even if it has one.
AEValueExpr::AEValueExpr(const AEValueExpr& in_other, NoOwnDescriptionTag)
    : AENode(in_other),
      IColumn(),
      UnsafeSharedObject(),
      m_typeMetadata(in_other.m_typeMetadata.IsNull() ? nullptr : in_other.m_typeMetadata->Clone()),
      m_hasDynamicParameterExpr(in_other.m_hasDynamicParameterExpr),
      m_isUntypedNull(in_other.m_isUntypedNull),
      m_materializedExpr(nullptr)
{
}

// The owning pointers free the type and the description; the materialized expression is only
// borrowed and is not deleted here.
AEValueExpr::~AEValueExpr()
{
}

// Each row stands for a class AE plus the row name and for a pair of casts declared in the header.
// A new cast needs both the declaration and a row: X(Column), for example, defines the const and
// non-const GetAsColumn returning AEColumn pointers.
#define AE_VALUE_EXPR_CAST_ROWS(X)                                                                          \
    X(BinaryValueExpr)                                                                                      \
    X(UnaryValueExpr)                                                                                       \
    X(AggrFunction)                                                                                         \
    X(BooleanValueExpr)                                                                                     \
    X(Column)                                                                                               \
    X(CountStarAggrFunction)                                                                                \
    X(Default)                                                                                              \
    X(Literal)                                                                                              \
    X(IntervalLiteral)                                                                                      \
    X(Parameter)                                                                                            \
    X(ProxyColumn)                                                                                          \
    X(SearchedCase)                                                                                         \
    X(SearchedWhenClause)                                                                                   \
    X(SimpleCase)                                                                                           \
    X(SimpleWhenClause)                                                                                     \
    X(CustomAggregateFn)                                                                                    \
    X(CustomScalarFn)                                                                                       \
    X(ScalarFn)

// The row name is also turned into text, so the row Literal reports "GetAsLiteral" as the failing
// operation. The bodies have no return statement because the throw is their only way out.
#define AE_VALUE_EXPR_CAST_DEFINITION(cls)                                                                  \
    AE##cls* AEValueExpr::GetAs##cls()                                                                      \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_VALUE_EXPR_UNIT, "GetAs" #cls);                                              \
    }                                                                                                       \
    const AE##cls* AEValueExpr::GetAs##cls() const                                                          \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_VALUE_EXPR_UNIT, "GetAs" #cls);                                              \
    }
AE_VALUE_EXPR_CAST_ROWS(AE_VALUE_EXPR_CAST_DEFINITION)
#undef AE_VALUE_EXPR_CAST_DEFINITION
#undef AE_VALUE_EXPR_CAST_ROWS

tolva_uint32 AEValueExpr::GetColumnSize() const
{
    // The description is read before the type is looked at, so a node without one throws here even
    // when it is typed.
    const tolva_uint32 size = OwnDescription().m_charOrBinarySize;
    return m_typeMetadata.IsNull() ? size : m_typeMetadata->GetColumnSize(size);
}

DSIColumnSearchable AEValueExpr::GetSearchable() const
{
    return OwnDescription().m_searchable;
}

void AEValueExpr::GetLabel(tolva_wstring& out_label) const
{
    out_label = OwnDescription().m_label;
}

// Asks the description's method instead of reading m_baseName, because that method falls back to
// the name while no base name is set. GetBaseTableName works the same way.
tolva_wstring AEValueExpr::GetBaseName() const
{
    return OwnDescription().GetBaseName();
}

void AEValueExpr::GetName(tolva_wstring& out_name) const
{
    out_name = OwnDescription().m_name;
}

tolva_wstring AEValueExpr::GetBaseTableName() const
{
    return OwnDescription().GetBaseTableName();
}

void AEValueExpr::GetTableName(tolva_wstring& out_tableName) const
{
    out_tableName = OwnDescription().m_tableName;
}

void AEValueExpr::GetCatalogName(tolva_wstring& out_catalogName) const
{
    out_catalogName = OwnDescription().m_catalogName;
}

void AEValueExpr::GetSchemaName(tolva_wstring& out_schemaName) const
{
    out_schemaName = OwnDescription().m_schemaName;
}

DSIColumnUpdatable AEValueExpr::GetUpdatable() const
{
    return OwnDescription().m_updatable;
}

bool AEValueExpr::IsAutoUnique() const
{
    return OwnDescription().m_autoUnique;
}

bool AEValueExpr::IsCaseSensitive() const
{
    return OwnDescription().m_caseSensitive;
}

DSINullable AEValueExpr::IsNullable() const
{
    return OwnDescription().m_nullable;
}

bool AEValueExpr::IsUnnamed() const
{
    return OwnDescription().m_unnamed;
}

bool AEValueExpr::IsSortable() const
{
    return OwnDescription().m_sortable;
}

DSICollatingCoercibility AEValueExpr::GetCollatingCoercibility() const
{
    return OwnDescription().m_collatingCoercibility;
}

SharedPtr<ICollation> AEValueExpr::GetCollation() const
{
    return OwnDescription().m_collation;
}

void AEValueExpr::LogColumn(ILogger* in_log) const
{
    TOLVA_ASSERT(in_log);
    TOLVA_LOG_AND_TR4CE(in_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, "Tolva::VAZAziruz", "AEValueExpr",
                        "LogColumn", "%s", "");
    // The name comes through the virtual getter, so a subclass that answers for its own name is
    // logged under that name.
    tolva_wstring name;
    GetName(name);
    // The texts go in as arguments of "%s", so a percent sign in a name is
    // written as it is.
    TOLVA_LOG_AND_TR4CE(in_log, Impl::LOG_AND_TR4CE_TRACE, LOG_TRACE, "Tolva::DSI", "DSIColumn", "LogColumn", "%s",
                        ("\tName: " + name.GetAsAnsiString(ENC_UTF8)).c_str());
    // The type text needs a typed node, since GetMetadata throws without a type.
    TOLVA_LOG_AND_TR4CE(in_log, Impl::LOG_AND_TR4CE_TRACE, LOG_TRACE, "Tolva::DSI", "DSIColumn", "LogColumn", "%s",
                        ("\tType: " + GetMetadata()->GetTypeName().GetAsAnsiString(ENC_UTF8)).c_str());
}

// The node keeps ownership; the pointer must not be deleted by the caller, nor used after the node
// is gone or its type is replaced.
SqlTypeMetadata* AEValueExpr::GetMetadata() const
{
    if (m_typeMetadata.IsNull())
    {
        SETHROW_INVALID_OPR(AE_VALUE_EXPR_UNIT, "GetMetadata");
    }
    return m_typeMetadata.Get();
}

const DSIColumnMetadata& AEValueExpr::GetColumnMetadata() const
{
    return OwnDescription();
}

// Kept apart from the virtual GetColumnMetadata so that a subclass can redirect that one, as the
// unary base does to its operand, without changing where the names come from. A failure is
// reported as "GetColumnMetadata", whichever getter asked.
const DSIColumnMetadata& AEValueExpr::OwnDescription() const
{
    if (m_colMetadata.IsNull())
    {
        SETHROW_INVALID_OPR(AE_VALUE_EXPR_UNIT, "GetColumnMetadata");
    }
    return *m_colMetadata;
}

AutoPtr<IHasher> AEValueExpr::CreateHasher(tolva_uint32 in_seed) const
{
    // The factory reads the column through the DSI view, which is the node.
    return DSIHasherFactory::CreateHasher(const_cast<AEValueExpr&>(*this), in_seed);
}

// The DSI column view.
#define AE_VALUE_EXPR_SELF static_cast<const AEValueExpr&>(*this)

// The cast to const in these forwarders is essential: without it, overload resolution would pick
// the same non-const function again and recurse without end. Since the const overload is virtual,
// a subclass overrides only that one and both views agree.
tolva_uint32 AEValueExpr::GetColumnSize()
{
    return AE_VALUE_EXPR_SELF.GetColumnSize();
}

DSIColumnSearchable AEValueExpr::GetSearchable()
{
    return AE_VALUE_EXPR_SELF.GetSearchable();
}

void AEValueExpr::GetLabel(tolva_wstring& out_label)
{
    AE_VALUE_EXPR_SELF.GetLabel(out_label);
}

tolva_wstring AEValueExpr::GetBaseName()
{
    return AE_VALUE_EXPR_SELF.GetBaseName();
}

void AEValueExpr::GetName(tolva_wstring& out_name)
{
    AE_VALUE_EXPR_SELF.GetName(out_name);
}

tolva_wstring AEValueExpr::GetBaseTableName()
{
    return AE_VALUE_EXPR_SELF.GetBaseTableName();
}

void AEValueExpr::GetTableName(tolva_wstring& out_tableName)
{
    AE_VALUE_EXPR_SELF.GetTableName(out_tableName);
}

void AEValueExpr::GetCatalogName(tolva_wstring& out_catalogName)
{
    AE_VALUE_EXPR_SELF.GetCatalogName(out_catalogName);
}

void AEValueExpr::GetSchemaName(tolva_wstring& out_schemaName)
{
    AE_VALUE_EXPR_SELF.GetSchemaName(out_schemaName);
}

// On a unary node, for example, this reaches the unary override and returns the operand's type,
// not one held by the node itself.
SqlTypeMetadata* AEValueExpr::GetMetadata()
{
    return AE_VALUE_EXPR_SELF.GetMetadata();
}

const DSIColumnMetadata& AEValueExpr::GetColumnMetadata()
{
    return AE_VALUE_EXPR_SELF.GetColumnMetadata();
}

DSIColumnUpdatable AEValueExpr::GetUpdatable()
{
    return AE_VALUE_EXPR_SELF.GetUpdatable();
}

void AEValueExpr::LogColumn(ILogger* in_log)
{
    AE_VALUE_EXPR_SELF.LogColumn(in_log);
}

bool AEValueExpr::IsAutoUnique()
{
    return AE_VALUE_EXPR_SELF.IsAutoUnique();
}

bool AEValueExpr::IsCaseSensitive()
{
    return AE_VALUE_EXPR_SELF.IsCaseSensitive();
}

DSINullable AEValueExpr::IsNullable()
{
    return AE_VALUE_EXPR_SELF.IsNullable();
}

bool AEValueExpr::IsUnnamed()
{
    return AE_VALUE_EXPR_SELF.IsUnnamed();
}

bool AEValueExpr::IsSortable()
{
    return AE_VALUE_EXPR_SELF.IsSortable();
}

DSICollatingCoercibility AEValueExpr::GetCollatingCoercibility()
{
    return AE_VALUE_EXPR_SELF.GetCollatingCoercibility();
}

SharedPtr<ICollation> AEValueExpr::GetCollation()
{
    return AE_VALUE_EXPR_SELF.GetCollation();
}

AutoPtr<IHasher> AEValueExpr::CreateHasher(tolva_uint32 in_seed)
{
    return AE_VALUE_EXPR_SELF.CreateHasher(in_seed);
}

#undef AE_VALUE_EXPR_SELF

// Uses the virtual getters instead of the description, so it also works for a node that keeps no
// description but overrides them.
void AEValueExpr::GetQColName(AEQColumnName& out_qColName) const
{
    GetName(out_qColName.m_column);
    GetTableName(out_qColName.m_table);
    GetSchemaName(out_qColName.m_schema);
    GetCatalogName(out_qColName.m_catalog);
}

bool AEValueExpr::MatchName(const AEQColumnName& in_qColName, bool in_caseSensitive, bool in_quotedCaseSensitive) const
{
    TOLVA_ASSERT(in_qColName.m_column.GetLength() > 0);
    AEQColumnName own;
    GetQColName(own);
    // An expression without a name never matches, and the table parts are compared only after the
    // column part has matched. For an expression with column id in table t, the names id and t.id
    // match, while x.id passes the column test and fails on the table.
    return !own.m_column.IsEmpty() &&
           AEQNamePartMatches(in_qColName.m_column, in_qColName.m_isColumnQuoted, own.m_column, in_caseSensitive,
                              in_quotedCaseSensitive) &&
           AEQTableNameMatches(in_qColName, own, in_caseSensitive, in_quotedCaseSensitive);
}

void AEValueExpr::SetName(const tolva_wstring& in_name)
{
    if (m_colMetadata.IsNull())
    {
        // A column answers for its name from the column it refers to.
        SETHROW_INVALID_OPR(AE_VALUE_EXPR_UNIT, "SetName");
    }
    // An expression can be named once: the flag is cleared below, so a second call would break
    // this precondition.
    TOLVA_ASSERT(m_colMetadata->m_unnamed);
    m_colMetadata->m_name = in_name;
    // With the base name empty, GetBaseName falls back to the new name. After naming an expression
    // total, its name, label and base name all read total.
    m_colMetadata->m_baseName.Clear();
    m_colMetadata->m_label = in_name;
    m_colMetadata->m_unnamed = false;
}

// Overwrites the flag instead of combining it with the old value, so passing false clears the
// whole subtree, including nodes that are parameters themselves. A child shared by several parents
// is changed for all of them.
void AEValueExpr::SetDynamicParameterExpr(bool in_flag)
{
    m_hasDynamicParameterExpr = in_flag;
    AENodeIterator children = GetChildren();
    while (children.HasMore())
    {
        AENode* child = children.GetNext();
        // An operand slot can be empty, so a null child is skipped and the walk goes on.
        if (nullptr == child)
        {
            continue;
        }
        // A value list has to be told apart first because it is reached through its own cast and
        // passes the flag on by its own method.
        if (AE_NT_VALUELIST == child->GetNodeType())
        {
            child->GetAsValueList()->SetDynamicParameterExpr(in_flag);
        }
        else
        {
            // Recurses into the child's subtree. If the cast throws, this node and the children
            // already visited keep the new flag.
            child->GetAsValueExpr()->SetDynamicParameterExpr(in_flag);
        }
    }
}
