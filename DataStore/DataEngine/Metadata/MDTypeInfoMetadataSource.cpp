// SQLGetTypeInfo: the engine's standard types without those the data store cannot hold.
#include "DataStore/DataEngine/Metadata/MDTypeInfoMetadataSource.h"

namespace Tolva {
namespace DocODBC {

MDTypeInfoMetadataSource::MDTypeInfoMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                                   bool in_isODBC3)
    : VAZAziruz::DSIExtTypeInfoMetadataSource(in_restrictions, in_isODBC3)
{
}

MDTypeInfoMetadataSource::~MDTypeInfoMetadataSource()
{
}

tolva_int32 MDTypeInfoMetadataSource::PrepareType(VAZAziruz::SqlTypeInfo& io_typeInfo)
{
    const tolva_int16 type = io_typeInfo.m_sqlType;
    const bool listed =
        ((type >= 1) && (type <= 12)) || ((type >= 91) && (type <= 93)) || ((type >= -10) && (type <= -1));
    return listed ? TYPE_LIST : TYPE_SKIP;
}

} // namespace DocODBC
} // namespace Tolva
