// The description of one index of a table.
#pragma once

#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"

namespace Tolva {
namespace VAZAziruz {

class IUseableIndexMetadata;

class IIndexMetadata
{
public:
    virtual ~IIndexMetadata() {}

    // The form the planner seeks with; refuses unless the index is useable.
    virtual const IUseableIndexMetadata* GetAsUseableIndexMetadata() const;
    // In index order.
    virtual const Support::AutoVector<DSIExtIndexColumn>& GetIndexColumns() const = 0;
    virtual const Support::tolva_wstring& GetName() const = 0;
    virtual DSIExtIndexType GetType() const = 0;
    virtual bool IsPrimaryKey() const = 0;
    virtual bool IsUnique() const = 0;
    // Whether the planner may seek with it; false here.
    virtual bool IsUseable() const;
};

} // namespace VAZAziruz
} // namespace Tolva
