// One database of the data store's catalog: its tables by name, compared without regard to case.
#include "DataStore/Metadata/MDCatalogMetadata.h"

#include "DataStore/Metadata/MDElementAttributes.h"

namespace Tolva {
namespace DocODBC {

void MDCatalogMetadata::CreateAttributes(SchemaMap::SMDefinition&)
{
}

void MDCatalogMetadata::LoadAttributes(const SchemaMap::SMCatalog& in_element)
{
    MDElementAttributes::ReadText(in_element.m_attributes, "dsiiName", m_name);
}

void MDCatalogMetadata::WriteAttributes(SchemaMap::SMCatalog& io_element) const
{
    MDElementAttributes::Set(io_element.m_attributes, "dsiiName", m_name);
}

} // namespace DocODBC
} // namespace Tolva
