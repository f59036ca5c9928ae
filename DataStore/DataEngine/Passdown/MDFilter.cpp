// A MongoDB query document that may wait for values.
#include "DataStore/DataEngine/Passdown/MDFilter.h"

#include "DataStore/DataEngine/Passdown/MDBSONBuilder.h"

namespace Tolva {
namespace DocODBC {

// One node of the shared tree. m_kind decides which members count: m_document for FIXED, m_test
// for DEFERRED, m_key and m_children for LIST, m_key and a single child for WRAP. A node is filled
// before it is handed over as const, so copies of a filter can share it.
struct MDFilter::Node
{
    enum Kind
    {
        FIXED,
        DEFERRED,
        LIST,
        WRAP
    } m_kind = FIXED;
    MDBsonHolder m_document;
    std::shared_ptr<const IDeferredTest> m_test;
    // "$and" or "$or" for a list, the key of a wrapper.
    std::string m_key;
    std::vector<MDFilter> m_children;
    // Worked out once, when the node is made, so that IsDeferred needs no walk of the tree.
    bool m_isDeferred = false;
};

MDFilter MDFilter::Fixed(MDBsonHolder in_document)
{
    if (in_document.IsNull())
    {
        return MDFilter();
    }
    auto node = std::make_shared<Node>();
    node->m_document = std::move(in_document);
    return MDFilter(std::move(node));
}

MDFilter MDFilter::Deferred(std::shared_ptr<const IDeferredTest> in_test)
{
    if (nullptr == in_test)
    {
        return MDFilter();
    }
    auto node = std::make_shared<Node>();
    node->m_kind = Node::DEFERRED;
    node->m_test = std::move(in_test);
    node->m_isDeferred = true;
    return MDFilter(std::move(node));
}

MDFilter MDFilter::List(const char* in_operator, const std::vector<MDFilter>& in_filters)
{
    std::vector<MDFilter> present;
    for (const MDFilter& filter : in_filters)
    {
        if (!filter.IsNull())
        {
            present.push_back(filter);
        }
    }
    // A LIST node therefore has at least two children, none of them null, and RenderInto can
    // dereference each child's m_node unchecked. With one filter left its own node is shared, and
    // the operator is not written.
    if (present.size() <= 1)
    {
        return present.empty() ? MDFilter() : present.front();
    }
    auto node = std::make_shared<Node>();
    node->m_kind = Node::LIST;
    node->m_key = in_operator;
    for (const MDFilter& filter : present)
    {
        node->m_isDeferred = node->m_isDeferred || filter.IsDeferred();
    }
    // Moved only now, since the loop above still reads the filters.
    node->m_children = std::move(present);
    return MDFilter(std::move(node));
}

MDFilter MDFilter::And(const std::vector<MDFilter>& in_filters)
{
    return List("$and", in_filters);
}

MDFilter MDFilter::Or(const std::vector<MDFilter>& in_filters)
{
    return List("$or", in_filters);
}

MDFilter MDFilter::Wrap(const std::string& in_key, const MDFilter& in_filter)
{
    if (in_filter.IsNull())
    {
        return MDFilter();
    }
    auto node = std::make_shared<Node>();
    node->m_kind = Node::WRAP;
    node->m_key = in_key;
    node->m_children.push_back(in_filter);
    node->m_isDeferred = in_filter.IsDeferred();
    return MDFilter(std::move(node));
}

bool MDFilter::IsDeferred() const
{
    return (nullptr != m_node) && m_node->m_isDeferred;
}

void MDFilter::RenderInto(const Node& in_node, bson_t* io_document)
{
    switch (in_node.m_kind)
    {
    case Node::FIXED:
        // Copies the members in at the current level and leaves the shared document unchanged for
        // the next rendering.
        bson_concat(io_document, in_node.m_document.Get());
        return;
    case Node::DEFERRED:
        in_node.m_test->Append(io_document);
        return;
    case Node::LIST:
    {
        MDBSONBuilder::SubArray list(io_document, in_node.m_key);
        for (const MDFilter& child : in_node.m_children)
        {
            // Each child gets a document of its own: {a: 1} and {b: 2} under "$and" give {"$and":
            // [{a: 1}, {b: 2}]}.
            MDBSONBuilder::SubDocument element(list);
            RenderInto(*child.m_node, element.Get());
        }
        return;
    }
    case Node::WRAP:
    {
        // Until the matching end call, only inner may be appended to, not io_document.
        bson_t inner;
        bson_append_document_begin(io_document, in_node.m_key.c_str(), static_cast<int>(in_node.m_key.size()), &inner);
        RenderInto(*in_node.m_children.front().m_node, &inner);
        bson_append_document_end(io_document, &inner);
        return;
    }
    }
}

MDBsonHolder MDFilter::Render() const
{
    MDBsonHolder document;
    if (nullptr == m_node)
    {
        return document;
    }
    // Made before the walk, so a deferred test that adds nothing yields an empty document, not a
    // null one.
    document.Reset(bson_new());
    RenderInto(*m_node, document.Get());
    return document;
}

} // namespace DocODBC
} // namespace Tolva
