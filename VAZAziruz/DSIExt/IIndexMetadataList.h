// The indexes of one table.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

class IIndexMetadata;

class IIndexMetadataList
{
public:
    virtual ~IIndexMetadataList() {}

    virtual const IIndexMetadata* GetIndexMetadata(size_t in_index) const = 0;
    // Null when no index has the name.
    virtual const IIndexMetadata* GetIndexMetadata(const Support::tolva_wstring& in_name) const = 0;
    virtual size_t GetIndexCount() const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
