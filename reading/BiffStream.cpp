/*
 * Cuts the source stream into records, read in blocks of BlockSize bytes. NextRecord takes a
 * record in place from the current block when its header and body fit there, and otherwise
 * assembles it across blocks through Take, which fetches more blocks. After StartDecryption each
 * fetched block is also decrypted into the plain buffer, and only bodies are read from it. Rewind
 * has to clear the block state so that the next NextRecord fetches block 0 again.
 */
#include "reading/BiffStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/LittleEndian.h"
#include "reading/CFile.h"

TBIFFStream::TBIFFStream(TCFileStream* source) : FSource(source) {}

void TBIFFStream::Rewind()
{
    FSource->SetPosition(0);
    // The buffers describe the old position; the next record fetches block 0 again.
    FHaveBlock = false;
    FBlockIndex = -1;
    FBlockPos = 0;
}

uint32_t TBIFFStream::StreamSize() const { return FSource->Size(); }

uint32_t TBIFFStream::StreamPosition() const { return FSource->Position(); }

bool TBIFFStream::FetchBlock()
{
    FRawBlock.fill(0);
    // A short last block is used as a full block with a zero tail.
    if (!FSource->ReadBlock(FRawBlock.data(), BlockSize)) return false;
    // Counting starts at -1, so the first fetch after construction or Rewind makes the index 0;
    // this index is the block number handed to the cipher.
    ++FBlockIndex;
    FBlockPos = 0;
    if (FDecrypting) DecryptCurrentBlock();
    return true;
}

void TBIFFStream::DecryptCurrentBlock()
{
    FCipher->DecryptBlock(FRawBlock.data(), uint32_t(FBlockIndex), FPlainBlock.data());
}

uint64_t TBIFFStream::ReadOffset() const
{
    // Before any fetch this is 0; at block 2, position 100 with 1024-byte blocks it is 2*1024+100
    // = 2148.
    return FBlockIndex < 0 ? 0 : uint64_t(FBlockIndex) * BlockSize + uint64_t(FBlockPos);
}

bool TBIFFStream::Take(uint8_t* out, uint32_t count, bool plain)
{
    uint32_t copied = 0;
    while (true) {
        const uint8_t* block = plain ? FPlainBlock.data() : FRawBlock.data();
        // Copies what is left of the current block, e.g. count 10 at position 1020 copies 4 bytes,
        // fetches the next block and copies the other 6.
        uint32_t n = std::min<uint32_t>(count - copied, uint32_t(BlockSize - FBlockPos));
        std::memcpy(out + copied, block + FBlockPos, n);
        FBlockPos += int32_t(n);
        copied += n;
        if (copied == count) return true;
        if (!FetchBlock()) {
            // A cut-off read clears FHaveBlock, so a later NextRecord fetches again instead of
            // reading the stale buffer.
            FHaveBlock = false;
            return false;
        }
    }
}

bool TBIFFStream::NextRecord()
{
    if (!FHaveBlock || FBlockPos == BlockSize) FHaveBlock = FetchBlock();
    if (!FHaveBlock) return false;
    // The zero tail of a short last block holds no records.
    if (ReadOffset() >= StreamSize()) return false;

    // Most records lie inside the current block: taken from it in place.
    if (FBlockPos + 4 <= BlockSize) {
        const TByteSpan head(FRawBlock.data() + FBlockPos, 4);
        const uint16_t id = ReadU16(head, 0), length = ReadU16(head, 2);
        const bool ends = EmptyZeroIdEnds && id == 0 && length == 0;
        if (!ends && FBlockPos + 4 + length <= BlockSize) {
            Record.Id = id;
            Record.Length = length;
            const uint8_t* block = FDecrypting ? FPlainBlock.data() : FRawBlock.data();
            Record.Data.Assign(block + FBlockPos + 4, length);
            FBlockPos += 4 + length;
            return true;
        }
    }
    uint8_t field[2];
    // The slow path reads the header again from FBlockPos, which the fast path left unchanged.
    if (!Take(field, 2, false)) return false;
    Record.Id = ReadU16(field);
    if (!Take(field, 2, false)) return false;
    Record.Length = ReadU16(field);
    if (EmptyZeroIdEnds && Record.Id == 0 && Record.Length == 0) return false;

    Record.Data.SetSize(Record.Length);
    Record.Data.SetPosition(0);
    if (Record.Length == 0) return true;
    return Take(Record.Data.Data(), Record.Length, FDecrypting);
}

void TBIFFStream::StartDecryption(std::unique_ptr<TStreamCipher> cipher)
{
    FCipher = std::move(cipher);
    FDecrypting = true;
    // A block is already in the buffers only when FBlockIndex is 0 or more, and it must be
    // decrypted now for its remaining records.
    if (FBlockIndex >= 0) DecryptCurrentBlock();
}
