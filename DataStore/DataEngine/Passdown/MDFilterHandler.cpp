// The data store's handler of a WHERE condition over one collection table.
#include "DataStore/DataEngine/Passdown/MDFilterHandler.h"

#include "DSI/IColumn.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDSourceName.h"
#include "DataStore/DataEngine/MDTable.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"

#include <sql.h>
#include <sqlext.h>

namespace Tolva {
namespace DocODBC {

namespace {

const char* const FILTER_HANDLER_CLASS = "MDFilterHandler";

MDFilterTranslator::Literal LiteralOf(const VAZAziruz::AELiteral& in_literal, bool in_negated)
{
    return MDFilterTranslator::Literal{in_literal.GetLiteralType(), in_literal.GetLiteralValue().GetAsPlatformString(),
                                       in_negated};
}

} // namespace

MDFilterHandler::MDFilterHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_tableRef, MDTable& in_table,
                                 bool in_useMixedTypeFilter, Support::ILogger* in_logger)
    : m_tableRef(in_tableRef), m_table(in_table), m_translator(in_useMixedTypeFilter), m_logger(in_logger)
{
    MD_LOG_ENTRANCE(m_logger, FILTER_HANDLER_CLASS, "MDFilterHandler");
}

bool MDFilterHandler::FieldOf(VAZAziruz::DSIExtColumnRef& in_column, std::string& out_field,
                              tolva_int16& out_sqlType) const
{
    if ((m_tableRef.Get() != in_column.m_table.Get()) || (in_column.m_colIndex >= m_table.GetColumnCount()))
    {
        return false;
    }
    const tolva_uint16 column = in_column.m_colIndex;
    const std::string columnType = m_table.GetColumnType(column);
    if ((KeyType::KEY_INDEX == m_table.GetKeyType(column)) || MDSourceName::IsArrayCount(columnType) ||
        MDSourceName::IsContainer(columnType) || MDSourceName::IsAnyMatch(columnType))
    {
        return false;
    }
    DSI::IColumn* sqlColumn = VAZAziruz::GetColumn(in_column);
    if ((nullptr == sqlColumn) || (nullptr == sqlColumn->GetMetadata()))
    {
        return false;
    }
    out_sqlType = sqlColumn->GetMetadata()->GetSqlType();
    // Unsigned integers past the signed range are not translated; the flag
    // means nothing for the other types.
    const bool integer = (SQL_INTEGER == out_sqlType) || (SQL_SMALLINT == out_sqlType) ||
                         (SQL_TINYINT == out_sqlType) || (SQL_BIGINT == out_sqlType);
    if (integer && sqlColumn->GetMetadata()->IsUnsigned())
    {
        return false;
    }
    m_table.GetSourceName(column, out_field);
    return MDFilterTranslator::IsFilterableField(out_field);
}

bool MDFilterHandler::Keep(MDBsonHolder in_filter, bool in_exact)
{
    if (in_filter.IsNull())
    {
        return false;
    }
    m_filters.push_back(std::move(in_filter));
    return in_exact;
}

bool MDFilterHandler::PassdownColumnToLiteral(VAZAziruz::DSIExtColumnRef& in_column, VAZAziruz::AELiteral* in_literal,
                                              bool in_negated, VAZAziruz::SEComparisonType in_op)
{
    std::string field;
    tolva_int16 sqlType = 0;
    if ((nullptr == in_literal) || !FieldOf(in_column, field, sqlType))
    {
        return false;
    }
    bool exact = false;
    MDBsonHolder filter = m_translator.Comparison(field, sqlType, LiteralOf(*in_literal, in_negated), in_op, exact);
    return Keep(std::move(filter), exact);
}

bool MDFilterHandler::PassdownColumnInLiterals(VAZAziruz::DSIExtColumnRef& in_column, LiteralList& in_literals)
{
    std::string field;
    tolva_int16 sqlType = 0;
    if (!FieldOf(in_column, field, sqlType))
    {
        return false;
    }
    std::vector<MDFilterTranslator::Literal> list;
    for (const auto& entry : in_literals)
    {
        if (nullptr == entry.first)
        {
            return false;
        }
        list.push_back(LiteralOf(*entry.first, entry.second));
    }
    bool exact = false;
    MDBsonHolder filter = m_translator.InList(field, sqlType, list, m_negateIn, exact);
    return Keep(std::move(filter), exact);
}

bool MDFilterHandler::PassdownColumnIsNull(VAZAziruz::DSIExtColumnRef& in_column, bool in_isNull)
{
    std::string field;
    tolva_int16 sqlType = 0;
    if (!FieldOf(in_column, field, sqlType))
    {
        return false;
    }
    bool exact = false;
    MDBsonHolder filter = m_translator.IsNull(field, sqlType, in_isNull, exact);
    return Keep(std::move(filter), exact);
}

bool MDFilterHandler::PassdownNot(VAZAziruz::AENot* in_node)
{
    VAZAziruz::AEBooleanExpr* operand = (nullptr != in_node) ? in_node->GetOperand() : nullptr;
    if ((nullptr == operand) || (VAZAziruz::AE_NT_BX_INPREDICATE != operand->GetNodeType()))
    {
        return VAZAziruz::DSIExtSimpleBooleanExprHandler::PassdownNot(in_node);
    }
    m_negateIn = true;
    const bool exact = VAZAziruz::DSIExtSimpleBooleanExprHandler::PassdownInPredicate(operand->GetAsInPredicate());
    m_negateIn = false;
    return exact;
}

bool MDFilterHandler::PassdownOr(VAZAziruz::AEOr* in_node)
{
    MDBsonHolder filter;
    bool exact = false;
    return TranslateNode(in_node, filter, exact) && Keep(std::move(filter), exact);
}

bool MDFilterHandler::TranslateNode(VAZAziruz::AEBooleanExpr* in_node, MDBsonHolder& out_filter, bool& out_exact)
{
    out_exact = false;
    if (nullptr == in_node)
    {
        return false;
    }
    const VAZAziruz::AENodeType type = in_node->GetNodeType();
    if ((VAZAziruz::AE_NT_BX_OR == type) || (VAZAziruz::AE_NT_BX_AND == type))
    {
        VAZAziruz::AEBinaryBooleanExpr* binary = in_node->GetAsBinaryBooleanExpr();
        MDBsonHolder sides[2];
        bool exact[2] = {false, false};
        const bool made[2] = {TranslateNode(binary->GetLeftOperand(), sides[0], exact[0]),
                              TranslateNode(binary->GetRightOperand(), sides[1], exact[1])};
        if (VAZAziruz::AE_NT_BX_OR == type)
        {
            if (!made[0] || !made[1])
            {
                return false;
            }
        }
        else if (!made[0] || !made[1])
        {
            // Either side alone still holds every row of the AND.
            out_filter = std::move(made[0] ? sides[0] : sides[1]);
            return made[0] || made[1];
        }
        out_filter.Reset(bson_new());
        bson_t list;
        BSON_APPEND_ARRAY_BEGIN(out_filter.Get(), (VAZAziruz::AE_NT_BX_OR == type) ? "$or" : "$and", &list);
        BSON_APPEND_DOCUMENT(&list, "0", sides[0].Get());
        BSON_APPEND_DOCUMENT(&list, "1", sides[1].Get());
        bson_append_array_end(out_filter.Get(), &list);
        out_exact = exact[0] && exact[1];
        return true;
    }
    // A simple predicate: its operation keeps the filter it makes, which
    // is taken back here.
    std::vector<MDBsonHolder> kept;
    kept.swap(m_filters);
    const bool exact = VAZAziruz::DSIExtSimpleBooleanExprHandler::Passdown(in_node);
    const bool made = !m_filters.empty();
    if (made)
    {
        out_filter = std::move(m_filters.back());
    }
    m_filters.swap(kept);
    out_exact = made && exact;
    return made;
}

Support::SharedPtr<VAZAziruz::DSIExtResultSet> MDFilterHandler::TakeResult()
{
    MD_LOG_ENTRANCE(m_logger, FILTER_HANDLER_CLASS, "TakeResult");
    MDBsonHolder combined = MDFilterTranslator::AndFilters(m_filters);
    if (combined.IsNull())
    {
        return Support::SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    m_table.SetFilter(combined);
    return m_tableRef;
}

} // namespace DocODBC
} // namespace Tolva
