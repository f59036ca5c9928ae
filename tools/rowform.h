// Row layouts: one row of column values encoded into one self-describing
// block (flags, NULL bitmap, a table of value ends, the values) and mapped
// back without copying. Rows under 256 bytes use one-byte ends, longer rows
// eight-byte ends. A layout is read-only after creation.
#pragma once

#include "tools/tools.h"

#include <cstdio>

namespace Tolva {

struct rowform_s
{
    unsigned int _ncols;
    unsigned int _align;      // largest column alignment, 1 when none given
    size_t _offends_at;       // offset of the table of value ends
    unsigned int* _int2ext;   // storage position -> column; null when _align is 1
    unsigned int* _ext2int;   // column -> storage position; null when _align is 1
};

// New layout of ncols columns; formats holds one alignment (a power of two)
// per column, or is null for none. Null with errno EINVAL or ENOMEM.
rowform_s* rowform_create(unsigned int ncols, const unsigned char* formats);
void rowform_destroy(rowform_s* my);

inline unsigned int rowform_cols(const rowform_s* my) { return my->_ncols; }
inline unsigned int rowform_aligned(const rowform_s* my) { return my->_align; }

// Encoded length of the row of _ncols values (indexed by column).
size_t rowform_size(const rowform_s* my, const val_s* valv);

// Encodes valv into dstval->data, whose leng must be rowform_size; returns
// the bytes written.
size_t rowform_put(const rowform_s* my, const val_s* valv, val_s* dstval);

// Points every column's descriptor into the encoded row at data (aligned to
// _align); a NULL column gets leng -1. Returns the row's length.
size_t rowform_map(const rowform_s* my, val_s* valv, unsigned char* data);

// The descriptor of one column; leng -1 and data null for NULL.
val_s rowform_val(const rowform_s* my, unsigned char* data, unsigned int colno);

// The encoded row's length; 0 when lim is not 0 and too short for the
// row's header and table.
size_t rowform_leng(const rowform_s* my, const unsigned char* data, size_t lim);

// One line describing the layout to fp (stderr when null).
void rowform_dump(const rowform_s* my, FILE* fp);

// Owns a layout; creation failures become exceptions.
class RowForm
{
public:
    RowForm(unsigned int in_ncols, const unsigned char* in_formats);
    ~RowForm() { rowform_destroy(m_form); }
    RowForm(const RowForm&) = delete;
    RowForm& operator=(const RowForm&) = delete;

    const rowform_s* get() const { return m_form; }
    unsigned int Cols() const { return rowform_cols(m_form); }
    size_t Size(const val_s* in_valv) const { return rowform_size(m_form, in_valv); }
    size_t Put(const val_s* in_valv, val_s* io_dst) const { return rowform_put(m_form, in_valv, io_dst); }
    size_t Map(val_s* out_valv, unsigned char* in_data) const { return rowform_map(m_form, out_valv, in_data); }
    val_s Val(unsigned char* in_data, unsigned int in_colno) const { return rowform_val(m_form, in_data, in_colno); }

private:
    rowform_s* m_form;
};

} // namespace Tolva
