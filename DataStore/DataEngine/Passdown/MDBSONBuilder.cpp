// Scoped builders over libbson's child documents.
#include "DataStore/DataEngine/Passdown/MDBSONBuilder.h"

namespace Tolva {
namespace DocODBC {

// Opens and closes libbson child documents by object lifetime. An array hands out its element keys
// through NextKey, and a document built on that array takes one. While a child is open its parent
// must not be appended to, so nested builders have to be destroyed innermost first, as block
// scopes do.
MDBSONBuilder::SubArray::SubArray(bson_t* io_parent, const std::string& in_key) : m_parent(io_parent), m_nextIndex(0)
{
    bson_append_array_begin(m_parent, in_key.c_str(), static_cast<int>(in_key.size()), &m_child);
}

MDBSONBuilder::SubArray::~SubArray()
{
    bson_append_array_end(m_parent, &m_child);
}

std::string MDBSONBuilder::SubArray::NextKey()
{
    // The key is the count before the increment, so three calls give "0", "1", "2".
    return std::to_string(m_nextIndex++);
}

MDBSONBuilder::SubDocument::SubDocument(SubArray& io_array) : m_parent(io_array.Get())
{
    const std::string key = io_array.NextKey();
    bson_append_document_begin(m_parent, key.c_str(), static_cast<int>(key.size()), &m_child);
}

MDBSONBuilder::SubDocument::SubDocument(bson_t* io_parent, const std::string& in_key) : m_parent(io_parent)
{
    bson_append_document_begin(m_parent, in_key.c_str(), static_cast<int>(in_key.size()), &m_child);
}

MDBSONBuilder::SubDocument::~SubDocument()
{
    bson_append_document_end(m_parent, &m_child);
}

} // namespace DocODBC
} // namespace Tolva
