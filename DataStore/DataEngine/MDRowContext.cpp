// One level of the document walk: level 0 is the document.
#include "DataStore/DataEngine/MDRowContext.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/DataEngine/MDSourceName.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <string_view>

namespace Tolva {
namespace DocODBC {

namespace {

// "*N": a position; "*...*" is an escaped field name.
bool RowContextIsPosition(const std::string& in_component)
{
    // "*7" is a position. "*" alone is too short and "*x*" ends with the mark, so both are taken
    // as field names.
    return (in_component.size() >= 2) && ('*' == in_component.front()) && ('*' != in_component.back());
}

std::string RowContextFieldName(const std::string& in_component)
{
    // Only the last "*" goes: "*id*" becomes "*id", the name as the document holds it.
    if ((in_component.size() >= 2) && ('*' == in_component.front()) && ('*' == in_component.back()))
    {
        return in_component.substr(0, in_component.size() - 1);
    }
    return in_component;
}

[[noreturn]] void RowContextThrowInvalidPath()
{
    TOLVA_THROW(Support::InvalidArgumentException(Support::DIAG_GENERAL_ERROR, MD_ERROR,
                                                  Support::tolva_wstring("InvalidSourceName"),
                                                  {Support::tolva_wstring("Invalid source name")}));
}

// A key against the hint's: keys are short, so a byte loop beats a call of
// memcmp.
bool RowContextSameKey(const std::string& in_hint, const char* in_key, std::size_t in_length)
{
    if (in_hint.size() != in_length)
    {
        return false;
    }
    const char* hint = in_hint.data();
    for (std::size_t i = 0; i < in_length; ++i)
    {
        if (hint[i] != in_key[i])
        {
            return false;
        }
    }
    return true;
}

// out_document is a view of the bytes the value points to: it needs no destroying and is valid
// only as long as they are. Arrays lie in v_doc just as documents do, so this serves both; callers
// check the type first.
bool RowContextViewDocument(const bson_value_t& in_value, bson_t& out_document)
{
    return bson_init_static(&out_document, in_value.value.v_doc.data, in_value.value.v_doc.data_len);
}

} // namespace

// Document context 0 exists from the start and stands for the level's root. Once slots were
// requested, SetOutputIterator must come before ClearMarkers and Init, which write through
// m_cells.
MDRowContext::MDRowContext(bool in_relaxedJson, bool in_emptyIndicator, bool in_nullIndicator)
    : m_documents(1),
      m_slotCount(0),
      m_elementSlot(MD_WALK_NONE),
      m_indexSlot(MD_WALK_NONE),
      m_childSlot(MD_WALK_NONE),
      m_currentIndex(0),
      m_isArray(false),
      m_iterator(),
      m_relaxedJson(in_relaxedJson),
      m_emptyIndicator(in_emptyIndicator),
      m_nullIndicator(in_nullIndicator),
      m_cells(nullptr)
{
}

MDRowContext::~MDRowContext()
{
    ReleaseTexts();
}

MDRowContext::MDRowContext(MDRowContext&& io_other) noexcept
    : m_documents(std::move(io_other.m_documents)),
      m_hints(std::move(io_other.m_hints)),
      m_wantsJson(std::move(io_other.m_wantsJson)),
      m_arrays(std::move(io_other.m_arrays)),
      m_slotCount(io_other.m_slotCount),
      m_elementSlot(io_other.m_elementSlot),
      m_indexSlot(io_other.m_indexSlot),
      m_childSlot(io_other.m_childSlot),
      m_currentIndex(io_other.m_currentIndex),
      m_isArray(io_other.m_isArray),
      m_iterator(io_other.m_iterator),
      m_relaxedJson(io_other.m_relaxedJson),
      m_emptyIndicator(io_other.m_emptyIndicator),
      m_nullIndicator(io_other.m_nullIndicator),
      m_cells(io_other.m_cells),
      m_texts(std::move(io_other.m_texts))
{
    // The JSON texts have one owner: were they still listed here, both destructors would free
    // them.
    io_other.m_texts.clear();
}

tolva_uint32 MDRowContext::NewDocumentContext()
{
    m_documents.emplace_back();
    return static_cast<tolva_uint32>(m_documents.size() - 1);
}

tolva_uint32 MDRowContext::NewArrayContext()
{
    m_arrays.emplace_back();
    return static_cast<tolva_uint32>(m_arrays.size() - 1);
}

// Resolves the path from its end by recursion. For "a.*2.b", RequestValue asks for the document at
// "a.*2", which asks for the array at "a", which asks for document 0. The slots are given on the
// way back: a gets 0, "*2" gets 1 and b gets 2. in_count must be at least 1; RequestDocument and
// RequestArray deal with 0 themselves.
tolva_uint32 MDRowContext::RequestChild(const Components& in_components, std::size_t in_count, bool in_document)
{
    const std::string& last = in_components[in_count - 1];
    MDFieldRequest* entry = nullptr;
    if (RowContextIsPosition(last))
    {
        const tolva_uint32 position = MDSourceName::GetArrayIndexForKey(last);
        const tolva_uint32 parent = RequestArray(in_components, in_count - 1);
        entry = &m_arrays[parent][position];
    }
    else
    {
        const tolva_uint32 parent = RequestDocument(in_components, in_count - 1);
        entry = &m_documents[parent][RowContextFieldName(last)];
    }
    // A container on the way gets a slot even when no column reads it, because FindValues takes
    // the nested document or array back out of that cell.
    if (MD_WALK_NONE == entry->m_slot)
    {
        entry->m_slot = m_slotCount++;
    }
    if (MD_WALK_NONE == entry->m_child)
    {
        // The new structure goes in first: the entry is found again after
        // the vectors may have moved their maps.
        const tolva_uint32 child = in_document ? NewDocumentContext() : NewArrayContext();
        MDFieldRequest* again = RowContextIsPosition(last)
                                    ? &m_arrays[RequestArray(in_components, in_count - 1)]
                                                [MDSourceName::GetArrayIndexForKey(last)]
                                    : &m_documents[RequestDocument(in_components, in_count - 1)]
                                                  [RowContextFieldName(last)];
        again->m_child = child;
        again->m_childIsDocument = in_document;
        return child;
    }
    // An earlier path fixed the kind: once "a.b" made a document of a, "a.*0" asks for an array
    // there and is refused.
    if (entry->m_childIsDocument != in_document)
    {
        RowContextThrowInvalidPath();
    }
    return entry->m_child;
}

tolva_uint32 MDRowContext::RequestDocument(const Components& in_components, std::size_t in_count)
{
    return (0 == in_count) ? 0 : RequestChild(in_components, in_count, true);
}

tolva_uint32 MDRowContext::RequestArray(const Components& in_components, std::size_t in_count)
{
    // The level's root is a document, so a path cannot begin with a position such as "*0".
    if (0 == in_count)
    {
        RowContextThrowInvalidPath();
    }
    return RequestChild(in_components, in_count, false);
}

tolva_uint32 MDRowContext::RequestValue(const std::string& in_path, bool in_isChild)
{
    // The hints point at requests, and a new request may move the contexts that hold them. Each
    // request method therefore drops the hints, and the next walk lays them out again.
    m_hints.clear();
    Components components;
    Support::Split(in_path, '.', components);
    try
    {
        if (components.empty())
        {
            RowContextThrowInvalidPath();
        }
        const std::string& last = components.back();
        const std::size_t parentCount = components.size() - 1;
        MDFieldRequest* entry = nullptr;
        if (RowContextIsPosition(last))
        {
            const tolva_uint32 position = MDSourceName::GetArrayIndexForKey(last);
            entry = &m_arrays[RequestArray(components, parentCount)][position];
        }
        else
        {
            entry = &m_documents[RequestDocument(components, parentCount)][RowContextFieldName(last)];
        }
        if (MD_WALK_NONE == entry->m_slot)
        {
            entry->m_slot = m_slotCount++;
        }
        if (in_isChild)
        {
            m_childSlot = entry->m_slot;
        }
        return entry->m_slot;
    }
    catch (const Support::InvalidArgumentException&)
    {
        ThrowKey("InvalidSourceName", {Support::tolva_wstring::CreateFromUTF8(in_path)});
    }
}

tolva_uint32 MDRowContext::RequestArrayValue(bool in_isChild)
{
    m_hints.clear();
    if (MD_WALK_NONE == m_elementSlot)
    {
        m_elementSlot = m_slotCount++;
    }
    if (in_isChild)
    {
        m_childSlot = m_elementSlot;
    }
    return m_elementSlot;
}

tolva_uint32 MDRowContext::RequestIndex()
{
    m_hints.clear();
    if (MD_WALK_NONE == m_indexSlot)
    {
        m_indexSlot = m_slotCount++;
    }
    return m_indexSlot;
}

void MDRowContext::ClearMarkers()
{
    // Only the marks are reset. WalkDocument passes over a slot that is already present, so
    // without this a new row would keep values of the document before it.
    for (tolva_uint32 slot = 0; slot < m_slotCount; ++slot)
    {
        m_cells[slot].m_present = false;
    }
}

void MDRowContext::ReleaseTexts()
{
    for (char* text : m_texts)
    {
        bson_free(text);
    }
    m_texts.clear();
}

void MDRowContext::SetCell(tolva_uint32 in_slot, const bson_value_t& in_value)
{
    m_cells[in_slot].m_value = in_value;
    m_cells[in_slot].m_present = true;
}

void MDRowContext::Init(const bson_t& in_document)
{
    m_currentIndex = 0;
    m_isArray = false;
    FindValues(in_document);
}

bool MDRowContext::Init(const bson_value_t& in_value)
{
    m_currentIndex = 0;
    m_isArray = false;
    bson_t inner;
    if ((BSON_TYPE_DOCUMENT == in_value.value_type) && RowContextViewDocument(in_value, inner))
    {
        FindValues(inner);
        NotifyMove(in_value);
        return true;
    }
    if (BSON_TYPE_ARRAY == in_value.value_type)
    {
        if (!RowContextViewDocument(in_value, inner) || !bson_iter_init(&m_iterator, &inner))
        {
            return false;
        }
        // Set before MoveArray, because NotifyMove reads it to tell a null element from a null in
        // place of the array.
        m_isArray = true;
        return MoveArray(true);
    }
    // A scalar or a null also gives one row. It has no fields to walk, so only the index and
    // element cells are set.
    NotifyMove(in_value);
    return true;
}

bool MDRowContext::Move()
{
    return m_isArray && MoveArray(false);
}

bool MDRowContext::MoveArray(bool in_first)
{
    if (bson_iter_next(&m_iterator))
    {
        if (!in_first)
        {
            ++m_currentIndex;
        }
        const bson_value_t& element = *bson_iter_value(&m_iterator);
        bson_t inner;
        // An element that is no document is still a row: in [{x: 1}, 5] the second has index 1
        // and, if the marks were cleared before it, no value for x.
        if ((BSON_TYPE_DOCUMENT == element.value_type) && RowContextViewDocument(element, inner))
        {
            FindValues(inner);
        }
        NotifyMove(element);
        return true;
    }
    // An empty array gives one row with only the index cell set, to -3, and only if the index was
    // requested. The next Move finds the iterator at its end and returns false.
    if (in_first && m_emptyIndicator && (MD_WALK_NONE != m_indexSlot))
    {
        bson_value_t index;
        index.value_type = BSON_TYPE_INT32;
        index.value.v_int32 = -3;
        SetCell(m_indexSlot, index);
        return true;
    }
    return false;
}

void MDRowContext::NotifyMove(const bson_value_t& in_value)
{
    if (MD_WALK_NONE != m_indexSlot)
    {
        bson_value_t index;
        index.value_type = BSON_TYPE_INT32;
        // -4 marks a null standing where the array would be. A null inside an array, as in [null],
        // keeps its position, here 0.
        const bool nullArray = m_nullIndicator && !m_isArray && (BSON_TYPE_NULL == in_value.value_type);
        index.value.v_int32 = nullArray ? -4 : m_currentIndex;
        SetCell(m_indexSlot, index);
    }
    if (MD_WALK_NONE != m_elementSlot)
    {
        SetCell(m_elementSlot, in_value);
    }
}

// Nested structures are worked off from a list instead of by recursion: each walk fills the cells
// of one document or array and adds its requested children to pending. The JSON texts of the last
// document are freed first, so they must not be read after this call.
void MDRowContext::FindValues(const bson_t& in_document)
{
    ReleaseTexts();
    std::vector<Pending> pending;
    WalkDocument(in_document, 0, pending);
    while (!pending.empty())
    {
        const Pending work = pending.back();
        pending.pop_back();
        bson_t inner;
        if (!RowContextViewDocument(m_cells[work.second].m_value, inner))
        {
            continue;
        }
        if (work.first->m_childIsDocument)
        {
            WalkDocument(inner, work.first->m_child, pending);
        }
        else
        {
            WalkArray(inner, work.first->m_child, pending);
        }
    }
}

void MDRowContext::WalkDocument(const bson_t& in_document, tolva_uint32 in_context, std::vector<Pending>& io_pending)
{
    const MDDocumentContext& context = m_documents[in_context];
    // The requests still to be found; at 0 the walk stops. With only b requested, {a: 1, b: 2, c:
    // 3} is read up to b. A request that no key matches keeps the document being read to its end.
    std::size_t remaining = context.size();
    bson_iter_t iterator;
    if ((0 == remaining) || !bson_iter_init(&iterator, &in_document))
    {
        return;
    }
    // There is at least context 0, so hints that were cleared differ in size here.
    if (m_hints.size() != m_documents.size())
    {
        // The requests changed: the hints and flags are laid out anew.
        m_hints.assign(m_documents.size(), std::vector<WalkHint>());
        m_wantsJson.assign(m_documents.size(), false);
        for (std::size_t level = 0; level < m_documents.size(); ++level)
        {
            m_wantsJson[level] =
                m_documents[level].end() != m_documents[level].find(std::string_view(MDSourceName::DOCUMENT_AS_JSON));
        }
    }
    std::vector<WalkHint>& hints = m_hints[in_context];
    std::size_t position = 0;
    while ((remaining > 0) && bson_iter_next(&iterator))
    {
        const char* key = bson_iter_key(&iterator);
        const std::size_t length = bson_iter_key_len(&iterator);
        if (position == hints.size())
        {
            hints.emplace_back();
        }
        WalkHint& hint = hints[position++];
        // A hint only saves a search and cannot change the result. After {a, b}, the document {a,
        // c, b} looks up c at position 1 and b at position 2, and the next one in that order
        // matches without a search. Keys that are not requested are remembered too, as null.
        if (!RowContextSameKey(hint.m_key, key, length))
        {
            hint.m_key.assign(key, length);
            const MDDocumentContext::const_iterator found = context.find(std::string_view(key, length));
            hint.m_request = (context.end() == found) ? nullptr : &found->second;
        }
        // When a key occurs twice the first value stays; the second is neither stored nor counted.
        if ((nullptr != hint.m_request) && !m_cells[hint.m_request->m_slot].m_present)
        {
            HandleValue(*hint.m_request, *bson_iter_value(&iterator), io_pending);
            --remaining;
        }
    }
    // The text is made from the document as a whole, not from one of its fields; in a nested
    // context that is the nested document alone. If libbson returns no text, nothing is stored.
    if (m_wantsJson[in_context])
    {
        const MDDocumentContext::const_iterator json = context.find(std::string_view(MDSourceName::DOCUMENT_AS_JSON));
        std::size_t length = 0;
        char* text = m_relaxedJson ? bson_as_relaxed_extended_json(&in_document, &length)
                                   : bson_as_json(&in_document, &length);
        if (nullptr != text)
        {
            m_texts.push_back(text);
            bson_value_t value;
            value.value_type = BSON_TYPE_UTF8;
            value.value.v_utf8.str = text;
            value.value.v_utf8.len = static_cast<uint32_t>(length);
            HandleValue(json->second, value, io_pending);
        }
    }
}

void MDRowContext::WalkArray(const bson_t& in_array, tolva_uint32 in_context, std::vector<Pending>& io_pending)
{
    const MDArrayIndexContext& context = m_arrays[in_context];
    bson_iter_t iterator;
    if (context.empty() || !bson_iter_init(&iterator, &in_array))
    {
        return;
    }
    tolva_uint32 position = 0;
    bool more = bson_iter_next(&iterator);
    // The iterator only moves forward, so the requests must come in ascending order of position.
    // For 0 and 2 on [7, 8, 9], the first takes 7 and, two steps on, the second takes 9. On [7, 8]
    // the elements run out and position 2 stays absent.
    for (const auto& entry : context)
    {
        while (more && (position < entry.first))
        {
            more = bson_iter_next(&iterator);
            ++position;
        }
        if (!more)
        {
            return;
        }
        HandleValue(entry.second, *bson_iter_value(&iterator), io_pending);
    }
}

void MDRowContext::HandleValue(const MDFieldRequest& in_request, const bson_value_t& in_value,
                               std::vector<Pending>& io_pending)
{
    SetCell(in_request.m_slot, in_value);
    if (MD_WALK_NONE == in_request.m_child)
    {
        return;
    }
    if (in_request.m_childIsDocument)
    {
        if (BSON_TYPE_DOCUMENT == in_value.value_type)
        {
            io_pending.emplace_back(&in_request, in_request.m_slot);
        }
        return;
    }
    if (BSON_TYPE_ARRAY == in_value.value_type)
    {
        io_pending.emplace_back(&in_request, in_request.m_slot);
        return;
    }
    // A value that is not an array stands for an array of itself.
    const MDArrayIndexContext& positions = m_arrays[in_request.m_child];
    // For "a.*0.b" and {a: {b: 1}}, position 0 takes {b: 1} itself, which is then queued as a
    // document and gives b the value 1. Later positions get nothing. Looking at the first entry is
    // enough because positions ascend.
    if (!positions.empty() && (0 == positions.begin()->first))
    {
        HandleValue(positions.begin()->second, in_value, io_pending);
    }
}

} // namespace DocODBC
} // namespace Tolva
