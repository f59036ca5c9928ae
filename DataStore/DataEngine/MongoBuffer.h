// One row buffer of the double buffer: owned copies of a batch of
// documents (an entry is empty once the consumer took it), the error the
// batch ended with (code 0: none) and the next document to hand out.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"

#include <cstddef>
#include <vector>

namespace Tolva {
namespace DocODBC {

struct MongoBuffer
{
    MongoBuffer() { bson_set_error(&m_error, 0, 0, "%s", "No error"); }
    MongoBuffer(const MongoBuffer&) = delete;
    MongoBuffer& operator=(const MongoBuffer&) = delete;

    void Clear()
    {
        m_documents.clear();
        m_next = 0;
    }

    bool HasError() const { return (0 != m_error.code) || (0 != m_error.domain); }

    std::vector<MDBsonHolder> m_documents;
    bson_error_t m_error;
    std::size_t m_next = 0;
};

} // namespace DocODBC
} // namespace Tolva
