// The nodes of the write tree: documents, positional arrays, virtual-table
// row levels, scalar leaves (one per written column) and the whole document
// given as JSON text. Nodes are held by value in the tree's lists and name
// each other only by tag (kind and position in the list of that kind), so
// the lists may grow while tags are held.
#pragma once

#include "Support/TolvaTypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DocODBC {

enum MDWriteValueType : tolva_uint32
{
    MD_WRITE_NONE = 0,
    MD_WRITE_SCALAR = 1,
    MD_WRITE_DOCUMENT = 2,
    MD_WRITE_ARRAY = 3,
    MD_WRITE_ROW = 4,
    MD_WRITE_ROOT_DOCUMENT = 5
};

struct MDWriteTag
{
    MDWriteValueType type = MD_WRITE_NONE;
    tolva_uint64 index = 0;

    bool operator==(const MDWriteTag& in_other) const
    {
        return (type == in_other.type) && (index == in_other.index);
    }
    bool IsNone() const { return MD_WRITE_NONE == type; }
};

struct MDWriteValue
{
    MDWriteTag m_tag;
    // Type none for the root.
    MDWriteTag m_parent;
    // The slot in a document's field list, the position in an array, 0 under a row.
    tolva_uint64 m_location = 0;
};

struct MDScalarValue : MDWriteValue
{
    // The current row's value; not owned.
    const Support::SqlData* m_data = nullptr;
    tolva_uint32 m_sourceType = 0;
    bool m_isDefault = false;
    bool m_isSet = false;
};

struct MDDocumentValue : MDWriteValue
{
    // One name may have children of several kinds ("a.b" and "a.*0").
    std::map<std::pair<std::string, MDWriteValueType>, MDWriteTag> m_childrenByKey;
    std::map<std::string, std::size_t> m_fieldSlots;
    // In order of first mapping; the tag is the child written in this row.
    std::vector<std::pair<std::string, MDWriteTag>> m_fields;
};

struct MDArrayValue : MDWriteValue
{
    std::map<std::pair<tolva_uint32, MDWriteValueType>, MDWriteTag> m_childrenByKey;
    std::vector<MDWriteTag> m_elements;
};

struct MDRowValue : MDWriteValue
{
    std::map<MDWriteValueType, MDWriteTag> m_childrenByType;
    MDWriteTag m_child;
    // The element position of the row; -1 none, -2 the level's value is not an array element.
    tolva_int32 m_rowIndex = -1;
};

struct MDRootDocumentValue : MDWriteValue
{
    const Support::SqlData* m_data = nullptr;
};

} // namespace DocODBC
} // namespace Tolva
