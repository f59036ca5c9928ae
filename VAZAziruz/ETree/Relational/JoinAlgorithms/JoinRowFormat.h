// How the block and hash joins keep a row of an operand: the cells the query
// needs, each whole (a long value as the 16-byte reference of its copy in
// the format's long-data cache), then the row's join keys in their
// comparison types, behind the row's key hash, in one self-contained record
// that can be copied, spilled and read back without the operand.
#pragma once

#include "VAZAziruz/ETree/ETDataRequest.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETRelationalExpr;
class ETValueExpr;
class JoinKeys;
class JoinLongDataCache;

class JoinRowFormat
{
public:
    // Record layout: total size (32 bits), key hash (64), flags (16), the
    // number of the relation's columns (16), then a 32-bit offset per
    // column and per key of its cell (a 32-bit length, -1 for NULL, then
    // the bytes); key i is cell (column count + i). The keys' cells come
    // first, the columns' after them; a column whose value has the bytes
    // of a key's (the key column itself, mostly) shares the key's cell.
    static constexpr tolva_uint32 HEADER_SIZE = 16;
    static constexpr tolva_uint16 FLAG_NULL_KEY = 1;

    // The relation, the key expressions and the keys are borrowed; key i is
    // read in the keys' type i (the materializer converts it). No keys:
    // every row hashes alike.
    JoinRowFormat(ETRelationalExpr& in_relation, const std::vector<ETValueExpr*>& in_keyExprs, JoinKeys* in_keys);
    ~JoinRowFormat();
    JoinRowFormat(const JoinRowFormat&) = delete;
    JoinRowFormat& operator=(const JoinRowFormat&) = delete;

    // Reads the keys of the relation's current row and hashes them; false
    // when a key is NULL (the row then matches nothing).
    bool HashKeys(tolva_uint64& out_hash);
    // Appends the record of the relation's current row, whose keys
    // HashKeys read, to io_out.
    void AppendRecord(std::vector<tolva_byte>& io_out, tolva_uint64 in_hash, bool in_nullKey);
    // Whether the keys HashKeys read last equal those of a record.
    bool KeysEqualTo(const tolva_byte* in_record) const;

    // The direct tag (JoinKeys::DirectTag) of the keys HashKeys read last,
    // and of a record's keys (none NULL).
    tolva_uint64 DirectTag() const;
    static tolva_uint64 DirectTagOf(const tolva_byte* in_record);

    static tolva_uint32 SizeOf(const tolva_byte* in_record);
    static tolva_uint64 HashOf(const tolva_byte* in_record);
    static bool HasNullKey(const tolva_byte* in_record);
    // Whether the keys of two records of a join are equal.
    static bool KeysEqual(const tolva_byte* in_left, const tolva_byte* in_right, const JoinKeys& in_keys);
    // The hash of a record's keys with the seeds of a later generation
    // (the record must have keys, none NULL); written into the record.
    static tolva_uint64 Rehash(tolva_byte* io_record, JoinKeys& io_keys, tolva_uint32 in_generation);
    // The piece of a cell of a record of this format the request asks for;
    // true while more remains.
    bool RetrieveCell(const tolva_byte* in_record, tolva_uint16 in_column, ETDataRequest& io_request);
    // Whether a record holds a long value (which goes to the long-data cache).
    bool HasLongColumns() const;
    // No record of this format is kept any more: the long values go too.
    void ResetLongData();

private:
    // Appends the whole value of a column's cell to io_out; false for NULL.
    bool AppendCell(tolva_uint16 in_column, std::vector<tolva_byte>& io_out);

    ETRelationalExpr& m_relation;
    JoinKeys* m_keys;
    std::vector<ETValueExpr*> m_keyExprs;
    std::vector<ETDataRequest> m_keyRequests;
    std::vector<const tolva_byte*> m_keyBytes;
    std::vector<tolva_uint32> m_keyLengths;
    std::vector<ETDataRequest> m_cellRequests;
    std::vector<bool> m_needed;
    std::vector<bool> m_isLong;
    std::unique_ptr<JoinLongDataCache> m_longData;
    std::unique_ptr<ETDataRequest> m_reference;
};

} // namespace VAZAziruz
} // namespace Tolva
