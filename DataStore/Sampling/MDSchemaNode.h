// One field path of the sampled documents: the BSON types seen there, the
// largest decimal precision and scale, the fields of sub-documents found
// there and one shared node for the elements of the arrays found there.
#pragma once

#include "Support/TolvaTypes.h"

#include <bson/bson.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDSchemaNode
{
public:
    explicit MDSchemaNode(std::string in_name);
    // Deep; the integer digits of the copy start at zero.
    MDSchemaNode(const MDSchemaNode& in_other);
    MDSchemaNode& operator=(const MDSchemaNode&) = delete;
    ~MDSchemaNode();

    const std::string& GetName() const { return m_name; }
    tolva_uint32 GetChildCount() const { return static_cast<tolva_uint32>(m_children.size()); }
    // Null when there is no such child.
    MDSchemaNode* GetChild(const std::string& in_name);
    const MDSchemaNode* GetChild(const std::string& in_name) const;
    // A position at or past the count throws InvalidArgumentException.
    MDSchemaNode* GetChild(tolva_uint32 in_index);
    const MDSchemaNode* GetChild(tolva_uint32 in_index) const;
    // Takes the node over and appends it. A null node or a name already a
    // child throws InvalidArgumentException. An empty name is a field the
    // documents really have: the generator names its column.
    MDSchemaNode* AddChild(std::unique_ptr<MDSchemaNode> in_node);

    MDSchemaNode* GetArrayNode() { return m_arrayNode.get(); }
    const MDSchemaNode* GetArrayNode() const { return m_arrayNode.get(); }
    // Replaces the element node; null throws InvalidArgumentException.
    MDSchemaNode* SetArrayNode(std::unique_ptr<MDSchemaNode> in_node);

    tolva_uint32 GetTypes() const { return m_types; }
    tolva_int16 GetPrecision() const { return m_precision; }
    tolva_int16 GetScale() const { return m_scale; }

    // The value's type bit; for a decimal128 the precision and scale as well.
    void RecordValue(const bson_iter_t& in_value);
    void AddTypes(tolva_uint32 in_types) { m_types |= in_types; }

    // Joins the types, takes the larger precision and scale, and merges the
    // children by name and the element nodes, copying what this node lacks.
    void Merge(const MDSchemaNode& in_other);
    // The same without the element nodes: what flattening an array's levels
    // into one node needs.
    void MergeFields(const MDSchemaNode& in_other);

private:
    void RecordDecimal(const bson_decimal128_t& in_value);

    std::string m_name;
    std::map<std::string, tolva_uint32> m_childIndex;
    std::vector<std::unique_ptr<MDSchemaNode>> m_children;
    std::unique_ptr<MDSchemaNode> m_arrayNode;
    tolva_uint32 m_types;
    tolva_int16 m_precision;
    tolva_int16 m_scale;
    // Only while documents are merged.
    tolva_int16 m_integerDigits;
};

} // namespace DocODBC
} // namespace Tolva
