// One owned bson_t (from bson_new, bson_copy or bson_new_from_json),
// released with bson_destroy; move-only. A class rather than a
// std::unique_ptr because bson_t is over-aligned, and a template argument
// would lose that attribute.
#pragma once

#include <bson/bson.h>

namespace Tolva {
namespace DocODBC {

class MDBsonHolder
{
public:
    MDBsonHolder() = default;
    explicit MDBsonHolder(bson_t* in_document) : m_document(in_document) {}
    ~MDBsonHolder() { Reset(); }

    MDBsonHolder(MDBsonHolder&& io_other) noexcept : m_document(io_other.Release()) {}
    MDBsonHolder& operator=(MDBsonHolder&& io_other) noexcept
    {
        if (this != &io_other)
        {
            Reset(io_other.Release());
        }
        return *this;
    }
    MDBsonHolder(const MDBsonHolder&) = delete;
    MDBsonHolder& operator=(const MDBsonHolder&) = delete;

    bson_t* Get() const { return m_document; }
    bool IsNull() const { return nullptr == m_document; }
    explicit operator bool() const { return nullptr != m_document; }

    bson_t* Release()
    {
        bson_t* document = m_document;
        m_document = nullptr;
        return document;
    }

    void Reset(bson_t* in_document = nullptr)
    {
        if (nullptr != m_document)
        {
            bson_destroy(m_document);
        }
        m_document = in_document;
    }

    void Swap(MDBsonHolder& io_other)
    {
        bson_t* document = m_document;
        m_document = io_other.m_document;
        io_other.m_document = document;
    }

private:
    bson_t* m_document = nullptr;
};

} // namespace DocODBC
} // namespace Tolva
