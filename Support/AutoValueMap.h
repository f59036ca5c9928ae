// A map whose values are owned pointers: they are deleted with it.
#pragma once

#include <map>

namespace Tolva {
namespace Support {

template <typename K, typename V, typename Compare = std::less<K>>
class AutoValueMap
{
public:
    typedef std::map<K, V*, Compare> Map;
    typedef typename Map::iterator iterator;
    typedef typename Map::const_iterator const_iterator;

    AutoValueMap() = default;
    ~AutoValueMap() { DeleteClear(); }
    AutoValueMap(const AutoValueMap&) = delete;
    AutoValueMap& operator=(const AutoValueMap&) = delete;

    // Takes the value over; one stored under the key before is deleted.
    void Insert(const K& in_key, V* in_value)
    {
        std::pair<iterator, bool> placed = m_map.insert(typename Map::value_type(in_key, in_value));
        if (!placed.second && (placed.first->second != in_value))
        {
            delete placed.first->second;
            placed.first->second = in_value;
        }
    }
    // Null when the key is absent; the map keeps the value.
    V* Find(const K& in_key) const
    {
        const_iterator found = m_map.find(in_key);
        return (m_map.end() == found) ? nullptr : found->second;
    }
    // Hands the value over to the caller and drops the key; null when absent.
    V* Detach(const K& in_key)
    {
        iterator found = m_map.find(in_key);
        if (m_map.end() == found)
        {
            return nullptr;
        }
        V* value = found->second;
        m_map.erase(found);
        return value;
    }
    size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }
    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    void DeleteClear()
    {
        for (typename Map::value_type& entry : m_map)
        {
            delete entry.second;
        }
        m_map.clear();
    }

private:
    Map m_map;
};

} // namespace Support
} // namespace Tolva
