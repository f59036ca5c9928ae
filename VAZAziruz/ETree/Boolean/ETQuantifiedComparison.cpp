// A value compared with ANY or ALL rows of a subquery.
#include "VAZAziruz/ETree/Boolean/ETQuantifiedComparison.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Supplies what the typed ANY and ALL comparisons share: the visitor dispatch and a log text built
// from a class name and the quantifier. The row scan itself is left to the derived classes.
void ETQuantifiedComparison::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitQuantifiedComparison(this);
}

tolva_wstring ETQuantifiedComparison::GetLogString() const
{
    return QuantifiedLogString("ETQuantifiedComparison", "ETree/Boolean/ETQuantifiedComparison");
}

tolva_wstring ETQuantifiedComparison::QuantifiedLogString(const char* in_className, const char* in_unit) const
{
    switch (m_quantifier)
    {
    case SE_QUANT_ALL:
        return tolva_wstring(in_className) + tolva_wstring(" ALL");
    case SE_QUANT_ANY:
        return tolva_wstring(in_className) + tolva_wstring(" ANY");
    }
    // Reached only when the quantifier is neither ALL nor ANY; in_unit is used for nothing but
    // this throw.
    SETHROW_INVALID_ARG(in_unit);
}
