// Byte-wise canonical Huffman coding of one buffer, for the payloads of
// Slick byte-string columns. The coded stream describes itself: a two-level
// mask of the byte values present, their code lengths, then the codes, least
// significant bit of each byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tolva {
namespace Support {

// Codes inplen bytes (at least 1) into out, which has room for inplen + 8
// bytes and at least 5. Returns the end of the coded stream, which is shorter
// than inplen unless it is the 5-byte form of a single repeated value; or, when
// coding does not get below huffiness percent of the input (0 turns it off),
// out + inplen with nothing written.
unsigned char* enhuff(unsigned char* out, const unsigned char* inp, unsigned int inplen, int huffiness);

// Decodes exactly outlen bytes into out, reading at most maxBytesToRead bytes.
// Returns the position after the last input byte that held bits of the
// stream, or null when the stream is invalid or too short.
const unsigned char* dehuff(unsigned char* out, const unsigned char* inp, unsigned long maxBytesToRead,
                            unsigned int outlen);

// Assigns the canonical codes (as in DEFLATE, stored bit-reversed) of the byte
// values minsym to maxsym whose length in codelens is not 0.
void canonic(const unsigned char* codelens, unsigned int* codevals, unsigned int minsym, unsigned int maxsym);

// Table-driven decoder of one coded stream.
class HuffmanDecoder
{
public:
    enum State
    {
        DECODING_FAILED = 0,
        READY_TO_DECODE = 1,
        DECODING_COMPLETED_SUCCESSFULLY = 2
    };

    static constexpr unsigned int MaxCodeLen = 17;
    static constexpr unsigned int MaxAccBits = 64;
    static constexpr unsigned int MaxGuaranteedAccBitsAfterFullLoad = 57;

    // The input after the stream, or null.
    static const unsigned char* Decode(const unsigned char* in_inp, const unsigned char* in_inpEnd,
                                       unsigned char* out_out, unsigned char* in_outEnd);

    HuffmanDecoder(const unsigned char* in_inp, const unsigned char* in_inpEnd, unsigned char* out_out,
                   unsigned char* in_outEnd);

    // Reads the header; READY_TO_DECODE, or already complete for the one-value form.
    State BuildDecoderTable();

    // The input after the stream, or null.
    const unsigned char* Decode();

private:
    bool HasMoreInputBits() const { return (m_inp < m_inpEnd) || (0 != m_accbits); }
    size_t InputAvailable() const { return static_cast<size_t>(m_inpEnd - m_inp); }
    size_t OutputAvailable() const { return static_cast<size_t>(m_outEnd - m_out); }
    unsigned int UnrolledSize() const { return MaxGuaranteedAccBitsAfterFullLoad / m_maxCodeLen; }
    bool AccIsFullyLoaded() const { return m_accbits >= MaxGuaranteedAccBitsAfterFullLoad; }
    void FullyLoadAcc();
    void LoadAcc();
    // Whole groups of values while input and output last; false for a bit pattern that is no code.
    bool DecodeUnrolled();

    const unsigned char* m_inp;
    const unsigned char* m_inpEnd;
    unsigned char* m_out;
    unsigned char* m_outEnd;
    unsigned int m_maxCodeLen;
    uint64_t m_mask;
    // (value << 8) | code length per index of m_maxCodeLen bits; 0: no code.
    uint16_t* m_decoder;
    State m_state;
    uint64_t m_acc;
    unsigned int m_accbits;
    // Short tables stay in the object; longer codes need the heap.
    uint16_t m_localTable[504];
    std::vector<uint16_t> m_heapTable;
};

} // namespace Support
} // namespace Tolva
