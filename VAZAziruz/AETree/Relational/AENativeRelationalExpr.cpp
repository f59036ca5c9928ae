// A table whose rows come from a query in the data store's own language.
#include "VAZAziruz/AETree/Relational/AENativeRelationalExpr.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/Relational/AEColumnCopies.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_NATIVE_RELATIONAL_EXPR_UNIT[] = "AETree/Relational/AENativeRelationalExpr";

} // namespace

AENativeRelationalExpr::AENativeRelationalExpr(SharedPtr<DSIExtNativeResultSet> in_resultSet,
                                               AutoPtr<AEValueList> in_params,
                                               AutoVector<SqlTypeMetadata>& io_paramMetadata,
                                               const std::vector<tolva_wstring>& in_paramNames,
                                               AutoPtr<DSIResultSetColumns> in_columns)
    : m_paramsList(std::move(in_params)),
      m_nativeResultSet(std::move(in_resultSet)),
      m_columns(in_columns.Detach()),
      m_paramNames(in_paramNames),
      m_columnsFromResultSet(false)
{
    // Checked before io_paramMetadata is touched, so after this error the caller still has its
    // metadata entries.
    if (m_paramsList.IsNull() || m_nativeResultSet.IsNull())
    {
        SETHROW_INVALID_ARG(AE_NATIVE_RELATIONAL_EXPR_UNIT);
    }
    const tolva_uint16 declared = m_columns.IsNull() ? 0 : m_columns->GetColumnCount();
    m_dataNeededCols.assign(declared, 0);
    // Decides for the node's lifetime where its columns come from. Three declared columns give
    // three cleared flags and SetColumns returns at once; no list or an empty one makes SetColumns
    // ask the result set.
    m_columnsFromResultSet = (0 == declared);
    AEAttachOperand(m_paramsList, this);
    m_paramMetadata.TakeFrom(io_paramMetadata);
    try
    {
        // With m_columns null, SetColumns sees a count of 0 before the fetch and accepts whatever
        // number of columns the result set reports.
        if (m_columnsFromResultSet)
        {
            // An empty declared list is no list.
            m_columns.Clear();
        }
        SetColumns();
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so the parameter list is
        // detached here as the destructor would have done it.
        AEDropOperand(m_paramsList, this);
        throw;
    }
    // The number of fetched columns is known only now; each flag starts as not needed.
    if (m_columnsFromResultSet)
    {
        m_dataNeededCols.resize(m_columns->GetColumnCount(), 0);
    }
}

// The copy shares the native result set with the source but gets its own parameter list, parameter
// metadata and columns.
AENativeRelationalExpr::AENativeRelationalExpr(const AENativeRelationalExpr& in_other)
    : AERelationalExpr(in_other),
      m_paramsList(AECloneOperand(in_other.m_paramsList)),
      m_nativeResultSet(in_other.m_nativeResultSet),
      m_paramNames(in_other.m_paramNames),
      m_dataNeededCols(in_other.m_dataNeededCols),
      m_columnsFromResultSet(in_other.m_columnsFromResultSet)
{
    AEAttachOperand(m_paramsList, this);
    for (SqlTypeMetadata* type : in_other.m_paramMetadata)
    {
        // Null entries are copied as null, so that each type stays at the position of its
        // parameter.
        m_paramMetadata.push_back((nullptr == type) ? nullptr : type->Clone());
    }
    // Copied from the source, not fetched again, so the column count agrees with the flags copied
    // above.
    if (!in_other.m_columns.IsNull())
    {
        InitializeColumns(*in_other.m_columns);
    }
}

AENativeRelationalExpr::~AENativeRelationalExpr()
{
    AEDropOperand(m_paramsList, this);
}

void AENativeRelationalExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNativeRelationalExpr(this);
}

AENativeRelationalExpr* AENativeRelationalExpr::Clone() const
{
    return new AENativeRelationalExpr(*this);
}

AENode* AENativeRelationalExpr::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AENativeRelationalExpr*>(this)->GetChild(in_index));
}

const AENode* AENativeRelationalExpr::GetChild(size_t in_index) const
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(AE_NATIVE_RELATIONAL_EXPR_UNIT);
    }
    // Goes through GetParamList, so a missing list throws here instead of coming back as a null
    // child.
    return GetParamList();
}

void AENativeRelationalExpr::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    // Unlike GetChild, a missing list is passed over without an error.
    if (!m_paramsList.IsNull())
    {
        out_dependencies.push_back(m_paramsList.Get());
    }
}

AEValueList* AENativeRelationalExpr::GetParamList() const
{
    if (m_paramsList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_NATIVE_RELATIONAL_EXPR_UNIT, "GetParamList");
    }
    return m_paramsList.Get();
}

// The pointer is borrowed; the shared holder in this node keeps the result set alive, and copies
// of the node hold the same one.
DSIExtNativeResultSet* AENativeRelationalExpr::GetNativeResultSet() const
{
    if (m_nativeResultSet.IsNull())
    {
        SETHROW_INVALID_OPR(AE_NATIVE_RELATIONAL_EXPR_UNIT, "GetNativeResultSet");
    }
    return m_nativeResultSet.Get();
}

// GetColumnCount and GetColumn both read through here, so a node without columns reports an
// invalid tree instead of dereferencing null.
const IColumns& AENativeRelationalExpr::Columns() const
{
    if (m_columns.IsNull())
    {
        AETHROW_INVALID_AET(AE_NATIVE_RELATIONAL_EXPR_UNIT);
    }
    return *m_columns;
}

tolva_uint16 AENativeRelationalExpr::GetColumnCount() const
{
    return Columns().GetColumnCount();
}

IColumn* AENativeRelationalExpr::GetColumn(tolva_uint16 in_column) const
{
    return Columns().GetColumn(in_column);
}

void AENativeRelationalExpr::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // The flags have no entry beyond the columns known at construction, so a position past them is
    // refused rather than added.
    if (in_column >= m_dataNeededCols.size())
    {
        SETHROW_INVALID_ARG(AE_NATIVE_RELATIONAL_EXPR_UNIT);
    }
    m_dataNeededCols[in_column] = in_needed ? 1 : 0;
}

void AENativeRelationalExpr::InitializeColumns(const IColumns& in_columns)
{
    m_columns = AEColumnCopies::CopyColumns(in_columns).Detach();
}

void AENativeRelationalExpr::SetColumns()
{
    // Declared columns are final: the result set is not asked, and a refresh changes nothing.
    if (!m_columnsFromResultSet)
    {
        return;
    }
    // A count of 0 marks the first fetch, when any number is accepted. Later, 3 columns may be
    // replaced by 3 others, while 4 throws, because m_dataNeededCols and the positions in use
    // depend on the number.
    const tolva_uint16 before = m_columns.IsNull() ? 0 : m_columns->GetColumnCount();
    AutoPtr<IColumns> columns = GetNativeResultSet()->GetColumns(*GetParamList());
    // A refresh may change the columns but never their number once known.
    if (columns.IsNull() || ((0 != before) && (before != columns->GetColumnCount())))
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR,
                                          SESourcePosition(AE_NATIVE_RELATIONAL_EXPR_UNIT, __LINE__)));
    }
    // Assigned only after the check, so a refused refresh leaves the former columns in place.
    // Column pointers obtained before a refresh should be fetched again.
    m_columns = columns;
}

void AENativeRelationalExpr::UpdateParameterMetadata()
{
    // Comes before SetColumns, so that the result set has dealt with the parameter types by the
    // time it is asked for its columns. If SetColumns then throws, the metadata changes remain.
    GetNativeResultSet()->UpdateParameterMetadata(m_paramMetadata, false);
    SetColumns();
}

void AENativeRelationalExpr::Validate()
{
    // These members must be present before the metadata check and the base validation, which goes
    // on to the parameter list as the node's child.
    if (m_nativeResultSet.IsNull() || m_paramsList.IsNull() || m_columns.IsNull())
    {
        AETHROW_INVALID_AET(AE_NATIVE_RELATIONAL_EXPR_UNIT);
    }
    AEUtils::CheckNativeParameterForNullMetadata(m_paramMetadata);
    AERelationalExpr::Validate();
}
