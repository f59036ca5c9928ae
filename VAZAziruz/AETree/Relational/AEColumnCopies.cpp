// Owned copies of column descriptions.
#include "VAZAziruz/AETree/Relational/AEColumnCopies.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds new result columns from clones of a source column's type and metadata, so a copy shares
// neither object with its source. CopyColumns applies this position by position, which keeps
// column numbers the same in both lists.
AutoPtr<IColumn> AEColumnCopies::CopyColumn(IColumn& in_column)
{
    SqlTypeMetadata* type = in_column.GetMetadata();
    TOLVA_ASSERT_AS(type, "a column has a type");
    AutoPtr<SqlTypeMetadata> typeCopy(type->Clone());
    AutoPtr<DSIColumnMetadata> metadataCopy(in_column.GetColumnMetadata().Clone());
    return AutoPtr<IColumn>(new DSIResultSetColumn(std::move(typeCopy), std::move(metadataCopy)));
}

AutoPtr<DSIResultSetColumns> AEColumnCopies::CopyColumns(const IColumns& in_columns)
{
    // Ownership is set before the loop, so copies already added are freed with the list if a later
    // one throws.
    AutoPtr<DSIResultSetColumns> copies(new DSIResultSetColumns(true));
    const tolva_uint16 count = in_columns.GetColumnCount();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        copies->AddColumn(CopyColumn(*in_columns.GetColumn(i)));
    }
    return copies;
}
