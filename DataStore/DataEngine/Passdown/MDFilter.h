// A MongoDB query document that may wait for values: a tree of fixed
// documents, "$and" and "$or" lists, "{key: filter}" wrappers and deferred
// tests, which build their part from the values of the moment (a dynamic
// parameter's value at each execution) whenever the document is rendered.
// Immutable and shared: copies share the tree. A deferred test that has no
// value to build with adds nothing, which matches every document: deferred
// tests only ever narrow what the engine then checks again.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDFilter
{
public:
    class IDeferredTest
    {
    public:
        virtual ~IDeferredTest() {}
        // Appends the test's members ("field": {...}, "$or": [...]) to the
        // empty document io_document; none at all matches everything.
        virtual void Append(bson_t* io_document) const = 0;
    };

    // No filter.
    MDFilter() = default;

    // The document moves in; a null one gives no filter.
    static MDFilter Fixed(MDBsonHolder in_document);
    static MDFilter Deferred(std::shared_ptr<const IDeferredTest> in_test);
    // Filters that are none are left out; none left gives no filter, one
    // gives that one, more a "$and" or "$or" of them in order.
    static MDFilter And(const std::vector<MDFilter>& in_filters);
    static MDFilter Or(const std::vector<MDFilter>& in_filters);
    // { in_key: filter } (a "$match" stage); none for no filter.
    static MDFilter Wrap(const std::string& in_key, const MDFilter& in_filter);

    bool IsNull() const { return nullptr == m_node; }
    // Some part is built at rendering.
    bool IsDeferred() const;
    // The document as of now; null for no filter.
    MDBsonHolder Render() const;

private:
    struct Node;
    explicit MDFilter(std::shared_ptr<const Node> in_node) : m_node(std::move(in_node)) {}
    static MDFilter List(const char* in_operator, const std::vector<MDFilter>& in_filters);
    static void RenderInto(const Node& in_node, bson_t* io_document);

    std::shared_ptr<const Node> m_node;
};

} // namespace DocODBC
} // namespace Tolva
