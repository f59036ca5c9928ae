// Row layouts: one row of column values encoded into one self-describing block (flags, NULL bitmap.
#include "tools/rowform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

namespace Tolva {

namespace {

// The largest row length that one-byte value ends can express, since ends count from the start of
// the row.
constexpr size_t s_narrowMax = 255;
constexpr unsigned char s_wideFlag = 1;

// in_align must be a power of two, because the mask clears the low bits: RoundUp(11, 8) is (11 +
// 7) & ~7 = 16, and a value that is already a multiple stays as it is.
size_t RoundUp(size_t in_value, size_t in_align)
{
    return (in_value + in_align - 1) & ~(in_align - 1);
}

// The values begin behind the table, rounded up to _align, so their start depends on the entry
// width. Three columns without alignment have their table at 8 and their values at 11 with
// one-byte ends, or at 32 with eight-byte ends.
size_t DataStart(const rowform_s* my, size_t in_width)
{
    return RoundUp(my->_offends_at + size_t(my->_ncols) * in_width, my->_align);
}

size_t Width(const unsigned char* in_row)
{
    return (0 != (in_row[0] & s_wideFlag)) ? sizeof(uint64_t) : sizeof(uint8_t);
}

unsigned int ColumnAt(const rowform_s* my, unsigned int in_position)
{
    return (nullptr == my->_int2ext) ? in_position : my->_int2ext[in_position];
}

// The bitmap follows the flag byte and is indexed by column, not by storage position. Column 10 is
// bit 2 of byte 2.
bool IsNull(const unsigned char* in_row, unsigned int in_column)
{
    return 0 != (in_row[1 + in_column / 8] & (1u << (in_column % 8)));
}

// Table entries are read and written through memcpy: rows need not be aligned.
template <typename OffsetT>
size_t LoadEnd(const unsigned char* in_row, const rowform_s* my, size_t in_position)
{
    OffsetT end;
    memcpy(&end, in_row + my->_offends_at + in_position * sizeof(OffsetT), sizeof(end));
    return static_cast<size_t>(end);
}

size_t LoadEnd(const unsigned char* in_row, const rowform_s* my, size_t in_position)
{
    return (sizeof(uint64_t) == Width(in_row)) ? LoadEnd<uint64_t>(in_row, my, in_position)
                                               : LoadEnd<uint8_t>(in_row, my, in_position);
}

// Writes table and values in one pass in storage order, for an entry width that rowform_put has
// already chosen. Lengths 4, NULL and 10 in three unaligned columns give the ends 15, 15 and 25
// from a data start of 11.
template <typename OffsetT>
size_t PutValues(const rowform_s* my, const val_s* valv, val_s* dstval)
{
    unsigned char* row = dstval->data;
    const size_t rowLength = static_cast<size_t>(dstval->leng);
    const size_t tableEnd = my->_offends_at + size_t(my->_ncols) * sizeof(OffsetT);
    size_t offset = DataStart(my, sizeof(OffsetT));
    // Alignment can leave a gap between table and values; clearing it keeps stale buffer bytes out
    // of the row.
    tolva_memset(row + tableEnd, 0, offset - tableEnd);
    for (unsigned int i = 0; i < my->_ncols; ++i)
    {
        const unsigned int c = ColumnAt(my, i);
        const ssize_t length = valv[c].leng;
        if (length < 0)
        {
            row[1 + c / 8] |= static_cast<unsigned char>(1u << (c % 8));
        }
        else if (length > 0)
        {
            TASSERT(offset <= static_cast<size_t>(dstval->leng));
            tolva_memcpy(row + offset, rowLength - offset, valv[c].data, static_cast<size_t>(length));
            offset += static_cast<size_t>(length);
        }
        TASSERT(offset <= (std::numeric_limits<OffsetT>::max)());
        // NULL and empty values store an end too, equal to the one before, so the next value's
        // start can be read from its neighbour alone.
        const OffsetT end = static_cast<OffsetT>(offset);
        memcpy(row + my->_offends_at + size_t(i) * sizeof(OffsetT), &end, sizeof(end));
    }
    return offset;
}

template <typename OffsetT>
size_t MapValues(const rowform_s* my, val_s* valv, unsigned char* data)
{
    size_t offset = DataStart(my, sizeof(OffsetT));
    for (unsigned int i = 0; i < my->_ncols; ++i)
    {
        const unsigned int c = ColumnAt(my, i);
        const size_t end = LoadEnd<OffsetT>(data, my, i);
        if (IsNull(data, c))
        {
            // A NULL column takes no bytes, so offset already stands at the next value. The data
            // pointer of the descriptor is left untouched.
            valv[c].leng = -1;
            continue;
        }
        valv[c].data = data + offset;
        valv[c].leng = static_cast<ssize_t>(end - offset);
        offset = end;
    }
    return offset;
}

} // namespace

rowform_s* rowform_create(unsigned int ncols, const unsigned char* formats)
{
    if (0 == ncols)
    {
        TR4CE(1, "Must have at least 1 column");
        errno = EINVAL;
        return nullptr;
    }
    unsigned int align = 1;
    for (unsigned int c = 0; (nullptr != formats) && (c < ncols); ++c)
    {
        const unsigned int format = formats[c];
        // Zero needs its own test, because 0 & (0 - 1) is 0 and would pass as a power of two.
        if ((0 == format) || (0 != (format & (format - 1))))
        {
            TR4CE(1, "%u not a power of two", format);
            errno = EINVAL;
            return nullptr;
        }
        align = std::max(align, format);
    }

    rowform_s* my = static_cast<rowform_s*>(calloc(1, sizeof(rowform_s)));
    if (nullptr == my)
    {
        errno = ENOMEM;
        return nullptr;
    }
    my->_ncols = ncols;
    my->_align = align;
    // One flag byte plus the bitmap, rounded up to 8: up to 56 columns put the table at 8, and 57
    // columns need 9 bytes and put it at 16.
    my->_offends_at = ((size_t(ncols) + 7) / 8 + 8) & ~size_t(7);
    if (1 != align)
    {
        my->_int2ext = static_cast<unsigned int*>(malloc(sizeof(unsigned int) * ncols));
        my->_ext2int = static_cast<unsigned int*>(malloc(sizeof(unsigned int) * ncols));
        if ((nullptr == my->_int2ext) || (nullptr == my->_ext2int))
        {
            // calloc left both pointers null, so a half-built layout can be destroyed as it is.
            rowform_destroy(my);
            errno = ENOMEM;
            return nullptr;
        }
        for (unsigned int c = 0; c < ncols; ++c)
        {
            my->_int2ext[c] = c;
        }
        // Larger alignments come first, so values whose lengths are multiples of their own
        // alignment all land aligned without padding between them. Alignments 1, 8, 4 give the
        // order 1, 2, 0; the stable sort keeps equal ones in column order.
        std::stable_sort(my->_int2ext, my->_int2ext + ncols,
                         [formats](unsigned int a, unsigned int b) { return formats[a] > formats[b]; });
        for (unsigned int i = 0; i < ncols; ++i)
        {
            my->_ext2int[my->_int2ext[i]] = i;
        }
    }
    return my;
}

void rowform_destroy(rowform_s* my)
{
    if (nullptr == my)
    {
        return;
    }
    free(my->_int2ext);
    free(my->_ext2int);
    free(my);
}

size_t rowform_size(const rowform_s* my, const val_s* valv)
{
    size_t sum = 0;
    for (unsigned int c = 0; c < my->_ncols; ++c)
    {
        if (valv[c].leng > 0)
        {
            sum += static_cast<size_t>(valv[c].leng);
        }
    }
    const size_t narrow = DataStart(my, sizeof(uint8_t)) + sum;
    // The narrow length decides. With three unaligned columns, 244 value bytes give 11 + 244 = 255
    // and stay narrow, while 245 give 256 and become 32 + 245 = 277.
    return (narrow <= s_narrowMax) ? narrow : DataStart(my, sizeof(uint64_t)) + sum;
}

size_t rowform_put(const rowform_s* my, const val_s* valv, val_s* dstval)
{
    TASSERT(dstval->leng == static_cast<int64_t>(rowform_size(my, valv)));
    tolva_memset(dstval->data, 0, my->_offends_at);
    // The length alone repeats the choice made in rowform_size: a wide row is never shorter than
    // the narrow form that was rejected, so it is above 255 too.
    if (static_cast<size_t>(dstval->leng) > s_narrowMax)
    {
        dstval->data[0] |= s_wideFlag;
        return PutValues<uint64_t>(my, valv, dstval);
    }
    return PutValues<uint8_t>(my, valv, dstval);
}

size_t rowform_map(const rowform_s* my, val_s* valv, unsigned char* data)
{
    TASSERT(0 == reinterpret_cast<uintptr_t>(data) % my->_align);
    return (sizeof(uint64_t) == Width(data)) ? MapValues<uint64_t>(my, valv, data)
                                             : MapValues<uint8_t>(my, valv, data);
}

val_s rowform_val(const rowform_s* my, unsigned char* data, unsigned int colno)
{
    TASSERT(colno < my->_ncols);
    if (IsNull(data, colno))
    {
        return val_s{nullptr, -1};
    }
    const unsigned int i = (nullptr == my->_ext2int) ? colno : my->_ext2int[colno];
    // The first stored value has no end before it and starts at the data start instead.
    const size_t start = (0 == i) ? DataStart(my, Width(data)) : LoadEnd(data, my, i - 1);
    return val_s{data + start, static_cast<ssize_t>(LoadEnd(data, my, i) - start)};
}

size_t rowform_leng(const rowform_s* my, const unsigned char* data, size_t lim)
{
    // The flag byte is read to find the entry width, so at least one byte must be readable even
    // when lim is small. A lim of 0 skips the check.
    if ((0 != lim) && (lim < my->_offends_at + size_t(my->_ncols) * Width(data)))
    {
        return 0;
    }
    // The last end is also the row's length, even if the last stored column is NULL or empty.
    return LoadEnd(data, my, my->_ncols - 1);
}

void rowform_dump(const rowform_s* my, FILE* fp)
{
    if (nullptr == fp)
    {
        fp = stderr;
    }
    fprintf(fp, "ROWFORM %p { ncols=%u align=%u offends_at=%zu", static_cast<const void*>(my), my->_ncols,
            my->_align, my->_offends_at);
    if (my->_align > 1)
    {
        fputs(" ordered=[", fp);
        for (unsigned int i = 0; i < my->_ncols; ++i)
        {
            fprintf(fp, "%s%u", (0 == i) ? "" : " ", my->_int2ext[i]);
        }
        fputs("]", fp);
    }
    fputs(" }\n", fp);
    fflush(fp);
}

RowForm::RowForm(unsigned int in_ncols, const unsigned char* in_formats)
    : m_form(rowform_create(in_ncols, in_formats))
{
    // The destructor does not run after a throw here, which is harmless because there is no layout
    // to free. errno tells lack of memory from bad arguments.
    if (nullptr == m_form)
    {
        if (ENOMEM == errno)
        {
            TTHROW(std::bad_alloc());
        }
        TTHROW(std::runtime_error("RowForm::RowForm:(): Invalid argument(s)."));
    }
}

} // namespace Tolva
