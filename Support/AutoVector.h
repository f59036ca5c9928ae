// A vector of owned pointers: its elements are deleted with it.
#pragma once

#include <cstddef>
#include <vector>

namespace Tolva {
namespace Support {

template <typename T>
class AutoVector
{
public:
    typedef typename std::vector<T*>::iterator iterator;
    typedef typename std::vector<T*>::const_iterator const_iterator;

    AutoVector() = default;
    ~AutoVector() { DeleteClear(); }

    AutoVector(const AutoVector&) = delete;
    AutoVector& operator=(const AutoVector&) = delete;

    void push_back(T* in_element) { m_elements.push_back(in_element); }
    T* back() const { return m_elements.back(); }
    void pop_back() { m_elements.pop_back(); }
    T* operator[](size_t in_index) const { return m_elements[in_index]; }
    // Hands the element over to the caller; its entry stays, empty.
    T* Release(size_t in_index)
    {
        T* element = m_elements[in_index];
        m_elements[in_index] = nullptr;
        return element;
    }
    size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    iterator begin() { return m_elements.begin(); }
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    // Takes over the other's elements; this one's are deleted first.
    void TakeFrom(AutoVector& io_other)
    {
        DeleteClear();
        m_elements.swap(io_other.m_elements);
    }

    // Takes over the pointers of a plain vector, which is left empty.
    void TakeFrom(std::vector<T*>& io_elements)
    {
        DeleteClear();
        m_elements.swap(io_elements);
    }

    void DeleteClear()
    {
        for (T* element : m_elements)
        {
            delete element;
        }
        m_elements.clear();
    }

private:
    std::vector<T*> m_elements;
};

} // namespace Support
} // namespace Tolva
