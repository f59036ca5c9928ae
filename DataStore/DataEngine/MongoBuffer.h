// One row buffer of the double buffer: a batch of documents copied end to
// end into one byte store (no allocation per document once the store has
// grown to a batch), the error the batch ended with (code 0: none) and the
// next document to hand out, read in place through a static bson_t.
#pragma once

#include <bson/bson.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tolva {
namespace DocODBC {

struct MongoBuffer
{
    MongoBuffer() { bson_set_error(&m_error, 0, 0, "%s", "No error"); }
    MongoBuffer(const MongoBuffer&) = delete;
    MongoBuffer& operator=(const MongoBuffer&) = delete;

    // Keeps the storage for the next batch.
    void Clear()
    {
        m_bytes.clear();
        m_ends.clear();
        m_next = 0;
    }

    void Append(const bson_t* in_document)
    {
        const uint8_t* data = bson_get_data(in_document);
        m_bytes.insert(m_bytes.end(), data, data + in_document->len);
        m_ends.push_back(m_bytes.size());
    }

    std::size_t Count() const { return m_ends.size(); }

    bool HasNext() const { return m_next < m_ends.size(); }

    // The next document, valid until the buffer is cleared.
    const bson_t* TakeNext()
    {
        const std::size_t begin = (0 == m_next) ? 0 : m_ends[m_next - 1];
        const std::size_t end = m_ends[m_next++];
        bson_init_static(&m_view, m_bytes.data() + begin, end - begin);
        return &m_view;
    }

    bool HasError() const { return (0 != m_error.code) || (0 != m_error.domain); }

    std::vector<uint8_t> m_bytes;
    std::vector<std::size_t> m_ends;
    bson_t m_view;
    bson_error_t m_error;
    std::size_t m_next = 0;
};

} // namespace DocODBC
} // namespace Tolva
