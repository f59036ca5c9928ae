// A reference to one column of a named relation.
#include "VAZAziruz/AETree/Value/AEColumn.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeType.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Keeps a column reference tied to the relation it names and passes every question about the
// column on to an IColumn. The constructors register the node with that relation, and the
// destructor takes it off again. m_hasNamedRelation says whether the relation pointer in m_colInfo
// may still be followed; the pointer itself stays set after the relation has gone. GetColumn picks
// the column that answers for type and properties, while NamingColumn picks the one that answers
// for names.
const char AE_COLUMN_UNIT[] = "AETree/Value/AEColumn";

// The execution node kinds of the joins, whose columns describe what they
// produce (a column made nullable by an outer join, say); 58, 59 and 61 are
// the kinds of the block and hash join algorithms.
bool AEIsExecutionJoinKind(unsigned int in_kind)
{
    // A join kind missing from this list would make GetColumn answer from the named relation and
    // lose what the join changed, such as nullability. The parameter is a plain number so that 58,
    // 59 and 61 can stand beside the named kinds.
    switch (in_kind)
    {
    case ET_NODE_CONDITIONED_JOIN:
    case ET_NODE_CROSS_JOIN:
    case ET_NODE_FULL_OUTER_JOIN:
    case 58:
    case 59:
    case 61:
    case ET_NODE_LEFT_OUTER_JOIN:
    case ET_NODE_RIGHT_OUTER_JOIN: return true;
    default: return false;
    }
}

// The materialized relation's column at in_colNum; in_joinsOnly restricts
// it to the execution joins. Null when there is none.
IColumn* AEMaterializedColumn(ETRelationalExpr* in_relation, tolva_uint16 in_colNum, bool in_joinsOnly)
{
    // The null test must come first, since the kind is read from the relation. An invalid column
    // number never reaches the relation's GetColumn.
    if ((nullptr == in_relation) || (SE_INVALID_COLUMN_NUMBER == in_colNum) ||
        (in_joinsOnly && !AEIsExecutionJoinKind(static_cast<unsigned int>(in_relation->GetNodeType()))))
    {
        return nullptr;
    }
    return in_relation->GetColumn(in_colNum);
}

// A qualifier part of the log string: quoted and followed by a full stop.
void AEAppendQuotedPart(tolva_wstring& io_text, const tolva_wstring& in_part)
{
    // An empty part adds neither quotes nor a full stop, so a column without a catalog starts at
    // its schema.
    if (!in_part.IsEmpty())
    {
        io_text += tolva_wstring("\"") + in_part + tolva_wstring("\".");
    }
}

} // namespace

AEColumn::AEColumn(AEColumnInfo& in_colInfo)
    : AETerminalExprT<AEValueExpr>(NO_OWN_DESCRIPTION), m_colInfo(in_colInfo), m_hasNamedRelation(true)
{
    // Checked before registering: a throw from here skips the destructor, so no relation may hold
    // this node yet.
    if (!m_colInfo.IsValid())
    {
        SETHROW_INVALID_ARG(AE_COLUMN_UNIT);
    }
    m_colInfo.GetNamedRelationalExpr()->AddReferencedColumn(this);
}

AEColumn::AEColumn(AENamedRelationalExpr* in_namedRelationalExpr, tolva_uint16 in_colNum,
                   const SharedPtr<AEQueryScope>& in_queryScope)
    : AEColumn(in_namedRelationalExpr, in_colNum)
{
    // The delegated constructor has already registered the node. If this call throws, the
    // destructor still runs and unregisters it.
    m_colInfo.SetQueryScopeResolved(in_queryScope.Get());
}

AEColumn::AEColumn(AENamedRelationalExpr* in_namedRelationalExpr, tolva_uint16 in_colNum)
    : AETerminalExprT<AEValueExpr>(NO_OWN_DESCRIPTION),
      m_colInfo(in_namedRelationalExpr, in_colNum),
      m_hasNamedRelation(true)
{
    // The relation cannot be null here, because the AEColumnInfo constructor has already thrown
    // for a null one.
    m_colInfo.GetNamedRelationalExpr()->AddReferencedColumn(this);
}

AEColumn::AEColumn(const AEColumn& in_other)
    : AETerminalExprT<AEValueExpr>(in_other, NO_OWN_DESCRIPTION),
      m_colInfo(in_other.m_colInfo),
      m_hasNamedRelation(in_other.m_hasNamedRelation)
{
    TOLVA_ASSERT(m_colInfo.GetNamedRelationalExpr());
    // A relation that is gone cannot take the copy.
    if (m_hasNamedRelation)
    {
        m_colInfo.GetNamedRelationalExpr()->AddReferencedColumn(this);
    }
}

AEColumn::~AEColumn()
{
    // Once the relation has announced its destruction, the pointer must not be followed, and there
    // is no registration left to remove.
    if (m_hasNamedRelation)
    {
        m_colInfo.GetNamedRelationalExpr()->RemoveReferencedColumn(this);
    }
}

void AEColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitColumn(this);
}

AEColumn* AEColumn::Clone() const
{
    return new AEColumn(*this);
}

tolva_wstring AEColumn::GetLogString() const
{
    tolva_wstring catalog;
    tolva_wstring schema;
    tolva_wstring table;
    if (m_hasNamedRelation)
    {
        const AENamedRelationalExpr& relation = *m_colInfo.GetNamedRelationalExpr();
        relation.GetCatalogName(catalog);
        relation.GetSchemaName(schema);
        relation.GetTableName(table);
    }
    else
    {
        // The relation is gone: the column that still answers names it.
        GetColumn()->GetCatalogName(catalog);
        GetColumn()->GetSchemaName(schema);
        GetColumn()->GetTableName(table);
    }
    // With an empty catalog, schema S, table T and column C the result is: AEColumn: "S"."T"."C".
    tolva_wstring text("AEColumn: ");
    AEAppendQuotedPart(text, catalog);
    AEAppendQuotedPart(text, schema);
    AEAppendQuotedPart(text, table);
    tolva_wstring name;
    // The last part comes from GetColumn, not NamingColumn, so under an execution join it is the
    // name the join gives its column.
    GetColumn()->GetName(name);
    return text + tolva_wstring("\"") + name + tolva_wstring("\"");
}

void AEColumn::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (m_hasNamedRelation)
    {
        out_dependencies.push_back(m_colInfo.GetNamedRelationalExpr());
    }
}

bool AEColumn::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // The kind is tested first because only a column node can be read through GetAsColumn below.
    if (AE_NT_VX_COLUMN != in_another->GetNodeType())
    {
        return false;
    }
    const AEColumnInfo& other = in_another->GetAsValueExpr()->GetAsColumn()->m_colInfo;
    // Relations are compared by address, not by name, so references to two separate relation
    // objects over the same table are unequal. The query scope and the outer reference flag play
    // no part.
    return (m_colInfo.GetColumnNumberInNamedRelationalExpr() == other.GetColumnNumberInNamedRelationalExpr()) &&
           (m_colInfo.GetNamedRelationalExpr() == other.GetNamedRelationalExpr()) &&
           (m_colInfo.GetMaterializedRelationalExpr() == other.GetMaterializedRelationalExpr()) &&
           (m_colInfo.GetColumnNumberInMaterializedRelationalExpr() ==
            other.GetColumnNumberInMaterializedRelationalExpr());
}

IColumn* AEColumn::GetColumn() const
{
    // Only a join overrides the named relation. If the materialized relation is of another kind,
    // or its column number is still invalid, this gives null and the named relation answers while
    // it exists.
    IColumn* joined = AEMaterializedColumn(m_colInfo.GetMaterializedRelationalExpr(),
                                           m_colInfo.GetColumnNumberInMaterializedRelationalExpr(), true);
    if (nullptr != joined)
    {
        return joined;
    }
    if (m_hasNamedRelation)
    {
        return m_colInfo.GetNamedRelationalExpr()->GetColumn(m_colInfo.GetColumnNumberInNamedRelationalExpr());
    }
    // The named relation is gone: only the execution relation, of whatever
    // kind, can still tell.
    IColumn* materialized = AEMaterializedColumn(m_colInfo.GetMaterializedRelationalExpr(),
                                                 m_colInfo.GetColumnNumberInMaterializedRelationalExpr(), false);
    // Neither relation can supply the column, so there is nothing to return; callers use the
    // result without a null test and rely on this throw.
    if (nullptr == materialized)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_COLUMN_UNIT, __LINE__)));
    }
    return materialized;
}

IColumn* AEColumn::NamingColumn() const
{
    // The named relation is preferred even under a join, so materializing the node does not change
    // the names it reports.
    if (m_hasNamedRelation)
    {
        return m_colInfo.GetNamedRelationalExpr()->GetColumn(m_colInfo.GetColumnNumberInNamedRelationalExpr());
    }
    return GetColumn();
}

void AEColumn::GetLabel(tolva_wstring& out_label) const
{
    NamingColumn()->GetLabel(out_label);
}

tolva_wstring AEColumn::GetBaseName() const
{
    return GetColumn()->GetBaseName();
}

void AEColumn::GetName(tolva_wstring& out_name) const
{
    NamingColumn()->GetName(out_name);
}

tolva_wstring AEColumn::GetBaseTableName() const
{
    return GetColumn()->GetBaseTableName();
}

void AEColumn::GetTableName(tolva_wstring& out_tableName) const
{
    NamingColumn()->GetTableName(out_tableName);
}

void AEColumn::GetCatalogName(tolva_wstring& out_catalogName) const
{
    NamingColumn()->GetCatalogName(out_catalogName);
}

void AEColumn::GetSchemaName(tolva_wstring& out_schemaName) const
{
    NamingColumn()->GetSchemaName(out_schemaName);
}

bool AEColumn::IsUnnamed() const
{
    return NamingColumn()->IsUnnamed();
}

DSIColumnUpdatable AEColumn::GetUpdatable() const
{
    return GetColumn()->GetUpdatable();
}

DSIColumnSearchable AEColumn::GetSearchable() const
{
    return GetColumn()->GetSearchable();
}

tolva_uint32 AEColumn::GetColumnSize() const
{
    return GetColumn()->GetColumnSize();
}

bool AEColumn::IsAutoUnique() const
{
    return GetColumn()->IsAutoUnique();
}

bool AEColumn::IsCaseSensitive() const
{
    return GetColumn()->IsCaseSensitive();
}

DSINullable AEColumn::IsNullable() const
{
    // Asking GetColumn matters here: a column that its table declares not nullable can become
    // nullable in the result of an outer join, and then the join's column has to answer.
    return GetColumn()->IsNullable();
}

bool AEColumn::IsSortable() const
{
    return GetColumn()->IsSortable();
}

DSICollatingCoercibility AEColumn::GetCollatingCoercibility() const
{
    return GetColumn()->GetCollatingCoercibility();
}

SharedPtr<ICollation> AEColumn::GetCollation() const
{
    return GetColumn()->GetCollation();
}

SqlTypeMetadata* AEColumn::GetMetadata() const
{
    // The type belongs to the answering column, not to this node. A pointer kept from before the
    // node was materialized under a join may therefore describe a different column than a later
    // call does.
    return GetColumn()->GetMetadata();
}

const DSIColumnMetadata& AEColumn::GetColumnMetadata() const
{
    return GetColumn()->GetColumnMetadata();
}

tolva_uint16 AEColumn::GetColumnNum() const
{
    // The choice depends on whether a materialized relation is set, not on its kind, so for a
    // relation that is no join this number and the column from GetColumn can come from different
    // relations.
    return (nullptr != m_colInfo.GetMaterializedRelationalExpr())
               ? m_colInfo.GetColumnNumberInMaterializedRelationalExpr()
               : m_colInfo.GetColumnNumberInNamedRelationalExpr();
}

void AEColumn::SetColumnNum(tolva_uint16 in_colNum)
{
    // Set the materialized relation before its number. With named position 2 and join position 7,
    // that order keeps 2 and stores 7 beside it; the other order overwrites 2 with 7 and leaves
    // the materialized number invalid.
    if (nullptr != m_colInfo.GetMaterializedRelationalExpr())
    {
        m_colInfo.SetColumnNumberInMaterializedRelationalExpr(in_colNum);
    }
    else
    {
        m_colInfo.SetColumnNumberInNamedRelationalExpr(in_colNum);
    }
}

void AEColumn::SetNamedRelationalExpr(AENamedRelationalExpr* in_namedRelation)
{
    TOLVA_ASSERT(in_namedRelation);
    // The old relation must be left before m_colInfo is changed, because the pointer to it is read
    // from there. A column whose relation has gone skips this step and becomes registered again
    // below.
    if (m_hasNamedRelation)
    {
        m_colInfo.GetNamedRelationalExpr()->RemoveReferencedColumn(this);
    }
    m_colInfo.SetNamedRelationalExpr(in_namedRelation);
    m_hasNamedRelation = true;
    in_namedRelation->AddReferencedColumn(this);
}

AEQueryScope* AEColumn::GetQueryScopeResolved() const
{
    // The constructor without a scope leaves this null, so a column built that way must not be
    // asked.
    TOLVA_ASSERT(m_colInfo.GetQueryScopeResolved());
    return m_colInfo.GetQueryScopeResolved();
}

void AEColumn::NotifyNamedRelationDestroyed(AERelationalExpr* in_relation)
{
    TOLVA_ASSERT(m_hasNamedRelation);
    if (static_cast<AERelationalExpr*>(m_colInfo.GetNamedRelationalExpr()) == in_relation)
    {
        // Only the flag changes. Calling RemoveReferencedColumn would reach back into a relation
        // that is being destroyed.
        m_hasNamedRelation = false;
    }
}
