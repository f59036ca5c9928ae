// INSERT DEFAULT VALUES, reporting its row count.
#include "VAZAziruz/ETree/Statement/ETInsertDefaults.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// With no row source or column list to pass, the work needs just the target, true for one batch
// across the sets, and an empty list because no rows are handed back.
ETInsertDefaults::ETInsertDefaults(AutoPtr<ETTable> in_target)
    : ETDMLStatementWrapper(::Tolva::VAZAziruz::ETDoInsertDefaults::Params(in_target, true, std::vector<tolva_uint16>()))
{
}

void ETInsertDefaults::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitInsertDefaults(this);
}
