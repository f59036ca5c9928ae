// The spill file shared by disk swap devices and its free stretches.
#include "DSI/TemporaryTable/DiskSwapSpace.h"

#include "DSI/FileFactory.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Hands out and takes back stretches of one spill file, which GetFile makes when first asked.
// Bytes below m_end are either in use or listed in m_free. Allocate tries that list before it
// moves m_end, and Free merges neighbours, so that no free stretch touches another or ends at
// m_end.
DiskSwapSpace::DiskSwapSpace() : m_end(0)
{
}

DiskSwapSpace::~DiskSwapSpace()
{
}

IFile& DiskSwapSpace::GetFile()
{
    if (m_file.IsNull())
    {
        m_file = FileFactory::Create(nullptr);
        TOLVA_ASSERT_AS(!m_file.IsNull() && m_file->IsOpen(), "!m_swapFile.IsNull() && m_swapFile->IsOpen()");
        // Callers do not check the results of seeks and writes, so failures have to arrive as
        // exceptions.
        m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    }
    return *m_file;
}

tolva_int64 DiskSwapSpace::Allocate(tolva_uint64 in_length)
{
    // First fit: images of one layout are of much the same length.
    for (std::map<tolva_int64, tolva_uint64>::iterator it = m_free.begin(); it != m_free.end(); ++it)
    {
        if (it->second >= in_length)
        {
            const tolva_int64 position = it->first;
            const tolva_uint64 rest = it->second - in_length;
            m_free.erase(it);
            // What is left of a larger stretch stays free: taking 40 bytes from 100 free at 0
            // returns 0 and leaves 60 free at 40.
            if (0 != rest)
            {
                m_free.emplace(position + static_cast<tolva_int64>(in_length), rest);
            }
            return position;
        }
    }
    const tolva_int64 position = m_end;
    m_end += static_cast<tolva_int64>(in_length);
    return position;
}

// With 0 to 99 and 150 to 199 free and m_end at 300, freeing 50 bytes at 100 first joins the later
// stretch, then the earlier one, and leaves 200 bytes free at 0.
void DiskSwapSpace::Free(tolva_int64 in_position, tolva_uint64 in_length)
{
    if (0 == in_length)
    {
        return;
    }
    tolva_int64 position = in_position;
    tolva_uint64 length = in_length;
    std::map<tolva_int64, tolva_uint64>::iterator next = m_free.lower_bound(position);
    if (m_free.end() != next)
    {
        // An overlap would mean that a stretch was given back twice or with the wrong length.
        TOLVA_ASSERT(position + static_cast<tolva_int64>(length) <= next->first);
        if (position + static_cast<tolva_int64>(length) == next->first)
        {
            length += next->second;
            next = m_free.erase(next);
        }
    }
    if (m_free.begin() != next)
    {
        std::map<tolva_int64, tolva_uint64>::iterator previous = std::prev(next);
        TOLVA_ASSERT(previous->first + static_cast<tolva_int64>(previous->second) <= position);
        if (previous->first + static_cast<tolva_int64>(previous->second) == position)
        {
            position = previous->first;
            length += previous->second;
            m_free.erase(previous);
        }
    }
    if (position + static_cast<tolva_int64>(length) == m_end)
    {
        // The tail: the file's end moves back, its length stays until Clear.
        m_end = position;
        return;
    }
    m_free.emplace(position, length);
}

void DiskSwapSpace::Clear()
{
    // Positions handed out before are void from here on, so holders must drop their markers as
    // well.
    m_free.clear();
    m_end = 0;
    if (!m_file.IsNull())
    {
        m_file->Clear();
    }
}

} // namespace DSI
} // namespace Tolva
