// One field path of the sampled documents: the BSON types seen there, the largest decimal precision and scale.
#include "DataStore/Sampling/MDSchemaNode.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DataStore/Sampling/MDSampleType.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <algorithm>
#include <limits>

namespace Tolva {
namespace DocODBC {

using DSI::DSIClientErrors;

// Gathers what sampling finds at one field path and joins it with what other documents showed
// there, as a tree in which each node owns those below it. RecordValue sets the type bit and hands
// a decimal128 to RecordDecimal, which widens precision and scale. Children stand in a vector in
// the order they were added and m_childIndex maps a name to its position there, so the two must
// change together. Merge runs MergeFields and then joins the element nodes, while MergeFields
// calls Merge for a child both sides have, which walks the whole tree.
MDSchemaNode::MDSchemaNode(std::string in_name)
    : m_name(std::move(in_name)), m_types(0), m_precision(0), m_scale(0), m_integerDigits(0)
{
}

MDSchemaNode::MDSchemaNode(const MDSchemaNode& in_other)
    : m_name(in_other.m_name),
      m_childIndex(in_other.m_childIndex),
      m_types(in_other.m_types),
      m_precision(in_other.m_precision),
      m_scale(in_other.m_scale),
      m_integerDigits(0)
{
    m_children.reserve(in_other.m_children.size());
    // Copying in the same order keeps the positions in the copied m_childIndex true for the new
    // vector.
    for (const std::unique_ptr<MDSchemaNode>& child : in_other.m_children)
    {
        m_children.push_back(std::make_unique<MDSchemaNode>(*child));
    }
    if (in_other.m_arrayNode)
    {
        m_arrayNode = std::make_unique<MDSchemaNode>(*in_other.m_arrayNode);
    }
}

MDSchemaNode::~MDSchemaNode() = default;

MDSchemaNode* MDSchemaNode::GetChild(const std::string& in_name)
{
    const auto found = m_childIndex.find(in_name);
    return (m_childIndex.end() == found) ? nullptr : m_children[found->second].get();
}

const MDSchemaNode* MDSchemaNode::GetChild(const std::string& in_name) const
{
    // The non-const overload only looks up, so calling it through the cast changes nothing.
    return const_cast<MDSchemaNode*>(this)->GetChild(in_name);
}

MDSchemaNode* MDSchemaNode::GetChild(tolva_uint32 in_index)
{
    if (in_index >= m_children.size())
    {
        DSIClientErrors::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    return m_children[in_index].get();
}

const MDSchemaNode* MDSchemaNode::GetChild(tolva_uint32 in_index) const
{
    return const_cast<MDSchemaNode*>(this)->GetChild(in_index);
}

MDSchemaNode* MDSchemaNode::AddChild(std::unique_ptr<MDSchemaNode> in_node)
{
    // The null test must come first, since the name is read through the pointer. The size limit
    // keeps a position within tolva_uint32.
    if (!in_node || (m_childIndex.end() != m_childIndex.find(in_node->m_name)) ||
        (m_children.size() >= std::numeric_limits<tolva_uint32>::max()))
    {
        DSIClientErrors::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    const tolva_uint32 position = static_cast<tolva_uint32>(m_children.size());
    m_children.push_back(std::move(in_node));
    try
    {
        m_childIndex.emplace(m_children.back()->m_name, position);
    }
    catch (...)
    {
        // Without this the vector would keep a child that no name finds. The node was already
        // taken over, so it is destroyed here.
        m_children.pop_back();
        throw;
    }
    return m_children.back().get();
}

MDSchemaNode* MDSchemaNode::SetArrayNode(std::unique_ptr<MDSchemaNode> in_node)
{
    if (!in_node)
    {
        DSIClientErrors::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    // The former element node is destroyed here, so pointers to it obtained earlier must not be
    // used afterwards.
    m_arrayNode = std::move(in_node);
    return m_arrayNode.get();
}

void MDSchemaNode::RecordValue(const bson_iter_t& in_value)
{
    const bson_type_t type = bson_iter_type(&in_value);
    bson_subtype_t subtype = BSON_SUBTYPE_BINARY;
    // Only a binary value has a subtype to read; for other types ValueOf gets the default set
    // above.
    if (BSON_TYPE_BINARY == type)
    {
        uint32_t length = 0;
        const uint8_t* data = nullptr;
        bson_iter_binary(&in_value, &subtype, &length, &data);
    }
    m_types |= MDSampleType::ValueOf(type, subtype);
    if (BSON_TYPE_DECIMAL128 == type)
    {
        bson_decimal128_t value;
        if (bson_iter_decimal128(&in_value, &value))
        {
            RecordDecimal(value);
        }
    }
}

void MDSchemaNode::RecordDecimal(const bson_decimal128_t& in_value)
{
    char text[BSON_DECIMAL128_STRING];
    bson_decimal128_to_string(&in_value, text);
    tolva_int16 precision = 0;
    tolva_int16 scale = 0;
    try
    {
        const Support::TDWExactNumericType number(text, true);
        precision = number.GetPrecision();
        scale = static_cast<tolva_int16>(number.GetScale());
    }
    catch (const Support::ErrorException&)
    {
        // NaN, infinities and values beyond 38 digits change only the type set.
        return;
    }
    // A positive exponent counts in the precision already (15E+2 is the four
    // digits of 1500): the value is scaled to exponent 0 and has no fraction
    // digits. 0.05 has two digits, both after the point.
    if (scale < 0)
    {
        scale = 0;
    }
    // One digit with scale 40 needs 40 digits, so it becomes precision 40 and the limit below
    // leaves it out.
    precision = std::max(precision, scale);
    if (precision > 38)
    {
        return;
    }
    m_integerDigits = std::max<tolva_int16>(m_integerDigits, static_cast<tolva_int16>(precision - scale));
    m_precision = std::max(m_precision, precision);
    m_scale = std::max(m_scale, scale);
    // The largest precision and the largest scale may come from different values. After 123.45 (5,
    // 2) and 0.1234 (4, 4) the maxima are 5 and 4, which leave one integer digit where three are
    // needed, so the precision becomes 3 + 4 = 7.
    if (m_precision - m_scale < m_integerDigits)
    {
        m_precision = static_cast<tolva_int16>(m_integerDigits + m_scale);
    }
}

void MDSchemaNode::Merge(const MDSchemaNode& in_other)
{
    MergeFields(in_other);
    if (in_other.m_arrayNode)
    {
        if (m_arrayNode)
        {
            m_arrayNode->Merge(*in_other.m_arrayNode);
        }
        else
        {
            m_arrayNode = std::make_unique<MDSchemaNode>(*in_other.m_arrayNode);
        }
    }
}

void MDSchemaNode::MergeFields(const MDSchemaNode& in_other)
{
    m_types |= in_other.m_types;
    m_precision = std::max(m_precision, in_other.m_precision);
    m_scale = std::max(m_scale, in_other.m_scale);
    for (const std::unique_ptr<MDSchemaNode>& child : in_other.m_children)
    {
        // Children take the full Merge, so their element nodes are joined too; only the one of
        // this node is left out.
        MDSchemaNode* mine = GetChild(child->m_name);
        if (nullptr == mine)
        {
            // The other tree keeps its child, so a deep copy is appended.
            AddChild(std::make_unique<MDSchemaNode>(*child));
        }
        else
        {
            mine->Merge(*child);
        }
    }
}

} // namespace DocODBC
} // namespace Tolva
