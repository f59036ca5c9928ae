// How the block and hash joins keep a row of an operand: the cells the query
// needs, each whole, behind the row's key hash, in one self-contained record
// that can be copied, spilled and read back without the operand.
#pragma once

#include "VAZAziruz/ETree/ETDataRequest.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETRelationalExpr;
class ETValueExpr;

class JoinRowFormat
{
public:
    // Record layout: total size (32 bits), key hash (64), flags (32), then a
    // 32-bit offset per column of the cell (a 32-bit length, -1 for NULL,
    // then the bytes).
    static constexpr tolva_uint32 HEADER_SIZE = 16;
    static constexpr tolva_uint32 FLAG_NULL_KEY = 1;
    // The hash of a row's keys starts here; key i folds in with seed + i.
    static constexpr tolva_uint64 KEY_HASH_SEED = 0x51ED270B27A1C5DFull;

    // The relation and the keys are borrowed; a key is read as a double
    // (the materializer converts it), so that equal numbers of any type
    // hash alike. No keys: every row hashes alike.
    JoinRowFormat(ETRelationalExpr& in_relation, const std::vector<ETValueExpr*>& in_keys);
    JoinRowFormat(const JoinRowFormat&) = delete;
    JoinRowFormat& operator=(const JoinRowFormat&) = delete;

    // The key hash of the relation's current row; false when a key is NULL
    // (the row then matches nothing).
    bool HashKeys(tolva_uint64& out_hash);
    // Appends the record of the relation's current row to io_out.
    void AppendRecord(std::vector<tolva_byte>& io_out, tolva_uint64 in_hash, bool in_nullKey);

    static tolva_uint32 SizeOf(const tolva_byte* in_record);
    static tolva_uint64 HashOf(const tolva_byte* in_record);
    static bool HasNullKey(const tolva_byte* in_record);
    // The piece of a stored cell the request asks for; true while more remains.
    static bool RetrieveCell(const tolva_byte* in_record, tolva_uint16 in_column, ETDataRequest& io_request);
    // The hash of a key value read as a double: -0 as 0, every NaN alike.
    static tolva_uint64 HashDouble(double in_value, tolva_uint64 in_seed);

private:
    void ReadCell(tolva_uint16 in_column);

    ETRelationalExpr& m_relation;
    std::vector<ETValueExpr*> m_keys;
    std::vector<ETDataRequest> m_keyRequests;
    std::vector<ETDataRequest> m_cellRequests;
    std::vector<bool> m_needed;
    std::vector<tolva_byte> m_cell;
};

} // namespace VAZAziruz
} // namespace Tolva
