// SQLGetTypeInfo: the engine's standard types without those the data store
// cannot hold (GUID and the interval types).
#pragma once

#include "VAZAziruz/DSIExt/DSIExtTypeInfoMetadataSource.h"

namespace Tolva {
namespace DocODBC {

class MDTypeInfoMetadataSource : public VAZAziruz::DSIExtTypeInfoMetadataSource
{
public:
    // in_isODBC3: the data engine's IsODBCVersion3().
    MDTypeInfoMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, bool in_isODBC3);
    ~MDTypeInfoMetadataSource() override;

    // TYPE_LIST for the character, binary, numeric, bit and date-time codes
    // (1 to 12, 91 to 93, -10 to -1), TYPE_SKIP for every other.
    tolva_int32 PrepareType(VAZAziruz::SqlTypeInfo& io_typeInfo) override;
};

} // namespace DocODBC
} // namespace Tolva
