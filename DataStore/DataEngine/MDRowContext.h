// One level of the document walk: level 0 is the document, level k the
// current element of the k-th array on a virtual table's path. It holds the
// requests of its level, finds their values in one pass over the document
// or element, and steps through the elements of its array.
#pragma once

#include "DataStore/DataEngine/MDWalkRecords.h"

#include <string>
#include <utility>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDRowContext
{
public:
    MDRowContext(bool in_relaxedJson, bool in_emptyIndicator, bool in_nullIndicator);
    ~MDRowContext();
    MDRowContext(MDRowContext&& io_other) noexcept;
    MDRowContext& operator=(MDRowContext&&) = delete;
    MDRowContext(const MDRowContext&) = delete;
    MDRowContext& operator=(const MDRowContext&) = delete;

    // ---- requests ----
    // The slot of the value at in_path (dotted, "*N" for a position) below
    // the level's root; with in_isChild it is the array the next level walks.
    // A path used both as a document and as an array throws InvalidSourceName.
    tolva_uint32 RequestValue(const std::string& in_path, bool in_isChild);
    // The element itself (an array of scalars, or of arrays).
    tolva_uint32 RequestArrayValue(bool in_isChild);
    tolva_uint32 RequestIndex();
    tolva_uint32 Size() const { return m_slotCount; }
    void SetOutputIterator(MDBsonValue* in_cells) { m_cells = in_cells; }
    tolva_uint32 GetChildArrayIndex() const { return m_childSlot; }

    // ---- per row ----
    // Level 0: the document.
    void Init(const bson_t& in_document);
    // Deeper levels: the parent's child value; false when it gives no row.
    bool Init(const bson_value_t& in_value);
    // The next element of the array being iterated.
    bool Move();
    void ClearMarkers();

    tolva_int32 GetCurrentIndex() const { return m_currentIndex; }
    bool IsArray() const { return m_isArray; }

private:
    typedef std::vector<std::string> Components;
    typedef std::pair<const MDFieldRequest*, tolva_uint32> Pending;

    // One key as the previous document of a level held it at its position,
    // and what the level requests under it (null: nothing). The documents
    // of a collection mostly hold their fields in one order, so a key is
    // matched with one comparison instead of a search of the requests.
    struct WalkHint
    {
        std::string m_key;
        const MDFieldRequest* m_request = nullptr;
    };

    tolva_uint32 RequestDocument(const Components& in_components, std::size_t in_count);
    tolva_uint32 RequestArray(const Components& in_components, std::size_t in_count);
    // The child structure of kind in_document under the entry of component
    // in_count - 1, created when missing.
    tolva_uint32 RequestChild(const Components& in_components, std::size_t in_count, bool in_document);
    tolva_uint32 NewDocumentContext();
    tolva_uint32 NewArrayContext();

    void FindValues(const bson_t& in_document);
    void WalkDocument(const bson_t& in_document, tolva_uint32 in_context, std::vector<Pending>& io_pending);
    void WalkArray(const bson_t& in_array, tolva_uint32 in_context, std::vector<Pending>& io_pending);
    void HandleValue(const MDFieldRequest& in_request, const bson_value_t& in_value, std::vector<Pending>& io_pending);
    bool MoveArray(bool in_first);
    void NotifyMove(const bson_value_t& in_value);
    void SetCell(tolva_uint32 in_slot, const bson_value_t& in_value);
    void ReleaseTexts();

    std::vector<MDDocumentContext> m_documents;
    // By document context: the keys of the last document walked, in order.
    std::vector<std::vector<WalkHint>> m_hints;
    // By document context: whether it requests the whole document as JSON.
    std::vector<bool> m_wantsJson;
    std::vector<MDArrayIndexContext> m_arrays;
    tolva_uint32 m_slotCount;
    tolva_uint32 m_elementSlot;
    tolva_uint32 m_indexSlot;
    tolva_uint32 m_childSlot;
    tolva_int32 m_currentIndex;
    bool m_isArray;
    // Over the array being iterated, which lives in the current document.
    bson_iter_t m_iterator;
    bool m_relaxedJson;
    bool m_emptyIndicator;
    bool m_nullIndicator;
    MDBsonValue* m_cells;
    // The JSON texts of whole documents, released with the row.
    std::vector<char*> m_texts;
};

} // namespace DocODBC
} // namespace Tolva
