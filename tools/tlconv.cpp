// Direct character-set converters between UTF-8, UTF-16, UTF-32, latin1 and cp1252.
#include "tools/tlconv.h"

#include "tools/tlconv_tables.h"

#include <strings.h>

namespace Tolva {

// Tables indexed by encoding number select a direct converter, bound its output size and supply
// names and substitution characters. tlconv_proc looks up a pair at run time, and a null answer
// tells the caller to convert another way. tlconv_proc_icu69_final reaches the same row tables
// with a pair fixed at compile time and with fixed flags. The order of each table has to follow
// the TLCONV_TYPE numbers, since these serve directly as indexes.
const char* const tlconv_name[TLCONV_TYPE_COUNT] = {"UTF-8",    "UTF-16LE", "UTF-16BE", "UTF-32LE",
                                                    "UTF-32BE", "LATIN1",   "CP1252"};

// Bytes in one code unit, not in one character: UTF-8 has 1 although a character can take up to
// four.
const int tlconv_unit[TLCONV_TYPE_COUNT] = {1, 2, 2, 4, 4, 1, 1};

const char* const tlconv_errname[4] = {"", "BAD_INPUT", "INCOMPLETE", "OUTPUT_FULL"};

namespace {

// UTF-32 sources have no converters.
const TLCONV_PROC* const s_procRows[TLCONV_TYPE_COUNT] = {
    tlconv_utf8_procs, tlconv_utf16le_procs, tlconv_utf16be_procs, nullptr, nullptr, tlconv_latin1_procs,
    tlconv_cp1252_procs};

struct NamedType
{
    const char* m_name;
    TLCONV_TYPE m_type;
};

// UTF-16 and UTF-32 without a byte order mean little-endian here. Several spellings may share a
// type, but each name should appear once, since str2tlconv takes the first match.
const NamedType s_names[] = {
    {"utf-8", UTF8},       {"utf8", UTF8},          {"utf-16", UTF16LE},     {"utf16", UTF16LE},
    {"utf-16le", UTF16LE}, {"utf16le", UTF16LE},    {"utf-16be", UTF16BE},   {"utf16be", UTF16BE},
    {"utf-32", UTF32LE},   {"utf32", UTF32LE},      {"utf-32le", UTF32LE},   {"utf32le", UTF32LE},
    {"utf-32be", UTF32BE}, {"utf32be", UTF32BE},    {"latin1", LATIN1},      {"iso-8859-1", LATIN1},
    {"iso8859-1", LATIN1}, {"cp1252", CP1252},      {"ms-ansi", CP1252},     {"msansi", CP1252}};

bool InRange(TLCONV_TYPE in_type)
{
    // As unsigned, a negative number becomes very large, so one comparison checks both ends: -1
    // turns into 4294967295 and fails.
    return static_cast<unsigned>(in_type) < static_cast<unsigned>(TLCONV_TYPE_COUNT);
}

} // namespace

TLCONV_PROC tlconv_proc(TLCONV_TYPE src, TLCONV_TYPE dst)
{
    // Out-of-range types are an ordinary "no converter": callers then use ICU.
    if (!InRange(src) || !InRange(dst) || (nullptr == s_procRows[src]))
    {
        return nullptr;
    }
    // The entry can itself be null within an existing row, as for equal types, so callers have to
    // test the result.
    return s_procRows[src][dst];
}

int tlconv_size(TLCONV_TYPE src, TLCONV_TYPE dst, unsigned long n)
{
    if (!InRange(src) || !InRange(dst))
    {
        return -1;
    }
    // Output bytes per source byte, counted in quarters so that fractions stay whole numbers. With
    // q = 6 and n = 3 the bound is (18 + 3) / 4 = 5, which is 4.5 rounded up.
    const uint64_t q = size_map[src][dst];
    // Tested by division, because n * q + 3 could itself wrap around. This needs a nonzero q for
    // each pair in the table.
    if ((UINT64_MAX - 3) / q < n)
    {
        return -1;
    }
    const uint64_t quarters = n * q + 3;
    // Above this the bound would not fit in an int.
    if (quarters > 8589934591ULL)
    {
        return -1;
    }
    return static_cast<int>(quarters / 4);
}

int tlconv_sub(TLCONV_TYPE dst, BUF* buf)
{
    TASSERT_AS(InRange(dst), "(uint)dst < TLCONV_TYPE_COUNT");
    const TlconvSub& sub = subs[dst];
    // Room is made first, because growing may move the storage. The tail pointer and the free size
    // are therefore taken only afterwards, and buf_gain then counts the copied bytes as content.
    buf_fit(buf, sub.m_count);
    tolva_memcpy(buf_tail(buf), buf_left(buf), sub.m_bytes, sub.m_count);
    buf_gain(buf, sub.m_count);
    return 0;
}

int str2tlconv(const char* name)
{
    if (nullptr == name)
    {
        return -1;
    }
    for (const NamedType& entry : s_names)
    {
        // The whole name has to match apart from case; blanks around it are not removed.
        if (0 == strcasecmp(entry.m_name, name))
        {
            return entry.m_type;
        }
    }
    return -1;
}

} // namespace Tolva

namespace Tolva {

// Final converters: the direct converter of the pair with the final flag and
// the ICU 69 UTF-8 rules.
template <TLCONV_TYPE S, TLCONV_TYPE D>
int tlconv_proc_icu69_final(BUF* src, BUF* dst)
{
    // There is no null check here, so a pair may be instantiated only if its row and its entry
    // both exist.
    return s_procRows[S][D](src, dst, TLCONV_FINAL | TLCONV_ICU69);
}

// The template's body is in this source file, so other files can link only to the pairs listed
// here. A new pair needs its own line as well as a converter in the row table.
template int tlconv_proc_icu69_final<UTF8, UTF16LE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF8, UTF16BE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF8, UTF32LE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF8, UTF32BE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF8, LATIN1>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF8, CP1252>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF16LE, UTF8>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF16LE, LATIN1>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF16LE, CP1252>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF16BE, UTF8>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF16BE, LATIN1>(BUF*, BUF*);
template int tlconv_proc_icu69_final<UTF16BE, CP1252>(BUF*, BUF*);
template int tlconv_proc_icu69_final<LATIN1, UTF8>(BUF*, BUF*);
template int tlconv_proc_icu69_final<LATIN1, UTF16LE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<LATIN1, UTF16BE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<LATIN1, UTF32LE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<LATIN1, UTF32BE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<LATIN1, CP1252>(BUF*, BUF*);
template int tlconv_proc_icu69_final<CP1252, UTF8>(BUF*, BUF*);
template int tlconv_proc_icu69_final<CP1252, UTF16LE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<CP1252, UTF16BE>(BUF*, BUF*);
template int tlconv_proc_icu69_final<CP1252, LATIN1>(BUF*, BUF*);

} // namespace Tolva
