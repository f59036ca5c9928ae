// Scoped builders over libbson's child documents: an array under a key of
// its parent, and document elements of such an array under the keys "0",
// "1", ... in order. The child is begun at construction and ended at
// destruction, so the parent is complete once the builders are gone.
#pragma once

#include <bson/bson.h>

#include <string>

namespace Tolva {
namespace DocODBC {

class MDBSONBuilder
{
public:
    class SubArray
    {
    public:
        SubArray(bson_t* io_parent, const std::string& in_key);
        ~SubArray();
        SubArray(const SubArray&) = delete;
        SubArray& operator=(const SubArray&) = delete;

        bson_t* Get() { return &m_child; }
        // The key of the next element, which the caller appends itself.
        std::string NextKey();

    private:
        bson_t m_child;
        bson_t* m_parent;
        uint32_t m_nextIndex;
    };

    class SubDocument
    {
    public:
        explicit SubDocument(SubArray& io_array);
        // A document under a key of a document.
        SubDocument(bson_t* io_parent, const std::string& in_key);
        ~SubDocument();
        SubDocument(const SubDocument&) = delete;
        SubDocument& operator=(const SubDocument&) = delete;

        bson_t* Get() { return &m_child; }

    private:
        bson_t m_child;
        bson_t* m_parent;
    };

private:
    MDBSONBuilder() = delete;
};

} // namespace DocODBC
} // namespace Tolva
