// Server groups keyed by stored values, merged into the engine's groups.
#include "DataStore/DataEngine/MDGroupMerge.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DataStore/DataEngine/MDValueConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "VAZAziruz/DSIExt/DSIExtGroupKey.h"
#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Tolva {
namespace DocODBC {

// Merges groups from a server "$group" stage, or groups made of single documents, into the groups
// the engine would form, since different stored values can read as one key. Add and AddDocument
// both end in Merge, which turns the key values into bytes, finds or creates the group with those
// bytes and folds in each member. Groups own deep copies, as the input is borrowed for the call.
// Next renders the groups in the order they were first met and frees each one, so all adding must
// be done before the first Next.
struct MDGroupMerge::OwnedValue
{
    bson_value_t m_value{};
    bool m_present = false;

    OwnedValue() = default;
    OwnedValue(const OwnedValue&) = delete;
    OwnedValue& operator=(const OwnedValue&) = delete;
    ~OwnedValue() { Clear(); }

    void Clear()
    {
        if (m_present)
        {
            bson_value_destroy(&m_value);
            m_present = false;
        }
    }
    void Set(const bson_value_t& in_value)
    {
        // The copy is made before the old value is destroyed, so in_value may point into the value
        // held now.
        bson_value_t copy;
        bson_value_copy(&in_value, &copy);
        Clear();
        m_value = copy;
        m_present = true;
    }
    // A held BSON null counts as no value here, while m_present alone says that something was
    // stored.
    bool HasValue() const { return m_present && (BSON_TYPE_NULL != m_value.value_type); }
};

struct MDGroupMerge::Group
{
    explicit Group(size_t in_keys, size_t in_members)
        : m_keys(in_keys), m_keyForms(in_keys), m_members(in_members)
    {
    }
    std::vector<OwnedValue> m_keys;
    // The bytes each key value reads as: of equal keys the least is shown.
    std::vector<std::string> m_keyForms;
    // The slot of an AVERAGE member stays empty; Render works the average out from two other
    // members.
    std::vector<OwnedValue> m_members;
};

namespace {

bool MergeIsNumber(const bson_value_t& in_value)
{
    switch (in_value.value_type)
    {
    case BSON_TYPE_INT32:
    case BSON_TYPE_INT64:
    case BSON_TYPE_DOUBLE:
    case BSON_TYPE_DECIMAL128:
        return true;
    default:
        return false;
    }
}

double MergeAsDouble(const bson_value_t& in_value)
{
    switch (in_value.value_type)
    {
    case BSON_TYPE_INT32: return in_value.value.v_int32;
    case BSON_TYPE_INT64: return static_cast<double>(in_value.value.v_int64);
    case BSON_TYPE_DOUBLE: return in_value.value.v_double;
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

Support::TDWExactNumericType MergeAsExact(const bson_value_t& in_value)
{
    switch (in_value.value_type)
    {
    case BSON_TYPE_INT32: return Support::TDWExactNumericType(in_value.value.v_int32);
    case BSON_TYPE_INT64: return Support::TDWExactNumericType(in_value.value.v_int64);
    case BSON_TYPE_DOUBLE: return Support::TDWExactNumericType(in_value.value.v_double);
    default:
    {
        // The constant is the size libbson sets for the longest decimal text, its end mark
        // included. Going through text keeps all the digits, which a double could not.
        char text[BSON_DECIMAL128_STRING];
        bson_decimal128_to_string(&in_value.value.v_decimal128, text);
        return Support::TDWExactNumericType(text, true);
    }
    }
}

// The sum of two partial "$sum" values as the server adds numbers: integers
// stay integers (32 bits while they fit, then 64), an integer overflow and
// any double give a double, any decimal a decimal.
bson_value_t MergeAdd(const bson_value_t& in_a, const bson_value_t& in_b)
{
    bson_value_t sum{};
    const bson_type_t a = in_a.value_type;
    const bson_type_t b = in_b.value_type;
    if ((BSON_TYPE_DECIMAL128 == a) || (BSON_TYPE_DECIMAL128 == b))
    {
        const std::string text = (MergeAsExact(in_a) + MergeAsExact(in_b)).ToString(true);
        sum.value_type = BSON_TYPE_DECIMAL128;
        // A sum that cannot be written as a decimal128 becomes NaN, so the result always holds a
        // defined value.
        if (!bson_decimal128_from_string(text.c_str(), &sum.value.v_decimal128))
        {
            bson_decimal128_from_string("NaN", &sum.value.v_decimal128);
        }
        return sum;
    }
    if ((BSON_TYPE_DOUBLE != a) && (BSON_TYPE_DOUBLE != b))
    {
        // Whatever is not an int32 is read as an int64 here, so both arguments must be numbers;
        // MergeMember checks that before it calls.
        const tolva_int64 left = (BSON_TYPE_INT32 == a) ? in_a.value.v_int32 : in_a.value.v_int64;
        const tolva_int64 right = (BSON_TYPE_INT32 == b) ? in_b.value.v_int32 : in_b.value.v_int64;
        tolva_int64 total = 0;
        // The builtin returns true on overflow, and control then falls to the double sum below.
        // Two int32 values 2147483647 and 1 give the int64 2147483648; the int64 values
        // 9223372036854775807 and 1 give a double of about 9.22e18.
        if (!__builtin_add_overflow(left, right, &total))
        {
            if ((BSON_TYPE_INT32 == a) && (BSON_TYPE_INT32 == b) && (total >= std::numeric_limits<tolva_int32>::min()) &&
                (total <= std::numeric_limits<tolva_int32>::max()))
            {
                sum.value_type = BSON_TYPE_INT32;
                sum.value.v_int32 = static_cast<tolva_int32>(total);
                return sum;
            }
            sum.value_type = BSON_TYPE_INT64;
            sum.value.v_int64 = total;
            return sum;
        }
    }
    sum.value_type = BSON_TYPE_DOUBLE;
    sum.value.v_double = MergeAsDouble(in_a) + MergeAsDouble(in_b);
    return sum;
}

// Big-endian bytes of a double that compare as the engine orders doubles:
// -0 as 0, every NaN one value after all numbers.
void MergeDoubleOrder(double in_value, std::vector<tolva_byte>& io_key)
{
    tolva_uint64 bits = 0;
    if (std::isnan(in_value))
    {
        // All bits set lies above the key of positive infinity, which is FFF0000000000000.
        bits = std::numeric_limits<tolva_uint64>::max();
    }
    else
    {
        const double value = (0.0 == in_value) ? 0.0 : in_value;
        std::memcpy(&bits, &value, sizeof(bits));
        // A negative number has all its bits flipped, so that a larger magnitude sorts lower; any
        // other gets the sign bit set, which puts it above the negatives. So -2.0 becomes
        // 3FFFFFFFFFFFFFFF, -1.0 becomes 400FFFFFFFFFFFFF and 1.0 becomes BFF0000000000000, in
        // rising order.
        bits = (0 != (bits >> 63)) ? ~bits : (bits | (static_cast<tolva_uint64>(1) << 63));
    }
    // The highest byte goes first, since the keys are compared byte by byte from the front.
    for (int shift = 56; shift >= 0; shift -= 8)
    {
        io_key.push_back(static_cast<tolva_byte>(bits >> shift));
    }
}

bool MergeLess(const std::vector<tolva_byte>& in_a, const std::vector<tolva_byte>& in_b)
{
    // A key that is a prefix of another is the lesser, so the empty key OrderKey makes for NULL
    // comes before every other.
    return std::lexicographical_compare(in_a.begin(), in_a.end(), in_b.begin(), in_b.end());
}

// The value of in_name in the document, or null.
const bson_value_t* MergeFind(const bson_t& in_document, const char* in_name, bson_iter_t& io_iterator)
{
    // The value returned lives inside io_iterator: it is lost when the iterator goes out of scope
    // or is used for another search.
    return bson_iter_init_find(&io_iterator, &in_document, in_name) ? bson_iter_value(&io_iterator) : nullptr;
}

void MergeAppend(bson_t* io_document, const char* in_name, const bson_value_t& in_value)
{
    // The -1 lets libbson measure the name, which must therefore end in a null character.
    bson_append_value(io_document, in_name, -1, &in_value);
}

// From here doubles read with an exponent, integers with their digits.
const double MERGE_EXPONENT_BOUND = 1e17;

// Whether a text key's stored value may be held equal by the server to
// values that read as other texts, or reads as NULL with a warning that
// names its document: decimals of other scales, documents and arrays whose
// numbers differ so, numbers that read with an exponent beside integers
// that read with their digits, undefined beside null, binary data.
bool MergeMayHideGroups(const bson_value_t* in_value)
{
    if (nullptr == in_value)
    {
        return false;
    }
    switch (in_value->value_type)
    {
    case BSON_TYPE_DECIMAL128:
    case BSON_TYPE_DOCUMENT:
    case BSON_TYPE_ARRAY:
    case BSON_TYPE_UNDEFINED:
    case BSON_TYPE_BINARY:
        return true;
    case BSON_TYPE_INT64:
        // The two bounds are compared separately because the lowest int64 has no positive
        // counterpart to take as its absolute value.
        return (in_value->value.v_int64 >= static_cast<tolva_int64>(MERGE_EXPONENT_BOUND)) ||
               (in_value->value.v_int64 <= -static_cast<tolva_int64>(MERGE_EXPONENT_BOUND));
    case BSON_TYPE_DOUBLE:
        // Infinities count as beyond the bound; NaN fails the comparison and gives false.
        return std::fabs(in_value->value.v_double) >= MERGE_EXPONENT_BOUND;
    default:
        return false;
    }
}

// The value of a dotted field of a document, or null.
bool MergeField(const bson_t& in_document, const std::string& in_path, bson_value_t& out_value)
{
    bson_iter_t iterator;
    bson_iter_t field;
    if (in_path.empty() || !bson_iter_init(&iterator, &in_document) ||
        !bson_iter_find_descendant(&iterator, in_path.c_str(), &field))
    {
        return false;
    }
    // A shallow copy: text and nested documents still point into in_document, which must outlive
    // out_value. The local iterators may go.
    out_value = *bson_iter_value(&field);
    return true;
}

} // namespace

MDGroupMerge::MDGroupMerge(std::shared_ptr<const Plan> in_plan, Support::IWarningListener* in_listener)
    : m_plan(std::move(in_plan)), m_listener(in_listener), m_origins(m_plan->m_columns.Get(), Support::tolva_wstring()),
      m_next(0)
{
    DSI::IColumns& columns = *m_plan->m_columns;
    VAZAziruz::DSIExtSortKeyGetterFactory factory;
    // Sizes, sort key getters and scratch values are filled in step, so that a column's number is
    // the index into all three. A getter may be null, and the entry is kept all the same.
    for (tolva_uint16 i = 0; i < columns.GetColumnCount(); ++i)
    {
        DSI::IColumn* column = columns.GetColumn(i);
        m_columnSizes.push_back(column->GetColumnSize());
        Support::AutoPtr<Support::ISortKeyGetter> getter = factory.CreateSortKeyGetter(*column);
        m_sortKeys.emplace_back(getter.Detach());
        m_scratch.push_back(
            Support::SingletonWrapperT<Support::SqlDataFactory>::GetInstance()->CreateNewSqlData(*column->GetMetadata()));
    }
    // Set takes the plan's origins only if there is one for each column; otherwise warnings name
    // the plan's own columns, with an empty table name.
    m_origins.Set(m_plan->m_origins);
    // A key is read here to be keyed as the column reads it; its cut is told
    // with the fetch of its row, as every result tells it.
    m_warned.assign(columns.GetColumnCount(), MDValueConverter::WARNED_TRUNCATED);
}

MDGroupMerge::~MDGroupMerge() = default;

// Converts a stored value to what the column reads, the form in which keys and extremes are
// compared. The result is the column's one scratch value, so it holds only until the next Read of
// the same column.
Support::SqlData& MDGroupMerge::Read(tolva_uint16 in_column, const bson_value_t* in_value)
{
    Support::SqlData& data = *m_scratch[in_column];
    // Clears a null left by the value read before.
    data.SetNull(false);
    MDValueConverter(m_origins, m_columnSizes, m_listener, &m_warned, m_document)
        .Convert(in_column, in_value, &data, 0, DSI::RETRIEVE_ALL_DATA);
    return data;
}

// Builds bytes whose plain comparison follows the engine's order for the column. NULL gives an
// empty key and everything else starts with a byte 1, so an empty text still differs from NULL.
void MDGroupMerge::OrderKey(tolva_uint16 in_column, const bson_value_t* in_value, std::vector<tolva_byte>& out_key)
{
    out_key.clear();
    Support::SqlData& data = Read(in_column, in_value);
    if (data.IsNull())
    {
        return;
    }
    out_key.push_back(1);
    const tolva_byte* bytes = static_cast<const tolva_byte*>(data.GetBuffer());
    const tolva_uint32 length = data.GetLength();
    if (Support::ISortKeyGetter* getter = m_sortKeys[in_column].get())
    {
        static const tolva_byte s_empty = 0;
        // An empty value may come without a buffer; the getter is then given the address of a
        // static byte, with the value's length.
        const tolva_byte* source = ((0 == length) || (nullptr == bytes)) ? &s_empty : bytes;
        const size_t room = getter->GetSortKeyLength(source, length);
        out_key.resize(1 + room);
        // The first resize makes the room the getter asked for and this one cuts it to what was
        // written, the leading byte counted in both: with room for 12 and 9 written, the key ends
        // at 10 bytes.
        out_key.resize(1 + getter->GetSortKey(source, length, out_key.data() + 1, room));
        return;
    }
    double number = 0;
    // Without a getter the length tells a double from a float. The float is widened, which is
    // exact, so both are ordered in the same way.
    if (sizeof(double) == length)
    {
        std::memcpy(&number, bytes, sizeof(number));
    }
    else if (sizeof(float) == length)
    {
        float single = 0;
        std::memcpy(&single, bytes, sizeof(single));
        number = single;
    }
    MergeDoubleOrder(number, out_key);
}

void MDGroupMerge::MergeMember(size_t in_member, OwnedValue& io_merged, const bson_value_t* in_value)
{
    // A missing or null value leaves the merged one alone, as SQL aggregates pass over NULL.
    if ((nullptr == in_value) || (BSON_TYPE_NULL == in_value->value_type))
    {
        return;
    }
    // The first real value is taken as it is, whatever the operation, so a group met once keeps
    // the server's own value and type.
    if (!io_merged.HasValue())
    {
        io_merged.Set(*in_value);
        return;
    }
    const Member& member = m_plan->m_members[in_member];
    switch (member.m_operation)
    {
    case Operation::ADD:
        if (MergeIsNumber(io_merged.m_value) && MergeIsNumber(*in_value))
        {
            // The sum is a plain number with no memory of its own, so it needs no destroy after
            // Set has copied it.
            const bson_value_t sum = MergeAdd(io_merged.m_value, *in_value);
            io_merged.Set(sum);
        }
        break;
    case Operation::MIN:
    case Operation::MAX:
    {
        std::vector<tolva_byte> held;
        std::vector<tolva_byte> offered;
        // Both values are compared as the column reads them, not by their stored types, so an
        // int32 and a double can be set against each other.
        OrderKey(member.m_column, &io_merged.m_value, held);
        OrderKey(member.m_column, in_value, offered);
        // Both comparisons are strict, so on a tie the value already held stays.
        if ((Operation::MIN == member.m_operation) ? MergeLess(offered, held) : MergeLess(held, offered))
        {
            io_merged.Set(*in_value);
        }
        break;
    }
    default:
        break;
    }
}

void MDGroupMerge::Add(const bson_t& in_group)
{
    // A server group stands for many documents, so there is none to hand to the converter.
    Merge(in_group, nullptr);
}

void MDGroupMerge::AddDocument(const bson_t& in_document)
{
    // What the "$group" stage makes of this document alone.
    const Plan& plan = *m_plan;
    // From here Merge no longer raises m_needsDocuments, because the input is now the documents
    // themselves.
    m_fromDocuments = true;
    MDBsonHolder group(bson_new());
    bson_value_t value;
    // An empty field name on the first key means that "_id" is the key value itself; otherwise
    // "_id" is a document with one field for each key. A key the document lacks is left out in
    // both shapes, and Merge reads it as missing.
    const bool single = !plan.m_keys.empty() && plan.m_keys[0].m_field.empty();
    if (single)
    {
        if (MergeField(in_document, plan.m_keys[0].m_path, value))
        {
            MergeAppend(group.Get(), "_id", value);
        }
    }
    else
    {
        bson_t keys;
        bson_append_document_begin(group.Get(), "_id", -1, &keys);
        for (const Key& key : plan.m_keys)
        {
            if (MergeField(in_document, key.m_path, value))
            {
                MergeAppend(&keys, key.m_field.c_str(), value);
            }
        }
        // The nested document must be closed before anything more is appended to the group.
        bson_append_document_end(group.Get(), &keys);
    }
    for (const Member& member : plan.m_members)
    {
        const bool present = MergeField(in_document, member.m_path, value) && (BSON_TYPE_NULL != value.value_type);
        const bool number = present && MergeIsNumber(value);
        switch (member.m_source)
        {
        case Source::ROWS:
            // Each document brings the same literal and ADD sums them: with a literal of 1, three
            // documents make 3.
            MergeAppend(group.Get(), member.m_name.c_str(), member.m_literal);
            break;
        case Source::VALUES:
            // Counts the values that are there: a field holding 5, null and nothing in three
            // documents gives 1 + 0 + 0 = 1.
            bson_append_int32(group.Get(), member.m_name.c_str(), -1, present ? 1 : 0);
            break;
        case Source::SUM:
            if (number)
            {
                MergeAppend(group.Get(), member.m_name.c_str(), value);
            }
            else
            {
                // What is not a number adds an integer 0, as "$sum" does, so a group without
                // numbers has the sum 0 and not null.
                bson_append_int32(group.Get(), member.m_name.c_str(), -1, 0);
            }
            break;
        case Source::AVERAGE:
            // "$avg" passes over what is not a number, so the field is left out here and not set
            // to 0.
            if (number)
            {
                MergeAppend(group.Get(), member.m_name.c_str(), value);
            }
            break;
        case Source::VALUE:
            if (present)
            {
                MergeAppend(group.Get(), member.m_name.c_str(), value);
            }
            break;
        default:
            break;
        }
    }
    // The document goes along so that the converter has it at hand while its keys and members are
    // read.
    Merge(*group.Get(), &in_document);
}

void MDGroupMerge::Merge(const bson_t& in_group, const bson_t* in_document)
{
    const Plan& plan = *m_plan;
    m_document = in_document;
    bson_iter_t iterator;
    const bson_value_t* id = MergeFind(in_group, "_id", iterator);
    bson_t keys;
    // "_id" is opened only when the keys have field names; a single key whose own value is a
    // document must not be mistaken for a list of keys. bson_init_static borrows the bytes, so
    // keys needs no destroy.
    const bool compound = (nullptr != id) && (BSON_TYPE_DOCUMENT == id->value_type) && !plan.m_keys.empty() &&
                          !plan.m_keys[0].m_field.empty() &&
                          bson_init_static(&keys, id->value.v_doc.data, id->value.v_doc.data_len);
    // The values, shallow copies into the document: an iterator holds the
    // value it finds (and bson_iter_t is over-aligned for a vector).
    struct KeyValue
    {
        bson_value_t m_copy;
        const bson_value_t* m_value;
    };
    // The vector gets its full size at once and never grows, because m_value may point at the
    // m_copy beside it and would dangle if the elements moved.
    std::vector<KeyValue> keyValues(plan.m_keys.size(), KeyValue{{}, nullptr});
    m_keyBytes.clear();
    for (size_t i = 0; i < plan.m_keys.size(); ++i)
    {
        const Key& key = plan.m_keys[i];
        if (key.m_field.empty())
        {
            keyValues[i].m_value = id;
        }
        else if (compound)
        {
            bson_iter_t field;
            if (const bson_value_t* found = MergeFind(keys, key.m_field.c_str(), field))
            {
                keyValues[i].m_copy = *found;
                keyValues[i].m_value = &keyValues[i].m_copy;
            }
        }
        if (!m_fromDocuments && MergeMayHideGroups(keyValues[i].m_value) &&
            m_plan->m_columns->GetColumn(key.m_column)->GetMetadata()->IsAnyCharacterType())
        {
            // Only the flag is raised; this group is still merged with the values at hand.
            m_needsDocuments = true;
        }
        VAZAziruz::DSIExtGroupKey::Append(m_sortKeys[key.m_column].get(), Read(key.m_column, keyValues[i].m_value),
                                          m_keyBytes);
    }
    // Without keys the bytes stay empty, so everything falls into one group.
    const std::string groupKey(m_keyBytes.begin(), m_keyBytes.end());
    const auto found = m_index.find(groupKey);
    Group* group = nullptr;
    if (m_index.end() == found)
    {
        // The index holds positions, which stay right as m_groups grows at its end; a position is
        // taken just before its group is appended.
        m_index.emplace(groupKey, m_groups.size());
        m_groups.emplace_back(new Group(plan.m_keys.size(), plan.m_members.size()));
        group = m_groups.back().get();
    }
    else
    {
        group = m_groups[found->second].get();
    }
    for (size_t i = 0; i < plan.m_keys.size(); ++i)
    {
        const bson_value_t* keyValue = keyValues[i].m_value;
        const Support::SqlData& read = Read(plan.m_keys[i].m_column, keyValue);
        std::string form;
        if (!read.IsNull())
        {
            const char* bytes = static_cast<const char*>(const_cast<Support::SqlData&>(read).GetBuffer());
            // The leading byte sets an empty text, whose form is that one byte, apart from NULL,
            // whose form is empty.
            form.assign("\1").append(bytes, (nullptr == bytes) ? 0 : read.GetLength());
        }
        // Of the values read as one key the least shows, whatever order
        // the server's groups came in.
        if (!group->m_keys[i].m_present || (form < group->m_keyForms[i]))
        {
            group->m_keyForms[i] = form;
            if (nullptr == keyValue)
            {
                // A missing key is stored as an explicit BSON null, so each key of a group holds a
                // value and Render can append it without a check.
                bson_value_t none{};
                none.value_type = BSON_TYPE_NULL;
                group->m_keys[i].Set(none);
            }
            else
            {
                group->m_keys[i].Set(*keyValue);
            }
        }
    }
    for (size_t i = 0; i < plan.m_members.size(); ++i)
    {
        // Averages cannot be merged from averages: 2 over one row and 4 over three rows make (2 +
        // 12) / 4 = 3.5, not 3. The sum and the count are merged as members of their own and
        // divided in Render.
        if (Operation::AVERAGE != plan.m_members[i].m_operation)
        {
            bson_iter_t member;
            MergeMember(i, group->m_members[i], MergeFind(in_group, plan.m_members[i].m_name.c_str(), member));
        }
    }
}

// Writes a group in the shape the server's groups have, with the key values under "_id" and the
// members beside it, so a reader needs no second way to take it apart.
MDBsonHolder MDGroupMerge::Render(const Group& in_group) const
{
    const Plan& plan = *m_plan;
    MDBsonHolder document(bson_new());
    if (!plan.m_keys.empty() && plan.m_keys[0].m_field.empty())
    {
        MergeAppend(document.Get(), "_id", in_group.m_keys[0].m_value);
    }
    else
    {
        bson_t keys;
        bson_append_document_begin(document.Get(), "_id", -1, &keys);
        for (size_t i = 0; i < plan.m_keys.size(); ++i)
        {
            MergeAppend(&keys, plan.m_keys[i].m_field.c_str(), in_group.m_keys[i].m_value);
        }
        bson_append_document_end(document.Get(), &keys);
    }
    // Finds a merged member by its name in the plan; null if no member has that name.
    const auto memberValue = [&](const std::string& in_name) -> const OwnedValue* {
        for (size_t i = 0; i < plan.m_members.size(); ++i)
        {
            if (plan.m_members[i].m_name == in_name)
            {
                return &in_group.m_members[i];
            }
        }
        return nullptr;
    };
    for (size_t i = 0; i < plan.m_members.size(); ++i)
    {
        const Member& member = plan.m_members[i];
        if (Operation::AVERAGE == member.m_operation)
        {
            const OwnedValue* sum = memberValue(member.m_sum);
            const OwnedValue* count = memberValue(member.m_count);
            // A missing count becomes a divisor of 0.
            const double divisor = ((nullptr != count) && count->HasValue()) ? MergeAsDouble(count->m_value) : 0;
            // Written as a negation so that a NaN divisor also ends in null and not in a division.
            if ((nullptr == sum) || !sum->HasValue() || !(divisor > 0))
            {
                bson_append_null(document.Get(), member.m_name.c_str(), -1);
            }
            else
            {
                bson_append_double(document.Get(), member.m_name.c_str(), -1, MergeAsDouble(sum->m_value) / divisor);
            }
            continue;
        }
        // A member that never met a value, such as a minimum over nulls alone, is left out
        // altogether, while an average without one is written as null.
        if (in_group.m_members[i].m_present)
        {
            MergeAppend(document.Get(), member.m_name.c_str(), in_group.m_members[i].m_value);
        }
    }
    return document;
}

const bson_t* MDGroupMerge::Next()
{
    // At the end the last document is freed too, and further calls keep returning null.
    if (m_next >= m_groups.size())
    {
        m_current.Reset();
        return nullptr;
    }
    // This replaces the document handed out before, so a returned pointer is good only until the
    // next call.
    m_current = Render(*m_groups[m_next]);
    // A group given back is not needed again.
    m_groups[m_next].reset();
    ++m_next;
    return m_current.Get();
}

} // namespace DocODBC
} // namespace Tolva
