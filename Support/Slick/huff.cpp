// Byte-wise canonical Huffman coding of one buffer, for the payloads of Slick byte-string columns.
#include "Support/Slick/huff.h"

#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cctype>
#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// Compresses a byte buffer with Huffman codes and expands it again. Encoding counts the byte
// values, derives code lengths from a heap-built tree and writes a header of presence masks and
// lengths, followed by the packed codes. The code bits themselves are not stored: encoder and
// decoder both derive them from the lengths through canonic, so a change there affects both
// directions. The decoder first builds a lookup table from the header, then decodes through its
// shared accumulator state. The stream holds neither the plain length nor a mark for uncoded data,
// so a caller has to keep both.
constexpr unsigned int s_symbols = 256;
// 256 leaves need at most 255 merges to become one tree, so 256 + 255 = 511 node numbers are
// enough.
constexpr unsigned int s_nodes = 2 * s_symbols - 1;

// Min-heap of node numbers by frequency: byte values 0 to 255, pairs from 256.
struct HuffHeap
{
    uint64_t freq[s_nodes];
    // Holds at most one entry per byte value, since a merge takes two nodes out before it puts one
    // back.
    unsigned int node[s_symbols];
    unsigned int count;

    // Rises while the parent's frequency is not smaller.
    void Push(unsigned int in_node, unsigned int in_hole)
    {
        // Starts at the free slot in_hole and moves larger or equal parents down. On equal
        // frequencies the newcomer therefore ends up above the older node.
        unsigned int at = in_hole;
        while (at > 0)
        {
            const unsigned int parent = (at - 1) / 2;
            if (freq[node[parent]] < freq[in_node])
            {
                break;
            }
            node[at] = node[parent];
            at = parent;
        }
        node[at] = in_node;
    }

    void Push(unsigned int in_node) { Push(in_node, count++); }

    // Takes the top: the smaller child (the right one on a tie) rises into
    // the hole down to a leaf, and the last element is pushed into that hole.
    unsigned int Pack()
    {
        const unsigned int top = node[0];
        unsigned int hole = 0;
        for (;;)
        {
            const unsigned int left = 2 * hole + 1;
            if (left >= count)
            {
                break;
            }
            const unsigned int right = left + 1;
            const unsigned int child = ((right < count) && (freq[node[right]] <= freq[node[left]])) ? right : left;
            node[hole] = node[child];
            hole = child;
        }
        --count;
        // When the hole ended in the last slot, the last element has already risen and there is
        // nothing left to move. Otherwise node[count], just cut off by the decrement, fills the
        // hole and may rise from there.
        if (hole != count)
        {
            Push(node[count], hole);
        }
        return top;
    }
};

// Code lengths by tree depth; false when a length would exceed the longest code allowed.
bool HuffCodeLengths(const uint64_t* in_freq, unsigned int in_min, unsigned int in_max, unsigned char* out_codelens)
{
    HuffHeap heap;
    heap.count = 0;
    for (unsigned int v = in_min; v <= in_max; ++v)
    {
        heap.freq[v] = in_freq[v];
        if (0 != in_freq[v])
        {
            heap.Push(v);
        }
    }
    unsigned int pairs[s_symbols - 1][2];
    unsigned int pairCount = 0;
    // Joins the two rarest nodes until one root remains. With frequencies a=5, b=2, c=1, c and b
    // form pair 256 of frequency 3, which then joins a as pair 257 of frequency 8. The depths give
    // a length 1, and b and c length 2.
    while (heap.count > 1)
    {
        const unsigned int first = heap.Pack();
        const unsigned int second = heap.Pack();
        const unsigned int pair = s_symbols + pairCount;
        pairs[pairCount][0] = first;
        pairs[pairCount][1] = second;
        ++pairCount;
        heap.freq[pair] = heap.freq[first] + heap.freq[second];
        heap.Push(pair);
    }
    // Walk the pairs from the root; a byte value's length is its depth.
    unsigned int stackNode[s_nodes];
    unsigned int stackDepth[s_nodes];
    unsigned int depth = 0;
    stackNode[depth] = heap.node[0];
    stackDepth[depth++] = 0;
    bool fits = true;
    // A pair is replaced by its two children with a depth one greater, so the stack grows by one
    // entry per pair visited and stays within s_nodes.
    while (depth > 0)
    {
        --depth;
        const unsigned int at = stackNode[depth];
        const unsigned int level = stackDepth[depth];
        if (at < s_symbols)
        {
            // A code that is too long only clears the flag. The walk goes on and still fills in
            // the remaining lengths.
            fits = fits && (level <= HuffmanDecoder::MaxCodeLen);
            out_codelens[at] = static_cast<unsigned char>((level > 255) ? 255 : level);
            continue;
        }
        for (unsigned int side = 0; side < 2; ++side)
        {
            stackNode[depth] = pairs[at - s_symbols][side];
            stackDepth[depth++] = level + 1;
        }
    }
    return fits;
}

// Codes are packed from the lowest bit upwards and looked up by the low bits of the accumulator,
// so a code's first bit has to be at bit 0. For example, 110 with length 3 becomes 011.
uint32_t HuffReverse(uint32_t in_code, unsigned int in_length)
{
    uint32_t reversed = 0;
    for (unsigned int i = 0; i < in_length; ++i)
    {
        reversed = (reversed << 1) | ((in_code >> i) & 1);
    }
    return reversed;
}

} // namespace

// Assigns consecutive codes to values of equal length in ascending byte order. Entries of codevals
// without a usable length are left untouched, so callers pass a zeroed array.
void canonic(const unsigned char* codelens, unsigned int* codevals, unsigned int minsym, unsigned int maxsym)
{
    unsigned int lengthCount[33] = {0};
    for (unsigned int v = minsym; v <= maxsym; ++v)
    {
        if (codelens[v] <= 32)
        {
            ++lengthCount[codelens[v]];
        }
    }
    // Values with length 0 have no code. Counting them would shift the first code of every length.
    lengthCount[0] = 0;
    uint32_t nextCode[33] = {0};
    uint32_t code = 0;
    for (unsigned int length = 1; length <= 32; ++length)
    {
        // The first code of a length follows the last one of the length before, extended by a zero
        // bit. Lengths 1, 2, 2 give first codes 0 and (0 + 1) << 1 = 2, so the codes are 0, 10 and
        // 11, stored reversed as 0, 01 and 11.
        code = (code + lengthCount[length - 1]) << 1;
        nextCode[length] = code;
    }
    if (tolva_trace_enabled(3))
    {
        TR4CE(3, "<codelens[%02X..%02X]:", minsym, maxsym);
    }
    for (unsigned int v = minsym; v <= maxsym; ++v)
    {
        const unsigned int length = codelens[v];
        if ((0 == length) || (length > 32))
        {
            continue;
        }
        codevals[v] = HuffReverse(nextCode[length]++, length);
        TR4CE(3, "   %02X '%c' %4u %04X\n", v, isprint(static_cast<int>(v)) ? static_cast<int>(v) : '.', length,
              codevals[v]);
    }
}

// Returns the end of the coded data. When coding is off or does not pay, it returns out + inplen
// without having written anything, and copying the plain bytes is left to the caller.
unsigned char* enhuff(unsigned char* out, const unsigned char* inp, unsigned int inplen, int huffiness)
{
    TOLVA_ASSERT(inplen > 0);
    if (0 == huffiness)
    {
        TR4CE(3, "huffiness=%d", huffiness);
        return out + inplen;
    }
    uint64_t freq[s_symbols] = {0};
    for (unsigned int i = 0; i < inplen; ++i)
    {
        ++freq[inp[i]];
    }
    unsigned int minsym = 0;
    // Both scans stop inside the table because inplen > 0 guarantees at least one non-zero count.
    while (0 == freq[minsym])
    {
        ++minsym;
    }
    unsigned int maxsym = s_symbols - 1;
    while (0 == freq[maxsym])
    {
        --maxsym;
    }
    // A single distinct value would get a code of no bits. It is stored as a zero mask and the
    // value instead, which cannot be confused with a coded buffer, whose mask has at least one bit
    // set. This takes five bytes of out even for a shorter input.
    if (minsym == maxsym)
    {
        memset(out, 0, 4);
        out[4] = static_cast<unsigned char>(minsym);
        return out + 5;
    }
    unsigned char codelens[s_symbols] = {0};
    const bool fits = HuffCodeLengths(freq, minsym, maxsym, codelens);
    uint64_t nbits = 0;
    unsigned int maxlen = 0;
    unsigned int symbols = 0;
    uint32_t maskL1 = 0;
    for (unsigned int v = minsym; v <= maxsym; ++v)
    {
        if (0 != freq[v])
        {
            nbits += freq[v] * codelens[v];
            maxlen = (codelens[v] > maxlen) ? codelens[v] : maxlen;
            ++symbols;
            // Bit k of the mask stands for the eight byte values from 8 * k, so 0x41 sets bit 8.
            maskL1 |= 1u << (v / 8);
        }
    }
    // The budget is in bits. An inplen of 100 with huffiness 90 gives 720, so the codes may take
    // at most 664 bits to leave the extra 56. Those are 7 bytes, as much as the smallest header: 4
    // for the mask, 1 second-level mask and 2 lengths.
    const int64_t budget = static_cast<int64_t>(inplen) * huffiness * 8 / 100;
    TR4CE(2, "maxlen %u/%u nbits=%llu vs inplen(%u)*8*huffiness(%u)/100 = %lld", maxlen, HuffmanDecoder::MaxCodeLen,
          static_cast<unsigned long long>(nbits), inplen, static_cast<unsigned int>(huffiness), static_cast<long long>(budget));
    if (!fits || (maxlen > HuffmanDecoder::MaxCodeLen) || (budget < static_cast<int64_t>(nbits) + 56))
    {
        return out + inplen;
    }
    // Exact header size: the first mask, one byte per group in use and one length per value. The
    // values 0x41, 0x42 and 0x61 lie in groups 8 and 12, which makes 4 + 2 + 3 = 9 bytes.
    const unsigned int header = 4 + static_cast<unsigned int>(__builtin_popcount(maskL1)) + symbols;
    const int64_t allowed = static_cast<int64_t>(inplen) * huffiness / 100;
    TR4CE(2, "nohuff if (%u + %llu/8 == %llu) >= (%lld == %u * %d%%)", header, static_cast<unsigned long long>(nbits),
          static_cast<unsigned long long>(header + nbits / 8), static_cast<long long>(allowed), inplen, huffiness);
    if (static_cast<int64_t>(header + nbits / 8) >= allowed)
    {
        return out + inplen;
    }
    unsigned char* const start = out;
    memcpy(out, &maskL1, sizeof(maskL1));
    out += sizeof(maskL1);
    for (unsigned int k = 0; k < 32; ++k)
    {
        if (0 != (maskL1 & (1u << k)))
        {
            unsigned char maskL2 = 0;
            for (unsigned int j = 0; j < 8; ++j)
            {
                maskL2 = static_cast<unsigned char>(maskL2 | ((0 != freq[8 * k + j]) ? (1u << j) : 0u));
            }
            *out++ = maskL2;
        }
    }
    // Lengths go out in ascending value order without naming the value. The decoder pairs them up
    // by walking its masks in the same order.
    for (unsigned int v = minsym; v <= maxsym; ++v)
    {
        if (0 != freq[v])
        {
            *out++ = codelens[v];
        }
    }
    unsigned int codevals[s_symbols] = {0};
    canonic(codelens, codevals, minsym, maxsym);
    // A code that does not fit stores the accumulator's eight bytes and
    // keeps the bits of the last partial byte.
    uint64_t acc = 0;
    unsigned int accbits = 0;
    for (unsigned int i = 0; i < inplen; ++i)
    {
        const unsigned int length = codelens[inp[i]];
        if (accbits + length > 64)
        {
            // Stores eight bytes but advances only over the full ones, and the next store
            // overwrites the rest. This stays inside the final output, because the code that did
            // not fit ends beyond these 64 bits.
            memcpy(out, &acc, sizeof(acc));
            const unsigned int whole = accbits / 8;
            out += whole;
            // Shifting a 64-bit value by 64 is undefined, so a completely full accumulator is
            // cleared separately.
            acc = (8 == whole) ? 0 : (acc >> (8 * whole));
            accbits -= 8 * whole;
        }
        acc |= static_cast<uint64_t>(codevals[inp[i]]) << accbits;
        accbits += length;
    }
    // Writes the remaining bits with the last byte padded by zeros: 11 bits left become two bytes.
    for (; accbits > 0; accbits = (accbits > 8) ? accbits - 8 : 0)
    {
        *out++ = static_cast<unsigned char>(acc);
        acc >>= 8;
    }
    TR4CE(2, "> in:%u out:%zu %u%%", inplen, static_cast<size_t>(out - start),
          static_cast<unsigned int>((out - start) * 100 / inplen));
    return out;
}

// ---------------------------------------------------------------------------
// Decoder
// ---------------------------------------------------------------------------

HuffmanDecoder::HuffmanDecoder(const unsigned char* in_inp, const unsigned char* in_inpEnd, unsigned char* out_out,
                               unsigned char* in_outEnd)
    : m_inp(in_inp),
      m_inpEnd(in_inpEnd),
      m_out(out_out),
      m_outEnd(in_outEnd),
      m_maxCodeLen(0),
      m_mask(0),
      m_decoder(nullptr),
      m_state(READY_TO_DECODE),
      m_acc(0),
      m_accbits(0)
{
}

// Reads the header and leaves m_inp at the first code byte. Has to run before Decode, since the
// constructor already sets READY_TO_DECODE while m_decoder is still null. A repeated-byte buffer
// is finished here, without a table.
HuffmanDecoder::State HuffmanDecoder::BuildDecoderTable()
{
    TOLVA_ASSERT(m_inp && (m_inp <= m_inpEnd));
    if (InputAvailable() < 4)
    {
        TR4CE(1, "Couldn't read lengthMaskL1 (only %zu bytes available)", InputAvailable());
        return m_state = DECODING_FAILED;
    }
    uint32_t maskL1;
    memcpy(&maskL1, m_inp, sizeof(maskL1));
    m_inp += sizeof(maskL1);
    if (0 == maskL1)
    {
        if (0 == InputAvailable())
        {
            TR4CE(1, "Couldn't read single repeated byte");
            return m_state = DECODING_FAILED;
        }
        const unsigned char repeated = *m_inp++;
        if (0 != OutputAvailable())
        {
            memset(m_out, repeated, OutputAvailable());
        }
        m_out = m_outEnd;
        return m_state = DECODING_COMPLETED_SUCCESSFULLY;
    }
    if (0 == OutputAvailable())
    {
        TR4CE(1, "outlen was 0 w/ non-zero lengthMaskL1?");
        return m_state = DECODING_FAILED;
    }
    unsigned char maskL2[32] = {0};
    for (unsigned int k = 0; k < 32; ++k)
    {
        if (0 == (maskL1 & (1u << k)))
        {
            continue;
        }
        if (0 == InputAvailable())
        {
            TR4CE(1, "Couldn't read lengthMaskL2");
            return m_state = DECODING_FAILED;
        }
        maskL2[k] = *m_inp++;
        // The encoder announces a group only when one of its values occurs, so an empty second
        // mask means damaged input.
        if (0 == maskL2[k])
        {
            TR4CE(1, "mask of 0?");
            return m_state = DECODING_FAILED;
        }
    }
    if (0 == InputAvailable())
    {
        TR4CE(1, "Not enough input");
        return m_state = DECODING_FAILED;
    }
    unsigned char codelens[s_symbols] = {0};
    unsigned int minsym = s_symbols;
    unsigned int maxsym = 0;
    unsigned int maxlen = 0;
    // Kraft sum in units of 2^-32: above 2^32 the lengths are no prefix code.
    uint64_t kraft = 0;
    for (unsigned int v = 0; v < s_symbols; ++v)
    {
        if (0 == (maskL2[v / 8] & (1u << (v % 8))))
        {
            continue;
        }
        if (0 == InputAvailable())
        {
            TR4CE(1, "Couldn't read codelen");
            return m_state = DECODING_FAILED;
        }
        const unsigned int length = *m_inp++;
        if (0 == length)
        {
            TR4CE(1, "codelen of 0?");
            return m_state = DECODING_FAILED;
        }
        codelens[v] = static_cast<unsigned char>(length);
        minsym = (v < minsym) ? v : minsym;
        maxsym = v;
        maxlen = (length > maxlen) ? length : maxlen;
        // Lengths 1, 2, 2 add up to exactly 2^32, while 1, 1, 2 exceed it.
        kraft += (length < 32) ? (uint64_t(1) << (32 - length)) : 1;
    }
    if (s_symbols == minsym)
    {
        TR4CE(1, "No symbols present");
        return m_state = DECODING_FAILED;
    }
    if (maxlen > MaxCodeLen)
    {
        TR4CE(1, "maxlen == %u > MaxCodeLen == %u!", maxlen, MaxCodeLen);
        return m_state = DECODING_FAILED;
    }
    // Over-subscribed lengths would make canonic run out of distinct codes, and table entries
    // would overwrite one another. A sum below 2^32 is accepted: the unused entries stay 0 and are
    // caught while decoding.
    if (kraft > (uint64_t(1) << 32))
    {
        TR4CE(1, "code lengths over-subscribed");
        return m_state = DECODING_FAILED;
    }
    unsigned int codevals[s_symbols] = {0};
    canonic(codelens, codevals, minsym, maxsym);
    m_maxCodeLen = maxlen;
    m_mask = (uint64_t(1) << maxlen) - 1;
    const size_t entries = size_t(1) << maxlen;
    if (entries <= sizeof(m_localTable) / sizeof(m_localTable[0]))
    {
        m_decoder = m_localTable;
    }
    else
    {
        m_heapTable.assign(entries, 0);
        m_decoder = m_heapTable.data();
    }
    memset(m_decoder, 0, entries * sizeof(uint16_t));
    for (unsigned int v = minsym; v <= maxsym; ++v)
    {
        const unsigned int length = codelens[v];
        if (0 == length)
        {
            continue;
        }
        // The value is in the high byte and the length in the low one. A real length is at least
        // 1, so an entry of 0 can stand for an invalid code.
        const uint16_t entry = static_cast<uint16_t>((v << 8) | length);
        // Fills each index whose low bits equal the code, whatever bits follow it. With maxlen 3,
        // the reversed code 01 of length 2 goes to indexes 1 and 5.
        for (uint64_t i = codevals[v]; i <= m_mask; i += (uint64_t(1) << length))
        {
            m_decoder[i] = entry;
        }
    }
    return m_state = READY_TO_DECODE;
}

void HuffmanDecoder::FullyLoadAcc()
{
    if (m_accbits > MaxAccBits - 8)
    {
        return;
    }
    // The quick path reads eight bytes at once, so it needs that many left. Near the end of the
    // input LoadAcc takes single bytes instead.
    if (InputAvailable() >= sizeof(uint64_t))
    {
        // Bits past the whole bytes taken are the next input's own bits,
        // so loading them again later changes nothing.
        uint64_t word;
        memcpy(&word, m_inp, sizeof(word));
        m_acc |= word << m_accbits;
        const unsigned int bytes = (MaxAccBits - m_accbits) / 8;
        m_inp += bytes;
        m_accbits += 8 * bytes;
        return;
    }
    LoadAcc();
}

void HuffmanDecoder::LoadAcc()
{
    while ((m_accbits <= MaxAccBits - 8) && (m_inp < m_inpEnd))
    {
        m_acc |= static_cast<uint64_t>(*m_inp++) << m_accbits;
        m_accbits += 8;
    }
}

// The caller makes sure that the accumulator is fully loaded and that more than one group of
// output is left, because the first group runs without checks. Returns false on an invalid code,
// with the bytes of that group already written.
bool HuffmanDecoder::DecodeUnrolled()
{
    // Groups of values that one full load always holds, with the state in
    // locals so that it stays in registers.
    const unsigned int group = UnrolledSize();
    const uint16_t* const table = m_decoder;
    const uint64_t mask = m_mask;
    uint64_t acc = m_acc;
    unsigned int accbits = m_accbits;
    unsigned char* out = m_out;
    unsigned int invalid = 0;
    do
    {
        for (unsigned int i = 0; i < group; ++i)
        {
            const uint16_t entry = table[acc & mask];
            const unsigned int length = entry & 0xFF;
            // Collected without a branch and tested once per group. An invalid entry has length 0,
            // so it consumes no bits and the rest of the group stays harmless.
            invalid |= (0 == length);
            *out++ = static_cast<unsigned char>(entry >> 8);
            acc >>= length;
            accbits -= length;
        }
        // Another group needs eight readable input bytes for the reload and more than group bytes
        // of output. Otherwise Decode finishes with its checked loop.
        if ((0 != invalid) || (m_inpEnd - m_inp < 8) || (static_cast<size_t>(m_outEnd - out) <= group))
        {
            break;
        }
        uint64_t word;
        memcpy(&word, m_inp, sizeof(word));
        acc |= word << accbits;
        const unsigned int bytes = (MaxAccBits - accbits) / 8;
        m_inp += bytes;
        accbits += 8 * bytes;
    } while (true);
    m_acc = acc;
    m_accbits = accbits;
    m_out = out;
    if (0 != invalid)
    {
        return false;
    }
    FullyLoadAcc();
    return true;
}

// Returns the position after the consumed input, or null on failure, when part of the output may
// already be written. The table is released at the end, so an object decodes once.
const unsigned char* HuffmanDecoder::Decode()
{
    if (READY_TO_DECODE == m_state)
    {
        FullyLoadAcc();
        while (m_out < m_outEnd)
        {
            if ((m_maxCodeLen <= 8) && AccIsFullyLoaded() && (OutputAvailable() > UnrolledSize()))
            {
                if (!DecodeUnrolled())
                {
                    TR4CE(1, "Invalid code in the stream");
                    m_state = DECODING_FAILED;
                    break;
                }
                continue;
            }
            // Reloads only when the longest code might not be covered by the bits at hand.
            if (m_accbits < m_maxCodeLen)
            {
                FullyLoadAcc();
            }
            if (!HasMoreInputBits())
            {
                TR4CE(1, "Ran out of input before extracting all expected output (%zu bytes remaining)",
                      OutputAvailable());
                m_state = DECODING_FAILED;
                break;
            }
            const uint16_t entry = m_decoder[m_acc & m_mask];
            const unsigned int length = entry & 0xFF;
            // At the end of the input the lookup can match a code longer than the bits that
            // remain. Comparing with m_accbits keeps a truncated stream from passing as complete.
            if ((0 == length) || (length > m_accbits))
            {
                TR4CE(1, "Needed %u bits, had %u", (0 == length) ? m_maxCodeLen : length, m_accbits);
                m_state = DECODING_FAILED;
                break;
            }
            *m_out++ = static_cast<unsigned char>(entry >> 8);
            m_acc >>= length;
            m_accbits -= length;
        }
        if (READY_TO_DECODE == m_state)
        {
            // Gives back whole bytes that were loaded but not used. With 19 bits left, m_inp moves
            // back 2 bytes, and the other 3 bits are the padding of the last code byte.
            m_inp -= m_accbits / 8;
            TOLVA_ASSERT(m_inp <= m_inpEnd);
            m_state = DECODING_COMPLETED_SUCCESSFULLY;
        }
    }
    m_heapTable.clear();
    m_heapTable.shrink_to_fit();
    return (DECODING_COMPLETED_SUCCESSFULLY == m_state) ? m_inp : nullptr;
}

const unsigned char* HuffmanDecoder::Decode(const unsigned char* in_inp, const unsigned char* in_inpEnd,
                                            unsigned char* out_out, unsigned char* in_outEnd)
{
    HuffmanDecoder decoder(in_inp, in_inpEnd, out_out, in_outEnd);
    // Only a failure stops here. For a repeated-byte buffer Decode skips its loop and just returns
    // the input position.
    if (DECODING_FAILED == decoder.BuildDecoderTable())
    {
        return nullptr;
    }
    return decoder.Decode();
}

// outlen has to be the exact plain length, since decoding stops by output count alone. The result
// points past the coded data, so a reader can go on from there, or is null for bad input.
const unsigned char* dehuff(unsigned char* out, const unsigned char* inp, unsigned long maxBytesToRead,
                            unsigned int outlen)
{
    return HuffmanDecoder::Decode(inp, inp + maxBytesToRead, out, out + outlen);
}

} // namespace Support
} // namespace Tolva
