#pragma once
// The encoder with its match finding on several threads, writing the serial coder's
// stream bit for bit.
//
// Why the stream cannot change: the match trees are one binary tree per first byte, and
// an insertion (TreeAdd) or removal (TreeRemove) follows and rewrites only links of the
// tree it is in: the root of the position's first byte and nodes of that tree. The one
// slot trees share is parent_[kNone], which both write as the parent of an empty link
// and neither ever reads (a removal reads the parent of a position in a tree, an
// insertion none). The match found for a position depends only on its tree and the
// ring's bytes. So each thread keeps a whole MatchTree of its own: it applies every
// byte written to the ring (its bytes, the spaces and zeros it starts with and the stale
// tail at the end of the input are the serial coder's), it removes every position that
// leaves the ring (a position in no tree of its own is left alone) and it inserts only
// the positions whose first byte it owns, in the serial order. The coder then takes, at
// each position where a symbol starts, the match the owner found there.
//
// The input goes in blocks, a few of them in flight, and each thread goes through them
// at its own pace. The first bytes are dealt out by their counts in a block, and dealt
// again only where the deal in force fits a block much worse than a new one: there the
// threads wait for each other, and a tree that changes hands is moved between their
// tables.
#include <cstddef>
#include <cstdint>

#include "codec/codec.h"
#include "codec/codec_io.h"

namespace morvek::qrz {

// Positions per block of the threaded encoder.
constexpr std::uint32_t kMatchBlock = 1u << 20;
// Inputs shorter than this are coded serially by Encode: starting threads would cost
// more than they save.
constexpr std::uint32_t kThreadedMinimum = 1u << 17;
// The most match-finding threads one encoder starts.
constexpr int kMaxCodecThreads = 64;

// Encode with its match finding on threads threads (1 to kMaxCodecThreads), in blocks of
// block positions. Same results as Encode.
CodecResult EncodeThreaded(Source& source, std::uint32_t size, Sink& sink,
                           CodecObserver* observer, int threads,
                           std::uint32_t block = kMatchBlock);

}  // namespace morvek::qrz
