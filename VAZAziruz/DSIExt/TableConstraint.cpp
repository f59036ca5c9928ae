// A table constraint of CREATE TABLE: PRIMARY KEY or UNIQUE over columns named by their 0-based positions.
#include "VAZAziruz/DSIExt/TableConstraint.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

const PrimaryKeyConstraint* TableConstraint::GetAsPrimaryKeyConstraint() const
{
    SETHROW_INVALID_OPR("DSIExt/TableConstraint", "GetAsPrimaryKeyConstraint");
}

const UniqueConstraint* TableConstraint::GetAsUniqueConstraint() const
{
    SETHROW_INVALID_OPR("DSIExt/TableConstraint", "GetAsUniqueConstraint");
}
