// The write tree's renderings: insert documents, updates, virtual-table elements and their skeletons.
#include "DataStore/DataEngine/MDWriteContainer.h"

#include "DataStore/Core/MDErrors.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace DocODBC {

namespace {

// Renders the linked write tree into BSON by walking from a node to its children according to
// their kind. BuildInsert nests documents and arrays, BuildUpdate flattens the same tree into
// dotted paths, and BuildRow and BuildEmptyRow put one level's element, or only its structure,
// under the path from GetLevelName. They read the links and row indexes of the current row and
// change no node, so the row has to be written completely before one of them is called.
const char* const WRITE_BUILD_FILE = "DataEngine/MDWriteContainer";
const char* const WRITE_BUILD_SET_KEY = "$set";
const char* const WRITE_BUILD_UNSET_KEY = "$unset";
const tolva_uint64 WRITE_BUILD_MAX_ARRAY = 4294967295ULL;

[[noreturn]] void WriteBuildInvalidArgument(int in_line)
{
    Support::TDWValueSupport::ThrowInvalidArgument(WRITE_BUILD_FILE, in_line);
}

void WriteBuildNull(bson_t* io_out, const std::string& in_key)
{
    bson_append_null(io_out, in_key.data(), static_cast<int>(in_key.size()));
}

// Nulls under "0" to in_count - 1.
void WriteBuildLeadingNulls(bson_t* io_out, tolva_int32 in_count)
{
    // A negative count writes nothing, so callers may pass a row index of -1 or
    // INDEX_NOT_ARRAY_VAL as it is.
    for (tolva_int32 i = 0; i < in_count; ++i)
    {
        WriteBuildNull(io_out, std::to_string(i));
    }
}

} // namespace

// A default becomes null where it is the element of an array or the direct child of a row; below a
// document, BuildInsertHelper skips it before it gets here.
void MDWriteContainer::AppendScalar(bson_t* io_out, const std::string& in_key, const MDScalarValue& in_scalar) const
{
    if (in_scalar.m_isDefault || (nullptr == in_scalar.m_data))
    {
        WriteBuildNull(io_out, in_key);
        return;
    }
    m_converter.AppendBsonField(io_out, in_key, in_scalar.m_sourceType, in_scalar.m_data);
}

// Works in turns with BuildInsertHelper: this method writes the key and opens the container, the
// helper fills it and comes back here for each child.
void MDWriteContainer::AppendChild(bson_t* io_out, const std::string& in_key, const MDWriteTag& in_child) const
{
    const int keyLength = static_cast<int>(in_key.size());
    bson_t child;
    switch (in_child.type)
    {
    case MD_WRITE_NONE: return;
    case MD_WRITE_SCALAR: AppendScalar(io_out, in_key, m_scalars[in_child.index]); return;
    case MD_WRITE_DOCUMENT:
        // libbson writes the child into the parent's buffer, so nothing may be appended to io_out
        // before the matching end call.
        bson_append_document_begin(io_out, in_key.data(), keyLength, &child);
        BuildInsertHelper(in_child, &child);
        bson_append_document_end(io_out, &child);
        return;
    case MD_WRITE_ARRAY:
    case MD_WRITE_ROW:
        bson_append_array_begin(io_out, in_key.data(), keyLength, &child);
        BuildInsertHelper(in_child, &child);
        bson_append_array_end(io_out, &child);
        return;
    default: WriteBuildInvalidArgument(__LINE__);
    }
}

// Fills a container that is already open and writes no key for it, which is why the root document
// can start here.
void MDWriteContainer::BuildInsertHelper(const MDWriteTag& in_tag, bson_t* io_out) const
{
    switch (in_tag.type)
    {
    case MD_WRITE_DOCUMENT:
        for (const auto& field : m_documents[in_tag.index].m_fields)
        {
            // A default leaves the field out of an insert.
            if ((MD_WRITE_SCALAR == field.second.type) && m_scalars[field.second.index].m_isDefault)
            {
                continue;
            }
            // A document whose written leaves are all defaults is still linked and comes out
            // empty: a.b alone, set to its default, gives {"a": {}}.
            AppendChild(io_out, field.first, field.second);
        }
        return;
    case MD_WRITE_ARRAY:
    {
        const std::vector<MDWriteTag>& elements = m_arrays[in_tag.index].m_elements;
        for (std::size_t position = 0; position < elements.size(); ++position)
        {
            const std::string key = std::to_string(position);
            // Gaps are filled so that later elements keep their index: with places 0 to 2 and only
            // 2 written, the array is [null, null, value].
            if (elements[position].IsNone())
            {
                WriteBuildNull(io_out, key);
                continue;
            }
            AppendChild(io_out, key, elements[position]);
        }
        return;
    }
    case MD_WRITE_ROW:
    {
        const MDRowValue& row = m_rows[in_tag.index];
        // Row index 2 gives nulls at 0 and 1 and the child at 2; a negative index gives no nulls
        // and the child at 0.
        WriteBuildLeadingNulls(io_out, row.m_rowIndex);
        AppendChild(io_out, std::to_string((row.m_rowIndex < 1) ? 0 : row.m_rowIndex), row.m_child);
        return;
    }
    case MD_WRITE_ROOT_DOCUMENT: m_converter.ConvertJsonDocument(io_out, m_rootDocuments.at(0).m_data); return;
    default: WriteBuildInvalidArgument(__LINE__);
    }
}

void MDWriteContainer::BuildInsert(bson_t* io_document) const
{
    BuildInsertHelper(m_documents.at(0).m_tag, io_document);
}

// Needs a mapped whole-document column: without one there is no root document node and at(0)
// throws std::out_of_range. The tag's index stays unset because the helper reads node 0
// regardless.
void MDWriteContainer::BuildRootDocument(bson_t* io_document) const
{
    MDWriteTag tag;
    tag.type = MD_WRITE_ROOT_DOCUMENT;
    BuildInsertHelper(tag, io_document);
}

// Puts one leaf under its full dotted path into one of the two documents. "$unset" goes by the
// field name, so the value true is only a filler.
void MDWriteContainer::UpdateScalar(const MDWriteTag& in_child, const std::string& in_path, bson_t* io_set,
                                    bson_t* io_unset) const
{
    const MDScalarValue& scalar = m_scalars[in_child.index];
    if (scalar.m_isDefault)
    {
        bson_append_bool(io_unset, in_path.data(), static_cast<int>(in_path.size()), true);
        return;
    }
    m_converter.AppendBsonField(io_set, in_path, scalar.m_sourceType, scalar.m_data);
}

// in_prefix is empty at the root and otherwise ends with a dot. Only leaves produce output: a
// value at field b of a becomes "a.b", and fields beside it that were not written keep what is
// stored.
void MDWriteContainer::BuildUpdateHelper(const MDWriteTag& in_tag, const std::string& in_prefix, bson_t* io_set,
                                         bson_t* io_unset) const
{
    switch (in_tag.type)
    {
    case MD_WRITE_DOCUMENT:
        for (const auto& field : m_documents[in_tag.index].m_fields)
        {
            if (field.second.IsNone())
            {
                continue;
            }
            const std::string path = in_prefix + field.first;
            if (MD_WRITE_SCALAR == field.second.type)
            {
                UpdateScalar(field.second, path, io_set, io_unset);
            }
            else
            {
                BuildUpdateHelper(field.second, path + ".", io_set, io_unset);
            }
        }
        return;
    case MD_WRITE_ARRAY:
    {
        const std::vector<MDWriteTag>& elements = m_arrays[in_tag.index].m_elements;
        for (std::size_t position = 0; position < elements.size(); ++position)
        {
            // A gap is skipped, not filled as in an insert, because a null here would overwrite a
            // stored element.
            if (elements[position].IsNone())
            {
                continue;
            }
            const std::string path = in_prefix + std::to_string(position);
            if (MD_WRITE_SCALAR == elements[position].type)
            {
                UpdateScalar(elements[position], path, io_set, io_unset);
            }
            else
            {
                BuildUpdateHelper(elements[position], path + ".", io_set, io_unset);
            }
        }
        return;
    }
    case MD_WRITE_ROW:
    {
        const MDRowValue& row = m_rows[in_tag.index];
        // An update has to name its element, so -1, the state Unmark leaves, is refused.
        if ((row.m_rowIndex < 0) && (INDEX_NOT_ARRAY_VAL != row.m_rowIndex))
        {
            WriteBuildInvalidArgument(__LINE__);
        }
        if (row.m_child.IsNone())
        {
            return;
        }
        // The value lies in the field itself and not in an array, so the path gets no index.
        if (INDEX_NOT_ARRAY_VAL == row.m_rowIndex)
        {
            // The scalar case cuts one character off the prefix, which must be the dot: "a."
            // becomes "a".
            if (in_prefix.empty() || ('.' != in_prefix.back()))
            {
                WriteBuildInvalidArgument(__LINE__);
            }
            if (MD_WRITE_SCALAR == row.m_child.type)
            {
                UpdateScalar(row.m_child, in_prefix.substr(0, in_prefix.size() - 1), io_set, io_unset);
            }
            else
            {
                BuildUpdateHelper(row.m_child, in_prefix, io_set, io_unset);
            }
            return;
        }
        // With prefix "a." and index 3, a scalar goes to "a.3" and field c of a document to
        // "a.3.c".
        const std::string path = in_prefix + std::to_string(row.m_rowIndex);
        if (MD_WRITE_SCALAR == row.m_child.type)
        {
            UpdateScalar(row.m_child, path, io_set, io_unset);
        }
        else
        {
            BuildUpdateHelper(row.m_child, path + ".", io_set, io_unset);
        }
        return;
    }
    default: WriteBuildInvalidArgument(__LINE__);
    }
}

// One walk meets values and defaults mixed, so the two parts are collected in documents of their
// own and joined at the end.
void MDWriteContainer::BuildUpdate(bson_t* io_update) const
{
    bson_t set;
    bson_t unset;
    bson_init(&set);
    bson_init(&unset);
    // bson_t has no destructor, so both parts are destroyed by hand when a conversion throws.
    // io_update is not touched until the walk has succeeded.
    try
    {
        BuildUpdateHelper(m_documents.at(0).m_tag, std::string(), &set, &unset);
    }
    catch (...)
    {
        bson_destroy(&set);
        bson_destroy(&unset);
        throw;
    }
    // When no leaf was written, neither part is added and io_update stays as it came.
    if (0 != bson_count_keys(&set))
    {
        BSON_APPEND_DOCUMENT(io_update, WRITE_BUILD_SET_KEY, &set);
    }
    if (0 != bson_count_keys(&unset))
    {
        BSON_APPEND_DOCUMENT(io_update, WRITE_BUILD_UNSET_KEY, &unset);
    }
    // The appends copied the bytes, so the parts are no longer needed.
    bson_destroy(&set);
    bson_destroy(&unset);
}

// Appends the row's child under one dotted key: level 0 named "a" with index 2 gives "a.2". With a
// negative index the key is the field itself, "a".
void MDWriteContainer::BuildRow(bson_t* io_document, tolva_uint32 in_level) const
{
    const MDRowValue& row = m_rows.at(in_level);
    if (row.m_child.IsNone())
    {
        ThrowKey("MDWriteNoRowValue");
    }
    std::string key;
    GetLevelName(in_level, key, row.m_rowIndex >= 0);
    AppendChild(io_document, key, row.m_child);
}

// ---- skeletons: the structure of an element without its scalars ----

void MDWriteContainer::CheckSkeletonRow(const MDRowValue& in_row) const
{
    if (in_row.m_child.IsNone())
    {
        ThrowKey("MDUnsetRwOnVTInsertionError");
    }
    // A value outside an array has no element to outline. Index -1 passes, and the callers render
    // it as an empty array or with a null.
    if (INDEX_NOT_ARRAY_VAL == in_row.m_rowIndex)
    {
        ThrowKey("MDInvalidRwONVTInsertionError");
    }
}

// An unwritten field counts against the document just as a scalar does; a document without fields
// passes.
bool MDWriteContainer::IsSkeletonDocument(const MDDocumentValue& in_document) const
{
    for (const auto& field : in_document.m_fields)
    {
        if ((MD_WRITE_DOCUMENT != field.second.type) && (MD_WRITE_ARRAY != field.second.type) &&
            (MD_WRITE_ROW != field.second.type))
        {
            return false;
        }
    }
    return true;
}

// The counterpart of AppendChild for skeletons, in turns with BuildEmptyArrayForInsert.
void MDWriteContainer::AppendSkeletonChild(bson_t* io_out, const std::string& in_key, const MDWriteTag& in_child,
                                           bool in_nullForMissing) const
{
    const int keyLength = static_cast<int>(in_key.size());
    bson_t child;
    switch (in_child.type)
    {
    case MD_WRITE_DOCUMENT:
        // One scalar or unwritten field drops the whole nested document, including arrays beside
        // that field.
        if (!IsSkeletonDocument(m_documents[in_child.index]))
        {
            return;
        }
        bson_append_document_begin(io_out, in_key.data(), keyLength, &child);
        BuildEmptyArrayForInsert(in_child, &child, in_nullForMissing);
        bson_append_document_end(io_out, &child);
        return;
    case MD_WRITE_ROW:
    {
        const MDRowValue& row = m_rows[in_child.index];
        CheckSkeletonRow(row);
        // For index -1 with in_nullForMissing, m_nullArrayIndicator makes the field itself null;
        // without the indicator the array below becomes [null]. Without in_nullForMissing it
        // becomes [].
        if (in_nullForMissing && m_nullArrayIndicator && (-1 == row.m_rowIndex))
        {
            WriteBuildNull(io_out, in_key);
            return;
        }
        bson_append_array_begin(io_out, in_key.data(), keyLength, &child);
        BuildEmptyArrayForInsert(in_child, &child, in_nullForMissing);
        bson_append_array_end(io_out, &child);
        return;
    }
    case MD_WRITE_ARRAY:
        bson_append_array_begin(io_out, in_key.data(), keyLength, &child);
        BuildEmptyArrayForInsert(in_child, &child, in_nullForMissing);
        bson_append_array_end(io_out, &child);
        return;
    // Scalars and unwritten places leave no trace in a skeleton.
    default: return;
    }
}

// Fills an open container with structure only. BuildEmptyRow calls it directly for the top node,
// where IsSkeletonDocument is not asked, so a top document that has scalars still yields its
// nested arrays.
void MDWriteContainer::BuildEmptyArrayForInsert(const MDWriteTag& in_tag, bson_t* io_out, bool in_nullForMissing) const
{
    switch (in_tag.type)
    {
    case MD_WRITE_DOCUMENT:
        for (const auto& field : m_documents[in_tag.index].m_fields)
        {
            AppendSkeletonChild(io_out, field.first, field.second, in_nullForMissing);
        }
        return;
    case MD_WRITE_ARRAY:
    {
        const std::vector<MDWriteTag>& elements = m_arrays[in_tag.index].m_elements;
        // Tested before the loop, so no element has been appended when it throws.
        if (elements.size() > WRITE_BUILD_MAX_ARRAY)
        {
            ThrowKey("MDArrayExceedsMaxCapacityError");
        }
        for (std::size_t position = 0; position < elements.size(); ++position)
        {
            AppendSkeletonChild(io_out, std::to_string(position), elements[position], in_nullForMissing);
        }
        return;
    }
    case MD_WRITE_ROW:
    {
        const MDRowValue& row = m_rows[in_tag.index];
        // Checked here as well as in AppendSkeletonChild, because BuildEmptyRow can come here
        // directly with a row.
        CheckSkeletonRow(row);
        WriteBuildLeadingNulls(io_out, row.m_rowIndex);
        const std::string key = std::to_string((row.m_rowIndex < 1) ? 0 : row.m_rowIndex);
        if (-1 == row.m_rowIndex)
        {
            if (in_nullForMissing)
            {
                WriteBuildNull(io_out, key);
            }
            return;
        }
        // The child is an array directly inside this one, with index -1: a null takes its place,
        // whatever m_nullArrayIndicator says.
        if ((MD_WRITE_ROW == row.m_child.type) && in_nullForMissing && (-1 == m_rows[row.m_child.index].m_rowIndex))
        {
            WriteBuildNull(io_out, key);
            return;
        }
        // With index 2 and a scalar child only the leading nulls remain, [null, null].
        AppendSkeletonChild(io_out, key, row.m_child, in_nullForMissing);
        return;
    }
    case MD_WRITE_ROOT_DOCUMENT: m_converter.ConvertJsonDocument(io_out, m_rootDocuments.at(0).m_data); return;
    default: WriteBuildInvalidArgument(__LINE__);
    }
}

// Uses the same key as BuildRow, but a scalar or unwritten child is no error here and appends
// nothing.
void MDWriteContainer::BuildEmptyRow(bson_t* io_document, tolva_uint32 in_level, bool in_nullForMissing) const
{
    const MDRowValue& row = m_rows.at(in_level);
    std::string key;
    GetLevelName(in_level, key, row.m_rowIndex >= 0);
    if ((MD_WRITE_DOCUMENT == row.m_child.type) || (MD_WRITE_ARRAY == row.m_child.type) ||
        (MD_WRITE_ROW == row.m_child.type))
    {
        const int keyLength = static_cast<int>(key.size());
        bson_t child;
        if (MD_WRITE_DOCUMENT == row.m_child.type)
        {
            bson_append_document_begin(io_document, key.data(), keyLength, &child);
            BuildEmptyArrayForInsert(row.m_child, &child, in_nullForMissing);
            bson_append_document_end(io_document, &child);
        }
        else
        {
            bson_append_array_begin(io_document, key.data(), keyLength, &child);
            BuildEmptyArrayForInsert(row.m_child, &child, in_nullForMissing);
            bson_append_array_end(io_document, &child);
        }
    }
}

} // namespace DocODBC
} // namespace Tolva
