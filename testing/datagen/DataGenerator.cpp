// Tests of DataGenerator.
#include "testing/datagen/DataGenerator.h"

#include <cstdio>
#include <stdexcept>

namespace Tolva {
namespace Testing {

namespace {

// splitmix64: small, fast, and every (seed, salt, index) gives its own stream.
class Rng
{
public:
    // Mixes the three inputs into one start state. The salt and the index are multiplied by large
    // odd constants first, so that neighbouring indices differ in many bits before the XOR.
    Rng(uint64_t in_seed, uint64_t in_salt, int64_t in_index)
        : m_state(in_seed ^ (in_salt * 0xD6E8FEB86659FD93ULL) ^ (static_cast<uint64_t>(in_index) * 0x9E3779B97F4A7C15ULL))
    {
        // Discards one output, so a document's first draw is the second value of its stream.
        // Removing this call would change the generated data for a given seed.
        Next();
    }

    uint64_t Next()
    {
        // The state only moves forward by a fixed step; the mixing below works on the copy in z
        // and never feeds back into it. Unsigned overflow wraps, which the algorithm relies on.
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, in_bound).
    uint64_t Below(uint64_t in_bound) { return Next() % in_bound; }

    // True with probability in_percent / 100.
    bool Percent(unsigned in_percent) { return Below(100) < in_percent; }

    // Keeps the top 53 bits, which is what a double holds exactly, and divides by 2^53. The
    // largest result is (2^53 - 1) / 2^53, so 1.0 is never returned.
    double Unit() { return static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53); }

    // Takes the table by reference so that N is deduced from it. A pick costs one draw whatever
    // the table's size, so adding an entry changes the picks from that table but leaves later
    // draws in step.
    template <typename T, size_t N>
    T const& Pick(T const (&in_table)[N]) { return in_table[Below(N)]; }

private:
    uint64_t m_state;
};

// A salt separates both the random streams and the ObjectIds of the collections. MakeOid puts it
// in the upper half of one byte, so a value has to stay between 0 and 15, and renumbering changes
// existing data.
enum Salt : uint64_t
{
    SALT_CUSTOMER = 1,
    SALT_ORDER = 2,
    SALT_EVENT = 3,
};

// The accented entries end up in BSON strings, which are UTF-8, so the compiler has to emit these
// literals as UTF-8.
char const* const s_cities[] = {"Lisbon", "Oslo", "Kraków", "São Paulo", "Nairobi", "Osaka", "Zürich", "Austin"};
char const* const s_streets[] = {"Main St", "Rua Augusta", "Karl Johans gate", "Ulica Floriańska", "Elm Ave"};
// Used for customer tags and also for the "b" field of event payloads, so an edit here changes
// both collections.
char const* const s_tags[] = {"vip", "new", "churn-risk", "wholesale", "b2b", "newsletter"};
char const* const s_phoneKinds[] = {"home", "work", "mobile"};
char const* const s_statuses[] = {"new", "paid", "shipped", "cancelled"};
char const* const s_shipMethods[] = {"post", "courier", "pickup"};
char const* const s_colors[] = {"red", "green", "blue", "black"};
char const* const s_eventKinds[] = {"login", "logout", "purchase", "view", "error"};
char const* const s_names[] = {"Ana", "Bjørn", "Chloé", "Dmitri", "Eun-ji", "Farah", "Günter", "Hiroshi", "Zoë"};

// 2015-01-01T00:00:00Z and ten years after it, in milliseconds.
int64_t const s_epochBase = 1420070400000LL;
// Counts years of 365 days: 3650 days, or 315360000000 ms, so dates stop short of 2024-12-29. The
// LL matters because the product does not fit in 32 bits.
int64_t const s_epochSpan = 10LL * 365 * 24 * 3600 * 1000;

// Deterministic, unique ObjectIds: 4 bytes of counter-like time, a salt byte, 7 bytes of index.
void MakeOid(uint64_t in_seed, uint64_t in_salt, int64_t in_index, bson_oid_t* out_oid)
{
    uint8_t bytes[12];
    // The time part grows by one every 64 documents: index 130 gives 0x5F000002. Written high byte
    // first and followed by the index, it makes ids sort in index order.
    uint32_t const time = 0x5F000000U + static_cast<uint32_t>(in_index / 64);
    bytes[0] = static_cast<uint8_t>(time >> 24);
    bytes[1] = static_cast<uint8_t>(time >> 16);
    bytes[2] = static_cast<uint8_t>(time >> 8);
    bytes[3] = static_cast<uint8_t>(time);
    // Salt in the high four bits, the low four bits of the seed below: salt 3 with seed 1 gives
    // 0x31. Seeds that differ by a multiple of 16 therefore share their ids, though not their
    // field values.
    bytes[4] = static_cast<uint8_t>((in_salt << 4) | (in_seed & 0x0F));
    uint64_t const idx = static_cast<uint64_t>(in_index);
    for (int i = 0; i < 7; ++i)
    {
        // Stores the index high byte first; index 130 leaves six zero bytes and then 0x82. This
        // part alone keeps ids distinct within a collection.
        bytes[5 + i] = static_cast<uint8_t>(idx >> (8 * (6 - i)));
    }
    bson_oid_init_from_data(out_oid, bytes);
}

// The BSON_APPEND_UTF8 macro evaluates its value twice; picks must happen once.
void AppendUtf8(bson_t* io_doc, char const* in_key, char const* in_value)
{
    // A length of -1 makes libbson measure the string itself, so key and value must both be
    // NUL-terminated.
    bson_append_utf8(io_doc, in_key, -1, in_value, -1);
}

// BSON stores an array as a document whose keys are "0", "1", "2" and so on, and the caller has to
// supply them in order. Ten digits and the terminator fit the 16-byte buffers used here.
void AppendIndexKey(uint32_t in_i, char* out_key, size_t in_size)
{
    std::snprintf(out_key, in_size, "%u", in_i);
}

}

DataGenerator::DataGenerator(uint64_t in_seed, int64_t in_scale, GeneratorFeatures in_features)
    : m_seed(in_seed), m_scale(in_scale), m_features(in_features)
{
    // MakeOrder takes a draw modulo the scale to choose a customer, so zero would divide by zero
    // and a negative value would turn into a huge unsigned bound.
    if (in_scale < 1)
    {
        throw std::invalid_argument("scale must be at least 1");
    }
}

std::vector<std::string> const& DataGenerator::Collections()
{
    // Built once on first use and kept until exit, so callers may hold the reference. The names
    // must agree with the comparisons in Count and Make, and LoadDataset loads in this order.
    static std::vector<std::string> const names = {"customers", "orders", "events"};
    return names;
}

int64_t DataGenerator::Count(std::string const& in_collection) const
{
    if (in_collection == "customers" || in_collection == "orders" || in_collection == "events")
    {
        return m_scale;
    }
    throw std::invalid_argument("unknown collection " + in_collection);
}

// Picks the builder by name. The fields are added to whatever out_doc already holds, and in_index
// is not compared with Count, so staying below it is up to the caller.
void DataGenerator::Make(std::string const& in_collection, int64_t in_index, bson_t* out_doc) const
{
    if (in_collection == "customers")
    {
        MakeCustomer(in_index, out_doc);
    }
    else if (in_collection == "orders")
    {
        MakeOrder(in_index, out_doc);
    }
    else if (in_collection == "events")
    {
        MakeEvent(in_index, out_doc);
    }
    else
    {
        throw std::invalid_argument("unknown collection " + in_collection);
    }
}

// in_units is the value times 10^in_scale, so 12345 with scale 2 means 123.45. The scale can be at
// most 18, the last power of ten that fits in int64_t. Callers draw the value beforehand, so
// switching decimals off leaves the rest of the document unchanged.
void DataGenerator::AppendDecimal(bson_t* io_doc, char const* in_key, int64_t in_units, int in_scale) const
{
    int64_t div = 1;
    for (int i = 0; i < in_scale; ++i)
    {
        div *= 10;
    }
    if (!m_features.m_decimal128)
    {
        BSON_APPEND_DOUBLE(io_doc, in_key, static_cast<double>(in_units) / static_cast<double>(div));
        return;
    }
    char text[64];
    // The sign is printed separately because integer division would lose it for small values: -5
    // with scale 2 gives 0 and 5, printed as "-0.05".
    int64_t const mag = in_units < 0 ? -in_units : in_units;
    // The width taken from in_scale pads the fraction with zeros, so 1205 becomes "12.05" and not
    // "12.5". Going through text avoids the rounding of a double.
    std::snprintf(text, sizeof(text), "%s%lld.%0*lld", in_units < 0 ? "-" : "",
                  static_cast<long long>(mag / div), in_scale, static_cast<long long>(mag % div));
    bson_decimal128_t dec;
    bson_decimal128_from_string(text, &dec);
    BSON_APPEND_DECIMAL128(io_doc, in_key, &dec);
}

// The id is computed from the seed and the index, so an order can refer to a customer without
// building or looking up that document.
void DataGenerator::CustomerId(int64_t in_index, bson_oid_t* out_oid) const
{
    MakeOid(m_seed, SALT_CUSTOMER, in_index, out_oid);
}

// The random values come from one stream in program order, so adding, removing or moving a draw
// changes the values after it in the same document.
void DataGenerator::MakeCustomer(int64_t in_index, bson_t* out_doc) const
{
    Rng rng(m_seed, SALT_CUSTOMER, in_index);
    char text[128];

    bson_oid_t oid;
    CustomerId(in_index, &oid);
    BSON_APPEND_OID(out_doc, "_id", &oid);
    // The number has to fit in 32 bits. docgen caps the scale at 100000000, well below that limit.
    BSON_APPEND_INT32(out_doc, "cust_no", static_cast<int32_t>(in_index + 1));

    std::snprintf(text, sizeof(text), "%s %lld", rng.Pick(s_names), static_cast<long long>(in_index + 1));
    AppendUtf8(out_doc, "name", text);

    // About one customer in ten has no email field at all.
    if (!rng.Percent(10))
    {
        std::snprintf(text, sizeof(text), "user%lld@example.com", static_cast<long long>(in_index + 1));
        AppendUtf8(out_doc, "email", text);
    }

    // Missing in some documents, null in others.
    uint64_t const ageRoll = rng.Below(100);
    // One roll decides all three cases: 0 to 4 writes null, 5 to 14 leaves the field out, and 15
    // to 99 writes an age from 18 to 90.
    if (ageRoll < 5)
    {
        BSON_APPEND_NULL(out_doc, "age");
    }
    else if (ageRoll >= 15)
    {
        BSON_APPEND_INT32(out_doc, "age", static_cast<int32_t>(18 + rng.Below(73)));
    }

    // The cast to signed comes before the subtraction, as an unsigned result would wrap. A draw of
    // 123456 gives -376544 cents, or -3765.44; the range is -5000.00 to 14999.99.
    BSON_APPEND_DOUBLE(out_doc, "balance", static_cast<double>(static_cast<int64_t>(rng.Below(2000000)) - 500000) / 100.0);
    AppendDecimal(out_doc, "lifetime_value", static_cast<int64_t>(rng.Below(100000000)), 2);
    BSON_APPEND_BOOL(out_doc, "active", rng.Percent(70));
    BSON_APPEND_DATE_TIME(out_doc, "created", s_epochBase + static_cast<int64_t>(rng.Below(s_epochSpan)));

    if (!rng.Percent(5))
    {
        bson_t address;
        bson_t geo;
        // While a child is open its parent must not be appended to, so geo is closed before
        // address, and address before the next field of out_doc.
        BSON_APPEND_DOCUMENT_BEGIN(out_doc, "address", &address);
        std::snprintf(text, sizeof(text), "%u %s", static_cast<unsigned>(1 + rng.Below(999)), rng.Pick(s_streets));
        AppendUtf8(&address, "street", text);
        AppendUtf8(&address, "city", rng.Pick(s_cities));
        // Kept as text so that leading zeros survive: 42 becomes "00042".
        std::snprintf(text, sizeof(text), "%05u", static_cast<unsigned>(rng.Below(100000)));
        AppendUtf8(&address, "zip", text);
        BSON_APPEND_DOCUMENT_BEGIN(&address, "geo", &geo);
        BSON_APPEND_DOUBLE(&geo, "lat", rng.Unit() * 180.0 - 90.0);
        BSON_APPEND_DOUBLE(&geo, "lon", rng.Unit() * 360.0 - 180.0);
        bson_append_document_end(&address, &geo);
        bson_append_document_end(out_doc, &address);
    }

    bson_t tags;
    BSON_APPEND_ARRAY_BEGIN(out_doc, "tags", &tags);
    // Gives 0 to 4 tags. With 0 the array is still written, but empty, and since picks are
    // independent a tag can repeat.
    uint32_t const tagCount = static_cast<uint32_t>(rng.Below(5));
    for (uint32_t i = 0; i < tagCount; ++i)
    {
        char key[16];
        AppendIndexKey(i, key, sizeof(key));
        AppendUtf8(&tags, key, rng.Pick(s_tags));
    }
    bson_append_array_end(out_doc, &tags);

    bson_t phones;
    BSON_APPEND_ARRAY_BEGIN(out_doc, "phones", &phones);
    uint32_t const phoneCount = static_cast<uint32_t>(rng.Below(4));
    for (uint32_t i = 0; i < phoneCount; ++i)
    {
        char key[16];
        bson_t phone;
        AppendIndexKey(i, key, sizeof(key));
        BSON_APPEND_DOCUMENT_BEGIN(&phones, key, &phone);
        AppendUtf8(&phone, "kind", rng.Pick(s_phoneKinds));
        std::snprintf(text, sizeof(text), "+1-555-%04u", static_cast<unsigned>(rng.Below(10000)));
        AppendUtf8(&phone, "number", text);
        bson_append_document_end(&phones, &phone);
    }
    bson_append_array_end(out_doc, &phones);

    if (rng.Percent(30))
    {
        uint8_t bytes[32];
        // Gives 8 to 32 bytes, the upper end filling the buffer exactly, so the two sizes must
        // change together.
        uint32_t const len = static_cast<uint32_t>(8 + rng.Below(25));
        for (uint32_t i = 0; i < len; ++i)
        {
            bytes[i] = static_cast<uint8_t>(rng.Next());
        }
        BSON_APPEND_BINARY(out_doc, "avatar", BSON_SUBTYPE_BINARY, bytes, len);
    }

    if (rng.Percent(20))
    {
        AppendUtf8(out_doc, "notes", "called back; prefers e-mail");
    }
    else
    {
        BSON_APPEND_NULL(out_doc, "notes");
    }

    // One field, several types.
    switch (in_index % 5)
    {
    case 0: BSON_APPEND_INT32(out_doc, "score", static_cast<int32_t>(rng.Below(100))); break;
    case 1: BSON_APPEND_DOUBLE(out_doc, "score", rng.Unit() * 100.0); break;
    case 2:
        std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(rng.Below(100)));
        AppendUtf8(out_doc, "score", text);
        break;
    case 3: BSON_APPEND_NULL(out_doc, "score"); break;
    // The added 2^40 puts the value far outside the int32 range, so a reader that narrows it will
    // show a wrong number.
    default: BSON_APPEND_INT64(out_doc, "score", static_cast<int64_t>(rng.Below(100)) + (1LL << 40)); break;
    }

    // The smallest value is 2^33, or 8589934592, so this field needs 64 bits in every customer.
    BSON_APPEND_INT64(out_doc, "visits", static_cast<int64_t>(rng.Below(1ULL << 40)) + (1LL << 33));
}

void DataGenerator::MakeOrder(int64_t in_index, bson_t* out_doc) const
{
    Rng rng(m_seed, SALT_ORDER, in_index);
    char text[64];

    // Orders use a plain integer starting at 1 as _id, unlike the ObjectIds of the other two
    // collections.
    BSON_APPEND_INT64(out_doc, "_id", in_index + 1);
    // Falls between 0 and scale - 1, so the order points at a customer that a full load contains.
    // It also makes an order depend on the scale, so the same seed at another scale can give
    // another customer.
    int64_t const customer = static_cast<int64_t>(rng.Below(static_cast<uint64_t>(m_scale)));
    bson_oid_t oid;
    CustomerId(customer, &oid);
    BSON_APPEND_OID(out_doc, "customer_id", &oid);
    // Must follow the same index + 1 rule as MakeCustomer, so that a join on cust_no and one on
    // customer_id find the same customer.
    BSON_APPEND_INT32(out_doc, "cust_no", static_cast<int32_t>(customer + 1));
    BSON_APPEND_DATE_TIME(out_doc, "placed", s_epochBase + static_cast<int64_t>(rng.Below(s_epochSpan)));
    AppendUtf8(out_doc, "status", rng.Pick(s_statuses));

    bson_t items;
    // Summed in whole cents and divided once at the end, so no rounding builds up: 2 at 1050 and 1
    // at 999 make 3099, stored as 30.99.
    int64_t totalCents = 0;
    BSON_APPEND_ARRAY_BEGIN(out_doc, "items", &items);
    uint32_t const itemCount = static_cast<uint32_t>(1 + rng.Below(4));
    for (uint32_t i = 0; i < itemCount; ++i)
    {
        char key[16];
        bson_t item;
        bson_t options;
        AppendIndexKey(i, key, sizeof(key));
        BSON_APPEND_DOCUMENT_BEGIN(&items, key, &item);
        std::snprintf(text, sizeof(text), "SKU-%04u", static_cast<unsigned>(rng.Below(500)));
        AppendUtf8(&item, "sku", text);
        int32_t const qty = static_cast<int32_t>(1 + rng.Below(9));
        // Prices run from 0.99 to 500.98.
        int64_t const priceCents = static_cast<int64_t>(99 + rng.Below(50000));
        BSON_APPEND_INT32(&item, "qty", qty);
        AppendDecimal(&item, "price", priceCents, 2);
        BSON_APPEND_DOCUMENT_BEGIN(&item, "options", &options);
        BSON_APPEND_BOOL(&options, "gift", rng.Percent(10));
        AppendUtf8(&options, "color", rng.Pick(s_colors));
        bson_append_document_end(&item, &options);
        bson_append_document_end(&items, &item);
        totalCents += qty * priceCents;
    }
    bson_append_array_end(out_doc, &items);
    // Stored as a double even when the item prices are decimals.
    BSON_APPEND_DOUBLE(out_doc, "total", static_cast<double>(totalCents) / 100.0);

    bson_t shipping;
    bson_t address;
    BSON_APPEND_DOCUMENT_BEGIN(out_doc, "shipping", &shipping);
    AppendUtf8(&shipping, "method", rng.Pick(s_shipMethods));
    BSON_APPEND_DOCUMENT_BEGIN(&shipping, "address", &address);
    AppendUtf8(&address, "city", rng.Pick(s_cities));
    std::snprintf(text, sizeof(text), "%05u", static_cast<unsigned>(rng.Below(100000)));
    AppendUtf8(&address, "zip", text);
    bson_append_document_end(&shipping, &address);
    bson_append_document_end(out_doc, &shipping);

    // One roll again gives three outcomes: 10% get a code from SAVE5 to SAVE24, 5% get null, and
    // the other 85% lack the field.
    uint64_t const couponRoll = rng.Below(100);
    if (couponRoll < 10)
    {
        std::snprintf(text, sizeof(text), "SAVE%u", static_cast<unsigned>(5 + rng.Below(20)));
        AppendUtf8(out_doc, "coupon", text);
    }
    else if (couponRoll < 15)
    {
        BSON_APPEND_NULL(out_doc, "coupon");
    }
}

void DataGenerator::MakeEvent(int64_t in_index, bson_t* out_doc) const
{
    Rng rng(m_seed, SALT_EVENT, in_index);
    // One buffer serves the arrays below in turn, since libbson copies a key when it is appended.
    char key[16];

    bson_oid_t oid;
    MakeOid(m_seed, SALT_EVENT, in_index, &oid);
    BSON_APPEND_OID(out_doc, "_id", &oid);
    // Zero-based, unlike the cust_no and order _id fields, which start at 1.
    BSON_APPEND_INT64(out_doc, "seq", in_index);
    BSON_APPEND_DATE_TIME(out_doc, "ts", s_epochBase + static_cast<int64_t>(rng.Below(s_epochSpan)));
    AppendUtf8(out_doc, "kind", rng.Pick(s_eventKinds));

    // A document, an array, a scalar or nothing, by turns.
    switch (in_index % 4)
    {
    case 0:
    {
        bson_t payload;
        BSON_APPEND_DOCUMENT_BEGIN(out_doc, "payload", &payload);
        BSON_APPEND_INT32(&payload, "a", static_cast<int32_t>(rng.Below(1000)));
        AppendUtf8(&payload, "b", rng.Pick(s_tags));
        bson_append_document_end(out_doc, &payload);
        break;
    }
    case 1:
    {
        bson_t payload;
        BSON_APPEND_ARRAY_BEGIN(out_doc, "payload", &payload);
        for (uint32_t i = 0; i < 3; ++i)
        {
            AppendIndexKey(i, key, sizeof(key));
            BSON_APPEND_INT32(&payload, key, static_cast<int32_t>(rng.Below(1000)));
        }
        bson_append_array_end(out_doc, &payload);
        break;
    }
    case 2: AppendUtf8(out_doc, "payload", rng.Pick(s_eventKinds)); break;
    // Index 3, 7, 11 and so on get no payload field.
    default: break;
    }

    // Here the type itself is drawn, so it does not follow the index as payload does.
    switch (rng.Below(3))
    {
    case 0: BSON_APPEND_DOUBLE(out_doc, "value", rng.Unit() * 1000.0); break;
    case 1: BSON_APPEND_INT32(out_doc, "value", static_cast<int32_t>(rng.Below(1000))); break;
    default: BSON_APPEND_INT64(out_doc, "value", static_cast<int64_t>(rng.Below(1000))); break;
    }

    bson_t flags;
    BSON_APPEND_ARRAY_BEGIN(out_doc, "flags", &flags);
    uint32_t const flagCount = static_cast<uint32_t>(rng.Below(3));
    for (uint32_t i = 0; i < flagCount; ++i)
    {
        AppendIndexKey(i, key, sizeof(key));
        BSON_APPEND_BOOL(&flags, key, rng.Percent(50));
    }
    bson_append_array_end(out_doc, &flags);

    // Arrays of arrays in a few documents.
    if (m_features.m_nestedArrays && in_index % 10 == 0)
    {
        bson_t matrix;
        BSON_APPEND_ARRAY_BEGIN(out_doc, "matrix", &matrix);
        for (uint32_t r = 0; r < 2; ++r)
        {
            bson_t row;
            AppendIndexKey(r, key, sizeof(key));
            BSON_APPEND_ARRAY_BEGIN(&matrix, key, &row);
            // Row r has r + 1 cells, so the rows differ in length: the result is [[0], [10, 11]].
            for (uint32_t c = 0; c <= r; ++c)
            {
                char cell[16];
                AppendIndexKey(c, cell, sizeof(cell));
                BSON_APPEND_INT32(&row, cell, static_cast<int32_t>(r * 10 + c));
            }
            bson_append_array_end(&matrix, &row);
        }
        bson_append_array_end(out_doc, &matrix);
    }
}

}
}
