// SQL predicates over one top-level field into MongoDB find filters: a
// column compared with a literal, IN over literals, IS [NOT] NULL. Each
// translation gives the filter and whether it is exact; a filter that is
// not exact only narrows the documents, and the engine rechecks the rows.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"
#include "Support/TolvaTypes.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDFilterTranslator
{
public:
    // A literal as it comes from the tree: its kind, its text (ASCII for
    // the kinds translated) and a leading minus.
    struct Literal
    {
        VAZAziruz::PSLiteralType m_type;
        std::string m_text;
        bool m_negated;
    };

    // in_useMixedTypeFilter: the field may hold values of other BSON types
    // than the column's, so no filter is exact and each one lets through
    // every document whose field holds another type (which may read as
    // NULL: IS NULL takes them too).
    explicit MDFilterTranslator(bool in_useMixedTypeFilter) : m_useMixedTypeFilter(in_useMixedTypeFilter) {}

    // Each gives a null holder for a predicate it does not translate.
    // in_field is the field's path, in_sqlType the column's SQL type.
    MDBsonHolder Comparison(const std::string& in_field, tolva_int16 in_sqlType, const Literal& in_literal,
                            VAZAziruz::SEComparisonType in_op, bool& out_exact) const;
    // in_negated: NOT IN, which like <> never takes a missing or null field.
    MDBsonHolder InList(const std::string& in_field, tolva_int16 in_sqlType, const std::vector<Literal>& in_list,
                        bool in_negated, bool& out_exact) const;
    MDBsonHolder IsNull(const std::string& in_field, tolva_int16 in_sqlType, bool in_isNull, bool& out_exact) const;

    // Null for none, the one filter itself, or {"$and": [...]} in order.
    static MDBsonHolder AndFilters(std::vector<MDBsonHolder>& io_filters);
    // Whether a column's source name is a top-level field a filter can
    // name: no path steps, no array steps, no operator.
    static bool IsFilterableField(const std::string& in_field);

private:
    // IS NULL where a value of another type may read as NULL: the null test,
    // or a value the column's type may not read; null where that cannot be
    // said of the type.
    static MDBsonHolder NullOrUnreadable(const std::string& in_field, tolva_int16 in_sqlType);

    bool m_useMixedTypeFilter;
};

} // namespace DocODBC
} // namespace Tolva
