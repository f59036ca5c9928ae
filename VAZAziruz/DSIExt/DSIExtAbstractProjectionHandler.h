// A projection handler that offers every item of a SELECT list over one of
// the data store's tables, one operation per value kind, and collects the
// answers into a new result set: taken items become its columns; for the
// others the data store is asked at least for the table columns they read,
// so that the engine computes them over the new result set. Every operation
// refuses by default, except columns, which every data store must take.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/IProjectionHandler.h"

#include <map>

namespace Tolva {
namespace VAZAziruz {

class AEAdd;
class AEBooleanValueExpr;
class AEColumn;
class AECountStarAggrFunction;
class AECustomScalarFn;
class AEDivide;
class AEIntervalLiteral;
class AELiteral;
class AEMultiply;
class AENativeValueExpr;
class AENegate;
class AENull;
class AEParameter;
class AEScalarFn;
class AESearchedCase;
class AESimpleCase;
class AESubtract;
class AEValueExpr;
class AEValueList;
class AEValueSubQuery;
class DSIExtProjectValPassdownVisitor;

class DSIExtAbstractProjectionHandler : public IProjectionHandler
{
public:
    DSIExtAbstractProjectionHandler() : m_nextColumn(0) {}

    // The table that replaces the whole projection when every item was
    // taken; else null, the projection then reads the new table (unless
    // TakeResult gave none: then nothing changes).
    Support::AutoPtr<AETable> Passdown(AEProject* in_node) override;
    // The data store's result set with the output columns in the order
    // they were taken, or null when it will not project.
    virtual Support::SharedPtr<DSIExtResultSet> TakeResult() = 0;

    // Each receives the item and its alias (null without AS); true when
    // the data store computes the item as one column of its result.
    virtual bool PassdownAdd(AEAdd*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownBooleanValue(AEBooleanValueExpr*, const Support::tolva_wstring*) { return false; }
    // A column is always taken.
    virtual void PassdownColumn(AEColumn* in_node, const Support::tolva_wstring* in_alias) = 0;
    virtual bool PassdownCountStarAggrFunction(AECountStarAggrFunction*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownCustomScalarFn(AECustomScalarFn*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownDivide(AEDivide*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownIntervalLiteral(AEIntervalLiteral*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownLiteral(AELiteral*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownMultiply(AEMultiply*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownNativeValueExpr(AENativeValueExpr*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownNegate(AENegate*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownNull(AENull*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownParameter(AEParameter*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownScalarFn(AEScalarFn*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownSearchedCase(AESearchedCase*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownSimpleCase(AESimpleCase*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownSubtract(AESubtract*, const Support::tolva_wstring*) { return false; }
    virtual bool PassdownValueSubQuery(AEValueSubQuery*, const Support::tolva_wstring*) { return false; }

private:
    friend class DSIExtProjectValPassdownVisitor;

    void PassdownValueExpr(AEValueList* in_list, tolva_uint16 in_position);
    void UpdateCorrelationSpecAndRenamedColumns(const AEValueList& in_list, AETable* in_oldTable, AETable& io_newTable);
    void UpdateProjectList(AEValueList* in_list, tolva_uint16 in_position, AETable* in_newTable);
    // The old table's fallback moves to the new one when each new column
    // is an old one.
    void CarryFallback(AETable* io_oldTable, AETable& io_newTable) const;

    // The number the next output column gets.
    tolva_uint16 m_nextColumn;
    // Table column number to the output column that carries it.
    std::map<tolva_uint16, tolva_uint16> m_columnMap;
    // Output column to the table column it carries.
    std::map<tolva_uint16, tolva_uint16> m_outputSources;
    // Select-list position to the output column of the taken item.
    std::map<tolva_uint16, tolva_uint16> m_itemMap;
    // The table under the projection; empty over the one-row relation.
    Support::SharedPtr<DSIExtResultSet> m_table;
};

} // namespace VAZAziruz
} // namespace Tolva
