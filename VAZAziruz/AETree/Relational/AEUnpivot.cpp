// UNPIVOT: one row per group of columns for every row of the operand.
#include "VAZAziruz/AETree/Relational/AEUnpivot.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/Relational/AEColumnCopies.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <set>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Derives the output columns of an UNPIVOT once, during construction, and serves them from then
// on. The constructor takes the groups, sets the correlation name and runs InitializeColumns,
// which checks the size of each group and then appends carried, measure and unpivot columns in
// that order. Appending goes through AddColumn, so a column, its type and its mapping share one
// index. The node is the parent of the group list, so attaching and dropping that list are paired
// on construction, failure and destruction.
const char AE_UNPIVOT_UNIT[] = "AETree/Relational/AEUnpivot";

// ={"a","b"}
void AddColumnNamesToLogString(tolva_wstring& io_text, const std::vector<tolva_wstring>& in_names)
{
    const tolva_wstring quote(L"\"");
    io_text += tolva_wstring(L"={");
    for (size_t i = 0; i < in_names.size(); ++i)
    {
        if (0 != i)
        {
            io_text += tolva_wstring(L",");
        }
        io_text += quote + in_names[i] + quote;
    }
    io_text += tolva_wstring(L"}");
}

// The operand column a group's entry refers to; an entry that is no
// column reference of the operand is refused.
tolva_uint16 UnpivotSourceColumn(AEValueExpr& in_entry, tolva_uint16 in_operandColumnCount)
{
    if (AE_NT_VX_COLUMN != in_entry.GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_UNPIVOT_UNIT);
    }
    const tolva_uint16 number = in_entry.GetAsColumn()->GetColumnNum();
    // The number indexes the operand's columns: with 4 columns, 3 is the last one accepted.
    if (number >= in_operandColumnCount)
    {
        SETHROW_INVALID_ARG(AE_UNPIVOT_UNIT);
    }
    return number;
}

} // namespace

AEUnpivot::AEUnpivot(AutoPtr<AERelationalExpr> in_operand, const std::vector<tolva_wstring>& in_measureNames,
                     const std::vector<tolva_wstring>& in_unpivotNames, AutoPtr<AEUnpivotGroupDefinitionList> in_groups,
                     ICoercionHandler& in_coercionHandler, bool in_includeNulls, const tolva_wstring& in_corName)
    : AEUnaryExprT(std::move(in_operand)),
      m_measureColumnList(in_measureNames),
      m_unpivotColumnList(in_unpivotNames),
      m_groupDefinitionList(std::move(in_groups)),
      m_coercionHandler(&in_coercionHandler),
      m_columns(new DSIResultSetColumns(true)),
      m_includeNulls(in_includeNulls)
{
    if (m_groupDefinitionList.IsNull() || (0 == m_groupDefinitionList->GetChildCount()))
    {
        SETHROW_INVALID_ARG(AE_UNPIVOT_UNIT);
    }
    AEAttachOperand(m_groupDefinitionList, this);
    // The name has to be set before the columns are built, because AddCoercedColumn stores it as
    // the table name of the columns it makes.
    SetCorName(in_corName);
    try
    {
        InitializeColumns();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the list is
        // detached here before its member releases it.
        AEDropOperand(m_groupDefinitionList, this);
        throw;
    }
}

// The group list is cloned because the copy must be its parent, while the coercion handler is
// shared by pointer. Types, mappings and column order are copied together, so an index means the
// same in both nodes.
AEUnpivot::AEUnpivot(const AEUnpivot& in_other)
    : AEUnaryExprT(in_other),
      m_columnTypes(in_other.m_columnTypes),
      m_measureColumnList(in_other.m_measureColumnList),
      m_unpivotColumnList(in_other.m_unpivotColumnList),
      m_groupDefinitionList(AECloneOperand(in_other.m_groupDefinitionList)),
      m_coercionHandler(in_other.m_coercionHandler),
      m_columns(AEColumnCopies::CopyColumns(*in_other.m_columns)),
      m_unreferencedColumnNumbers(in_other.m_unreferencedColumnNumbers),
      m_groupDefMapping(in_other.m_groupDefMapping),
      m_includeNulls(in_other.m_includeNulls)
{
    AEAttachOperand(m_groupDefinitionList, this);
}

AEUnpivot::~AEUnpivot()
{
    AEDropOperand(m_groupDefinitionList, this);
}

void AEUnpivot::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnpivot(this);
}

AEUnpivot* AEUnpivot::Clone() const
{
    return new AEUnpivot(*this);
}

tolva_wstring AEUnpivot::GetLogString() const
{
    const tolva_wstring quote(L"\"");
    tolva_wstring text(L"AEUnpivot: Alias=");
    text += quote + GetCorName() + quote;
    text += tolva_wstring(L" MeasureCols");
    AddColumnNamesToLogString(text, m_measureColumnList);
    text += tolva_wstring(L" UnpivotCols");
    AddColumnNamesToLogString(text, m_unpivotColumnList);
    return text;
}

AENode* AEUnpivot::GetChild(size_t in_index)
{
    // Both overloads share the const one's index check; the cast only gives back the access this
    // non-const node already had.
    return const_cast<AENode*>(static_cast<const AEUnpivot*>(this)->GetChild(in_index));
}

const AENode* AEUnpivot::GetChild(size_t in_index) const
{
    switch (in_index)
    {
    case 0: return GetOperand();
    case 1: return m_groupDefinitionList.Get();
    default: SETHROW_INVALID_ARG(AE_UNPIVOT_UNIT);
    }
}

void AEUnpivot::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    // Appends to the caller's vector without clearing it, and leaves out a missing operand.
    if (nullptr != GetOperand())
    {
        out_dependencies.push_back(GetOperand());
    }
    out_dependencies.push_back(m_groupDefinitionList.Get());
}

IColumn* AEUnpivot::GetColumn(tolva_uint16 in_column) const
{
    if (in_column >= m_columns->GetColumnCount())
    {
        SETHROW_INVALID_ARG(AE_UNPIVOT_UNIT);
    }
    return m_columns->GetColumn(in_column);
}

// The index is not checked here; the callers loop up to the list's child count.
AEUnpivotGroupDefinition& AEUnpivot::Group(size_t in_index) const
{
    return *m_groupDefinitionList->GetNode(in_index);
}

void AEUnpivot::InitializeColumns()
{
    // Group sizes are checked before any column is built, since AddMeasureColumns and
    // AddUnpivotColumns index into each group without a further test. With two measure names a
    // group of one column is refused; a group without labels passes whatever the number of unpivot
    // names.
    const size_t measureCount = m_measureColumnList.size();
    const size_t unpivotCount = m_unpivotColumnList.size();
    for (size_t g = 0; g < m_groupDefinitionList->GetChildCount(); ++g)
    {
        AEUnpivotGroupDefinition& group = Group(g);
        if ((group.GetColumns()->GetChildCount() != measureCount) ||
            (group.HasAlias() && (group.GetAliases()->GetChildCount() != unpivotCount)))
        {
            SETHROW_INVALID_ARG(AE_UNPIVOT_UNIT);
        }
    }
    // The order of these calls is the order of the output. For operand columns 0 to 4, groups
    // (1,2) and (3,4), two measures and one unpivot name, it gives column 0, a measure from 1 and
    // 3, a measure from 2 and 4, and the name column; the types are 0,1,1,2 and the mapping
    // 0,0,1,0.
    FindUnreferencedColumns();
    AddMeasureColumns();
    AddUnpivotColumns();
}

void AEUnpivot::AddColumn(AutoPtr<IColumn> in_column, UnpivotColumnType in_type, tolva_uint16 in_mapping)
{
    // The three lists grow in step; adding to one alone would shift the meaning of the later
    // indexes.
    m_columns->AddColumn(std::move(in_column));
    m_columnTypes.push_back(in_type);
    m_groupDefMapping.push_back(in_mapping);
}

void AEUnpivot::FindUnreferencedColumns()
{
    const AERelationalExpr& operand = *GetOperand();
    const tolva_uint16 operandCount = operand.GetColumnCount();
    // A set, so a column used by several groups counts once. Filling it also checks each group
    // entry, which is why this step comes before the measure columns.
    std::set<tolva_uint16> referenced;
    for (size_t g = 0; g < m_groupDefinitionList->GetChildCount(); ++g)
    {
        const AEValueList& columns = *Group(g).GetColumns();
        for (size_t i = 0; i < columns.GetChildCount(); ++i)
        {
            referenced.insert(UnpivotSourceColumn(*columns.GetNode(i), operandCount));
        }
    }
    for (tolva_uint16 column = 0; column < operandCount; ++column)
    {
        if (0 != referenced.count(column))
        {
            continue;
        }
        // m_columns takes ownership of what it is given, so it gets a copy and the operand keeps
        // its own column.
        AddColumn(AEColumnCopies::CopyColumn(*operand.GetColumn(column)), AE_UNPIVOT_COL_OPERAND, column);
        m_unreferencedColumnNumbers.push_back(column);
    }
}

void AEUnpivot::AddCoercedColumn(const std::vector<IColumn*>& in_columns, const tolva_wstring& in_name,
                                 UnpivotColumnType in_type, tolva_uint16 in_mapping)
{
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> metadata;
    // Fills type and metadata with the common type of the sources; the name fields are then
    // overwritten before both move into the new column.
    AEMetadataUtils::CoerceMetadataForUnion(*m_coercionHandler, in_columns, type, metadata);
    metadata->m_name = in_name;
    // The label follows the name: the source column's label would name
    // another column.
    metadata->m_label = in_name;
    GetTableName(metadata->m_tableName);
    metadata->m_unnamed = false;
    AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(std::move(type), std::move(metadata))), in_type, in_mapping);
}

void AEUnpivot::AddMeasureColumns()
{
    for (size_t m = 0; m < m_measureColumnList.size(); ++m)
    {
        std::vector<IColumn*> columns;
        for (size_t g = 0; g < m_groupDefinitionList->GetChildCount(); ++g)
        {
            // Collects position m from each group, so a measure is typed over all the columns that
            // can feed it.
            columns.push_back(Group(g).GetColumns()->GetNode(m));
        }
        AddCoercedColumn(columns, m_measureColumnList[m], AE_UNPIVOT_COL_MEASURE, static_cast<tolva_uint16>(m));
    }
}

void AEUnpivot::AddUnpivotColumns()
{
    for (size_t k = 0; k < m_unpivotColumnList.size(); ++k)
    {
        std::vector<IColumn*> columns;
        // The label columns of the groups without labels: wide text as long
        // as the group's column names joined by "_", the label the execution
        // gives such a group.
        std::vector<AutoPtr<IColumn> > synthetic;
        // Needed only when no label supplies a type; see the test after the loop.
        IColumn* lastLabel = nullptr;
        for (size_t g = 0; g < m_groupDefinitionList->GetChildCount(); ++g)
        {
            AEUnpivotGroupDefinition& group = Group(g);
            if (group.HasAlias())
            {
                AEValueExpr* label = group.GetAliases()->GetNode(k);
                lastLabel = label;
                // An untyped NULL takes the type of the others.
                if (AE_NT_VX_NULL != label->GetNodeType())
                {
                    columns.push_back(label);
                }
                continue;
            }
            const AEValueList& sources = *group.GetColumns();
            // n names need n - 1 separators, and the test for zero keeps the unsigned subtraction
            // from wrapping. Names Q1 and Q2 give 1 + 2 + 2 = 5, the length of Q1_Q2.
            tolva_uint64 length = (0 == sources.GetChildCount()) ? 0 : sources.GetChildCount() - 1;
            for (size_t i = 0; i < sources.GetChildCount(); ++i)
            {
                tolva_wstring name;
                sources.GetNode(i)->GetName(name);
                length += static_cast<tolva_uint64>(name.GetLength());
            }
            // The sum is kept in 64 bits and narrowed by a cast that throws, so an excessive
            // length is not cut off silently.
            const tolva_uint32 labelLength =
                tolva_number_cast_throw<tolva_uint32>(length, __FUNCTION__, AE_UNPIVOT_UNIT, __LINE__);
            AutoPtr<SqlTypeMetadata> type(
                SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_WVARCHAR));
            type->SetLengthOrIntervalPrecision(labelLength);
            AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
            metadata->m_charOrBinarySize = labelLength;
            synthetic.push_back(AutoPtr<IColumn>(new DSIResultSetColumn(std::move(type), std::move(metadata))));
            // Only a raw pointer goes into columns. synthetic owns the object until the end of
            // this round, after AddCoercedColumn has used it, and its growth moves the owners, not
            // the columns.
            columns.push_back(synthetic.back().Get());
        }
        // Reached only when each group is labelled and its label at k is an untyped NULL, since a
        // group without labels adds a column. The last NULL then serves as the only source; it is
        // set because the constructor refuses an empty group list.
        if (columns.empty())
        {
            columns.push_back(lastLabel);
        }
        AddCoercedColumn(columns, m_unpivotColumnList[k], AE_UNPIVOT_COL_NAME, static_cast<tolva_uint16>(k));
    }
}
