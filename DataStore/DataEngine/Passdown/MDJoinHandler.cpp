// The data store's handler of a join between a table and one of its own array tables.
#include "DataStore/DataEngine/Passdown/MDJoinHandler.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDBaseTable.h"
#include "DataStore/DataEngine/MDJoinTable.h"
#include "DataStore/DataEngine/Passdown/MDBSONBuilder.h"
#include "DataStore/DataEngine/Passdown/MDFilterTranslator.h"
#include "DataStore/DataEngine/Passdown/MDValueTypeProbe.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

namespace {

const char* const JOIN_HANDLER_CLASS = "MDJoinHandler";

[[noreturn]] void ThrowJoinArgument(int in_line)
{
    Support::TDWValueSupport::ThrowInvalidArgument("DataEngine/Passdown/MDJoinHandler", in_line);
}

// The BSON types a document key of the sampled type may hold for the
// engine to compare keys as the server does (two documents never hold equal
// keys): numbers equal in value are one key to the server as to the engine
// (1 and 1.0, 0 and -0), so integers mix, an exact or a double key takes
// the integers it reads exactly. Empty for a key sampled as text, which may
// mix types whose texts meet ("1" and 1), and whose strings differing only
// in blanks after the end are two keys that the engine's collation takes as
// one: joined in one read, the engine's pairs across such documents would
// be missing.
std::vector<int> DistinctKeyTypes(const MDColumnMetadata& in_column)
{
    static const struct
    {
        tolva_uint32 m_source;
        std::vector<int> m_types;
    } s_keys[] = {
        {MD_SOURCE_OBJECT_ID, {7}},      {MD_SOURCE_INT32, {16, 18}},      {MD_SOURCE_INT64, {16, 18}},
        {MD_SOURCE_DOUBLE, {1, 16}},     {MD_SOURCE_DECIMAL128, {19, 16, 18}}, {MD_SOURCE_DATE_TIME, {9}},
    };
    for (const auto& key : s_keys)
    {
        if (key.m_source == in_column.m_sourceType)
        {
            return key.m_types;
        }
    }
    return std::vector<int>();
}

bool IsDistinctKey(const MDColumnMetadata& in_column)
{
    return (KeyType::KEY_INDEX == in_column.m_keyType) || !DistinctKeyTypes(in_column).empty();
}

} // namespace

MDJoinHandler::MDJoinHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_left,
                             Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_right,
                             VAZAziruz::AEJoinType in_joinType, MDClient& in_client, const MDMetadata& in_catalog,
                             const MDSettings& in_settings, Support::ILogger* in_logger)
    : m_leftRef(in_left),
      m_rightRef(in_right),
      m_left(dynamic_cast<MDBaseTable*>(in_left.Get())),
      m_right(dynamic_cast<MDBaseTable*>(in_right.Get())),
      m_joinType(in_joinType),
      m_client(in_client),
      m_catalog(in_catalog),
      m_settings(in_settings),
      m_logger(in_logger),
      m_canHandleMoreClauses(true),
      m_leftIsParent(false),
      m_andSeen(false),
      m_keysVerified(false)
{
    MD_LOG_ENTRANCE(m_logger, JOIN_HANDLER_CLASS, "MDJoinHandler");
    if ((nullptr == m_left) || (nullptr == m_right))
    {
        ThrowJoinArgument(__LINE__);
    }
    m_canHandleMoreClauses = FindRequiredFields();
}

MDJoinHandler::~MDJoinHandler()
{
    MD_LOG_ENTRANCE(m_logger, JOIN_HANDLER_CLASS, "~MDJoinHandler");
}

bool MDJoinHandler::IsArrayParent(const std::string& in_parent, const std::string& in_child)
{
    if ((in_child.size() < in_parent.size()) || (0 != in_child.compare(0, in_parent.size(), in_parent)))
    {
        return false;
    }
    return (in_child.size() == in_parent.size()) || in_parent.empty() || ('.' == in_child[in_parent.size()]);
}

bool MDJoinHandler::FindRequiredFields()
{
    if ((VAZAziruz::AE_INNER_JOIN != m_joinType) || m_left->IsAggregationResult() || m_right->IsAggregationResult() ||
        !m_left->GetTableMetadata(m_leftMetadata) || !m_right->GetTableMetadata(m_rightMetadata))
    {
        return false;
    }
    // A table that already is a join's result joins no further here.
    if ((nullptr != dynamic_cast<MDJoinTable*>(m_left)) || (nullptr != dynamic_cast<MDJoinTable*>(m_right)))
    {
        return false;
    }
    if ((m_leftMetadata.m_catalogName != m_rightMetadata.m_catalogName) ||
        (m_leftMetadata.m_sourceName != m_rightMetadata.m_sourceName))
    {
        return false;
    }
    if (IsArrayParent(m_rightMetadata.m_sourceField, m_leftMetadata.m_sourceField))
    {
        m_leftIsParent = false;
    }
    else if (IsArrayParent(m_leftMetadata.m_sourceField, m_rightMetadata.m_sourceField))
    {
        m_leftIsParent = true;
    }
    else
    {
        return false;
    }
    // Every key of the parent's table, not only those a derived table keeps:
    // one of two columns joined alone (an index) would pair rows of other
    // documents as one row.
    const MDTableMetadata& kept = m_leftIsParent ? m_leftMetadata : m_rightMetadata;
    MDTableMetadata parent;
    if (!m_catalog.FindTable(Support::tolva_wstring::CreateFromUTF8(kept.m_catalogName),
                             Support::tolva_wstring::CreateFromUTF8(kept.m_dsiiName), parent))
    {
        return false;
    }
    for (const MDColumnMetadata& column : parent.m_columns)
    {
        if (KeyType::KEY_NONE == column.m_keyType)
        {
            continue;
        }
        if (!IsDistinctKey(column))
        {
            return false;
        }
        m_requiredFields.insert(KeyColumn(column.m_sourceName, column.m_keyType));
        if (KeyType::KEY_INDEX != column.m_keyType)
        {
            m_documentKeys.push_back(column);
        }
    }
    m_database = parent.m_catalogName;
    m_collection = parent.m_sourceName;
    // Without a key (a derived table that keeps none) nothing shows that
    // the rows of the two sides are one document's: a join on nothing would
    // read as one table what is a cross product.
    return !m_requiredFields.empty();
}

bool MDJoinHandler::GetColumnInfo(VAZAziruz::DSIExtColumnRef& in_ref, KeyColumn& out_info, bool& out_isLeft) const
{
    MDBaseTable* table = nullptr;
    if (in_ref.m_table.Get() == m_leftRef.Get())
    {
        table = m_left;
        out_isLeft = true;
    }
    else if (in_ref.m_table.Get() == m_rightRef.Get())
    {
        table = m_right;
        out_isLeft = false;
    }
    else
    {
        ThrowJoinArgument(__LINE__);
    }
    if (in_ref.m_colIndex >= table->GetColumnCount())
    {
        return false;
    }
    table->GetSourceName(in_ref.m_colIndex, out_info.first);
    out_info.second = table->GetKeyType(in_ref.m_colIndex);
    return true;
}

bool MDJoinHandler::PassdownAnd(VAZAziruz::AEAnd*)
{
    MD_LOG_ENTRANCE(m_logger, JOIN_HANDLER_CLASS, "PassdownAnd");
    m_andSeen = true;
    return false;
}

bool MDJoinHandler::PassdownComparison(VAZAziruz::AEComparison* in_node)
{
    MD_LOG_ENTRANCE(m_logger, JOIN_HANDLER_CLASS, "PassdownComparison");
    if (!m_canHandleMoreClauses || (nullptr == in_node) || (VAZAziruz::SE_COMP_EQ != in_node->GetComparisonOp()))
    {
        return false;
    }
    VAZAziruz::AEValueList* left = in_node->GetLeftOperand();
    VAZAziruz::AEValueList* right = in_node->GetRightOperand();
    if ((nullptr == left) || (nullptr == right) || (1 != left->GetChildCount()) || (1 != right->GetChildCount()))
    {
        return false;
    }
    VAZAziruz::DSIExtColumnRef first;
    VAZAziruz::DSIExtColumnRef second;
    if (!VAZAziruz::GetTableColRef(left->GetNode(0), first) || !VAZAziruz::GetTableColRef(right->GetNode(0), second))
    {
        return false;
    }
    const auto ofJoin = [this](const VAZAziruz::DSIExtColumnRef& in_ref) {
        return (in_ref.m_table.Get() == m_leftRef.Get()) || (in_ref.m_table.Get() == m_rightRef.Get());
    };
    if (!ofJoin(first) || !ofJoin(second))
    {
        return false;
    }
    KeyColumn firstInfo;
    KeyColumn secondInfo;
    bool firstIsLeft = false;
    bool secondIsLeft = false;
    // A comparison within one table is no part of the link.
    if (!GetColumnInfo(first, firstInfo, firstIsLeft) || !GetColumnInfo(second, secondInfo, secondIsLeft) ||
        (firstIsLeft == secondIsLeft) || (KeyType::KEY_NONE == firstInfo.second) || (firstInfo != secondInfo))
    {
        return false;
    }
    m_requiredFields.erase(firstInfo);
    // The keys are asked of the server once they all are matched, before
    // the handler answers for the whole join.
    if (m_requiredFields.empty() && !m_keysVerified)
    {
        m_keysVerified = true;
        if (!KeysPairWithinDocuments())
        {
            m_canHandleMoreClauses = false;
            return false;
        }
    }
    return m_andSeen || m_requiredFields.empty();
}

bool MDJoinHandler::KeysPairWithinDocuments() const
{
    // Under the mixed-type filter a key of another type; else a null or
    // missing key, which the engine's equality pairs with nothing.
    MDBsonHolder suspects(bson_new());
    {
        MDBSONBuilder::SubArray any(suspects.Get(), "$or");
        for (const MDColumnMetadata& key : m_documentKeys)
        {
            const std::string& field = key.m_sourceName;
            if (field.empty() || (std::string::npos != field.find_first_of("*$")))
            {
                return false;
            }
            MDBSONBuilder::SubDocument suspect(any);
            if (!m_settings.m_enableMixedTypeFilter)
            {
                bson_append_null(suspect.Get(), field.c_str(), -1);
                continue;
            }
            MDBSONBuilder::SubArray all(suspect.Get(), "$and");
            for (int type : DistinctKeyTypes(key))
            {
                MDBSONBuilder::SubDocument test(all);
                MDBSONBuilder::SubDocument negation(test.Get(), field);
                MDBSONBuilder::SubDocument typed(negation.Get(), "$not");
                bson_append_int32(typed.Get(), "$type", -1, type);
            }
        }
    }
    if (m_documentKeys.empty())
    {
        return true;
    }
    std::vector<MDBsonHolder> stages;
    stages.emplace_back(bson_new());
    bson_append_document(stages.back().Get(), "$match", -1, suspects.Get());
    if (MDValueTypeProbe::FindsDocument(m_client, m_database, m_collection, stages, m_logger))
    {
        MD_LOG_DEBUG(m_logger, JOIN_HANDLER_CLASS, "PassdownComparison",
                     "A document of '%s' holds a key that may read as another document's: the engine joins",
                     m_collection.c_str());
        return false;
    }
    return true;
}

Support::SharedPtr<VAZAziruz::DSIExtResultSet> MDJoinHandler::TakeResult()
{
    MD_LOG_ENTRANCE(m_logger, JOIN_HANDLER_CLASS, "TakeResult");
    if (!m_canHandleMoreClauses || !m_requiredFields.empty())
    {
        return Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    // The child's rows, with the left table's columns then the right's.
    MDTableMetadata joined(m_leftIsParent ? m_rightMetadata : m_leftMetadata);
    joined.m_columns = m_leftMetadata.m_columns;
    joined.m_columns.insert(joined.m_columns.end(), m_rightMetadata.m_columns.begin(), m_rightMetadata.m_columns.end());
    Support::AutoPtr<DSI::DSIResultSetColumns> columns = m_catalog.CreateResultSetMetadata(joined);
    if (columns.IsNull())
    {
        return Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    Support::SharedPtr<MDJoinTable> table(new MDJoinTable(m_settings, m_client, columns, joined, m_left, m_right,
                                                          m_logger, m_left->GetWarningListener()));
    std::vector<MDFilter> filters;
    std::vector<MDColumnOrigins::Origin> origins;
    for (MDBaseTable* operand : {m_left, m_right})
    {
        filters.push_back(operand->TakeFilter());
        for (tolva_uint16 column = 0; column < operand->GetColumnCount(); ++column)
        {
            origins.push_back(operand->GetColumnOrigin(column));
        }
    }
    // The operands' columns in order, as the joined table holds them.
    table->SetColumnOrigins(std::move(origins));
    table->SetFilter(MDFilterTranslator::AndFilters(filters));
    MD_LOG_DEBUG(m_logger, JOIN_HANDLER_CLASS, "TakeResult", "Join of '%s' and '%s' read from '%s' as one table",
                 m_leftMetadata.m_dsiiName.c_str(), m_rightMetadata.m_dsiiName.c_str(), joined.m_sourceName.c_str());
    m_canHandleMoreClauses = false;
    m_leftRef = Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    m_rightRef = Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    return Support::SharedPtr<VAZAziruz::DSIExtResultSet>(table.Get());
}

} // namespace DocODBC
} // namespace Tolva
