// The write tree: laying out the nodes from source names and linking the written leaves per row.
#include "DataStore/DataEngine/MDWriteContainer.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/DataEngine/MDSourceName.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <iterator>

namespace Tolva {
namespace DocODBC {

namespace {

// Lays out, once per statement, a tree of write nodes from a table's source names, then records
// per row which leaves have a value. Nodes refer to one another by tag (kind and index into a
// vector), not by pointer, so the vectors may grow during layout. InitializeRows comes first,
// since it creates the root document and one row node per array level; MapColumn hangs a scalar
// below them. For each row, Unmark drops the links, then row indexes and values are set, and
// NotifyParent links a written leaf up to the root for the renderings to walk down.
const char* const WRITE_CONTAINER_FILE = "DataEngine/MDWriteContainer";

// Refuses a token or node kind that does not fit its place in the tree; the line number tells the
// throwing spots apart.
[[noreturn]] void WriteContainerInvalidArgument(int in_line)
{
    Support::TDWValueSupport::ThrowInvalidArgument(WRITE_CONTAINER_FILE, in_line);
}

// Insists on a leading field, so callers may use tokens.back() and size() - 1 without testing for
// an empty list.
void WriteContainerParse(const std::string& in_name, std::vector<MDSourceNameToken>& out_tokens)
{
    out_tokens.clear();
    MDSourceName::Parse(in_name, std::back_inserter(out_tokens));
    if (out_tokens.empty() || (MDSourceNameToken::TOKEN_FIELD != out_tokens.front().type))
    {
        ThrowKey("MDInvalidSourceName", {Support::tolva_wstring::CreateFromUTF8(in_name)});
    }
}

std::string WriteContainerTokenText(const MDSourceNameToken& in_token)
{
    return std::string(in_token.text, in_token.length);
}

} // namespace

MDWriteContainer::MDWriteContainer(bool in_alternativeSourceTypeAsString, bool in_emptyArrayIndicator,
                                   bool in_nullArrayIndicator)
    : m_converter(in_alternativeSourceTypeAsString),
      m_levelCount(0),
      m_emptyArrayIndicator(in_emptyArrayIndicator),
      m_nullArrayIndicator(in_nullArrayIndicator)
{
}

// Forgets the layout as well as the values, so no column can be mapped again until InitializeRows
// has run.
void MDWriteContainer::Clear()
{
    m_columnValues.clear();
    m_rootDocuments.clear();
    m_scalars.clear();
    m_documents.clear();
    m_arrays.clear();
    m_rows.clear();
    m_levelNames.clear();
    m_levelCount = 0;
}

// Reaches what all node kinds share: tag, parent and location. The reference points into a vector
// and holds only until AddValue grows that vector.
MDWriteValue& MDWriteContainer::Base(const MDWriteTag& in_tag)
{
    switch (in_tag.type)
    {
    case MD_WRITE_SCALAR: return m_scalars.at(in_tag.index);
    case MD_WRITE_DOCUMENT: return m_documents.at(in_tag.index);
    case MD_WRITE_ARRAY: return m_arrays.at(in_tag.index);
    case MD_WRITE_ROW: return m_rows.at(in_tag.index);
    case MD_WRITE_ROOT_DOCUMENT: return m_rootDocuments.at(in_tag.index);
    default: WriteContainerInvalidArgument(__LINE__);
    }
}

// The index is the vector's size before the append. The new node carries its own tag, which lets
// NotifyParent start from a leaf.
MDWriteTag MDWriteContainer::AddValue(MDWriteValueType in_kind)
{
    MDWriteTag tag;
    tag.type = in_kind;
    switch (in_kind)
    {
    case MD_WRITE_SCALAR:
        tag.index = m_scalars.size();
        m_scalars.emplace_back();
        break;
    case MD_WRITE_DOCUMENT:
        tag.index = m_documents.size();
        m_documents.emplace_back();
        break;
    case MD_WRITE_ARRAY:
        tag.index = m_arrays.size();
        m_arrays.emplace_back();
        break;
    case MD_WRITE_ROW:
        tag.index = m_rows.size();
        m_rows.emplace_back();
        break;
    case MD_WRITE_ROOT_DOCUMENT:
        tag.index = m_rootDocuments.size();
        m_rootDocuments.emplace_back();
        break;
    default: WriteContainerInvalidArgument(__LINE__);
    }
    Base(tag).m_tag = tag;
    return tag;
}

// Builds the fixed spine of a virtual table. Fields a and b, an all-elements token and field c
// give a document for a, row 0 for b, a document for the elements and row 1 for c. Rows are
// therefore in level order, the deepest last.
void MDWriteContainer::InitializeRows(const MDTableMetadata& in_table, tolva_uint16 in_columnCount)
{
    // Becomes m_documents[0], the root of every path, so the container must have been cleared
    // before.
    AddValue(MD_WRITE_DOCUMENT);
    m_columnValues.assign(in_columnCount, COLUMN_UNMAPPED);
    m_scalars.reserve(in_columnCount);
    if (!in_table.IsVirtual())
    {
        // Level count 0 is what makes MapColumn hang columns under the root instead of a row.
        m_levelCount = 0;
        return;
    }
    m_levelCount = MDSourceName::CalculateArrayLevel(in_table.m_sourceField) + 1;
    Tokens tokens;
    WriteContainerParse(in_table.m_sourceField, tokens);
    MDWriteTag parent = m_documents[0].m_tag;
    std::string levelName;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const MDSourceNameToken& token = tokens[i];
        if (MDSourceNameToken::TOKEN_ALL_ELEMENTS == token.type)
        {
            m_levelNames.push_back(levelName);
            levelName.clear();
        }
        else
        {
            // The dot is left out only at the start of the whole name, so a deeper level's name
            // begins with one: the example above gives "a.b" and ".c", ready to follow an index in
            // GetLevelName.
            levelName += (0 == i) ? "" : ".";
            levelName += WriteContainerTokenText(token);
        }
        // The token after this one decides the kind: an index needs an array, a field a document,
        // and an all-elements token or the end of the name a row.
        MDWriteValueType kind = MD_WRITE_ROW;
        if ((i + 1 < tokens.size()) && (MDSourceNameToken::TOKEN_INDEX == tokens[i + 1].type))
        {
            kind = MD_WRITE_ARRAY;
        }
        else if ((i + 1 < tokens.size()) && (MDSourceNameToken::TOKEN_FIELD == tokens[i + 1].type))
        {
            kind = MD_WRITE_DOCUMENT;
        }
        parent = MapParent(parent, token, kind);
    }
    m_levelNames.push_back(levelName);
    // GetLevelName reads one name and one row per level, so the names collected must match the
    // levels counted up front.
    if (m_levelNames.size() != m_levelCount)
    {
        ThrowKey("MDInvalidSourceName", {Support::tolva_wstring::CreateFromUTF8(in_table.m_sourceField)});
    }
}

// Creates the column's scalar leaf and the documents and arrays on the way to it; columns with a
// common path share those nodes through MapParent.
void MDWriteContainer::MapColumn(tolva_uint16 in_column, const std::string& in_sourceName, tolva_uint32 in_sourceType)
{
    if (COLUMN_UNMAPPED != m_columnValues.at(in_column))
    {
        return;
    }
    Tokens tokens;
    WriteContainerParse(in_sourceName, tokens);
    MDWriteTag parent;
    std::size_t first = 0;
    if (0 == m_levelCount)
    {
        if (MDSourceName::DOCUMENT_AS_JSON == in_sourceName)
        {
            if (m_rootDocuments.empty())
            {
                AddValue(MD_WRITE_ROOT_DOCUMENT);
            }
            // Only marks the column as mapped: the value goes to the root document node, and
            // SetData does not read this index for the document column.
            m_columnValues[in_column] = 0;
            return;
        }
        parent = m_documents[0].m_tag;
    }
    else
    {
        for (std::size_t i = 0; i < tokens.size(); ++i)
        {
            // Keeps the position of the last all-elements token. The path before it is the spine
            // that InitializeRows built, so mapping goes on from the deepest row.
            first = (MDSourceNameToken::TOKEN_ALL_ELEMENTS == tokens[i].type) ? i : first;
        }
        parent = m_rows.back().m_tag;
    }
    for (std::size_t i = first; i + 1 < tokens.size(); ++i)
    {
        const MDWriteValueType kind =
            (MDSourceNameToken::TOKEN_FIELD == tokens[i + 1].type) ? MD_WRITE_DOCUMENT : MD_WRITE_ARRAY;
        parent = MapParent(parent, tokens[i], kind);
    }
    // The last token gives the leaf's place in its parent and makes no container node.
    const tolva_uint64 location = GetChildLocation(parent, tokens.back());
    const MDWriteTag scalar = AddValue(MD_WRITE_SCALAR);
    MDScalarValue& value = m_scalars[scalar.index];
    value.m_sourceType = in_sourceType;
    value.m_location = location;
    value.m_parent = parent;
    m_columnValues[in_column] = scalar.index;
}

// Slots are handed out in order of first use and do not move, so a node can store the number as
// its location, and fields render in the order they were mapped.
tolva_uint64 MDWriteContainer::FieldSlot(MDDocumentValue& io_document, const std::string& in_name)
{
    auto found = io_document.m_fieldSlots.find(in_name);
    if (io_document.m_fieldSlots.end() != found)
    {
        return found->second;
    }
    const std::size_t slot = io_document.m_fields.size();
    io_document.m_fields.emplace_back(in_name, MDWriteTag());
    io_document.m_fieldSlots[in_name] = slot;
    return slot;
}

// Finds or creates the node of in_kind at one place under in_parent. The kind is part of the key:
// a column at field b of a and another at index 0 of a give a document and an array node that
// share the slot of a. Both may be laid out; only writing both in one row collides, in
// NotifyParent.
MDWriteTag MDWriteContainer::MapParent(const MDWriteTag& in_parent, const MDSourceNameToken& in_token,
                                       MDWriteValueType in_kind)
{
    switch (in_parent.type)
    {
    case MD_WRITE_ARRAY:
    {
        if (MDSourceNameToken::TOKEN_INDEX != in_token.type)
        {
            WriteContainerInvalidArgument(__LINE__);
        }
        const auto key = std::make_pair(in_token.index, in_kind);
        auto found = m_arrays[in_parent.index].m_childrenByKey.find(key);
        if (m_arrays[in_parent.index].m_childrenByKey.end() != found)
        {
            return found->second;
        }
        const MDWriteTag child = AddValue(in_kind);
        // Looked up again after AddValue, which may have moved the vector when the new child is
        // itself an array.
        MDArrayValue& array = m_arrays[in_parent.index];
        if (array.m_elements.size() <= in_token.index)
        {
            array.m_elements.resize(static_cast<std::size_t>(in_token.index) + 1);
        }
        array.m_childrenByKey[key] = child;
        Base(child).m_parent = in_parent;
        Base(child).m_location = in_token.index;
        return child;
    }
    case MD_WRITE_DOCUMENT:
    {
        if (MDSourceNameToken::TOKEN_FIELD != in_token.type)
        {
            WriteContainerInvalidArgument(__LINE__);
        }
        const auto key = std::make_pair(WriteContainerTokenText(in_token), in_kind);
        auto found = m_documents[in_parent.index].m_childrenByKey.find(key);
        if (m_documents[in_parent.index].m_childrenByKey.end() != found)
        {
            return found->second;
        }
        const MDWriteTag child = AddValue(in_kind);
        MDDocumentValue& document = m_documents[in_parent.index];
        const tolva_uint64 slot = FieldSlot(document, key.first);
        document.m_childrenByKey[key] = child;
        Base(child).m_parent = in_parent;
        Base(child).m_location = slot;
        return child;
    }
    case MD_WRITE_ROW:
    {
        if (MDSourceNameToken::TOKEN_ALL_ELEMENTS != in_token.type)
        {
            WriteContainerInvalidArgument(__LINE__);
        }
        // A row's child has neither name nor index in the layout, so its kind alone is the key.
        auto found = m_rows[in_parent.index].m_childrenByType.find(in_kind);
        if (m_rows[in_parent.index].m_childrenByType.end() != found)
        {
            return found->second;
        }
        const MDWriteTag child = AddValue(in_kind);
        m_rows[in_parent.index].m_childrenByType[in_kind] = child;
        Base(child).m_parent = in_parent;
        Base(child).m_location = 0;
        return child;
    }
    default: WriteContainerInvalidArgument(__LINE__);
    }
}

// Reserves the leaf's place: an array grows to hold it (index 4 gives five elements) and a
// document gets a slot. A row has a single child, so its location is a plain 0.
tolva_uint64 MDWriteContainer::GetChildLocation(const MDWriteTag& in_parent, const MDSourceNameToken& in_token)
{
    switch (in_parent.type)
    {
    case MD_WRITE_ARRAY:
    {
        if (MDSourceNameToken::TOKEN_INDEX != in_token.type)
        {
            WriteContainerInvalidArgument(__LINE__);
        }
        MDArrayValue& array = m_arrays[in_parent.index];
        if (array.m_elements.size() <= in_token.index)
        {
            array.m_elements.resize(static_cast<std::size_t>(in_token.index) + 1);
        }
        return in_token.index;
    }
    case MD_WRITE_ROW: return 0;
    case MD_WRITE_DOCUMENT:
        if (MDSourceNameToken::TOKEN_FIELD != in_token.type)
        {
            WriteContainerInvalidArgument(__LINE__);
        }
        return FieldSlot(m_documents[in_parent.index], WriteContainerTokenText(in_token));
    default: WriteContainerInvalidArgument(__LINE__);
    }
}

// Takes the tree back to unwritten but keeps nodes, slots and child maps, so the next row needs no
// new layout. Row indexes return to -1, so SetRowIndex has to come after this call.
void MDWriteContainer::Unmark()
{
    for (MDScalarValue& scalar : m_scalars)
    {
        scalar.m_isSet = false;
    }
    for (MDDocumentValue& document : m_documents)
    {
        for (auto& field : document.m_fields)
        {
            field.second.type = MD_WRITE_NONE;
        }
    }
    for (MDArrayValue& array : m_arrays)
    {
        for (MDWriteTag& element : array.m_elements)
        {
            element.type = MD_WRITE_NONE;
        }
    }
    for (MDRowValue& row : m_rows)
    {
        row.m_child.type = MD_WRITE_NONE;
        row.m_rowIndex = -1;
    }
}

// Climbs from a written node, storing each node's tag in its parent's slot. With columns a.b and
// a.c, the first links b into a and a into the root; the second links c, finds a in place and
// stops.
void MDWriteContainer::NotifyParent(MDWriteTag in_node, bool in_allowRowOverride)
{
    for (;;)
    {
        const MDWriteTag parent = Base(in_node).m_parent;
        const tolva_uint64 location = Base(in_node).m_location;
        MDWriteTag* slot = nullptr;
        switch (parent.type)
        {
        case MD_WRITE_NONE: return;
        case MD_WRITE_ARRAY: slot = &m_arrays[parent.index].m_elements.at(location); break;
        case MD_WRITE_ROW: slot = &m_rows[parent.index].m_child; break;
        case MD_WRITE_DOCUMENT: slot = &m_documents[parent.index].m_fields.at(location).second; break;
        default:
            TOLVA_THROW(Support::InvalidOperationException(
                Support::SupportError(Support::TL_ERR_INVALID_OPR),
                std::vector<Support::tolva_wstring>{Support::tolva_wstring("SetChild"),
                                                    Support::tolva_wstring(WRITE_CONTAINER_FILE),
                                                    Support::tolva_wstring(std::to_string(__LINE__))}));
        }
        if (!slot->IsNone())
        {
            // The same node in the slot means an earlier column has linked the path above. In a
            // row with the override allowed, a different child that came first stays and the new
            // one is not rendered.
            if ((*slot == in_node) || ((MD_WRITE_ROW == parent.type) && in_allowRowOverride))
            {
                return;
            }
            // Two different nodes claim one place, such as a scalar a and a document a in one row.
            ThrowKey("MDWriteDuplicateFieldError");
        }
        *slot = in_node;
        in_node = parent;
    }
}

// Keeps the pointer, not a copy, so in_data has to live until the row is rendered. An unmapped
// column makes at() throw std::out_of_range.
void MDWriteContainer::SetData(tolva_uint16 in_column, const Support::SqlData* in_data, bool in_isDocumentColumn)
{
    if (in_isDocumentColumn)
    {
        m_rootDocuments.at(0).m_data = in_data;
        return;
    }
    MDScalarValue& scalar = m_scalars.at(m_columnValues.at(in_column));
    // A second write in the same row only replaces the value, as the links exist already. The flag
    // is set after NotifyParent, so a collision leaves the scalar unset.
    if (!scalar.m_isSet)
    {
        NotifyParent(scalar.m_tag, false);
    }
    scalar.m_data = in_data;
    scalar.m_isDefault = false;
    scalar.m_isSet = true;
}

// Links the leaf as a value would be, so that the renderings meet it: an insert leaves such a
// field out of its document, an update puts it under "$unset".
void MDWriteContainer::SetDefault(tolva_uint16 in_column, bool in_allowRowOverride)
{
    MDScalarValue& scalar = m_scalars.at(m_columnValues.at(in_column));
    if (!scalar.m_isSet)
    {
        NotifyParent(scalar.m_tag, in_allowRowOverride);
    }
    scalar.m_data = nullptr;
    scalar.m_isDefault = true;
    scalar.m_isSet = true;
}

// With the names "a.b" and ".c" and row indexes 3 and 0, level 1 gives "a.b.3.c.0" with the index
// and "a.b.3.c" without.
void MDWriteContainer::GetLevelName(tolva_uint32 in_level, std::string& out_name, bool in_withIndex) const
{
    out_name.clear();
    for (tolva_uint32 i = 0; i <= in_level; ++i)
    {
        out_name += m_levelNames.at(i);
        const tolva_int32 index = m_rows.at(i).m_rowIndex;
        // Levels above in_level get their index whatever in_withIndex says. INDEX_NOT_ARRAY_VAL
        // adds none, and another negative index counts as 0.
        if (((i < in_level) || in_withIndex) && (INDEX_NOT_ARRAY_VAL != index))
        {
            out_name += ".";
            out_name += std::to_string((index < 0) ? 0 : index);
        }
    }
}

} // namespace DocODBC
} // namespace Tolva
